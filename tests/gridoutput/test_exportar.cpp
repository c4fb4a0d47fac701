#include "Exportadores.h"
#include "NuvaError.h"
#include "TablaPrueba.h"

#include <QBuffer>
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

void escribirArchivo(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// Everything in a folder, hidden entries included: no scratch file may stay behind.
QStringList contenido(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
}

} // namespace

class TestExportar : public QObject {
    Q_OBJECT

    static void formatos()
    {
        QTest::addColumn<FormatoExport>("formato");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("firma");
        QTest::newRow("html") << FormatoExport::Html << "html" << QByteArray("<!DOCTYPE html>");
        QTest::newRow("xml") << FormatoExport::Xml << "xml" << QByteArray("<?xml");
        QTest::newRow("xls") << FormatoExport::Xls << "xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
        QTest::newRow("txt") << FormatoExport::Texto << "txt" << QByteArray("\xFF\xFE" "R\0");
        QTest::newRow("xlsx") << FormatoExport::Xlsx << "xlsx" << QByteArray("PK\x03\x04");
    }

private slots:
    void conExtension_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("reemplaza") << "lista.dat" << "xlsx" << "lista.xlsx";
        QTest::newRow("punto en carpeta") << "/a.b/lista" << "xlsx" << "/a.b/lista.xlsx";
        QTest::newRow("punto final") << "x." << "xlsx" << "x.xlsx";
        QTest::newRow("sin extensión") << "/tmp/20170405_Cobros" << "xls" << "/tmp/20170405_Cobros.xls";
        QTest::newRow("sólo la última") << "/tmp/copia.tar.gz" << "html" << "/tmp/copia.tar.html";
        QTest::newRow("mayúsculas") << "20170405_Cobros012.csv" << "CSV" << "20170405_Cobros012.CSV";
        QTest::newRow("barra invertida") << "C:\\NUVA.2\\lista" << "txt" << "C:\\NUVA.2\\lista.txt";
    }

    void conExtension()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, extension);
        QFETCH(QString, resultado);
        QCOMPARE(nuva::conExtension(nombre, extension), resultado);
    }

    void escribeConSuExtension_data() { formatos(); }
    void escribeConSuExtension()
    {
        QFETCH(FormatoExport, formato);
        QFETCH(QString, extension);
        QFETCH(QByteArray, firma);
        QTemporaryDir dir;
        const QString ruta =
            exportar(formato, dir.filePath("lista.dat"), extension, TablaPrueba::muestra(), {","});
        QCOMPARE(ruta, dir.filePath("lista." + extension));
        QVERIFY(leer(ruta).startsWith(firma));
        QCOMPARE(contenido(dir.path()), QStringList{"lista." + extension});
    }

    void reemplazaExistente_data() { formatos(); }
    void reemplazaExistente()
    {
        QFETCH(FormatoExport, formato);
        QFETCH(QString, extension);
        QFETCH(QByteArray, firma);
        QTemporaryDir dir;
        escribirArchivo(dir.filePath("lista." + extension), QByteArray(100000, 'v'));
        exportar(formato, dir.filePath("lista"), extension, TablaPrueba::muestra(), {","});
        const QByteArray nuevo = leer(dir.filePath("lista." + extension));
        QVERIFY(nuevo.startsWith(firma));
        QVERIFY(!nuevo.contains(QByteArray(1000, 'v')));
        QCOMPARE(contenido(dir.path()), QStringList{"lista." + extension});
    }

    // A regular file stands where a folder of the path should be: nothing can be created.
    void rutaImposible_data() { formatos(); }
    void rutaImposible()
    {
        QFETCH(FormatoExport, formato);
        QFETCH(QString, extension);
        QTemporaryDir dir;
        escribirArchivo(dir.filePath("archivo"), "dato");
        const QString ruta = dir.filePath("archivo/sub/lista." + extension);
        QFile prueba(ruta);
        QVERIFY(!prueba.open(QIODevice::WriteOnly));
        try {
            exportar(formato, dir.filePath("archivo/sub/lista"), extension, TablaPrueba::muestra(), {","});
            QFAIL("se esperaba NuvaError");
        } catch (const NuvaError& e) {
            QVERIFY2(e.mensaje().contains(prueba.errorString()), qPrintable(e.mensaje()));
            QVERIFY2(e.mensaje().contains(QDir::toNativeSeparators(ruta)), qPrintable(e.mensaje()));
        }
        QCOMPARE(contenido(dir.path()), QStringList{"archivo"});
        QCOMPARE(leer(dir.filePath("archivo")), QByteArray("dato"));
    }

    // A device that refuses to write: the writer says so instead of reporting success, and the
    // spreadsheet writers leave no scratch file behind.
    void dispositivoQueFalla_data() { formatos(); }
    void dispositivoQueFalla()
    {
        QFETCH(FormatoExport, formato);
        QTemporaryDir trabajo;
        auto escritor = crearEscritor(formato, {","}, "t", trabajo.path());
        QBuffer soloLectura;
        soloLectura.open(QIODevice::ReadOnly);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QIODevice::write.*ReadOnly device"));
        QVERIFY(!escritor->escribir(TablaPrueba::muestra(), soloLectura));
        QVERIFY(!escritor->errorString().isEmpty());
        QCOMPARE(contenido(trabajo.path()), QStringList());
    }

    // The table fails halfway: the previous file stays as it was and nothing else remains.
    void falloAMitadConservaAnterior_data() { formatos(); }
    void falloAMitadConservaAnterior()
    {
        QFETCH(FormatoExport, formato);
        QFETCH(QString, extension);
        QTemporaryDir dir;
        escribirArchivo(dir.filePath("lista." + extension), "anterior");
        TablaPrueba tabla = TablaPrueba::muestra();
        tabla.n = 5000;
        tabla.fValor = [](qsizetype f, int c) -> QVariant {
            if (f == 4000)
                throw NuvaError("la tabla falló");
            return c == 2 ? QVariant(double(f)) : QVariant(QStringLiteral("texto %1").arg(f));
        };
        QVERIFY_THROWS_EXCEPTION(NuvaError,
                                 exportar(formato, dir.filePath("lista"), extension, tabla, {","}));
        QCOMPARE(leer(dir.filePath("lista." + extension)), QByteArray("anterior"));
        QCOMPARE(contenido(dir.path()), QStringList{"lista." + extension});
    }
};

QTEST_GUILESS_MAIN(TestExportar)
#include "test_exportar.moc"
