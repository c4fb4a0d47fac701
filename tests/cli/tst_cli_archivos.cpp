// nuvarix-cli and the files around it: no write replaces a file it reads, it runs without a
// display, and SIGINT or SIGTERM cancel a save and leave nothing behind. It runs from a copy of the
// program folder, so that a write that wrongly went through could only harm the copy.
#include "ProgramaCli.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

namespace {

QByteArray huella(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

struct Entorno {
    QStringList quitar;
    QStringList poner; // "NAME=value"
};

} // namespace

Q_DECLARE_METATYPE(Entorno)

class TstCliArchivos : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString programa;
    QString demo;
    QString prospecto;
    QString cobros;
    QString grande;

    // A run of the copied program. Without NUVARIX_DB_PASSWORD it reads the table password from
    // the copied nuvarix.ini, so that file is one it reads too.
    SalidaCli correr(const QStringList& args, const Entorno& entorno = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("NUVARIX_DB_PASSWORD"));
        for (const QString& v : entorno.quitar)
            env.remove(v);
        for (const QString& v : entorno.poner)
            env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
        p.setProcessEnvironment(env);
        p.start(programa + QStringLiteral("/nuvarix-cli"), args);
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return {-1, {}, QStringLiteral("nuvarix-cli no terminó")};
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    QString campusDb() const { return demo + QStringLiteral("/servidor/centro/nuva.db"); }

private slots:
    void initTestCase()
    {
        programa = tmp.filePath(QStringLiteral("programa"));
        QVERIFY(QDir().mkpath(programa + QStringLiteral("/Report")));
        for (const QString& f : {QStringLiteral("nuvarix-cli"), QStringLiteral("nuvarix.ini"),
                                 QStringLiteral("Report/Imp_Crede.rav"), QStringLiteral("Report/Imp_OrdenPago.rav")})
            QVERIFY2(QFile::copy(QStringLiteral(NUVA_BIN_DIR "/") + f, programa + QLatin1Char('/') + f), qPrintable(f));

        demo = tmp.filePath(QStringLiteral("demo"));
        QCOMPARE(correr({QStringLiteral("demo"), demo}).codigo, 0);
        cobros = demo + QStringLiteral("/cobros_ejemplo.txt");
        const SalidaCli g = correr({"grupo", "-PATHNUVA", demo + "/", "--grupo", "1201"});
        QCOMPARE(g.codigo, 0);
        prospecto = g.out.split('\n').value(1).section(' ', 0, 0);
        QVERIFY(!prospecto.isEmpty());

        // A long list of payments: a save of it takes long enough to be interrupted.
        grande = tmp.filePath(QStringLiteral("grande.txt"));
        QFile f(grande);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray datos;
        for (int i = 1; i <= 200000; ++i) {
            const QByteArray r = QByteArray::number(i).rightJustified(10, '0');
            datos += "CDMX,50CEN,20270114,08:00,99012" + r.left(9) + ',' + r.mid(9) + "2027011508506,850.00\n";
        }
        QCOMPARE(f.write(datos), datos.size());
    }

    // Every kind of write (the two PDFs, grid saves, the CSV export) refuses, by its own name or
    // through a link, each file the run reads: both databases and the engine's files beside them,
    // both configuration files, the template it prints and the payments file it loaded. Status 1,
    // the message names the file, the file stays as it was (or absent) and a link stays a link.
    void destinoLeido_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("leido");
        QTest::addColumn<QString>("dice");
        QTest::addColumn<bool>("enlace");

        const QString nuva = demo + "/";
        const QString db = QStringLiteral("la base de datos");
        const QString ini = QStringLiteral("el archivo de configuración");
        struct Escritura {
            const char* nombre;
            QStringList args; // the target is appended or put in place of "@"
            QString extension;
            QString plantilla;
            bool cargaCobros;
        };
        const QList<Escritura> escrituras{
            {"credenciales", {"credenciales", "-PATHNUVA", nuva, "--autorizacion", "AUT-27-01", "--director", "Ana", "--pdf", "@"},
             "pdf", programa + "/Report/Imp_Crede.rav", false},
            {"orden de pago", {"orden-pago", "-PATHNUVA", nuva, "--grupo", "1201", "--registro", prospecto, "--vigencia",
                               "2030-04-05", "--pdf", "@"},
             "pdf", programa + "/Report/Imp_OrdenPago.rav", false},
            {"grupo xlsx", {"grupo", "-PATHNUVA", nuva, "--grupo", "1201", "--exportar", "@"}, "xlsx", {}, false},
            {"cobros csv", {"cobros", "-PATHNUVA", nuva, "--revisar", "--exportar", "@", cobros}, "CSV", {}, true},
            {"cobros xls", {"cobros", "-PATHNUVA", nuva, "--revisar", "--vista", "todos", "--exportar", "@", cobros},
             "xls", {}, true},
        };
        for (const Escritura& e : escrituras) {
            QList<std::pair<QString, QString>> leidos{{campusDb(), db},
                                                      {demo + "/servidor/nuva.db", db},
                                                      {demo + "/nuva.ini", ini},
                                                      {programa + "/nuvarix.ini", ini}};
            // The engine's files beside each database are the database, present or not.
            for (const QString& base : {campusDb(), demo + "/servidor/nuva.db"})
                for (const char* lateral : {"-wal", "-journal", "-shm"})
                    leidos.append({base + QLatin1String(lateral), db});
            if (!e.plantilla.isEmpty())
                leidos.append({e.plantilla, QStringLiteral("la plantilla del reporte")});
            if (e.cargaCobros)
                leidos.append({cobros, QStringLiteral("el archivo de cobros cargado")});
            for (const auto& [leido, dice] : leidos) {
                const QString que = QLatin1String(e.nombre) + QStringLiteral(" / ") + QFileInfo(leido).fileName() +
                                    QStringLiteral(" de ") + QFileInfo(leido).dir().dirName();
                QTest::newRow(qPrintable(que + " por enlace")) << e.args << e.extension << leido << dice << true;
                // A PDF goes to the name as given; the grid saves give it their extension.
                if (e.extension == QLatin1String("pdf"))
                    QTest::newRow(qPrintable(que + " directo")) << e.args << e.extension << leido << dice << false;
            }
        }
    }
    void destinoLeido()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, extension);
        QFETCH(QString, leido);
        QFETCH(QString, dice);
        QFETCH(bool, enlace);
        const bool existia = QFileInfo::exists(leido);
        const QByteArray antes = huella(leido);
        QVERIFY(!existia || !antes.isEmpty());
        QString destino = leido;
        if (enlace) {
            destino = tmp.filePath(QStringLiteral("enlace.") + extension);
            QFile::remove(destino);
            QVERIFY(QFile::link(leido, destino));
        }
        args.replace(args.indexOf(QStringLiteral("@")), destino);
        const SalidaCli s = correr(args);
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.contains(QStringLiteral("No se puede guardar en \"%1\" porque es ").arg(destino)) &&
                     s.err.contains(dice) && s.err.contains(QStringLiteral("No se escribió nada.")),
                 qPrintable(s.err));
        if (enlace) {
            QVERIFY2(s.err.contains(QStringLiteral("\"%1\"").arg(leido)), qPrintable(s.err));
            QCOMPARE(QFileInfo(destino).symLinkTarget(), leido);
        }
        QCOMPARE(QFileInfo::exists(leido), existia);
        QCOMPARE(huella(leido), antes);
        // The campus still opens.
        QCOMPARE(correr({"grupo", "-PATHNUVA", demo + "/", "--grupo", "1201"}).codigo, 0);
    }

    // Writes of one run to files it does not read go on as before.
    void destinoPropio()
    {
        const QString pdf = tmp.filePath(QStringLiteral("credenciales.pdf"));
        SalidaCli s = correr({"credenciales", "-PATHNUVA", demo + "/", "--autorizacion", "AUT-27-01", "--director", "Ana",
                              "--pdf", pdf});
        QCOMPARE(s.codigo, 0);
        QVERIFY(QFileInfo(pdf).size() > 1000);
        const QString csv = tmp.filePath(QStringLiteral("exportados.CSV"));
        s = correr({"cobros", "--exportar", csv, cobros});
        QCOMPARE(s.codigo, 0);
        QVERIFY(huella(csv) != huella(cobros));
    }

    // The console program needs no display: whatever platform the environment names, it renders
    // and writes. Before, Qt aborted with its own English text.
    void sinPantalla_data()
    {
        QTest::addColumn<Entorno>("entorno");
        QTest::newRow("xcb sin DISPLAY") << Entorno{{"DISPLAY", "WAYLAND_DISPLAY"}, {"QT_QPA_PLATFORM=xcb"}};
        QTest::newRow("xcb con DISPLAY inalcanzable")
            << Entorno{{"WAYLAND_DISPLAY"}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=:97"}};
        QTest::newRow("wayland sin compositor")
            << Entorno{{"DISPLAY", "WAYLAND_DISPLAY"}, {"QT_QPA_PLATFORM=wayland"}};
        QTest::newRow("sesión wayland") << Entorno{{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                                                  {"XDG_SESSION_TYPE=wayland"}};
    }
    void sinPantalla()
    {
        QFETCH(Entorno, entorno);
        const QString pdf = tmp.filePath(QStringLiteral("sin-pantalla.pdf"));
        QFile::remove(pdf);
        const SalidaCli s = correr({"orden-pago", "-PATHNUVA", demo + "/", "--grupo", "1201", "--registro", prospecto,
                                    "--vigencia", "2030-04-05", "--pdf", pdf},
                                   entorno);
        QVERIFY2(s.codigo == 0, qPrintable(QString::number(s.codigo) + QLatin1Char(' ') + s.err));
        QCOMPARE(s.out.trimmed().size(), 28);
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }

    // SIGTERM or SIGINT during a long XLSX save is the operator's cancel: the scratch folder goes,
    // the old file stays whole, and the status is 128 + the signal.
    void interrumpido_data()
    {
        QTest::addColumn<int>("senal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void interrumpido()
    {
        QFETCH(int, senal);
        const QString temporal = tmp.filePath(QStringLiteral("temporal-%1").arg(senal));
        QVERIFY(QDir().mkpath(temporal));
        const QString destino = tmp.filePath(QStringLiteral("grande-%1.xlsx").arg(senal));
        const QByteArray previo("lo que había antes\n");
        {
            QFile f(destino);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(previo);
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temporal);
        p.setProcessEnvironment(env);
        // Whatever the test runner ignores, the program starts as a shell would start it.
        p.setChildProcessModifier([] {
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
        });
        p.start(programa + QStringLiteral("/nuvarix-cli"), {"cobros", "--vista", "todos", "--exportar", destino, grande});
        QVERIFY(p.waitForStarted());
        const auto trabajando = [&] {
            return !QDir(temporal).entryList({QStringLiteral("nuvarix-xlsx-*")}, QDir::Dirs).isEmpty();
        };
        QElapsedTimer reloj;
        reloj.start();
        while (!trabajando() && p.state() == QProcess::Running && reloj.elapsed() < 60000)
            QThread::msleep(2);
        QVERIFY2(trabajando(), "el guardado no empezó");
        QCOMPARE(::kill(pid_t(p.processId()), senal), 0);
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 128 + senal);
        QVERIFY2(err.contains(QStringLiteral("Orden interrumpida por la señal SIG")), qPrintable(err));
        QCOMPARE(QDir(temporal).entryList({QStringLiteral("nuvarix-xlsx-*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
        QFile f(destino);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), previo);
        QCOMPARE(QDir(tmp.path()).entryList({QStringLiteral("grande-%1.xlsx*").arg(senal)}, QDir::AllEntries | QDir::Hidden),
                 QStringList{QFileInfo(destino).fileName()});
    }
    // A signal the caller ignores (a job started in the background ignores SIGINT, one started
    // with nohup SIGHUP) stays ignored: sent during the same long save, it cancels nothing and the
    // save completes.
    void senalIgnoradaNoCancela_data()
    {
        QTest::addColumn<int>("senal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void senalIgnoradaNoCancela()
    {
        QFETCH(int, senal);
        const QString temporal = tmp.filePath(QStringLiteral("ignorada-temporal-%1").arg(senal));
        QVERIFY(QDir().mkpath(temporal));
        const QString destino = tmp.filePath(QStringLiteral("ignorada-%1.xlsx").arg(senal));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temporal);
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([senal] {
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            std::signal(SIGHUP, SIG_DFL);
            std::signal(senal, SIG_IGN); // as the shell leaves it before the program starts
        });
        p.start(programa + QStringLiteral("/nuvarix-cli"), {"cobros", "--vista", "todos", "--exportar", destino, grande});
        QVERIFY(p.waitForStarted());
        const auto trabajando = [&] {
            return !QDir(temporal).entryList({QStringLiteral("nuvarix-xlsx-*")}, QDir::Dirs).isEmpty();
        };
        QElapsedTimer reloj;
        reloj.start();
        while (!trabajando() && p.state() == QProcess::Running && reloj.elapsed() < 60000)
            QThread::msleep(2);
        QVERIFY2(trabajando(), "el guardado no empezó");
        QCOMPARE(::kill(pid_t(p.processId()), senal), 0);
        QVERIFY(p.waitForFinished(120000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, qPrintable(QString::number(p.exitCode()) + QLatin1Char(' ') + err));
        QVERIFY2(!err.contains(QStringLiteral("señal")), qPrintable(err));
        QFile f(destino);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(2), QByteArray("PK")); // the workbook, whole
        QCOMPARE(QDir(temporal).entryList({QStringLiteral("nuvarix-xlsx-*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TstCliArchivos)
#include "tst_cli_archivos.moc"
