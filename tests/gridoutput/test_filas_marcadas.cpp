// Rows a table marks (a background and a note) in the HTML, XLS and XLSX saves, judged by outside
// readers; a table without marks is written exactly as before marks existed.
#include "EscritorHtml.h"
#include "EscritorXls.h"
#include "EscritorXlsx.h"
#include "Juez.h"
#include "LeerFilasMarcadas.h"
#include "Marcado.h"
#include "RevisarNotasXls.h"
#include "TablaPrueba.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace nuva;

namespace {

// Four rows: one as the data says, then one of each background; the second column of a marked row
// is empty, which is coloured too.
class TablaMarcada : public TablaPrueba {
public:
    std::optional<Marca> marca(qsizetype fila) const override
    {
        switch (fila) {
        case 1:
            return Marca{0xFFCDD2, QStringLiteral("No se encontró el prospecto 9001 en NUVA al revisar.")};
        case 2:
            return Marca{0xFFECB3, QStringLiteral("Lo pagado (850.00) no coincide con el costo en NUVA (900.5).")};
        case 3:
            return Marca{0xBBDEFB, QStringLiteral("Cobro de otro plantel (027) <&> \"x\" 5 €")};
        default:
            return std::nullopt;
        }
    }
    QVector<quint32> fondosMarca() const override { return {0xFFCDD2, 0xFFECB3, 0xBBDEFB}; }
};

// Marks from a function, over rows computed from their number.
class TablaConMarcas : public TablaPrueba {
public:
    std::function<std::optional<Marca>(qsizetype)> fMarca;
    QVector<quint32> fondos;
    std::optional<Marca> marca(qsizetype fila) const override { return fMarca(fila); }
    QVector<quint32> fondosMarca() const override { return fondos; }
};

TablaMarcada tablaMarcada()
{
    TablaMarcada t;
    t.cols = {{"Referencia", false}, {"Nombre", false}, {"Importe", true}, {"Fecha", false, true}};
    const QVector<QVariantList> filas = {
        {"0120000047112", "Peña", 850.0, QDate(2026, 12, 1)},
        {"0120000047113", "", 900.5, QDate(2026, 12, 2)},
        {"0120000047114", "", 850.0, QDate(2026, 12, 3)},
        {"0120000047115", "", 120.0, QDate(2026, 12, 4)},
    };
    t.n = filas.size();
    t.fValor = [filas](qsizetype f, int c) { return filas[f][c]; };
    return t;
}

QString escribir(EscritorGrid& escritor, const TablaVista& tabla, const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    if (!escritor.escribir(tabla, f))
        return escritor.errorString();
    f.close();
    return {};
}

QByteArray sha256(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

std::unique_ptr<EscritorGrid> escritor(const QString& tipo, const QString& carpeta)
{
    if (tipo == "html")
        return std::make_unique<EscritorHtml>("Cobros");
    if (tipo == "xls")
        return std::make_unique<EscritorXls>();
    return std::make_unique<EscritorXlsx>(carpeta);
}

} // namespace

class TestFilasMarcadas : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    void coloresYNotas_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("html") << "html";
        QTest::newRow("xls") << "xls";
        QTest::newRow("xlsx") << "xlsx";
    }

    void coloresYNotas()
    {
        QFETCH(QString, tipo);
        const QString ruta = tmp.filePath("marcada." + tipo);
        QCOMPARE(escribir(*escritor(tipo, tmp.path()), tablaMarcada(), ruta), QString());
        const Juez leido = Juez::python(leerFilas, {ruta, tipo});
        VERIFICAR_JUEZ(leido);
        const TablaMarcada t = tablaMarcada();
        QStringList esperado;
        for (qsizetype f = 0; f < t.n; ++f) {
            const auto m = t.marca(f);
            esperado << (m ? QString::number(m->fondo, 16).toUpper() : QString()) + "|" +
                            (m ? m->nota : QString());
        }
        QCOMPARE(leido.texto().trimmed().split('\n'), esperado);
        if (tipo == "html") {
            const Juez lint = Juez::correr("xmllint", {"--html", "--noout", ruta});
            QVERIFY2(lint.ok() && lint.error.isEmpty(), lint.informe());
        }
        if (tipo == "xls") {
            QVERIFY2(leido.error.isEmpty(), leido.informe());
            const Juez dibujos = Juez::python(revisarNotasXls, {ruta});
            VERIFICAR_JUEZ(dibujos);
            QCOMPARE(dibujos.texto().trimmed(), QStringLiteral("dibujos 1 formas 4 racimos 1"));
        }
    }

    // Notes on both sheets of a list longer than one sheet: more notes than a cluster of shape ids
    // holds on each, notes on a sheet's last row and on the next sheet's first, texts beyond
    // Latin-1, a text longer than one record holds, and one longer than a cell holds (cut as
    // cells are). xlrd reads every note on its row; the drawing records add up.
    void notasXlsEnDosHojas()
    {
        constexpr qsizetype porHoja = EscritorXls::maxFilasHoja - 1;
        const QString larga = QString("ñá€ ").repeated(2250);        // 9,000 characters
        const QString desmedida = "x" + QString("Peña 𝄞 ").repeated(6000); // a pair where cells end
        TablaConMarcas t;
        t.cols = {{"Referencia", false}, {"Importe", true}};
        t.n = porHoja + 1100;
        t.fValor = [](qsizetype f, int c) {
            return c == 0 ? QVariant(QStringLiteral("012%1").arg(f, 10, 10, QLatin1Char('0'))) : QVariant(850.5);
        };
        t.fondos = {0xFFCDD2, 0xBBDEFB};
        t.fMarca = [&](qsizetype f) -> std::optional<TablaVista::Marca> {
            if (f == porHoja - 1)
                return TablaVista::Marca{0xFFCDD2, larga};
            if (f == porHoja)
                return TablaVista::Marca{0xBBDEFB, desmedida};
            if (f == 10)
                return TablaVista::Marca{0xFFCDD2, QString()}; // a background without a note
            if (f == 20)
                return TablaVista::Marca{0xFFCDD2, QStringLiteral("Łódź \xD800 𝄞")}; // a lone surrogate
            if (f >= porHoja || f % 25 == 0)
                return TablaVista::Marca{f >= porHoja ? 0xBBDEFBu : 0xFFCDD2u,
                                         QStringLiteral("No se encontró el prospecto %1 en NUVA al revisar.").arg(f)};
            return std::nullopt;
        };
        const QString ruta = tmp.filePath("dos-hojas.xls");
        EscritorXls xls;
        QCOMPARE(escribir(xls, t, ruta), QString());

        QStringList esperado;
        qsizetype notas[2] = {0, 0};
        for (qsizetype f = 0; f < t.n; ++f) {
            const auto m = t.marca(f);
            const QString nota = m ? sinSustitutosSueltos(EscritorGrid::recortarCelda(m->nota)) : QString();
            esperado << (m ? QString::number(m->fondo, 16).toUpper() : QString()) + "|" + nota;
            notas[f / porHoja] += nota.isEmpty() ? 0 : 1;
        }
        QCOMPARE(notas[0], 2624);
        QCOMPARE(notas[1], 1100);
        QCOMPARE(esperado[porHoja].size(), 7 + EscritorGrid::maxCaracteresCelda - 1); // without half the pair

        const Juez leido = Juez::python(leerFilas, {ruta, "xls"});
        VERIFICAR_JUEZ(leido);
        QVERIFY2(leido.error.isEmpty(), leido.informe());
        const QStringList filas = leido.texto().trimmed().split('\n');
        QCOMPARE(filas.size(), esperado.size());
        for (qsizetype f = 0; f < t.n; ++f)
            QVERIFY2(filas[f] == esperado[f], qPrintable(QStringLiteral("fila %1: %2").arg(f).arg(filas[f].left(200))));

        // 2,625 shapes (a group shape and the notes) take three clusters, the second sheet's 1,101 two.
        const Juez dibujos = Juez::python(revisarNotasXls, {ruta});
        VERIFICAR_JUEZ(dibujos);
        QCOMPARE(dibujos.texto().trimmed(), QStringLiteral("dibujos 2 formas 3726 racimos 5"));
    }

    // A sheet per row, every row with a note: more drawings than a workbook may number (4,094) and
    // a drawing group longer than one record holds. The sheets past the last drawing id keep their
    // backgrounds without notes.
    void notasXlsEnMilesDeHojas()
    {
        constexpr qsizetype hojas = 4100;
        constexpr qsizetype conNotas = 4094;
        TablaConMarcas t;
        t.cols = {{"Referencia", false}};
        t.n = hojas;
        t.fValor = [](qsizetype f, int) { return QVariant(QString::number(f)); };
        t.fondos = {0xFFECB3};
        t.fMarca = [](qsizetype f) {
            return std::optional<TablaVista::Marca>(TablaVista::Marca{0xFFECB3, QStringLiteral("Cobro %1").arg(f)});
        };
        const QString ruta = tmp.filePath("miles.xls");
        EscritorXls xls;
        xls.setFilasPorHoja(2);
        QCOMPARE(escribir(xls, t, ruta), QString());

        QStringList esperado;
        for (qsizetype f = 0; f < hojas; ++f)
            esperado << "FFECB3|" + (f < conNotas ? QStringLiteral("Cobro %1").arg(f) : QString());
        const Juez leido = Juez::python(leerFilas, {ruta, "xls"});
        VERIFICAR_JUEZ(leido);
        QCOMPARE(leido.texto().trimmed().split('\n'), esperado);
        const Juez dibujos = Juez::python(revisarNotasXls, {ruta});
        VERIFICAR_JUEZ(dibujos);
        QCOMPARE(dibujos.texto().trimmed(), QStringLiteral("dibujos 4094 formas 8188 racimos 4094"));
    }

    // The writer reads the rows twice (measuring, then writing): a note that changes in between
    // fails the save with the writer's message instead of leaving a workbook whose drawings do not
    // add up.
    void notaQueCambiaEntrePasadas_data()
    {
        QTest::addColumn<QString>("despues"); // row 1's note from the second pass on; "-": no mark
        QTest::newRow("más larga") << "No se encontró el prospecto 9001 en NUVA al revisar (otra vez).";
        QTest::newRow("sin marca") << "-";
        QTest::newRow("sin nota") << "";
    }

    void notaQueCambiaEntrePasadas()
    {
        QFETCH(QString, despues);
        TablaConMarcas t;
        t.cols = {{"Referencia", false}};
        t.n = 3;
        t.fValor = [](qsizetype f, int) { return QVariant(QString::number(f)); };
        t.fondos = {0xFFCDD2};
        int llamadas = 0; // the first pass asks twice for row 1: for its cells and for its note
        t.fMarca = [&](qsizetype f) -> std::optional<TablaVista::Marca> {
            if (f != 1)
                return std::nullopt;
            if (++llamadas <= 2)
                return TablaVista::Marca{0xFFCDD2, QStringLiteral("No se encontró el prospecto 9001.")};
            if (despues == "-")
                return std::nullopt;
            return TablaVista::Marca{0xFFCDD2, despues};
        };
        EscritorXls xls;
        QCOMPARE(escribir(xls, t, tmp.filePath("cambia.xls")),
                 QStringLiteral("La tabla cambió mientras se escribía el libro XLS."));
    }

    // The bytes the writers gave before rows could be marked.
    void sinMarcasComoAntes_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QByteArray>("huella");
        QTest::newRow("html") << "html" << QByteArray("ec45c6b2c42688d69982004b73a97c8aecfa50d639c4d7940945d57ebeab0d3e");
        QTest::newRow("xls") << "xls" << QByteArray("25cc12e3f72746aeea4b83ebfe57403de079c88506a52b7a1630e137754c1466");
    }

    void sinMarcasComoAntes()
    {
        QFETCH(QString, tipo);
        QFETCH(QByteArray, huella);
        const QString ruta = tmp.filePath("muestra." + tipo);
        QCOMPARE(escribir(*escritor(tipo, tmp.path()), TablaPrueba::muestra(), ruta), QString());
        QCOMPARE(sha256(ruta), huella);
    }

    // A workbook without marks has neither fills nor comments.
    void xlsxSinMarcas()
    {
        const QString ruta = tmp.filePath("muestra.xlsx");
        QCOMPARE(escribir(*escritor("xlsx", tmp.path()), TablaPrueba::muestra(), ruta), QString());
        const Juez leido = Juez::python(leerFilas, {ruta, "xlsx"});
        VERIFICAR_JUEZ(leido);
        QCOMPARE(leido.texto().trimmed().split('\n'), QStringList({"|", "|", "|"}));
    }
};

QTEST_GUILESS_MAIN(TestFilasMarcadas)
#include "test_filas_marcadas.moc"
