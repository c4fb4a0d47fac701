/*
 * Tests BusquedaCarpetaNuva, which chooses the folder holding nuva.ini from a -PATHNUVA argument,
 * the user's settings file, the system settings file or the program's folder. It reports which
 * source won, the folder and how many candidates it rejected. Every test gets a lookup aimed at
 * paths under one temporary directory through busqueda(). init wipes the per-case subtree and
 * clears the record of files read, so the cases don't leak into each other. Other tests cover the
 * reason a folder is refused, saving a choice only into the user's file while keeping its other
 * lines, and refusing the system file or a file being read. They also cover the console and
 * desktop texts and the default configuration location.
 */
#include "ArchivoIni.h"
#include "ArchivosLeidos.h"
#include "BusquedaCarpetaNuva.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using nuva::BusquedaCarpetaNuva;
using Origen = BusquedaCarpetaNuva::Origen;

// Needed so Origen can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(BusquedaCarpetaNuva::Origen)

// Where the NUVA folder comes from: the command line, the user's setting, IT's setting, the program's
// folder, in that order, each in temporary folders of its own.
class TstBusquedaCarpeta : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // All three are reset by init under tmp/caso before each test function.
    QString usuario;  // what XDG_CONFIG_HOME would name
    QString sistema;  // the system's settings file
    QString programa; // the program's folder

    // Parent folders are made first, because init wiped them. A failed open records a failure
    // naming the path and returns without writing.
    static void escribir(const QString& ruta, const QByteArray& datos)
    {
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(ruta));
        f.write(datos);
    }
    // A missing file reads as a marker text rather than as empty, so a comparison can tell a
    // missing file from an empty one.
    static QByteArray leer(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no existe)");
    }
    // The same path the lookup builds from the configuration folder;
    // carpetaDeConfiguracionPorDefecto compares the two.
    QString archivoUsuario() const { return usuario + QStringLiteral("/nuvarix/nuvarix.ini"); }
    // A NUVA folder of this test: with its nuva.ini unless `sinIni`.
    QString carpeta(const QString& nombre, bool sinIni = false) const
    {
        // The path keeps a trailing slash, the form the lookup's results are compared against;
        // carpeta("ti") gives <tmp>/ti/.
        const QString c = tmp.path() + QLatin1Char('/') + nombre + QLatin1Char('/');
        QDir().mkpath(c);
        if (!sinIni)
            escribir(c + QStringLiteral("nuva.ini"), "[conf11]\npathdbServidor=/srv/\nclavecorta=centro\n");
        return c;
    }
    // Each call returns a new lookup aimed at this test's three locations, so no real user or
    // system file is read.
    BusquedaCarpetaNuva busqueda() const
    {
        BusquedaCarpetaNuva b;
        b.fijarConfiguracionUsuario(usuario);
        b.fijarArchivoSistema(sistema);
        b.fijarCarpetaPrograma(programa);
        return b;
    }

private slots:
    void init()
    {
        // Only the caso subtree is wiped. Folders made by carpeta() sit directly under tmp, so
        // they persist across tests and their nuva.ini is just rewritten.
        const QString caso = tmp.path() + QStringLiteral("/caso");
        QDir(caso).removeRecursively();
        usuario = caso + QStringLiteral("/config");
        sistema = caso + QStringLiteral("/etc/nuvarix.ini");
        programa = caso + QStringLiteral("/programa/");
        QDir().mkpath(programa);
        // Clears the global record of files read. guardarEnUsuario refuses files in that record,
        // so a registration from one test would otherwise block saving in the next.
        nuva::olvidarArchivosLeidos();
    }

    void orden_data()
    {
        QTest::addColumn<QString>("argumento");
        QTest::addColumn<QString>("delUsuario"); // folder the user's setting names ("" none)
        QTest::addColumn<QString>("deTI");       // folder IT's setting names
        QTest::addColumn<bool>("programaConIni");
        QTest::addColumn<Origen>("origen");
        QTest::addColumn<QString>("esperada");
        // descartes counts rejected candidates. esperada is either a key of the nombres map in
        // orden or a literal path.
        QTest::addColumn<int>("descartes");
        // The argument wins even though its folder doesn't exist, and nothing is discarded, so it
        // is taken without checking for nuva.ini.
        QTest::newRow("-PATHNUVA antes que todo") << "/sin/ini/" << "usuario" << "ti" << true << Origen::Argumento
                                                  << "/sin/ini/" << 0;
        QTest::newRow("el usuario antes que TI") << "" << "usuario" << "ti" << true << Origen::Usuario << "usuario" << 0;
        QTest::newRow("TI sin ajuste del usuario") << "" << "" << "ti" << true << Origen::Sistema << "ti" << 0;
        // The user's folder lacks nuva.ini, so it is discarded (1) and IT's setting is used.
        QTest::newRow("usuario sin nuva.ini: TI") << "" << "vacia" << "ti" << true << Origen::Sistema << "ti" << 1;
        QTest::newRow("el programa al final") << "" << "" << "" << true << Origen::Programa << "programa" << 0;
        // All three candidates fail, so there are 3 discards, yet carpeta still reports the
        // program folder.
        QTest::newRow("ninguna") << "" << "vacia" << "vacia" << false << Origen::Ninguno << "programa" << 3;
        // A setting written without the trailing slash comes back with one added.
        QTest::newRow("sin barra final") << "" << "usuario-sin-barra" << "" << false << Origen::Usuario << "usuario" << 0;
    }
    void orden()
    {
        QFETCH(QString, argumento);
        QFETCH(QString, delUsuario);
        QFETCH(QString, deTI);
        QFETCH(bool, programaConIni);
        QFETCH(Origen, origen);
        QFETCH(QString, esperada);
        QFETCH(int, descartes);
        // The usuario folder is made for every row, because two map entries derive from it.
        const QString conIni = carpeta(QStringLiteral("usuario"));
        // Maps the names used in the data rows to real folders.
        const QMap<QString, QString> nombres{{"usuario", conIni},
                                             {"usuario-sin-barra", conIni.chopped(1)},
                                             {"ti", carpeta(QStringLiteral("ti"))},
                                             {"vacia", carpeta(QStringLiteral("vacia"), true)},
                                             {"programa", programa}};
        // With no name in the row, no user file is written at all.
        if (!delUsuario.isEmpty())
            escribir(archivoUsuario(), "[NUVA]\ncarpeta=" + nombres.value(delUsuario).toUtf8() + "\n");
        // IT's file also holds the table password, as installed.
        escribir(sistema, "[BaseDatos]\nclave=x\n[NUVA]\n" +
                              (deTI.isEmpty() ? QByteArray(";carpeta=/srv/nuva/") : "carpeta=" + nombres.value(deTI).toUtf8()) +
                              "\n");
        // The file has only a section header, yet the program folder is found ("el programa al
        // final"), so the file's presence is enough there.
        if (programaConIni)
            escribir(programa + QStringLiteral("nuva.ini"), "[conf11]\n");

        // The first element stands in for the program name, as in a real argument list.
        QStringList args{QStringLiteral("nuvarix")};
        if (!argumento.isEmpty())
            args << QStringLiteral("-PATHNUVA") << argumento;
        const BusquedaCarpetaNuva::Resultado r = busqueda().buscar(args);
        QCOMPARE(r.origen, origen);
        // value(esperada, esperada) turns a name into its folder and passes a literal path such as
        // "/sin/ini/" through unchanged.
        QCOMPARE(r.carpeta, nombres.value(esperada, esperada));
        QCOMPARE(r.descartes.size(), descartes);
        QCOMPARE(r.hallada(), origen != Origen::Ninguno);
    }

    // A folder can only be the NUVA folder with its nuva.ini, a regular file.
    void motivoSinIni_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("con nuva.ini") << "buena" << "";
        QTest::newRow("no existe") << "falta" << "no existe";
        QTest::newRow("sin nuva.ini") << "vacia" << "no tiene el archivo nuva.ini";
        QTest::newRow("nuva.ini es carpeta") << "rara" << "no es un archivo normal sino una carpeta";
    }
    void motivoSinIni()
    {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        // The default path, used as is for "falta", is never created, so the reason is that it
        // doesn't exist.
        QString c = tmp.path() + QStringLiteral("/motivo/") + caso;
        if (caso == QLatin1String("buena"))
            c = carpeta(QStringLiteral("motivo/buena"));
        else if (caso == QLatin1String("vacia"))
            c = carpeta(QStringLiteral("motivo/vacia"), true);
        else if (caso == QLatin1String("rara"))
            QVERIFY(QDir().mkpath(c + QStringLiteral("/nuva.ini")));
        const QString m = BusquedaCarpetaNuva::motivoSinIni(c);
        // An accepted folder yields a null string. For a refused one, only part of the text is
        // checked.
        if (motivo.isEmpty())
            QCOMPARE(m, QString());
        else
            QVERIFY2(m.contains(motivo), qPrintable(m));
    }

    // The choice goes to the user's own file, created with its folder, and the next lookup finds it.
    void guardarCreaElArchivoDelUsuario()
    {
        const QString elegida = carpeta(QStringLiteral("elegida"));
        // The system file has no [NUVA] section and the program folder is empty from init, so the
        // first lookup finds nothing.
        escribir(sistema, "[BaseDatos]\nclave=x\n");
        // Kept to show that saving leaves the system file byte for byte the same.
        const QByteArray delSistema = leer(sistema);
        const BusquedaCarpetaNuva b = busqueda();
        QCOMPARE(b.buscar({"nuvarix"}).origen, Origen::Ninguno);
        // Saved without the trailing slash; the value read back has it, so <tmp>/elegida is stored
        // as <tmp>/elegida/. An empty return means success.
        QCOMPARE(b.guardarEnUsuario(elegida.chopped(1)), QString());
        QCOMPARE(nuva::ArchivoIni(archivoUsuario()).leer("NUVA", "carpeta"), elegida);
        QCOMPARE(leer(sistema), delSistema);
        // The same lookup object, asked again, now reports the user's file as its source.
        const BusquedaCarpetaNuva::Resultado r = b.buscar({"nuvarix"});
        QCOMPARE(r.origen, Origen::Usuario);
        QCOMPARE(r.carpeta, elegida);
    }

    // A file the user already has keeps its other lines; the old value is replaced where it stood.
    void guardarConservaLoDemas_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QByteArray>("despues");
        // The section and key match regardless of case and of spaces around '='. The line is
        // rewritten as lowercase "carpeta=" with no spaces, and the same key in another section is
        // left alone.
        QTest::newRow("clave en su sitio") << QByteArray("; mio\n[Otra]\ncarpeta=no\n[nuva]\nCarpeta = /viejo/\nx=1\n")
                                           << QByteArray("; mio\n[Otra]\ncarpeta=no\n[nuva]\ncarpeta=@\nx=1\n");
        // A commented-out key doesn't count. The new line goes right under the section header,
        // above the comment.
        QTest::newRow("seccion sin clave") << QByteArray("[NUVA]\n;carpeta=/comentada/\n[Otra]\ny=2\n")
                                           << QByteArray("[NUVA]\ncarpeta=@\n;carpeta=/comentada/\n[Otra]\ny=2\n");
        // With no [NUVA] section, a blank line and a new section are appended, using the file's
        // own CRLF endings.
        QTest::newRow("sin seccion, CRLF") << QByteArray("[Otra]\r\ny=2\r\n")
                                           << QByteArray("[Otra]\r\ny=2\r\n\r\n[NUVA]\r\ncarpeta=@\r\n");
    }
    void guardarConservaLoDemas()
    {
        QFETCH(QByteArray, antes);
        QFETCH(QByteArray, despues);
        const QString elegida = carpeta(QStringLiteral("otra"));
        escribir(archivoUsuario(), antes);
        QCOMPARE(busqueda().guardarEnUsuario(elegida), QString());
        // Each '@' in the expected text is replaced by the chosen folder's path in UTF-8.
        QCOMPARE(leer(archivoUsuario()), despues.replace('@', elegida.toUtf8()));
    }

    // Never the system's file, by its own path or through a link, nor a file the program reads.
    void guardarNoEscribeLoQueNoEsDelUsuario_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("XDG_CONFIG_HOME lleva al sistema") << "mismo" << "es el archivo del sistema";
        QTest::newRow("enlace al archivo del sistema") << "enlace" << "es el archivo del sistema";
        QTest::newRow("enlace a un archivo leido") << "leido" << "que el programa está leyendo";
    }
    void guardarNoEscribeLoQueNoEsDelUsuario()
    {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        // Not const: the "mismo" case points its system file elsewhere.
        BusquedaCarpetaNuva b = busqueda();
        // This nuva.ini is later registered as a configuration file the program reads.
        const QString nuva = carpeta(QStringLiteral("leida")) + QStringLiteral("nuva.ini");
        QString protegido = sistema;
        escribir(sistema, "[BaseDatos]\nclave=x\n");
        if (caso == QLatin1String("mismo")) {
            // The system file is made the very path of the user's file, so the user's file itself
            // becomes protected.
            b.fijarArchivoSistema(archivoUsuario());
            protegido = archivoUsuario();
            escribir(protegido, "[BaseDatos]\nclave=x\n");
        } else {
            // The user's folder must exist before a link can be created in it.
            QDir().mkpath(usuario + QStringLiteral("/nuvarix"));
            protegido = caso == QLatin1String("enlace") ? sistema : nuva;
            // The user's file path becomes a symbolic link to the protected file, so writing
            // through it would change the target.
            QVERIFY(QFile::link(protegido, archivoUsuario()));
            // Registered in both link cases. In "enlace" the message shows that the system-file
            // check is the one that refuses.
            nuva::registrarLeido(nuva, nuva::ArchivoLeido::Configuracion);
        }
        // The content before the attempt, to show that the refusal wrote nothing.
        const QByteArray antes = leer(protegido);
        const QString m = b.guardarEnUsuario(carpeta(QStringLiteral("elegida")));
        QVERIFY2(m.contains(motivo), qPrintable(m));
        QCOMPARE(leer(protegido), antes);
    }

    // The console names the two files and the key; the desktop says the same and asks.
    void mensajes()
    {
        // Nothing is set up beyond init, so every source fails and the texts describe a miss.
        const BusquedaCarpetaNuva b = busqueda();
        const BusquedaCarpetaNuva::Resultado r = b.buscar({"nuvarix"});
        QVERIFY(!r.hallada());
        // The user's path appears cleaned and both paths in native separators, so the check also
        // holds where the separator is a backslash.
        const QString dondeSeIndica =
            QStringLiteral("La carpeta se indica en la clave \"carpeta\" de la sección [NUVA] del archivo \"%1\", "
                           "para este usuario, o del archivo \"%2\", para todos los usuarios.")
                .arg(QDir::toNativeSeparators(QDir::cleanPath(archivoUsuario())), QDir::toNativeSeparators(sistema));
        const QString consola = b.errorConsola(r);
        // Sentences are joined by a bare \r, and the program folder is quoted with the trailing
        // slash init gave it.
        QVERIFY2(consola.startsWith(QStringLiteral("No se encontró la carpeta de NUVA, la que tiene el archivo "
                                                   "nuva.ini.\rEn la carpeta del programa: La carpeta \"%1\" no tiene "
                                                   "el archivo nuva.ini de NUVA.")
                                        .arg(programa)),
                 qPrintable(consola));
        QVERIFY2(consola.endsWith(QStringLiteral("Indíquela con -PATHNUVA CARPETA/. ") + dondeSeIndica),
                 qPrintable(consola));
        const QString escritorio = b.preguntaEscritorio(r);
        QVERIFY2(escritorio.contains(dondeSeIndica), qPrintable(escritorio));
        // At the end, the desktop text gives the user's path cleaned but without converting
        // separators.
        QVERIFY2(escritorio.endsWith(QStringLiteral("¿Desea elegir ahora la carpeta de NUVA? Se guardará en \"%1\".")
                                         .arg(QDir::cleanPath(archivoUsuario()))),
                 qPrintable(escritorio));
    }

    // With nothing set, the user's settings live under ~/.config, as XDG says when the variable is unset.
    void carpetaDeConfiguracionPorDefecto()
    {
        // The variable is saved and restored before any QCOMPARE. A failing compare returns at
        // once and would leave it changed for later tests.
        const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        const QString sinVariable = BusquedaCarpetaNuva().archivoUsuario();
        // A relative value is ignored and gives the same path as when the variable is unset.
        qputenv("XDG_CONFIG_HOME", "relativa");
        const QString relativa = BusquedaCarpetaNuva().archivoUsuario();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(usuario));
        const QString conVariable = BusquedaCarpetaNuva().archivoUsuario();
        if (xdg.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", xdg);
        QCOMPARE(sinVariable, QDir::homePath() + QStringLiteral("/.config/nuvarix/nuvarix.ini"));
        QCOMPARE(relativa, sinVariable);
        QCOMPARE(conVariable, archivoUsuario());
    }
};

QTEST_GUILESS_MAIN(TstBusquedaCarpeta)
#include "tst_busqueda_carpeta.moc"
