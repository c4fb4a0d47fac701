#include "DialogosGuion.h"
#include "Exportadores.h"
#include "NuvaError.h"
#include "TablaConProgreso.h"
#include "TablaPrueba.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace nuva;

Q_DECLARE_METATYPE(nuva::FormatoExport)

namespace {

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList contenido(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
}

// Rows of a payments list, and how many times each row was read.
TablaPrueba tablaLarga(qsizetype filas, QVector<int>* lecturas)
{
    TablaPrueba t;
    t.cols = {{"Referencia", false}, {"Nombre", false}, {"Importe", true}, {"Fecha", false}};
    t.n = filas;
    lecturas->fill(0, int(filas));
    t.fValor = [lecturas](qsizetype f, int c) -> QVariant {
        if (c == 0)
            ++(*lecturas)[int(f)];
        switch (c) {
        case 0: return QStringLiteral("012%1").arg(f, 10, 10, QLatin1Char('0'));
        case 1: return QStringLiteral("Peña Muñoz %1").arg(f % 17);
        case 2: return 850.75 + double(f % 9);
        default: return QStringLiteral("2017040%1").arg(f % 9 + 1);
        }
    };
    return t;
}

// A progress that records what the table reports and stops at a given count.
class ProgresoPrueba : public Progreso {
public:
    explicit ProgresoPrueba(qint64 limite = -1) : limite_(limite) {}
    bool avanzar(qint64 n) override
    {
        hechos += n;
        ++llamadas;
        cancelado_ = limite_ >= 0 && hechos >= limite_;
        return !cancelado_;
    }
    bool cancelado() const override { return cancelado_; }
    qint64 hechos = 0;
    int llamadas = 0;

private:
    qint64 limite_;
    bool cancelado_ = false;
};

// Dialogs whose progress never stops a row but reports a stop once `pedido` is set: a stop that
// arrives while the writer finishes its file after the last row.
class DialogosParadaTardia : public DialogosGuion {
public:
    explicit DialogosParadaTardia(const bool* pedido) : pedido_(pedido) {}
    std::unique_ptr<Progreso> progreso(const QString&, qint64) override
    {
        class Tardio : public Progreso {
        public:
            explicit Tardio(const bool* pedido) : pedido_(pedido) {}
            bool avanzar(qint64) override { return true; }
            bool cancelado() const override { return *pedido_; }

        private:
            const bool* pedido_;
        };
        return std::make_unique<Tardio>(pedido_);
    }

private:
    const bool* pedido_;
};

} // namespace

class TestProgreso : public QObject {
    Q_OBJECT

    static void escritores()
    {
        QTest::addColumn<FormatoExport>("formato");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("separador");
        QTest::newRow("html") << FormatoExport::Html << "html" << QString();
        QTest::newRow("xml") << FormatoExport::Xml << "xml" << QString();
        QTest::newRow("xls") << FormatoExport::Xls << "xls" << QString();
        QTest::newRow("txt con comas") << FormatoExport::Texto << "txt" << QStringLiteral(",");
        QTest::newRow("txt alineado") << FormatoExport::Texto << "txt" << QString();
        QTest::newRow("xlsx") << FormatoExport::Xlsx << "xlsx" << QString();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("es_MX"))); }

    // Rows of every pass count once over the whole job; the row after a stop is never read.
    void tablaCuentaLasFilas()
    {
        QVector<int> lecturas;
        const TablaPrueba base = tablaLarga(10, &lecturas);
        ProgresoPrueba progreso;
        const TablaConProgreso t(base, progreso, 2);
        QCOMPARE(t.filas(), 10);
        QCOMPARE(t.columnas().size(), 4);
        for (int pasada = 0; pasada < 2; ++pasada)
            for (qsizetype f = 0; f < t.filas(); ++f)
                for (int c = 0; c < 4; ++c)
                    QCOMPARE(t.texto(f, c), base.texto(f, c));
        QCOMPARE(progreso.hechos, 10);

        ProgresoPrueba corto(3);
        const TablaConProgreso cortada(base, corto);
        QCOMPARE(cortada.valor(0, 0), base.valor(0, 0));
        cortada.valor(0, 1); // the same row: nothing new to report
        cortada.texto(1, 0);
        QVERIFY_THROWS_EXCEPTION(OperacionCancelada, cortada.texto(2, 0));
        QCOMPARE(corto.hechos, 3);
    }

    // A save the operator stops leaves the file that was there exactly as it was, and no other.
    void cancelarNoTocaElArchivo_data() { escritores(); }
    void cancelarNoTocaElArchivo()
    {
        QFETCH(FormatoExport, formato);
        QFETCH(QString, extension);
        QFETCH(QString, separador);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ruta = dir.filePath(QStringLiteral("20170405_Cobros.") + extension);
        const QByteArray previo("lo que había antes, y nada más\r\n");
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(previo);
        }
        QVector<int> lecturas;
        const TablaPrueba tabla = tablaLarga(500, &lecturas);
        DialogosGuion dialogos;
        dialogos.cancelarProgresoTras(120);
        QVERIFY_THROWS_EXCEPTION(OperacionCancelada,
                                 exportar(formato, ruta, extension, tabla, OpcionesTexto{separador}));
        QCOMPARE(leer(ruta), previo);
        QCOMPARE(contenido(dir.path()), QStringList{QStringLiteral("20170405_Cobros.") + extension});
        QCOMPARE(dialogos.progresos.size(), 1);
        QCOMPARE(dialogos.progresos[0].titulo, QStringLiteral("Guardando"));
        QCOMPARE(dialogos.progresos[0].total, 500);
        QCOMPARE(dialogos.progresos[0].hechos, 120);
        QVERIFY(dialogos.progresos[0].cancelado);
        // The job stopped where it was told to: the last rows were never read.
        QCOMPARE(lecturas.last(), 0);
        VERIFICAR_DIALOGOS(dialogos);

        // Without a file before, none after.
        QVERIFY(QFile::remove(ruta));
        dialogos.cancelarProgresoTras(1);
        QVERIFY_THROWS_EXCEPTION(OperacionCancelada,
                                 exportar(formato, ruta, extension, tabla, OpcionesTexto{separador}));
        QCOMPARE(contenido(dir.path()), QStringList());
    }

    // A stop asked for after the last row was read still leaves the old file, and no other.
    void cancelarAlTerminar_data() { escritores(); }
    void cancelarAlTerminar()
    {
        QFETCH(FormatoExport, formato);
        QFETCH(QString, extension);
        QFETCH(QString, separador);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("lista.") + extension);
        const QByteArray previo("lo que había antes\n");
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(previo);
        }
        QVector<int> lecturas;
        TablaPrueba tabla = tablaLarga(50, &lecturas);
        bool pedido = false;
        const auto valor = tabla.fValor;
        tabla.fValor = [&pedido, valor](qsizetype f, int c) {
            if (f == 49)
                pedido = true;
            return valor(f, c);
        };
        DialogosParadaTardia dialogos(&pedido);
        QVERIFY_THROWS_EXCEPTION(OperacionCancelada,
                                 exportar(formato, ruta, extension, tabla, OpcionesTexto{separador}));
        QCOMPARE(leer(ruta), previo);
        QCOMPARE(contenido(dir.path()), QStringList{QStringLiteral("lista.") + extension});
    }

    // A save that runs to the end reports every row once, whatever passes its writer makes.
    void guardarCuentaTodasLasFilas_data() { escritores(); }
    void guardarCuentaTodasLasFilas()
    {
        QFETCH(FormatoExport, formato);
        QFETCH(QString, extension);
        QFETCH(QString, separador);
        QTemporaryDir dir;
        QVector<int> lecturas;
        const TablaPrueba tabla = tablaLarga(300, &lecturas);
        DialogosGuion dialogos;
        const QString ruta = exportar(formato, dir.filePath(QStringLiteral("lista")), extension, tabla,
                                      OpcionesTexto{separador});
        QVERIFY(QFileInfo(ruta).size() > 0);
        QCOMPARE(dialogos.progresos.size(), 1);
        QCOMPARE(dialogos.progresos[0].total, 300);
        QCOMPARE(dialogos.progresos[0].hechos, 300);
        QVERIFY(!dialogos.progresos[0].cancelado);
        VERIFICAR_DIALOGOS(dialogos);
    }

    // Without a dialog service (tools, tests of the writers) a save shows nothing and finishes.
    void sinServicioNoHayProgreso()
    {
        QTemporaryDir dir;
        QVector<int> lecturas;
        const TablaPrueba tabla = tablaLarga(50, &lecturas);
        const QString ruta = exportar(FormatoExport::Html, dir.filePath(QStringLiteral("x")), QStringLiteral("html"), tabla);
        QVERIFY(leer(ruta).contains("0120000000049"));
    }

    void textoDelProgreso()
    {
        QCOMPARE(Dialogos::textoProgreso(QStringLiteral("Guardando"), 120000, 1000000),
                 QStringLiteral("Guardando 120,000 de 1,000,000 registros…"));
        QCOMPARE(Dialogos::textoProgreso(QStringLiteral("Copiando"), 0, 7), QStringLiteral("Copiando 0 de 7 registros…"));
    }
};

QTEST_GUILESS_MAIN(TestProgreso)
#include "test_progreso.moc"
