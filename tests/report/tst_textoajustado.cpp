/*
 * Checks the report engine's shrink-to-fit and word-wrapped text, crop marks around band cells,
 * and the JSON round trip of the template keys that control them. Text cases build a one-item A4
 * template, write it to a PDF in a temporary directory, run pdftotext -bbox on page 1 through Juez
 * and turn each reported word's box from points into millimetres, so word positions can be
 * compared with the item's box. Crop marks are checked on a page image rendered at 200 dpi by
 * sampling single pixels. initTestCase skips the whole class when pdftotext is not available.
 */
#include "ApoyoReporte.h"
#include "ConexionDatos.h"
#include "FormatoPlantilla.h"
#include "Juez.h"
#include "NuvaError.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuva;

namespace {

// pdftotext reports points; dividing by 72 / 25.4 ≈ 2.835 gives mm, so 56.69 pt becomes 20 mm.
constexpr double kPuntosPorMm = 72.0 / 25.4;

struct Palabra {
    QString texto;
    QRectF caja; // mm
};

// The words of page 1 as pdftotext places them, in `palabras`; the judge, whose report says what
// went wrong when it failed.
Juez palabrasDelPdf(const QString& pdf, QList<Palabra>& palabras)
{
    const Juez j = Juez::correr(QStringLiteral("pdftotext"),
                                {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                 QStringLiteral("1"), pdf, QStringLiteral("-")});
    // Captures xMin, yMin, xMax, yMax and the word's text of each word element; static, so it is
    // compiled once.
    static const QRegularExpression palabra(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = palabra.globalMatch(j.texto()); it.hasNext();) {
        const auto m = it.next();
        const QPointF a(m.captured(1).toDouble() / kPuntosPorMm, m.captured(2).toDouble() / kPuntosPorMm);
        const QPointF b(m.captured(3).toDouble() / kPuntosPorMm, m.captured(4).toDouble() / kPuntosPorMm);
        palabras << Palabra{m.captured(5), QRectF(a, b)};
    }
    // Returned even when the tool failed, so the caller can report its output; palabras then holds
    // whatever matched.
    return j;
}

// A4 page with a single text item in the page header, in DejaVu Sans at the given size, with
// shrinking and wrapping as requested.
PlantillaReporte plantillaDeTexto(const QString& texto, const QRectF& caja, double tamano, bool encoger, bool ajustar)
{
    PlantillaReporte p;
    p.tamano = QPageSize(QPageSize::A4);
    ElementoReporte e;
    e.caja = caja;
    e.valor = texto;
    e.fuente.familia = QStringLiteral("DejaVu Sans");
    e.fuente.tamano = tamano;
    e.encoger = encoger;
    e.ajustar = ajustar;
    p.encabezado << e;
    return p;
}

} // namespace

// Shrink-to-fit text and crop marks of the report engine, judged on the written PDF by pdftotext
// (which keeps the words that a box cuts off, with their places) and on rendered pixels.
class TestTextoAjustado : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // The words pdftotext reads on the written PDF, in `palabras`; what went wrong, or nothing.
    QString escribir(const PlantillaReporte& p, const QString& nombre, QList<Palabra>& palabras)
    {
        const QString pdf = dir_.filePath(nombre);
        DocumentoReporte::componer(p, {}, {}).guardarPdf(pdf);
        const Juez j = palabrasDelPdf(pdf, palabras);
        // Empty on success, which lets the tests compare the result with QString().
        return j.ok() ? QString() : QString::fromUtf8(j.informe());
    }

private slots:
    void initTestCase()
    {
        if (const QString falta = Juez::faltan({QStringLiteral("pdftotext")}); !falta.isEmpty())
            QSKIP(qPrintable(falta));
    }

    void idaYVuelta()
    {
        PlantillaReporte p = plantillaDeTexto(QStringLiteral("x"), {10, 10, 30, 5}, 9, true, true);
        p.banda.activa = true;
        p.banda.conexion = QStringLiteral("Datos");
        p.banda.celda = QRectF(10, 20, 85.6, 54);
        p.banda.marcasCorte = MarcasCorte{3, 1.5, 0.15};
        // The same item is copied into the band so both lists go through the round trip.
        p.banda.elementos << p.encabezado.first();
        const PlantillaReporte leida = plantillaDesdeJson(plantillaAJson(p), QStringLiteral("prueba"));
        QVERIFY(leida == p);
        QVERIFY(leida.encabezado.first().encoger);
        QCOMPARE(leida.banda.marcasCorte.largo, 3.0);

        // Templates without the keys read as before: no shrinking, no marks.
        const PlantillaReporte antigua = plantillaDesdeJson(
            R"({"formato":"nuva-reporte","encabezado":[{"tipo":"texto","texto":"a","ancho":9,"alto":9}],
                "banda":{"conexion":"D","ancho":10,"alto":10}})",
            QStringLiteral("antigua"));
        QVERIFY(!antigua.encabezado.first().encoger);
        QVERIFY(!antigua.banda.marcasCorte.activas());
        QVERIFY(antigua.banda.lineasDeCorte(QRectF(0, 0, 10, 10)).isEmpty());

        // A negative mark length is rejected, and the message must name the key path
        // banda.marcasCorte and the field largo.
        try {
            plantillaDesdeJson(R"({"formato":"nuva-reporte","banda":{"conexion":"D","ancho":10,"alto":10,
                                   "marcasCorte":{"largo":-1}}})",
                               QStringLiteral("mala"));
            QFAIL("se esperaba un error");
        } catch (const NuvaError& e) {
            QVERIFY2(e.mensaje().contains(QStringLiteral("banda.marcasCorte")) &&
                         e.mensaje().contains(QStringLiteral("largo")),
                     qPrintable(e.mensaje()));
        }
    }

    void cabeEnSuCaja_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QRectF>("caja");
        QTest::addColumn<bool>("ajustar");
        // Lines the text takes at least.
        QTest::addColumn<int>("lineas"); // lines the text takes at least
        QTest::newRow("una línea") << QStringLiteral("Fernández de Córdoba Villaseñor Santibáñez Ordóñez")
                                   << QRectF(20, 20, 40, 6) << false << 1;
        QTest::newRow("ajustado") << QStringLiteral("María de los Ángeles Guadalupe Fernández de Córdoba")
                                  << QRectF(20, 40, 40, 12) << true << 2;
        QTest::newRow("palabra larga ajustada") << QStringLiteral("Supercalifragilisticoespialidoso")
                                                << QRectF(20, 60, 25, 12) << true << 1;
    }
    void cabeEnSuCaja()
    {
        QFETCH(QString, texto);
        QFETCH(QRectF, caja);
        QFETCH(bool, ajustar);
        QFETCH(int, lineas);
        const double holgura = 0.3; // mm: a glyph's side bearing and the tool's rounding

        QList<Palabra> sinEncoger;
        // Control case: at 16 pt without shrinking the text must overflow its box, or the
        // shrinking check below would pass without testing anything.
        QCOMPARE(escribir(plantillaDeTexto(texto, caja, 16, false, ajustar), "sin.pdf", sinEncoger), QString());
        bool seSale = false;
        for (const Palabra& w : sinEncoger)
            seSale |= w.caja.right() > caja.right() + holgura || w.caja.bottom() > caja.bottom() + holgura;
        QVERIFY2(seSale, "sin encoger el texto debería salirse de su caja (la prueba no vería el fallo)");

        QList<Palabra> palabras;
        QCOMPARE(escribir(plantillaDeTexto(texto, caja, 16, true, ajustar), "con.pdf", palabras), QString());
        QStringList leidas;
        QSet<int> renglones;
        for (const Palabra& w : palabras) {
            leidas << w.texto;
            // Lines are told apart by their top rounded to 0.1 mm: a top of 20.04 gives 200 and
            // 20.06 gives 201.
            renglones.insert(int(std::lround(w.caja.top() * 10)));
            QVERIFY2(caja.adjusted(-holgura, -holgura, holgura, holgura).contains(w.caja),
                     qPrintable(QStringLiteral("%1 fuera de la caja").arg(w.texto)));
        }
        // The words read back, joined with spaces, must equal the whole text: nothing cut off or
        // dropped.
        QCOMPARE(leidas.join(QLatin1Char(' ')), texto);
        QVERIFY(renglones.size() >= lineas);
    }

    // A text that fits keeps the template's size.
    void textoCortoNoCambia()
    {
        const QRectF caja(20, 20, 120, 10);
        QList<Palabra> normal, encogida;
        QCOMPARE(escribir(plantillaDeTexto(QStringLiteral("Ana"), caja, 12, false, false), "a.pdf", normal), QString());
        QCOMPARE(escribir(plantillaDeTexto(QStringLiteral("Ana"), caja, 12, true, false), "b.pdf", encogida), QString());
        QCOMPARE(normal.size(), 1);
        QCOMPARE(encogida.size(), 1);
        // Same word height within 0.01 mm means the short text kept its 12 pt size.
        QVERIFY(qAbs(normal.first().caja.height() - encogida.first().caja.height()) < 0.01);
    }

    // Marks at the four corners of each printed cell, outside it; an empty cell has none.
    void marcasDeCorte()
    {
        PlantillaReporte p;
        p.tamano = QPageSize(QPageSize::Letter);
        p.banda.activa = true;
        p.banda.conexion = QStringLiteral("Datos");
        p.banda.celda = QRectF(20, 20, 50, 30);
        p.banda.columnas = 2;
        p.banda.filas = 1;
        p.banda.espacioX = 10;
        p.banda.marcasCorte = MarcasCorte{3, 1.5, 0.3};
        // One data row for two columns on one row, so the second cell stays empty and must get no
        // marks.
        TablaPrueba datos({{QStringLiteral("Nombre")}}, {{QStringLiteral("Uno")}});
        const ConexionDatos conexion(QStringLiteral("Datos"), &datos);
        const QImage img = DocumentoReporte::componer(p, {}, {&conexion}).imagenPagina(0, 200);
        auto oscuro = [&](double xMm, double yMm) {
            // mm to pixels at 200 dpi, truncated: 17 mm gives int(133.86) = 133.
            const QPoint px(int(xMm / 25.4 * 200), int(yMm / 25.4 * 200));
            // A pixel counts as ink when its grey level is below 160.
            return qGray(img.pixel(px)) < 160;
        };
        // Cell 1 spans 20..70 x 20..50: marks 1.5 mm away, 3 mm long.
        for (const QPointF& punto : {QPointF(17, 20), QPointF(20, 17), QPointF(73, 20), QPointF(70, 17),
                                     QPointF(17, 50), QPointF(20, 53), QPointF(73, 50), QPointF(70, 53)})
            QVERIFY2(oscuro(punto.x(), punto.y()), qPrintable(QStringLiteral("%1,%2").arg(punto.x()).arg(punto.y())));
        // Nothing inside the cell's corners, nothing in the gap by the card, nothing around the empty cell.
        for (const QPointF& punto : {QPointF(20.6, 20.6), QPointF(19.5, 20), QPointF(77, 20), QPointF(80, 17),
                                     QPointF(130, 50)})
            QVERIFY2(!oscuro(punto.x(), punto.y()), qPrintable(QStringLiteral("%1,%2").arg(punto.x()).arg(punto.y())));
    }
};

QTEST_MAIN(TestTextoAjustado)
#include "tst_textoajustado.moc"
