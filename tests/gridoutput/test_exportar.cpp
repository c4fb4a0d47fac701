#include "Exportadores.h"
#include "Juez.h"
#include "NuvaError.h"
#include "TablaPrueba.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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

// The system's reason for an error number, as the operator reads it: in Spanish.
QString motivoSistema(int numero)
{
    if (numero == EFBIG)
        return QStringLiteral("El archivo es demasiado grande");
    if (numero == ENOENT)
        return QStringLiteral("No existe el archivo o la carpeta");
    if (numero == ENOTDIR)
        return QStringLiteral("Una parte de la ruta no es una carpeta");
    return QString::fromLocal8Bit(std::strerror(numero));
}

// Files may grow to `bytes` while it lives: a longer write fails with EFBIG, as on a full disk.
class LimiteTamano {
public:
    explicit LimiteTamano(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &antes_);
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = antes_;
        r.rlim_cur = bytes;
        activo_ = setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~LimiteTamano()
    {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senal_);
    }
    bool activo() const { return activo_; }

private:
    rlimit antes_{};
    void (*senal_)(int) = nullptr;
    bool activo_ = false;
};

// While it lives, standard error goes to a file, so that a test can see what would reach the console.
class CapturaStderr {
public:
    CapturaStderr()
    {
        std::fflush(stderr);
        archivo_.open();
        original_ = ::dup(STDERR_FILENO);
        ::dup2(archivo_.handle(), STDERR_FILENO);
    }
    ~CapturaStderr() { restaurar(); }
    QByteArray texto()
    {
        restaurar();
        archivo_.seek(0);
        return archivo_.readAll();
    }

private:
    void restaurar()
    {
        if (original_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(original_, STDERR_FILENO);
        ::close(original_);
        original_ = -1;
    }
    QTemporaryFile archivo_;
    int original_ = -1;
};

// A table that every format writes in well over 64 KiB, compressed or not.
TablaPrueba tablaGrande()
{
    TablaPrueba t;
    t.cols = {{"Fila", true}, {"Texto", false}};
    t.n = 6000;
    t.fValor = [](qsizetype f, int c) -> QVariant {
        if (c == 0)
            return double(f);
        quint64 x = quint64(f) * 6364136223846793005ULL + 1442695040888963407ULL;
        QString s = QStringLiteral("Peña ");
        for (int i = 0; i < 4; ++i, x = x * 6364136223846793005ULL + 1442695040888963407ULL)
            s += QString::number(x, 36);
        return s;
    };
    return t;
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
            QVERIFY2(e.mensaje().contains(motivoSistema(ENOTDIR)), qPrintable(e.mensaje()));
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

    // A device node, a pipe or a folder where the file should go, directly or through a link:
    // refused with a message that says so; the special file stays what it was.
    void destinoEspecial_data()
    {
        QTest::addColumn<FormatoExport>("formato");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("especie");
        QTest::addColumn<bool>("porEnlace");
        QTest::addColumn<QString>("dice");
        const QList<std::tuple<const char*, FormatoExport, const char*>> formatos = {
            {"html", FormatoExport::Html, "html"}, {"xml", FormatoExport::Xml, "xml"},
            {"xls", FormatoExport::Xls, "xls"},    {"txt", FormatoExport::Texto, "txt"},
            {"xlsx", FormatoExport::Xlsx, "xlsx"}, {"csv", FormatoExport::Texto, "CSV"}};
        for (const auto& [nombre, formato, extension] : formatos) {
            for (const bool enlace : {false, true}) {
                const QString sufijo = QString::fromLatin1(enlace ? ", por enlace" : "");
                QTest::addRow("%s, dispositivo%s", nombre, qPrintable(sufijo))
                    << formato << extension << "dispositivo" << enlace << "es un dispositivo";
                QTest::addRow("%s, tubería%s", nombre, qPrintable(sufijo))
                    << formato << extension << "fifo" << enlace << "es una tubería";
                QTest::addRow("%s, carpeta%s", nombre, qPrintable(sufijo))
                    << formato << extension << "carpeta" << enlace << "es una carpeta";
            }
        }
    }
    void destinoEspecial()
    {
        QFETCH(FormatoExport, formato);
        QFETCH(QString, extension);
        QFETCH(QString, especie);
        QFETCH(bool, porEnlace);
        QFETCH(QString, dice);
        QTemporaryDir dir;
        const QString especial = dir.filePath("especial." + extension);
        const QByteArray local = QFile::encodeName(especial);
        if (especie == "dispositivo") {
            // A private copy of /dev/null: the real one is never put at risk.
            if (::mknod(local.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("no se pueden crear nodos de dispositivo aquí");
        } else if (especie == "fifo") {
            QCOMPARE(::mkfifo(local.constData(), 0666), 0);
        } else {
            QVERIFY(QDir().mkdir(especial));
        }
        QString nombre = especial;
        if (porEnlace) {
            nombre = dir.filePath("enlace." + extension);
            QVERIFY(QFile::link(especial, nombre));
        }
        struct stat antes {};
        QCOMPARE(::stat(local.constData(), &antes), 0);
        try {
            exportar(formato, nombre, extension, TablaPrueba::muestra(), {","});
            QFAIL("se esperaba NuvaError");
        } catch (const NuvaError& e) {
            QVERIFY2(e.mensaje().contains(dice), qPrintable(e.mensaje()));
            QVERIFY2(e.mensaje().contains(QDir::toNativeSeparators(nombre)), qPrintable(e.mensaje()));
        }
        struct stat despues {};
        QCOMPARE(::stat(local.constData(), &despues), 0);
        QCOMPARE(despues.st_mode, antes.st_mode);
        QCOMPARE(despues.st_ino, antes.st_ino);
        QCOMPARE(despues.st_rdev, antes.st_rdev);
        QStringList esperado{"especial." + extension};
        if (porEnlace) {
            esperado.prepend("enlace." + extension);
            QCOMPARE(QFileInfo(nombre).symLinkTarget(), especial);
        }
        QCOMPARE(contenido(dir.path()), esperado);
    }

    // A link to a regular file: the file it leads to gets the new content and the link stays a
    // link, also through a chain of links and a relative target.
    void enlaceAArchivo_data() { formatos(); }
    void enlaceAArchivo()
    {
        QFETCH(FormatoExport, formato);
        QFETCH(QString, extension);
        QFETCH(QByteArray, firma);
        QTemporaryDir dir;
        QVERIFY(QDir().mkdir(dir.filePath("datos")));
        const QString destino = dir.filePath("datos/lista." + extension);
        escribirArchivo(destino, "anterior");
        const QString intermedio = dir.filePath("datos/actual." + extension);
        QCOMPARE(::symlink(qPrintable("lista." + extension), QFile::encodeName(intermedio).constData()), 0);
        const QString enlace = dir.filePath("lista." + extension);
        QVERIFY(QFile::link(intermedio, enlace));

        QCOMPARE(exportar(formato, dir.filePath("lista"), extension, TablaPrueba::muestra(), {","}), enlace);
        QVERIFY(QFileInfo(enlace).isSymLink());
        QVERIFY(QFileInfo(intermedio).isSymLink());
        QVERIFY(leer(destino).startsWith(firma));
        QCOMPARE(contenido(dir.path()), (QStringList{"datos", "lista." + extension}));
        QCOMPARE(contenido(dir.filePath("datos")), (QStringList{"actual." + extension, "lista." + extension}));
    }

    // The disk fills up halfway (here a file-size limit, which fails the same way): the message
    // gives the system's reason, the previous file stays and nothing is left behind.
    void discoLleno_data() { formatos(); }
    void discoLleno()
    {
        QFETCH(FormatoExport, formato);
        QFETCH(QString, extension);
        QTemporaryDir dir;
        escribirArchivo(dir.filePath("lista." + extension), "anterior");
        QString mensaje;
        {
            LimiteTamano limite(20000);
            if (!limite.activo())
                QSKIP("no se puede limitar el tamaño de los archivos");
            try {
                exportar(formato, dir.filePath("lista"), extension, tablaGrande(), {","});
            } catch (const NuvaError& e) {
                mensaje = e.mensaje();
            }
        }
        QVERIFY2(mensaje.contains(motivoSistema(EFBIG)), qPrintable(mensaje));
        QVERIFY2(mensaje.contains(QDir::toNativeSeparators(dir.filePath("lista." + extension))), qPrintable(mensaje));
        QCOMPARE(leer(dir.filePath("lista." + extension)), QByteArray("anterior"));
        QCOMPARE(contenido(dir.path()), QStringList{"lista." + extension});
    }

    // The disk fills up while the library assembles the workbook, after every row went in: the
    // library does not notice, but the workbook is read back before it counts as written.
    void discoLlenoAlArmarXlsx()
    {
        QTemporaryDir dir;
        const QString bien = exportar(FormatoExport::Xlsx, dir.filePath("bien"), "xlsx", tablaGrande());
        const Juez parte = Juez::python("import sys, zipfile\n"
                                        "print(zipfile.ZipFile(sys.argv[1]).getinfo('xl/worksheets/sheet1.xml').file_size)",
                                        {bien});
        VERIFICAR_JUEZ(parte);
        const qint64 tamHoja = parte.salida.trimmed().toLongLong();
        QVERIFY2(tamHoja > 100000, parte.salida);

        escribirArchivo(dir.filePath("lista.xlsx"), "anterior");
        QString mensaje;
        {
            // The rows alone fit; the sheet with its closing tags does not.
            LimiteTamano limite(rlim_t(tamHoja - 16));
            if (!limite.activo())
                QSKIP("no se puede limitar el tamaño de los archivos");
            try {
                exportar(FormatoExport::Xlsx, dir.filePath("lista"), "xlsx", tablaGrande());
            } catch (const NuvaError& e) {
                mensaje = e.mensaje();
            }
        }
        QVERIFY2(mensaje.contains("sheet1.xml"), qPrintable(mensaje));
        QCOMPARE(leer(dir.filePath("lista.xlsx")), QByteArray("anterior"));
        QCOMPARE(contenido(dir.path()), (QStringList{"bien.xlsx", "lista.xlsx"}));
    }

    // The XLSX library prints its failures to standard error: they reach the operator in the
    // message, with the system's reason, and never the console.
    void xlsxSinLineasEnConsola()
    {
        QTemporaryDir trabajo;
        auto escritor = crearEscritor(FormatoExport::Xlsx, {}, "t", trabajo.path());
        TablaPrueba tabla = tablaGrande();
        const auto valor = tabla.fValor;
        // Its scratch folder vanishes before the library assembles the workbook; meanwhile someone
        // else prints a line of their own, which does reach the console.
        tabla.fValor = [&](qsizetype f, int c) {
            if (f == tabla.n - 1 && c == 0) {
                for (const QString& d : QDir(trabajo.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
                    QDir(trabajo.filePath(d)).removeRecursively();
                std::fputs("línea ajena\n", stderr);
            }
            return valor(f, c);
        };
        QBuffer destino;
        destino.open(QIODevice::WriteOnly);
        bool escrito = true;
        QByteArray consola;
        {
            CapturaStderr captura;
            escrito = escritor->escribir(tabla, destino);
            consola = captura.texto();
        }
        QVERIFY(!escrito);
        QCOMPARE(consola, QByteArray("línea ajena\n"));
        QVERIFY2(escritor->errorString().contains(motivoSistema(ENOENT)), qPrintable(escritor->errorString()));
        QCOMPARE(destino.size(), 0);
    }

    // While a workbook is being written (when a killed run would stop), nothing but the old file
    // stands beside the target: scratch work goes elsewhere.
    void nadaJuntoAlDestino_data() { formatos(); }
    void nadaJuntoAlDestino()
    {
        QFETCH(FormatoExport, formato);
        QFETCH(QString, extension);
        QTemporaryDir dir;
        escribirArchivo(dir.filePath("lista." + extension), "anterior");
        TablaPrueba tabla = tablaGrande();
        const auto valor = tabla.fValor;
        QStringList vistoAMitad;
        tabla.fValor = [&](qsizetype f, int c) {
            if (f == tabla.n - 1 && c == 0)
                vistoAMitad = contenido(dir.path());
            return valor(f, c);
        };
        exportar(formato, dir.filePath("lista"), extension, tabla, {","});
        QCOMPARE(vistoAMitad, QStringList{"lista." + extension});
        QCOMPARE(contenido(dir.path()), QStringList{"lista." + extension});
    }
};

QTEST_GUILESS_MAIN(TestExportar)
#include "test_exportar.moc"
