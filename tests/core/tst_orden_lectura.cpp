/*
 * Tests where the database password and the report templates are found, using temporary folders
 * for the program folder and the system configuration folder. init recreates both folders and
 * points nuva at them before each test; cleanup clears those settings and the installed folder, so
 * later tests start from the defaults. Environment variables are changed only through Variable,
 * which puts back the earlier value or its absence when it goes out of scope. Password cases build
 * each settings file as absent, readable or unreadable and then check either the password returned
 * or the text of the NuvaError raised.
 */
#include "NuvaError.h"
#include "Plantillas.h"
#include "Programa.h"

#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <unistd.h>

namespace {

// Creates the parent folders, truncates any existing file and checks that every byte was written;
// a failed check returns from this helper only, and QtTest still marks the test as failed.
void escribir(const QString& ruta, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(ruta).absolutePath()));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Sets or removes an environment variable while it lives.
class Variable {
public:
    // antes_ is captured before poner changes anything, so the destructor can restore either the
    // old value or the unset state; a variable set to an empty value is kept distinct from an
    // unset one.
    Variable(const char* nombre, const std::optional<QByteArray>& valor)
        : nombre_(nombre), antes_(qEnvironmentVariableIsSet(nombre) ? std::optional(qgetenv(nombre)) : std::nullopt)
    {
        poner(valor);
    }
    // Restoring in the destructor also runs when a failed QCOMPARE or QVERIFY returns early from
    // the test.
    ~Variable() { poner(antes_); }

private:
    // nullopt unsets the variable instead of setting it to an empty value.
    void poner(const std::optional<QByteArray>& v)
    {
        if (v)
            qputenv(nombre_, *v);
        else
            qunsetenv(nombre_);
    }
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* nombre_;
    std::optional<QByteArray> antes_;
};

// How a settings file stands in a case: absent, readable with a password, or there but unreadable.
enum class Ini { No, Con, Ilegible };

} // namespace

// Lets Ini be a column type in QTest data tables.
Q_DECLARE_METATYPE(Ini)

// Where the table password and the report templates are read from, first to last: the variable, the
// build tree's nuvarix.ini, /etc/nuvarix/nuvarix.ini; the user's templates, then the program's.
class TstOrdenLectura : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString programa; // the program folder: a build tree
    QString sistema;  // stands for /etc/nuvarix

private slots:
    // Both paths end in '/', so file names are appended by plain concatenation; removeRecursively
    // clears whatever the previous test left in the shared QTemporaryDir.
    void init()
    {
        programa = tmp.filePath(QStringLiteral("programa/"));
        sistema = tmp.filePath(QStringLiteral("etc/"));
        QDir(programa).removeRecursively();
        QDir(sistema).removeRecursively();
        QVERIFY(QDir().mkpath(programa) && QDir().mkpath(sistema));
        nuva::fijarCarpetaPrograma(programa);
        nuva::fijarCarpetaConfiguracion(sistema);
    }
    // Empty folders hand the three settings back to their defaults, so no later test inherits this
    // test's paths.
    void cleanup()
    {
        nuva::fijarCarpetaPrograma({});
        nuva::fijarCarpetaConfiguracion({});
        nuva::fijarCarpetaInstalada({});
    }

    // A row gives the variable's value or nullopt, the state of each file, and either the expected
    // password or the file the error must name.
    void clave_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("variable");
        QTest::addColumn<Ini>("junto");   // nuvarix.ini beside the program
        QTest::addColumn<Ini>("instalado"); // /etc/nuvarix/nuvarix.ini
        QTest::addColumn<QString>("clave"); // empty: an error is expected
        QTest::addColumn<QString>("ilegible"); // "junto" / "instalado": the file the error names
        // sin is an empty optional, which leaves the variable unset for that row.
        const std::optional<QByteArray> sin;
        QTest::newRow("la variable manda") << std::optional<QByteArray>("devariable") << Ini::Con << Ini::Con
                                           << "devariable" << "";
        // A set variable wins even when both files are unreadable, so neither file is needed then.
        QTest::newRow("la variable sobre un archivo ilegible")
            << std::optional<QByteArray>("devariable") << Ini::Ilegible << Ini::Ilegible << "devariable" << "";
        QTest::newRow("el árbol de compilación antes que /etc") << sin << Ini::Con << Ini::Con << "junto" << "";
        QTest::newRow("sólo /etc") << sin << Ini::No << Ini::Con << "instalado" << "";
        QTest::newRow("sólo el árbol") << sin << Ini::Con << Ini::No << "junto" << "";
        // An unreadable build-tree file is an error even though /etc holds a readable one: the
        // search does not go past a file that is present but cannot be read.
        QTest::newRow("el del árbol no se lee") << sin << Ini::Ilegible << Ini::Con << "" << "junto";
        QTest::newRow("el de /etc no se lee") << sin << Ini::No << Ini::Ilegible << "" << "instalado";
    }
    void clave()
    {
        QFETCH(std::optional<QByteArray>, variable);
        QFETCH(Ini, junto);
        QFETCH(Ini, instalado);
        QFETCH(QString, clave);
        QFETCH(QString, ilegible);
        // Index 0 is the build tree and 1 the system folder; each readable file holds its own name
        // as the password, so the value returned shows which file was read.
        const QString rutas[] = {programa + QStringLiteral("nuvarix.ini"), sistema + QStringLiteral("nuvarix.ini")};
        const Ini estados[] = {junto, instalado};
        const QString nombres[] = {QStringLiteral("junto"), QStringLiteral("instalado")};
        for (int i = 0; i < 2; ++i) {
            if (estados[i] == Ini::Con)
                escribir(rutas[i], "[BaseDatos]\nclave=" + nombres[i].toLatin1() + "\n");
            else if (estados[i] == Ini::Ilegible)
                QVERIFY(QDir().mkpath(rutas[i])); // root reads any file: a folder in its place cannot be read
        }
        // The variable is set only after the files exist and stays set until the function returns.
        Variable v("NUVARIX_DB_PASSWORD", variable);
        // Rows with an expected password stop here; the rest must throw.
        if (!clave.isEmpty()) {
            QCOMPARE(nuva::claveBaseDatos(), clave);
            return;
        }
        // m stays empty when nothing is thrown, which then fails the contains checks below.
        QString m;
        try {
            nuva::claveBaseDatos();
        } catch (const nuva::NuvaError& e) {
            m = e.mensaje();
        }
        // The message writes paths with native separators, so the expected one is converted the
        // same way.
        const QString nombrado = QDir::toNativeSeparators(ilegible == QLatin1String("junto") ? rutas[0] : rutas[1]);
        QVERIFY2(m.contains(QStringLiteral("No se puede leer el archivo de configuración \"%1\"").arg(nombrado)),
                 qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("grupo nuvarix")) && m.contains(QStringLiteral("adduser USUARIO nuvarix")),
                 qPrintable(m));
        // The message must not show a settings line or the other file's password, which in the "el
        // del árbol no se lee" row is the word "instalado".
        QVERIFY2(!m.contains(QStringLiteral("clave=")) && !m.contains(QStringLiteral("instalado")), qPrintable(m));
    }

    // A file the user may not read, for real: only where the tests do not run as root.
    void claveSinPermiso()
    {
        // Running as root would read the file despite its permissions, so the case is skipped
        // there.
        if (geteuid() == 0)
            QSKIP("root lee cualquier archivo");
        const QString ini = sistema + QStringLiteral("nuvarix.ini");
        escribir(ini, "[BaseDatos]\nclave=secreta1\n");
        // An empty permission set takes every read right away from the file.
        QVERIFY(QFile::setPermissions(ini, {}));
        // The variable is unset, so the password can only come from the file.
        Variable v("NUVARIX_DB_PASSWORD", std::nullopt);
        QString m;
        try {
            nuva::claveBaseDatos();
        } catch (const nuva::NuvaError& e) {
            m = e.mensaje();
        }
        QVERIFY2(m.contains(ini) && m.contains(QStringLiteral("adduser USUARIO nuvarix")), qPrintable(m));
        // The password stored in the file must not appear in the message.
        QVERIFY2(!m.contains(QStringLiteral("secreta1")), qPrintable(m));
    }

    // No file anywhere: both places are named.
    void claveSinArchivos()
    {
        // With the variable unset and neither file written, both expected paths must be named.
        Variable v("NUVARIX_DB_PASSWORD", std::nullopt);
        QString m;
        try {
            nuva::claveBaseDatos();
        } catch (const nuva::NuvaError& e) {
            m = e.mensaje();
        }
        QVERIFY2(m.contains(QDir::toNativeSeparators(programa + QStringLiteral("nuvarix.ini"))), qPrintable(m));
        QVERIFY2(m.contains(QDir::toNativeSeparators(sistema + QStringLiteral("nuvarix.ini"))), qPrintable(m));
    }

    // Templates: the user's copy ($XDG_DATA_HOME/nuvarix/Report/) before the program folder's Report/.
    void plantillas_data()
    {
        // enUsuario says whether the user has a copy; conXdg whether XDG_DATA_HOME is set.
        QTest::addColumn<bool>("enUsuario");
        QTest::addColumn<bool>("conXdg");
        QTest::newRow("instalada") << false << true;
        QTest::newRow("copia del usuario") << true << true;
        QTest::newRow("copia en ~/.local/share") << true << false;
    }
    void plantillas()
    {
        QFETCH(bool, enUsuario);
        QFETCH(bool, conXdg);
        const QString datos = tmp.filePath(QStringLiteral("datos"));
        QDir(datos).removeRecursively();
        const QString casa = tmp.filePath(QStringLiteral("casa"));
        QDir(casa).removeRecursively();
        // HOME is also moved into the temporary folder, so the fallback under ~/.local/share lands
        // there too.
        Variable xdg("XDG_DATA_HOME", conXdg ? std::optional(datos.toLocal8Bit()) : std::nullopt);
        Variable home("HOME", casa.toLocal8Bit());
        // Without XDG_DATA_HOME the user folder is HOME plus /.local/share; in both cases
        // nuvarix/Report/ follows.
        const QString usuario = (conXdg ? datos : casa + QStringLiteral("/.local/share")) + QStringLiteral("/nuvarix/Report/");
        QCOMPARE(nuva::carpetaPlantillasUsuario(), QDir::toNativeSeparators(usuario));

        // The program's copy always exists; the user's copy only in the enUsuario rows.
        escribir(programa + QStringLiteral("Report/Imp_Crede.rav"), "{}");
        if (enUsuario)
            escribir(usuario + QStringLiteral("Imp_Crede.rav"), "{}");
        const QString esperada = (enUsuario ? usuario : programa + QStringLiteral("Report/")) + QStringLiteral("Imp_Crede.rav");
        const QString ruta = nuva::rutaPlantilla(QStringLiteral("Imp_Crede.rav"));
        QCOMPARE(ruta, QDir::toNativeSeparators(esperada));
        // esCopiaUsuario is true only for the user's path, and plantillaOriginal maps either path
        // back to the program's Report folder.
        QCOMPARE(nuva::esCopiaUsuario(ruta), enUsuario);
        QCOMPARE(nuva::plantillaOriginal(ruta), QDir::toNativeSeparators(programa + QStringLiteral("Report/Imp_Crede.rav")));
        // The other template has no copy: the program's.
        QCOMPARE(nuva::rutaPlantilla(QStringLiteral("Imp_OrdenPago.rav")),
                 QDir::toNativeSeparators(programa + QStringLiteral("Report/Imp_OrdenPago.rav")));
    }

    // Saving writes where the template was opened when that folder may be written (a build tree), and
    // into the user's folder for an installed program.
    void destinoGuardado_data()
    {
        QTest::addColumn<bool>("instalado");
        QTest::newRow("árbol de compilación") << false;
        QTest::newRow("instalado") << true;
    }
    void destinoGuardado()
    {
        // false leaves the installed folder empty, as cleanup set it; true marks the program
        // folder as installed.
        QFETCH(bool, instalado);
        const QString datos = tmp.filePath(QStringLiteral("datos"));
        Variable xdg("XDG_DATA_HOME", datos.toLocal8Bit());
        const QString original = programa + QStringLiteral("Report/Imp_Crede.rav");
        escribir(original, "{}");
        // Once the program folder is marked installed, saving a template opened there goes to the
        // user's folder.
        if (instalado)
            nuva::fijarCarpetaInstalada(programa);
        QCOMPARE(nuva::destinoGuardadoPlantilla(original),
                 QDir::toNativeSeparators(instalado ? datos + QStringLiteral("/nuvarix/Report/Imp_Crede.rav") : original));
        // A path under /usr/lib, outside the temporary program folder, is saved to the user's
        // folder in both rows.
        QCOMPARE(nuva::destinoGuardadoPlantilla(QStringLiteral("/usr/lib/nuvarix/Report/Imp_Crede.rav")),
                 QDir::toNativeSeparators(datos + QStringLiteral("/nuvarix/Report/Imp_Crede.rav")));
    }
};

// No widgets are used, so a console application is enough.
QTEST_GUILESS_MAIN(TstOrdenLectura)
#include "tst_orden_lectura.moc"
