// The summary's window and its print: the grids hold the tables, the chart one bar per payment
// date with Spanish labels, a grid saves as the others, and the printed summary (read back by
// pdftotext and pdfinfo) carries the totals and every table on Letter paper.
#include "ApoyoCargaCobros.h"
#include "Juez.h"
#include "MemTable.h"
#include "Rejilla.h"
#include "ReporteResumenCobros.h"
#include "ResumenCobros.h"
#include "VentanaResumenCobros.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QTabWidget>
#include <QValueAxis>

using nuva::ResumenCobros;
using nuva::VentanaResumenCobros;

class TstVentanaResumen : public FixtureCobros {
    Q_OBJECT

    ResumenCobros resumen() const
    {
        // Built anew at each call from the loaded list, the review, the possible doubles and the
        // loaded files, so a window made after RevisarCobrosCargados shows the review's figures.
        return ResumenCobros(*nucleo->ClientDataSet_DTSOXXO, &nucleo->revision(), nucleo->posiblesDobles(),
                             nucleo->archivosCargados());
    }

private slots:
    void initTestCase()
    {
        iniciarLocale();
        crearCampus();
    }
    void init()
    {
        iniciar();
        nucleo->numeroPlantel = QStringLiteral("012");
        // Two rows on 01/03/2027 (0.10 and 0.20), one on 02/03/2027 given in another date form
        // (1234.50), and one for prospect 9001 on 05/03/2027 (4.35): three dates, three stores,
        // and 1239.15 in all.
        cargar(escribir(QStringLiteral("ventana.txt"),
                        QStringList{linea(2, "0.10", "20270301", "50CEN"), linea(4, "0.20", "20270301", "Zócalo"),
                                    linea(1, "1234.50", "02/03/2027", "ÁLAMO"), linea(9001, "4.35", "20270305", "50CEN")}),
               exito(4, 0));
    }
    void cleanup() { terminar(); }

    void rejillasYGrafica()
    {
        VentanaResumenCobros v(resumen());
        QCOMPARE(v.windowTitle(), QStringLiteral("Resumen de cobros"));
        // One row per payment date: 01/03, 02/03 and 05/03.
        QCOMPARE(v.rejilla(ResumenCobros::Tabla::PorFecha)->filasVista(), 3);
        QCOMPARE(v.rejilla(ResumenCobros::Tabla::PorTienda)->texto(1, 0), QStringLiteral("ÁLAMO"));
        // The 1234.50 paid at ÁLAMO shows with its thousands separator and sign.
        QCOMPARE(v.rejilla(ResumenCobros::Tabla::PorTienda)->texto(1, 2), QStringLiteral("$1,234.50"));

        const auto series = v.grafica()->series();
        QCOMPARE(series.size(), 1);
        // The cast holds only while the chart's one series is a bar series.
        const QBarSet* barras = static_cast<QBarSeries*>(series.first())->barSets().first();
        QCOMPARE(barras->count(), 3);
        // The first bar adds both rows of 01/03/2027: 0.10 + 0.20 = 0.30, compared with QCOMPARE's
        // fuzzy test for doubles.
        QCOMPARE(barras->at(0), 0.30);
        QCOMPARE(barras->at(1), 1234.50);
        const auto ejesX = v.grafica()->axes(Qt::Horizontal);
        auto* fechas = static_cast<QBarCategoryAxis*>(ejesX.first());
        // Both date forms of the input come out as dd/MM/yyyy labels.
        QCOMPARE(fechas->categories(), (QStringList{"01/03/2027", "02/03/2027", "05/03/2027"}));
        QCOMPARE(fechas->titleText(), QStringLiteral("Fecha de pago"));
        QCOMPARE(v.grafica()->axes(Qt::Vertical).first()->titleText(), QStringLiteral("Importe (pesos)"));
        QVERIFY(v.grafica()->localizeNumbers());
        QCOMPARE(v.grafica()->locale(), QLocale());

        // The window follows its size, and the chart with it.
        v.resize(1200, 700);
        v.show();
        // The window must be shown and exposed before the chart's width is taken, or the layout
        // has given it no real size.
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        const QSize antes = v.findChild<QWidget*>(QStringLiteral("grafica"))->size();
        v.resize(900, 600);
        // QTRY_VERIFY waits for the event loop to lay out the smaller window.
        QTRY_VERIFY(v.findChild<QWidget*>(QStringLiteral("grafica"))->width() < antes.width());
    }

    // A summary grid saves as every grid does: here as text, all its rows.
    void guardar()
    {
        VentanaResumenCobros v(resumen());
        // The tab index is taken from the table's enum value, so the tabs follow the enum's order;
        // guardar saves the current tab's grid.
        v.findChild<QTabWidget*>(QStringLiteral("pestanas"))->setCurrentIndex(int(ResumenCobros::Tabla::PorTienda));
        const QString ruta = tmp.filePath(QStringLiteral("tiendas.txt"));
        DialogosGuion d;
        d.esperarGuardar(ruta, 4);
        v.guardar();
        VERIFICAR_DIALOGOS(d);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        // FF FE is the byte order mark of little-endian UTF-16.
        QVERIFY(b.startsWith("\xFF\xFE")); // UTF-16 with its mark, as every text save
        // The two bytes of the mark are skipped, and the remaining bytes halved give the count of
        // UTF-16 units.
        const QString texto =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
        // $4.45 is 50CEN's 0.10 plus 9001's 4.35.
        QVERIFY2(texto.contains(QStringLiteral("50CEN")) && texto.contains(QStringLiteral("$4.45")) &&
                     texto.contains(QStringLiteral("Zócalo")),
                 qPrintable(texto));
    }

    // Printed to a PDF after the review: every section and its figures, Letter paper, the chart's
    // image on the page.
    void impresion()
    {
        // The test is skipped, naming the missing tools, when pdftotext or pdfinfo cannot be run.
        if (const QString f = Juez::faltan({QStringLiteral("pdftotext"), QStringLiteral("pdfinfo")}); !f.isEmpty())
            QSKIP(qPrintable(f));
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:3\rregistros cargados:4\r\r"
                                        "Referencias no encontradas:\r0120000009001"));
        QCOMPARE(nucleo->RevisarCobrosCargados(), NucleoCargaCobros::Revision::Hecha);
        VERIFICAR_DIALOGOS(d);
        VentanaResumenCobros v(resumen());
        const QImage grafica = v.imagenGrafica({1850, 800});
        QCOMPARE(grafica.size(), QSize(1850, 800));
        nuva::ReporteResumenCobros reporte(v.resumen(), grafica);
        const QString pdf = tmp.filePath(QStringLiteral("resumen.pdf"));
        reporte.documento().guardarPdf(pdf);

        const Juez info = Juez::correr(QStringLiteral("pdfinfo"), {pdf});
        VERIFICAR_JUEZ(info);
        // 612 × 792 points is 8.5 × 11 inches, Letter.
        QVERIFY2(info.texto().contains(QStringLiteral("612 x 792 pts (letter)")), qPrintable(info.texto()));
        // -layout keeps the page's columns; "-" writes the text to standard output.
        const Juez texto = Juez::correr(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        VERIFICAR_JUEZ(texto);
        const QString t = texto.texto();
        // Each part is searched from where the previous one was found, so the parts must appear in
        // this order.
        qsizetype desde = 0;
        // $1,239.15 is the sum of the four rows; $4.35 is the payment of 9001, the one prospect
        // the review did not find.
        for (const char* parte : {"Resumen de cobros", "4 filas de ventana.txt", "TOTALES", "Importe pagado: $1,239.15", "POR FECHA DE PAGO",
                                  "01/03/2027", "POR TIENDA", "ÁLAMO", "POR PLANTEL", "COMPARACIÓN CON NUVA",
                                  "No encontrados en NUVA", "$4.35", "POSIBLES PAGOS DOBLES"}) {
            const qsizetype en = t.indexOf(QString::fromUtf8(parte), desde);
            QVERIFY2(en >= 0, qPrintable(QStringLiteral("falta «%1» tras la posición %2:\n%3").arg(parte).arg(desde).arg(t)));
            desde = en;
        }
        const Juez imagenes = Juez::correr(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        // pdfimages is optional; its list has two heading lines, so three line ends mean at least
        // one image.
        if (imagenes.ok())
            QVERIFY2(imagenes.texto().count(QLatin1Char('\n')) >= 3, qPrintable(imagenes.texto()));
    }
};

// QTEST_MAIN, not the GUI-less form, because the window and its chart need a widget application.
QTEST_MAIN(TstVentanaResumen)
#include "tst_ventana_resumen.moc"
