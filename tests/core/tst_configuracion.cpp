/*
 * Tests how settings are read: INI lookups where the first value of a key wins, two Latin-1
 * settings files read through Lanzador::LeerIni and claveBaseDatos, the message shown when the
 * table password is set nowhere, and a session opened with an empty password. Two folders are
 * process-wide state: init points the configuration folder at a path under tmp that is never
 * created, and cleanup clears both it and the program folder. The Variable guard sets or removes
 * NUVARIX_DB_PASSWORD for one case and puts back its earlier state when it goes out of scope.
 */
#include "ArchivoIni.h"
#include "BaseCifrada.h"
#include "DialogosGuion.h"
#include "Lanzador.h"
#include "NuvaError.h"
#include "Programa.h"
#include "Query.h"
#include "Sesion.h"
#include "UDM.h"

#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// Truncate makes a second write to the same path replace the old bytes. QVERIFY and QCOMPARE
// return only from this helper, so the calling test keeps running after a failed write.
void escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Sets or removes NUVARIX_DB_PASSWORD while it lives.
class Variable {
public:
    // Records whether the variable was set at all, not just its value, so a variable that was set
    // but empty comes back as set and empty rather than unset.
    explicit Variable(const std::optional<QByteArray>& valor)
        : antes_(qEnvironmentVariableIsSet("NUVARIX_DB_PASSWORD") ? std::optional(qgetenv("NUVARIX_DB_PASSWORD"))
                                                                  : std::nullopt)
    {
        poner(valor);
    }
    ~Variable() { poner(antes_); }

private:
    // nullopt removes the variable; an empty QByteArray sets it to the empty string, which
    // claveSinConfigurar treats as its own case.
    static void poner(const std::optional<QByteArray>& v)
    {
        if (v)
            qputenv("NUVARIX_DB_PASSWORD", *v);
        else
            qunsetenv("NUVARIX_DB_PASSWORD");
    }
    std::optional<QByteArray> antes_;
};

// Returns the message of a thrown NuvaError, or an empty string when f throws nothing. Any other
// exception type passes through to the caller.
QString mensajeDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const nuva::NuvaError& e) {
        return e.mensaje();
    }
    return {};
}

} // namespace

// The settings files and the table password.
class TstConfiguracion : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    // An installed /etc/nuvarix/nuvarix.ini on the machine stays out of these cases.
    void init() { nuva::fijarCarpetaConfiguracion(tmp.filePath(QStringLiteral("sin_etc"))); }
    // Clearing both folders keeps one case's folders from reaching the next; init then sets the
    // configuration folder again before the next case.
    void cleanup()
    {
        nuva::fijarCarpetaPrograma({});
        nuva::fijarCarpetaConfiguracion({});
    }

    // A key given twice: the first value counts, whatever the letter case and even when its
    // section opens again further down.
    void claveRepetida_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("misma clave") << QByteArray("[conf11]\nclavecorta=primera\nclavecorta=segunda\n");
        QTest::newRow("otra caja") << QByteArray("[conf11]\nClaveCorta=primera\nCLAVECORTA=segunda\n");
        QTest::newRow("sección repetida")
            << QByteArray("[conf11]\nclavecorta=primera\n[otra]\nclavecorta=no\n[CONF11]\nclavecorta=segunda\n");
    }
    // Each row's "primera" must win over "segunda". In the third row the answer also has to ignore
    // the "no" under [otra] and the reopened [CONF11] section.
    void claveRepetida()
    {
        QFETCH(QByteArray, ini);
        const QString ruta = tmp.filePath(QStringLiteral("repetida.ini"));
        escribir(ruta, ini);
        QCOMPARE(nuva::ArchivoIni(ruta).leer(QStringLiteral("conf11"), QStringLiteral("clavecorta")),
                 QStringLiteral("primera"));
    }

    // Both settings files as the product's tools write them, in Latin-1, with accented values.
    void archivosEnLatin1()
    {
        // The trailing slash lets the file names below be joined by plain concatenation.
        const QString raiz = tmp.filePath(QStringLiteral("latin1/"));
        QVERIFY(QDir().mkpath(raiz));
        escribir(raiz + QStringLiteral("nuva.ini"),
                 QStringLiteral("[conf11]\r\npathdbServidor=/datos/compañía/\r\nclavecorta=peña\r\n").toLatin1());
        escribir(raiz + QStringLiteral("nuvarix.ini"), QStringLiteral("[BaseDatos]\r\nclave=señal1\r\n").toLatin1());

        DialogosGuion d;
        TFDM dm;
        nuva::Lanzador l(&dm);
        l.G_ArchivoINI = raiz + QStringLiteral("nuva.ini");
        l.LeerIni();
        QCOMPARE(dm.G_PathDBServidor, QStringLiteral("/datos/compañía/"));
        QCOMPARE(l.G_ClaveCorta, QStringLiteral("peña"));

        // With the variable removed, the password has to come from the nuvarix.ini in the program
        // folder set on the next line.
        Variable sinVariable(std::nullopt);
        nuva::fijarCarpetaPrograma(raiz);
        QCOMPARE(nuva::claveBaseDatos(), QStringLiteral("señal1"));
        VERIFICAR_DIALOGOS(d);
    }

    // No password anywhere: the operator reads that it is not set and where it is set, never
    // "not an error" and never a password.
    void claveSinConfigurar_data()
    {
        // A row whose value is "-" writes no nuvarix.ini, so the "sin archivo" case finds no file
        // at all.
        QTest::addColumn<QByteArray>("nuvarix"); // "-": no file
        QTest::addColumn<bool>("conVariable");
        QTest::addColumn<QString>("causa");
        QTest::newRow("sin archivo") << QByteArray("-") << false << "no se encuentra el archivo";
        QTest::newRow("sin sección") << QByteArray("[Otra]\nclave=nuvadb1\n") << false << "no tiene valor";
        QTest::newRow("sin clave") << QByteArray("[BaseDatos]\nusuario=x\n") << false << "no tiene valor";
        QTest::newRow("clave vacía") << QByteArray("[BaseDatos]\nclave=\n") << false << "no tiene valor";
        QTest::newRow("variable vacía") << QByteArray("[BaseDatos]\nclave=nuvadb1\n") << true
                                        << "la variable de entorno NUVARIX_DB_PASSWORD está vacía";
    }
    void claveSinConfigurar()
    {
        QFETCH(QByteArray, nuvarix);
        QFETCH(bool, conVariable);
        QFETCH(QString, causa);
        QTemporaryDir programa;
        // The expected message quotes this path with native separators, so the check below
        // compares against the same form.
        const QString ini = QDir::toNativeSeparators(programa.filePath(QStringLiteral("nuvarix.ini")));
        if (nuvarix != "-")
            escribir(ini, nuvarix);
        nuva::fijarCarpetaPrograma(programa.path());
        // conVariable gives an empty but set variable, which must produce the "está vacía" cause
        // rather than falling back to the file.
        Variable variable(conVariable ? std::optional(QByteArray()) : std::nullopt);

        const QString m = mensajeDe([] { nuva::claveBaseDatos(); });
        QVERIFY2(m.startsWith(QStringLiteral("No está configurada la contraseña de las tablas")), qPrintable(m));
        QVERIFY2(m.contains(causa), qPrintable(m));
        for (const QString& parte : {QStringLiteral("NUVARIX_DB_PASSWORD"), QStringLiteral("[BaseDatos]"),
                                     QStringLiteral("\"clave\""), QStringLiteral("\"%1\"").arg(ini)})
            QVERIFY2(m.contains(parte), qPrintable(m));
        // The password written in the file ("nuvadb1") must never appear in the message shown to
        // the operator.
        QVERIFY2(!m.contains(QStringLiteral("nuvadb1")), qPrintable(m));
    }

    // A session given an empty password says so for the folder it was opening.
    void sesionConClaveVacia()
    {
        const QString carpeta = tmp.filePath(QStringLiteral("campus"));
        // The database is created with the password "nuvadb1", but the session below registers an
        // empty one. Opening the query must then fail and name the carpeta it was opening.
        crearBaseCifrada(carpeta + QStringLiteral("/nuva.db"), QStringLiteral("nuvadb1"),
                         {QStringLiteral("create table Cursos (Clave TEXT, Curso TEXT)")});
        nuva::Sesion s(QStringLiteral("S2"));
        s.AddPassword(QString());
        s.Open();
        nuva::Query q;
        q.DatabaseName = carpeta;
        q.SQL = QStringList{QStringLiteral("select * from Cursos")};
        QCOMPARE(mensajeDe([&] { q.Open(); }),
                 QStringLiteral("No está configurada la contraseña de las tablas: la contraseña registrada está vacía, "
                                "así que no se puede abrir la base de datos de la carpeta \"%1\".")
                     .arg(carpeta));
    }
};

QTEST_GUILESS_MAIN(TstConfiguracion)
#include "tst_configuracion.moc"
