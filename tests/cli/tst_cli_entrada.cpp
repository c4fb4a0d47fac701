// What nuvarix-cli takes from its command line and its standard input: every argument is its own
// (none is Qt's), "--" ends the options, a folder without its final separator, file names that
// are not UTF-8, and payments that come through a pipe, which is never waited on for ever.
#include "ProgramaCli.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kExito = QStringLiteral("Lectura exitosa.\n11   Agregados.\n1   Omitidos (repetidos)\n");

struct Corrida {
    QString programa = QStringLiteral(NUVA_BIN_DIR "/nuvarix-cli");
    QStringList args;
    QString carpeta;
    QByteArray entrada; // standard input, then closed
    QStringList quitar;
    QStringList poner; // "NAME=value"
};

// A run through QProcess, with its own environment, working folder and standard input.
SalidaCli correr(const Corrida& c)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& v : c.quitar)
        env.remove(v);
    for (const QString& v : c.poner)
        env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    if (!c.carpeta.isEmpty())
        p.setWorkingDirectory(c.carpeta);
    p.start(c.programa, c.args);
    if (!p.waitForStarted())
        return {-1, {}, QStringLiteral("no empezó")};
    p.write(c.entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, QStringLiteral("nuvarix-cli no terminó")};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The same through the shell, as an operator types it: $0 is the program, $1 the payments file.
SalidaCli porShell(const QString& linea, const QString& pagos, const QString& carpeta = {})
{
    Corrida c;
    c.programa = QStringLiteral("/bin/bash");
    c.args = {QStringLiteral("-c"), linea, QStringLiteral(NUVA_BIN_DIR "/nuvarix-cli"), pagos};
    c.carpeta = carpeta;
    return correr(c);
}

} // namespace

class TstCliEntrada : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString demo;
    QString cobros;
    QByteArray datos;

private slots:
    void initTestCase()
    {
        demo = tmp.path() + QStringLiteral("/demo");
        QCOMPARE(cli({QStringLiteral("demo"), demo}).codigo, 0);
        cobros = demo + QStringLiteral("/cobros_ejemplo.txt");
        QFile f(cobros);
        QVERIFY(f.open(QIODevice::ReadOnly));
        datos = f.readAll();
        QVERIFY(!datos.isEmpty());
    }

    // Qt is handed no argument: "-platform xcb" without a display is an unknown option of the
    // program's, not Qt's abort; a file named like a Qt option loads after "--".
    void argumentosDeQt_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("inicio"); // of standard error, or of standard output when it succeeds
        QTest::newRow("-platform xcb") << QStringList{"cobros", "-platform", "xcb", "pagos.txt"} << 1
                                       << "Opción desconocida: -platform\n";
        QTest::newRow("-platform antes de la orden")
            << QStringList{"-platform", "xcb", "cobros", "pagos.txt"} << 1 << "Orden desconocida: -platform\n";
        QTest::newRow("-reverse como archivo") << QStringList{"cobros", "--", "-reverse"} << 0 << kExito;
        QTest::newRow("-x como archivo") << QStringList{"cobros", "--", "-x"} << 0 << kExito;
        QTest::newRow("opción tras --") << QStringList{"cobros", "pagos.txt", "--", "--revisar"} << 1
                                        << "Ocurrio un fallo en la lectura del archivo, se dieron de alta 0 registros.\n"
                                           "Cannot open file \"--revisar\". No existe el archivo o la carpeta\n";
        QTest::newRow("-PATHNUVA tras --") << QStringList{"cobros", "pagos.txt", "--", "-PATHNUVA"} << 1
                                           << "Ocurrio un fallo en la lectura del archivo, se dieron de alta 0 "
                                              "registros.\nCannot open file \"-PATHNUVA\".";
    }
    void argumentosDeQt()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, inicio);
        const QString carpeta = tmp.filePath(QStringLiteral("opciones"));
        QDir().mkpath(carpeta);
        for (const char* nombre : {"pagos.txt", "-reverse", "-x"}) {
            QFile::remove(carpeta + QLatin1Char('/') + QLatin1String(nombre));
            QVERIFY(QFile::copy(cobros, carpeta + QLatin1Char('/') + QLatin1String(nombre)));
        }
        Corrida c;
        c.args = args;
        c.carpeta = carpeta;
        c.quitar = {"DISPLAY", "WAYLAND_DISPLAY"};
        const SalidaCli s = correr(c);
        QVERIFY2(s.codigo == codigo, qPrintable(QString::number(s.codigo) + QLatin1Char(' ') + s.err));
        QVERIFY2((codigo == 0 ? s.out : s.err).startsWith(inicio), qPrintable(s.out + s.err));
    }

    // The folder without its final separator is the folder: both nuva.ini and the databases are found.
    void carpetaSinBarra()
    {
        const SalidaCli s = cli({"cobros", "-PATHNUVA", demo, "--revisar", cobros});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QVERIFY(s.out.contains(QStringLiteral("Hay diferencia en numero de registros")));
        const SalidaCli g = cli({"grupo", "-PATHNUVA", demo, "--grupo", "1201"});
        QVERIFY2(g.codigo == 0, qPrintable(g.err));
        QVERIFY(g.out.startsWith(QStringLiteral("RegistroProspecto")));
        // A file in its place is still a file: its name is joined as typed, and nothing is found.
        const SalidaCli f = cli({"grupo", "-PATHNUVA", cobros, "--grupo", "1201"});
        QCOMPARE(f.codigo, 1);
    }

    // A name whose bytes are not UTF-8 (a file from a Windows share, say) is the file so named.
    void nombreNoUtf8()
    {
        const QString carpeta = tmp.filePath(QStringLiteral("latin1"));
        QDir().mkpath(carpeta);
        const QByteArray nombre = QFile::encodeName(carpeta) + "/pagos-ni\xF1o.txt";
        const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, datos.constData(), size_t(datos.size())), ssize_t(datos.size()));
        ::close(fd);
        const SalidaCli s = porShell(QStringLiteral("exec \"$0\" cobros \"$(printf 'pagos-ni\\361o.txt')\""), {}, carpeta);
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QVERIFY(s.out.startsWith(kExito));
    }

    // Pipes load as they did: standard input as "-", a process substitution, a FIFO with a writer.
    void tuberias_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::newRow("cat | cobros -") << "cat \"$1\" | exec \"$0\" cobros -";
        QTest::newRow("cobros - < archivo") << "exec \"$0\" cobros - < \"$1\"";
        QTest::newRow("cobros <(cat)") << "exec \"$0\" cobros <(cat \"$1\")";
        QTest::newRow("FIFO") << "f=$(mktemp -u) && mkfifo \"$f\" && { cat \"$1\" > \"$f\" & } && "
                                 "\"$0\" cobros \"$f\"; r=$?; rm -f \"$f\"; exit $r";
        QTest::newRow("dos tuberías") << "exec \"$0\" cobros --vista dobles <(cat \"$1\") - < \"$1\"";
    }
    void tuberias()
    {
        QFETCH(QString, linea);
        const SalidaCli s = porShell(linea, cobros);
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QVERIFY2(s.out.startsWith(kExito), qPrintable(s.out));
        QCOMPARE(s.err, QString());
    }

    // A pipe whose writer ended without writing is an empty file, told at once, however quickly
    // the writer went.
    void tuberiaVacia_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::newRow("true | cobros -") << "true | { sleep 0.2; exec \"$0\" cobros -; }";
        QTest::newRow("cobros <(true)") << "exec \"$0\" cobros <(true)";
    }
    void tuberiaVacia()
    {
        QFETCH(QString, linea);
        const SalidaCli s = porShell(linea, cobros);
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.err, QStringLiteral("Ocurrio un fallo en la lectura del archivo, se dieron de alta 0 registros.\n"
                                       "El archivo está vacío.\n"));
    }

    // A pipe nobody writes to, or whose writer stays silent, is given up after the wait allowed
    // (shortened here); devices and folders are refused at once, as before.
    void tuberiaQueNoLlega_data()
    {
        QTest::addColumn<QString>("especie");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("FIFO sin escritor") << "fifo" << "Nadie escribió en la tubería durante 1 s; se dejó de esperar.";
        QTest::newRow("escritor callado") << "callado" << "La tubería no envió nada durante 1 s; se dejó de esperar.";
        QTest::newRow("/dev/zero") << "/dev/zero"
                                   << "No es un archivo normal sino un dispositivo; solo se cargan archivos normales "
                                      "y tuberías.";
        QTest::newRow("carpeta") << "carpeta"
                                 << "No es un archivo normal sino una carpeta; solo se cargan archivos normales y "
                                    "tuberías.";
    }
    void tuberiaQueNoLlega()
    {
        QFETCH(QString, especie);
        QFETCH(QString, motivo);
        QString ruta = especie;
        int escritor = -1;
        if (especie == QLatin1String("fifo") || especie == QLatin1String("callado")) {
            ruta = tmp.filePath(especie);
            QFile::remove(ruta);
            QCOMPARE(::mkfifo(QFile::encodeName(ruta).constData(), 0600), 0);
            // Opened for reading and writing, it never blocks and holds a writer that sends nothing.
            if (especie == QLatin1String("callado"))
                QVERIFY((escritor = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_NONBLOCK)) >= 0);
        } else if (especie == QLatin1String("carpeta")) {
            ruta = tmp.path();
        }
        Corrida c;
        c.args = {"cobros", ruta};
        c.poner = {"NUVARIX_ESPERA_TUBERIA=1"};
        const SalidaCli s = correr(c);
        if (escritor >= 0)
            ::close(escritor);
        QCOMPARE(s.codigo, 1);
        const QString verbo = motivo.startsWith(QLatin1String("No es")) ? QStringLiteral("open") : QStringLiteral("read");
        QCOMPARE(s.err, QStringLiteral("Ocurrio un fallo en la lectura del archivo, se dieron de alta 0 registros.\n"
                                       "Cannot %1 file \"%2\". %3\n")
                            .arg(verbo, ruta, motivo));
    }

    // The limit of a stream and the silence allowed are told in the command's help.
    void ayudaDiceLimites()
    {
        const SalidaCli s = cli({"cobros", "--help"});
        QCOMPARE(s.codigo, 0);
        QVERIFY2(s.out.contains(QStringLiteral("512 MiB")) && s.out.contains(QStringLiteral("30 s")) &&
                     s.out.contains(QStringLiteral("entrada estándar")),
                 qPrintable(s.out));
    }
};

QTEST_GUILESS_MAIN(TstCliEntrada)
#include "tst_cli_entrada.moc"
