// Rows a table marks (a background and a note) in the HTML, XLS and XLSX saves, judged by outside
// readers; a table without marks is written exactly as before marks existed.
#include "EscritorHtml.h"
#include "EscritorXls.h"
#include "EscritorXlsx.h"
#include "Juez.h"
#include "LeerFilasMarcadas.h"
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
            return Marca{0xBBDEFB, QStringLiteral("Cobro de otro plantel (027) <&> \"x\"")};
        default:
            return std::nullopt;
        }
    }
    QVector<quint32> fondosMarca() const override { return {0xFFCDD2, 0xFFECB3, 0xBBDEFB}; }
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
        QTest::addColumn<bool>("notas"); // XLS carries the colours only
        QTest::newRow("html") << "html" << true;
        QTest::newRow("xls") << "xls" << false;
        QTest::newRow("xlsx") << "xlsx" << true;
    }

    void coloresYNotas()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, notas);
        const QString ruta = tmp.filePath("marcada." + tipo);
        QCOMPARE(escribir(*escritor(tipo, tmp.path()), tablaMarcada(), ruta), QString());
        const Juez leido = Juez::python(leerFilas, {ruta, tipo});
        VERIFICAR_JUEZ(leido);
        const TablaMarcada t = tablaMarcada();
        QStringList esperado;
        for (qsizetype f = 0; f < t.n; ++f) {
            const auto m = t.marca(f);
            esperado << (m ? QString::number(m->fondo, 16).toUpper() : QString()) + "|" +
                            (m && notas ? m->nota : QString());
        }
        QCOMPARE(leido.texto().trimmed().split('\n'), esperado);
        if (tipo == "html") {
            const Juez lint = Juez::correr("xmllint", {"--html", "--noout", ruta});
            QVERIFY2(lint.ok() && lint.error.isEmpty(), lint.informe());
        }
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
