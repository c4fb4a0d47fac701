/*
 * Tests the launcher. It covers how rutaNuvaDeArgumentos reads -PATHNUVA, how Lanzador::iniciar
 * and IniPathBD find nuva.ini and prepare the data module's session and query, and how a missing
 * folder leads to a question and a saved choice. It also covers how TFDM::CargarDatosPlantel loads
 * one plantel row by its short key. initTestCase builds one NUVA folder under tmp, with a server
 * folder, a plantel table, a campus and an ini, and most tests share it. Each test queues the
 * dialogs it expects on a DialogosGuion and checks them with VERIFICAR_DIALOGOS, so an unexpected
 * dialog shows up there.
 */
#include "ArchivoIni.h"
#include "BaseCifrada.h"
#include "DialogosGuion.h"
#include "Lanzador.h"
#include "NuvaError.h"
#include "UDM.h"

#include <QTemporaryDir>
#include <QtTest>

using nuva::BusquedaCarpetaNuva;
using nuva::Lanzador;
using Respuesta = nuva::Dialogos::Respuesta;
using Tipo = nuva::Dialogos::Tipo;
using Botones = nuva::Dialogos::Botones;

class TstLanzador : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // The shared NUVA folder, built once in initTestCase.
    CarpetaNuva carpeta;

    // One row of values for the plantel table: the clave, the plantel name "Plantel <corta>" and
    // the short key, with fixed phone, municipality and state.
    QString planteles(const QString& clave, const QString& corta)
    {
        return QStringLiteral("('%1','centro@nuva.mx','5555','Plantel %2','015','09','%2')").arg(clave, corta);
    }

private slots:
    void initTestCase()
    {
        carpeta.raiz = tmp.path() + QStringLiteral("/nuva/");
        carpeta.servidor = tmp.path() + QStringLiteral("/srv/");
        QDir().mkpath(carpeta.raiz);
        // The rows cover claves of 12, 8 and 5 characters, a short key shared by two rows, and an
        // empty short key, all used by the plantel test.
        carpeta.crearPlanteles({planteles("MXCDMX123CEN", "centro"), planteles("MXCD7", "corto"),
                                planteles("MXCDMX12", "ocho"), planteles("DOBLE0000001", "doble"),
                                planteles("DOBLE0000002", "doble"), planteles("VACIA0000003", "")});
        carpeta.crearCampus(QStringLiteral("centro"), {});
        // Writes the nuva.ini whose short key, centro, IniPathBD reads back.
        carpeta.escribirIni(QStringLiteral("centro"));
    }

    void interruptor_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("ruta");
        // The executable's folder, returned when no usable switch value is given.
        const QString exe = QStringLiteral("/opt/nuvarix/");
        QTest::newRow("sin argumentos") << QStringList{"nuvarix"} << exe;
        QTest::newRow("minusculas, tal cual") << QStringList{"nuvarix", "-pathnuva", "/Datos/nuva/"} << "/Datos/nuva/";
        // A switch with nothing after it, or with an empty value, falls back to the executable's
        // folder.
        QTest::newRow("al final") << QStringList{"nuvarix", "-PATHNUVA"} << exe;
        QTest::newRow("valor vacio") << QStringList{"nuvarix", "-PATHNUVA", ""} << exe;
        // A later switch overrides an earlier one, whatever its letter case.
        QTest::newRow("gana el ultimo") << QStringList{"nuvarix", "-PATHNUVA", "/a/", "-PathNuva", "/b/"} << "/b/";
        // Only a separate argument counts as the value, so "-PATHNUVA=/a/" is not recognised.
        QTest::newRow("con igual no cuenta") << QStringList{"nuvarix", "-PATHNUVA=/a/"} << exe;
        // No trailing slash is added to the value.
        QTest::newRow("sin separador") << QStringList{"nuvarix", "-PATHNUVA", "/a/nuva"} << "/a/nuva";
        // The scan does not skip the value it took: a value that is itself the switch counts again.
        QTest::newRow("valor como interruptor") << QStringList{"nuvarix", "-PATHNUVA", "-PATHNUVA", "/c/"} << "/c/";
    }
    void interruptor()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, ruta);
        QCOMPARE(nuva::rutaNuvaDeArgumentos(args, QStringLiteral("/opt/nuvarix/")), ruta);
    }

    // The launcher both programs start from takes the switch in any letter case.
    void iniciarEnCualquierCaso_data()
    {
        QTest::addColumn<QString>("interruptor");
        for (const char* i : {"-PATHNUVA", "-pathnuva", "-PathNuva", "-pAtHnUvA"})
            QTest::newRow(i) << QString::fromLatin1(i);
    }
    void iniciarEnCualquierCaso()
    {
        QFETCH(QString, interruptor);
        Lanzador l;
        l.iniciar({QStringLiteral("nuvarix"), interruptor, carpeta.raiz});
        // The folder is kept exactly as given.
        QCOMPARE(l.G_PathNUVA, carpeta.raiz);
    }

    void mayusculasSoloAscii()
    {
        // Only a–z are raised, so ñ stays lowercase and "año" becomes "AñO".
        QCOMPARE(nuva::mayusculasAscii(QStringLiteral("c:\\nuva\\año/x")), QStringLiteral("C:\\NUVA\\AñO/X"));
    }

    void iniCrudo()
    {
        QTemporaryDir d;
        QFile f(d.filePath("x.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // CRLF lines, spaces around '=', a value ending in a backslash, and the same key repeated
        // in another section.
        f.write("[Conf11]\r\nPATHDBSERVIDOR = C:\\NUVA\\db\\\r\nclavecorta=a,b\r\n[otra]\r\nclavecorta=no\r\n");
        f.close();
        const nuva::ArchivoIni ini(f.fileName());
        // Section and key names match in any case; the value keeps its trailing backslash and
        // loses the spaces.
        QCOMPARE(ini.leer("conf11", "pathdbServidor"), QStringLiteral("C:\\NUVA\\db\\"));
        QCOMPARE(ini.leer("CONF11", "ClaveCorta"), QStringLiteral("a,b"));
        // A missing key returns the given default.
        QCOMPARE(ini.leer("conf11", "falta", "def"), QStringLiteral("def"));
    }

    void iniPathBDUnaVez()
    {
        // No dialog is queued, so this test expects none.
        DialogosGuion d;
        TFDM dm;
        Lanzador l(&dm);
        l.G_PathNUVA = carpeta.raiz;
        l.IniPathBD();
        QVERIFY(dm.Session2->Active());
        QCOMPARE(l.G_ArchivoINI, carpeta.raiz + "nuva.ini");
        QCOMPARE(l.G_ClaveCorta, QStringLiteral("centro"));
        QCOMPARE(dm.G_PathDBServidor, carpeta.servidor);
        QCOMPARE(dm.G_NetFileDir, carpeta.raiz);
        // The session's folders get the path in ASCII upper case, while G_NetFileDir keeps it as
        // given.
        QCOMPARE(dm.Session2->PrivateDir, nuva::mayusculasAscii(carpeta.raiz));
        QCOMPARE(dm.Session2->NetFileDir, nuva::mayusculasAscii(carpeta.raiz));
        // The query's database is the server folder plus the short key, here <tmp>/srv/centro.
        QCOMPARE(dm.Query1->DatabaseName, carpeta.servidor + "centro");

        // A second preparation reads nothing again, even with another folder and file.
        l.G_PathNUVA = QStringLiteral("/no/existe/");
        l.IniPathBD();
        QCOMPARE(l.G_ClaveCorta, QStringLiteral("centro"));
        QCOMPARE(l.G_ArchivoINI, carpeta.raiz + "nuva.ini");
        VERIFICAR_DIALOGOS(d);
    }

    void iniFaltante()
    {
        DialogosGuion d;
        TFDM dm;
        Lanzador l(&dm);
        // No trailing slash: the file name is appended directly, which gives .../vacianuva.ini as
        // the message shows.
        l.G_PathNUVA = tmp.path() + QStringLiteral("/vacia");
        d.esperarMensaje(QStringLiteral("No se encuentra el archivo ini en :\r") + tmp.path() + "/vacianuva.ini");
        l.IniPathBD();
        // The session is still activated without an ini, but the query gets no database.
        QVERIFY(dm.Session2->Active());
        QCOMPARE(dm.Query1->DatabaseName, QString());
        VERIFICAR_DIALOGOS(d);
    }

    // Nothing holds nuva.ini: the question; a folder without it is refused with the reason and the
    // dialog comes back; the good one is saved as the user's setting, used at once and found at the
    // next start.
    void carpetaElegidaAlNoHallarla()
    {
        QTemporaryDir d2;
        DialogosGuion d;
        TFDM dm;
        Lanzador l(&dm);
        // All three sources point into a fresh directory, so no real settings are read and nothing
        // holds nuva.ini.
        l.busqueda.fijarConfiguracionUsuario(d2.filePath("config"));
        l.busqueda.fijarArchivoSistema(d2.filePath("etc/nuvarix.ini"));
        l.busqueda.fijarCarpetaPrograma(d2.filePath("programa"));
        l.iniciar({"nuvarix"});
        QVERIFY(l.faltaCarpeta());
        // When nothing is found, the launcher falls back to the program folder with a slash added.
        QCOMPARE(l.G_PathNUVA, d2.filePath("programa") + "/");
        // The expected question is built by the same lookup: a warning with Yes and No.
        d.esperarPregunta(l.busqueda.preguntaEscritorio(l.busqueda.buscar({"nuvarix"})), Respuesta::Yes,
                          Tipo::Advertencia, Botones::YesNo);
        // The first pick is the temporary root, which lacks nuva.ini, so the refusal below is
        // shown and the dialog opens again.
        d.esperarCarpeta(d2.path());
        d.esperarMensaje(QStringLiteral("La carpeta \"%1/\" no tiene el archivo nuva.ini de NUVA.\rElija la carpeta "
                                        "de NUVA, la que tiene el archivo nuva.ini.")
                             .arg(d2.path()));
        // The second pick has no trailing slash, yet the folder used and saved carries one.
        d.esperarCarpeta(carpeta.raiz.chopped(1));
        // The question, both picks and the refusal all happen inside IniPathBD.
        l.IniPathBD();
        VERIFICAR_DIALOGOS(d);
        QVERIFY(!l.faltaCarpeta());
        QCOMPARE(l.G_PathNUVA, carpeta.raiz);
        QCOMPARE(l.G_ClaveCorta, QStringLiteral("centro"));
        QCOMPARE(dm.Query1->DatabaseName, carpeta.servidor + "centro");
        QCOMPARE(nuva::ArchivoIni(d2.filePath("config/nuvarix/nuvarix.ini")).leer("NUVA", "carpeta"), carpeta.raiz);
        // Only the user's file is written; the system file still doesn't exist.
        QVERIFY(!QFileInfo::exists(d2.filePath("etc/nuvarix.ini")));

        Lanzador siguiente(&dm);
        // Copying the lookup carries its three locations over, so the new launcher reads the saved
        // setting.
        siguiente.busqueda = l.busqueda;
        siguiente.iniciar({"nuvarix"});
        QVERIFY(!siguiente.faltaCarpeta());
        QCOMPARE(siguiente.G_PathNUVA, carpeta.raiz);
        // Nothing new was queued, so the second start asked nothing.
        VERIFICAR_DIALOGOS(d);
    }

    // "No", or a cancelled dialog, writes nothing: the missing file is told as before.
    void carpetaNoElegida_data()
    {
        QTest::addColumn<bool>("abreDialogo");
        QTest::newRow("no") << false;
        QTest::newRow("dialogo cancelado") << true;
    }
    void carpetaNoElegida()
    {
        QFETCH(bool, abreDialogo);
        QTemporaryDir d2;
        DialogosGuion d;
        TFDM dm;
        Lanzador l(&dm);
        l.busqueda.fijarConfiguracionUsuario(d2.filePath("config"));
        l.busqueda.fijarArchivoSistema(d2.filePath("etc/nuvarix.ini"));
        // The program folder is d2 itself, which has no nuva.ini.
        l.busqueda.fijarCarpetaPrograma(d2.path());
        l.iniciar({"nuvarix"});
        d.esperarPregunta(l.busqueda.preguntaEscritorio(l.busqueda.buscar({"nuvarix"})),
                          abreDialogo ? Respuesta::Yes : Respuesta::No, Tipo::Advertencia, Botones::YesNo);
        if (abreDialogo)
            d.esperarCarpeta(std::nullopt);
        // After the refusal, IniPathBD goes on with the program folder and reports the missing ini
        // as iniFaltante does.
        d.esperarMensaje(QStringLiteral("No se encuentra el archivo ini en :\r") + d2.path() + "/nuva.ini");
        l.IniPathBD();
        VERIFICAR_DIALOGOS(d);
        QVERIFY(l.faltaCarpeta());
        // Not even the user's configuration folder was created.
        QVERIFY(!QFileInfo::exists(d2.filePath("config")));
    }

    void iniSinSeccion()
    {
        QTemporaryDir d2;
        QFile f(d2.filePath("nuva.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The key sits in a section other than conf11, so it isn't read.
        f.write("[general]\npathdbServidor=/x/\n");
        f.close();
        DialogosGuion d;
        TFDM dm;
        Lanzador l(&dm);
        l.G_PathNUVA = d2.path() + "/";
        l.IniPathBD();
        QVERIFY(dm.Session2->Active());
        QVERIFY(dm.G_PathDBServidor.isEmpty() && l.G_ClaveCorta.isEmpty());
        VERIFICAR_DIALOGOS(d);
    }

    void plantel_data()
    {
        QTest::addColumn<QString>("corta");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("carga");
        // The expected numbers equal the three characters from the seventh of each clave:
        // MXCDMX123CEN gives 123, MXCDMX12 gives 12 and MXCD7 gives nothing.
        QTest::newRow("doce caracteres") << "centro" << "123" << true;
        QTest::newRow("ocho caracteres") << "ocho" << "12" << true;
        QTest::newRow("cinco caracteres") << "corto" << "" << true;
        // A short key found on two rows, or on none, is an error and loads nothing.
        QTest::newRow("dos filas") << "doble" << "" << false;
        QTest::newRow("ninguna fila") << "nadie" << "" << false;
        // The empty short key matches the single row whose value is empty, and VACIA0000003 yields
        // 000.
        QTest::newRow("clave vacia, una fila") << "" << "000" << true;
    }
    void plantel()
    {
        QFETCH(QString, corta);
        QFETCH(QString, numero);
        QFETCH(bool, carga);
        DialogosGuion d;
        TFDM dm;
        Lanzador l(&dm);
        l.G_PathNUVA = carpeta.raiz;
        l.IniPathBD();
        // A marker value, to see that a failed load leaves the number untouched.
        dm.G_NumeroPlantel = QStringLiteral("previo");
        if (!carga)
            d.esperarMensaje(QStringLiteral("Error en busqueda de clave del plantel"));
        dm.CargarDatosPlantel(corta);
        VERIFICAR_DIALOGOS(d);
        if (carga) {
            QCOMPARE(dm.G_NumeroPlantel, numero);
            QCOMPARE(dm.G_ClaveCorta, corta);
            QCOMPARE(dm.G_NombrePlantel, QStringLiteral("Plantel ") + corta);
            QCOMPARE(dm.G_Tel1Plantel, QStringLiteral("5555"));
            QCOMPARE(dm.G_CMunicipioPlantel, QStringLiteral("015"));
            QCOMPARE(dm.G_CEstadoPlantel, QStringLiteral("09"));
        } else {
            QCOMPARE(dm.G_NumeroPlantel, QStringLiteral("previo"));
            QVERIFY(dm.G_ClavePlantel.isEmpty());
        }
    }

    void plantelClaveConComillas()
    {
        // The key is a value, never SQL: quotes find nothing and break nothing.
        DialogosGuion d;
        TFDM dm;
        Lanzador l(&dm);
        l.G_PathNUVA = carpeta.raiz;
        l.IniPathBD();
        d.esperarMensaje(QStringLiteral("Error en busqueda de clave del plantel"));
        dm.CargarDatosPlantel(QStringLiteral("centro\" or claveCorta<>\""));
        VERIFICAR_DIALOGOS(d);
        QVERIFY(dm.G_ClavePlantel.isEmpty());
    }

    void erroresBase_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("contiene");
        // A server folder that doesn't exist, a wrong password, and the campus folder, which has
        // no planteles table.
        QTest::newRow("carpeta faltante") << "/no/existe/" << "nuvadb1" << "/no/existe";
        QTest::newRow("contraseña errónea") << "" << "Xq9!zz" << "contraseña";
        QTest::newRow("tabla faltante") << "campus" << "nuvadb1" << "planteles";
    }
    void erroresBase()
    {
        QFETCH(QString, servidor);
        QFETCH(QString, clave);
        QFETCH(QString, contiene);
        // Empty means the real server folder, where only the password is wrong; "campus" means the
        // centro campus folder.
        if (servidor.isEmpty())
            servidor = carpeta.servidor;
        else if (servidor == QLatin1String("campus"))
            servidor = carpeta.servidor + "centro/";
        DialogosGuion d;
        TFDM dm;
        dm.G_PathDBServidor = servidor;
        // The password is added before the session is activated.
        dm.Session2->AddPassword(clave);
        dm.Session2->setActive(true);
        dm.G_NombrePlantel = QStringLiteral("antes");
        // These failures arrive as NuvaError exceptions, not as dialogs, and none is queued.
        try {
            dm.CargarDatosPlantel(QStringLiteral("centro"));
            QFAIL("se esperaba un error de la base de datos");
        } catch (const nuva::NuvaError& e) {
            QVERIFY2(e.mensaje().contains(contiene, Qt::CaseInsensitive), qPrintable(e.mensaje()));
            QVERIFY2(!e.mensaje().contains(clave), "el mensaje no debe mostrar la contraseña");
        }
        // A failed load changes none of the plantel fields.
        QCOMPARE(dm.G_NombrePlantel, QStringLiteral("antes"));
        VERIFICAR_DIALOGOS(d);
    }
};

QTEST_GUILESS_MAIN(TstLanzador)
#include "tst_lanzador.moc"
