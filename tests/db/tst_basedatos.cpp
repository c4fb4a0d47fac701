/*
 * Checks that read-only queries over encrypted SQLite files (one nuva.db per folder) return the
 * right rows, kinds and values, and fail with the right Spanish messages. initTestCase builds two
 * encrypted fixtures in a temporary folder with crearBase. Each test then opens a Sesion holding
 * the passwords, often through EnCampus, and points a Query at a folder; the session must be open
 * before Query::Open runs. fallaCon and its two macros turn an expected NuvaError into a pass and
 * anything else into a failure at the caller's line. The later tests cover sessions, worker
 * threads, observers, busy connections and damaged files.
 */
#include "ListaTemporal.h"
#include "MensajesBD.h"
#include "NuvaError.h"
#include "Query.h"
#include "Sesion.h"

#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

using namespace nuva;

namespace {

// Password of the campus fixture; errores also checks that no error message ever contains it.
const QString kClave = QStringLiteral("nuvadb1");
// Password of the second fixture; variasClaves and archivoIntacto register it before kClave, so
// the first password tried for the campus file fails.
const QString kOtraClave = QStringLiteral("otra9x");

// Writes <carpeta>/nuva.db encrypted with the key and runs the statements.
void crearBase(const QString& carpeta, const QString& clave, const QStringList& sentencias)
{
    // mkpath creates every missing parent, so nested folders such as "servidor/centro" work in one
    // call.
    QDir().mkpath(carpeta);
    // Raw engine handle; it is closed on both the success path and the failure path below.
    sqlite3* db = nullptr;
    // The path is passed to the engine as UTF-8 bytes, and the QByteArray keeps them alive for the
    // call.
    const QByteArray ruta = QDir(carpeta).filePath(QStringLiteral("nuva.db")).toUtf8();
    // CREATE makes a new file when none exists. A failed compare returns from this helper only,
    // and the running test is recorded as failed.
    QCOMPARE_EQ(sqlite3_open_v2(ruta.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                SQLITE_OK);
    const QByteArray k = clave.toUtf8();
    // The key is set right after opening and before any statement, so every page the statements
    // below write is encrypted with it.
    QCOMPARE_EQ(sqlite3_key(db, k.constData(), int(k.size())), SQLITE_OK);
    for (const QString& s : sentencias) {
        char* err = nullptr;
        // Each string may hold several statements. The engine allocates err on failure, and it
        // must be released with sqlite3_free.
        const int rc = sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            // The text is copied before err is freed and the handle closed, because QFAIL returns
            // at once.
            const QString texto = QString::fromUtf8(err);
            sqlite3_free(err);
            sqlite3_close(db);
            QFAIL(qPrintable(texto));
        }
    }
    // Closing flushes the new tables to disk before any test opens the file through a session.
    sqlite3_close(db);
}

// A session S2 open with the campus password, and a query on the campus when one is given.
struct EnCampus {
    // Declared before q, so q is destroyed first and the session outlives the query that uses it.
    Sesion sesion{QStringLiteral("S2")};
    Query q;
    // With the default empty campus, DatabaseName stays empty; modelo and separador set the folder
    // later.
    explicit EnCampus(const QString& campus = {})
    {
        // The password must be registered before Open so the session can unlock the campus file.
        sesion.AddPassword(kClave);
        sesion.Open();
        q.DatabaseName = campus;
    }
};

// Runs the call expecting a NuvaError whose message passes the check; otherwise fails the test
// saying what it saw instead (another message, another exception or none).
bool fallaCon(const std::function<void()>& llamada, const std::function<bool(const QString&)>& comprobar,
              const QString& esperado, const char* archivo, int linea)
{
    // Holds a description of what actually happened, used only when the check does not pass.
    QString visto;
    try {
        llamada();
        // Reached only when the call returned normally, which counts as a failure.
        visto = QStringLiteral("ningún error");
    } catch (const NuvaError& e) {
        // A matching message passes quietly; nothing is recorded.
        if (comprobar(e.mensaje()))
            return true;
        visto = QStringLiteral("«%1»").arg(e.mensaje());
    } catch (const std::exception& e) {
        // Other std::exception types are reported by their what() text. Anything that is not a
        // std::exception propagates to the test framework.
        visto = QStringLiteral("otra excepción: %1").arg(QString::fromUtf8(e.what()));
    }
    // The failure is recorded at the caller's file and line, so the report points at the test line
    // rather than at this helper.
    QTest::qFail(qPrintable(QStringLiteral("se esperaba el error %1; se vio %2").arg(esperado, visto)), archivo, linea);
    // false tells the macros and callers to return from the test function at once.
    return false;
}

// The message exactly.
#define VERIFICAR_ERROR(llamada, mensaje)                                                                              \
    do {                                                                                                               \
        const QString esperado_ = (mensaje);                                                                           \
        if (!fallaCon([&] { llamada; }, [&](const QString& m) { return m == esperado_; },                             \
                      QStringLiteral("«%1»").arg(esperado_), __FILE__, __LINE__))                                      \
            return;                                                                                                    \
    } while (false)

// A message that holds each of these pieces.
#define VERIFICAR_ERROR_CON(llamada, piezas)                                                                           \
    do {                                                                                                               \
        const QStringList piezas_ = (piezas);                                                                          \
        if (!fallaCon([&] { llamada; },                                                                                \
                      [&](const QString& m) {                                                                          \
                          return std::all_of(piezas_.cbegin(), piezas_.cend(),                                         \
                                             [&](const QString& p) { return m.contains(p); });                         \
                      },                                                                                               \
                      QStringLiteral("con «%1»").arg(piezas_.join(QStringLiteral("», «"))), __FILE__, __LINE__))      \
            return;                                                                                                    \
    } while (false)

// SHA-256 of the whole file, used to prove that reading left its bytes unchanged.
QByteArray huella(const QString& archivo)
{
    QFile f(archivo);
    // An unreadable file gives an empty array, which never equals a real hash taken earlier.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Test suite; tmp_ holds every fixture folder, and all of them are deleted when the object is
// destroyed after the last test.
class TstBaseDatos : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    // Set once in initTestCase and shared by almost every test.
    QString campus_; // fixture campus folder, no trailing separator
    // Folder path, reached by errores through the @otra placeholder and used in the password
    // tests.
    QString otraClave_; // a database under another password

private slots:
    // Runs once before every other slot, so the fixtures exist for all of them.
    void initTestCase()
    {
        // The date display checks (for example "15/01/2027") are written for this locale.
        QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
        // If the temporary folder could not be made, nothing else can run.
        QVERIFY(tmp_.isValid());
        campus_ = tmp_.filePath(QStringLiteral("servidor/centro"));
        // Row 103 stores a double quote for the parameter tests; row 104 stores the impossible
        // date 2027-02-30; Autorizaciones stores FFin as '15/02/2027'; prospect 4712 has a null
        // ApellidoMaterno. Rows 102 and 103 share Finicio '2027-02-01' and a null FFin, which is
        // why the "fecha" and "nulo" parameter rows expect 2.
        crearBase(campus_, kClave,
                  {QStringLiteral("create table GruposEnFormacion (Clave INTEGER, CCurso TEXT, Costo REAL, "
                                  "Finicio TEXT, FFin TEXT, Alta DATE)"),
                   QStringLiteral("insert into GruposEnFormacion values (101, 'PRG-01', 850.75, '2027-01-15', "
                                  "'2027-03-30', '2026-12-01')"),
                   QStringLiteral("insert into GruposEnFormacion values (102, 'ING-02', 1500, '2027-02-01', "
                                  "null, null)"),
                   QStringLiteral("insert into GruposEnFormacion values (103, 'x\"y', 2000, '2027-02-01', "
                                  "null, null)"),
                   QStringLiteral("insert into GruposEnFormacion values (104, 'MAL-01', 900, '2027-02-30', "
                                  "'2027-06-30', null)"),
                   QStringLiteral("create table Autorizaciones (Autorizacion TEXT, Finicio TEXT, FFin TEXT, "
                                  "CCurso TEXT, Nomina TEXT)"),
                   QStringLiteral("insert into Autorizaciones values ('A1', '2027-01-15', '15/02/2027', 'PRG-01', "
                                  "'N1')"),
                   QStringLiteral("create table Prospectos (RegistroProspecto INTEGER, CGrupo INTEGER, "
                                  "Nombre TEXT, ApellidoPaterno TEXT, ApellidoMaterno TEXT)"),
                   QStringLiteral("insert into Prospectos values (4711, 101, 'José', 'Peña', 'Muñoz')"),
                   QStringLiteral("insert into Prospectos values (4712, 101, 'Íñigo', 'Martínez', null)"),
                   QStringLiteral("insert into Prospectos values (4713, 102, 'María', 'Ávila', 'Ruiz')")});
        // A second database under another password, so a session holding only kClave cannot open
        // it.
        otraClave_ = tmp_.filePath(QStringLiteral("otra"));
        crearBase(otraClave_, kOtraClave,
                  {QStringLiteral("create table Cursos (Clave TEXT, Curso TEXT)"),
                   QStringLiteral("insert into Cursos values ('PRG-01', 'Programación')")});
    }

    // Checks the kind chosen for each column. Finicio is declared TEXT yet reads as Fecha; null as
    // Nada falls back to Texto; Clave + 0 stays Entero.
    void resultadosYTipos()
    {
        EnCampus c(campus_);
        Query& q = c.q;
        q.SQL = QStringList{QStringLiteral("select Clave, CCurso, Costo, Finicio, Alta, Costo * 2 as Doble,"),
                            QStringLiteral("CCurso || '!' as Marca, null as Nada,"),
                            QStringLiteral("Clave + 0 as Numero from GruposEnFormacion where Clave = 101")};
        // Open runs the statement and loads the whole result, leaving the cursor on the first row.
        q.Open();
        QVERIFY(q.Active());
        QCOMPARE(q.RecordCount(), 1);
        // With at least one row, the cursor starts at row 0.
        QCOMPARE(q.RecNo(), 0);
        const QList<QPair<QString, TipoCampo>> esperado{
            {QStringLiteral("Clave"), TipoCampo::Entero},    {QStringLiteral("CCurso"), TipoCampo::Texto},
            {QStringLiteral("Costo"), TipoCampo::Flotante},  {QStringLiteral("Finicio"), TipoCampo::Fecha},
            {QStringLiteral("Alta"), TipoCampo::Fecha},      {QStringLiteral("Doble"), TipoCampo::Flotante},
            {QStringLiteral("Marca"), TipoCampo::Texto},     {QStringLiteral("Nada"), TipoCampo::Texto},
            {QStringLiteral("Numero"), TipoCampo::Entero}};
        // Nine columns in select order, so the index c below lines up with esperado.
        QCOMPARE(q.FieldCount(), esperado.size());
        for (int c = 0; c < esperado.size(); ++c) {
            QCOMPARE(q.campo(c).nombre, esperado[c].first);
            QCOMPARE(int(q.campo(c).tipo), int(esperado[c].second));
        }
        // Integers come back as qint64, not int.
        QCOMPARE(q.valor(0, 0).typeId(), int(QMetaType::LongLong));
        QCOMPARE(q.valor(0, 0).toLongLong(), 101);
        QCOMPARE(q.valor(0, 2).typeId(), int(QMetaType::Double));
        QCOMPARE(q.valor(0, 2).toDouble(), 850.75);
        // The stored text '2027-01-15' comes back as a QDate, not as a string.
        QCOMPARE(q.valor(0, 3), QVariant(QDate(2027, 1, 15)));
        QCOMPARE(q.valor(0, 4), QVariant(QDate(2026, 12, 1)));
        QCOMPARE(q.valor(0, 6).toString(), QStringLiteral("PRG-01!"));
        // A SQL null becomes an invalid QVariant.
        QVERIFY(!q.valor(0, 7).isValid());

        // A whole cost in a REAL column still reads as a floating-point value.
        q.SQL = QStringList{QStringLiteral("select Costo from GruposEnFormacion where Clave = 102")};
        q.Open();
        QCOMPARE(q.valor(0, 0).typeId(), int(QMetaType::Double));
        // FieldByName ignores case ("costo"), and a whole double displays without decimals: 1500.0
        // gives "1500".
        QCOMPARE(q.FieldByName(QStringLiteral("costo")).AsString(), QStringLiteral("1500"));

        // Unicode text comes back as written; an empty result has no current row.
        q.SQL = QStringList{QStringLiteral("select Nombre, ApellidoPaterno from Prospectos where RegistroProspecto = 4712")};
        q.Open();
        QCOMPARE(q.FieldByName(QStringLiteral("nombre")).AsString(), QStringLiteral("Íñigo"));
        // "where 0" matches nothing, yet the columns of Prospectos are still described (5 below).
        q.SQL = QStringList{QStringLiteral("select * from Prospectos where 0")};
        q.Open();
        QVERIFY(q.Active());
        QCOMPARE(q.RecordCount(), 0);
        // An empty result puts the cursor at -1 and at end of file.
        QCOMPARE(q.RecNo(), -1);
        QVERIFY(q.Eof());
        QCOMPARE(q.FieldCount(), 5);

        // Close drops both rows and field descriptions, not only the active flag.
        q.Close();
        QVERIFY(!q.Active());
        QCOMPARE(q.RecordCount(), 0);
        QCOMPARE(q.FieldCount(), 0);
    }

    // Each row gives the statement, the bound values and the expected row count.
    void parametros_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("filas");
        QTest::newRow("texto") << "select * from GruposEnFormacion where CCurso = ?" << QVariantList{"PRG-01"} << 1;
        // Binding compares the stored text 'x"y' as is, so the quote inside needs no escaping.
        QTest::newRow("comilla doble guardada") << "select * from GruposEnFormacion where CCurso = ?"
                                                << QVariantList{"x\"y"} << 1;
        // Nothing stores PRG", so a quote inside a bound value yields 0 rows rather than a syntax
        // error.
        QTest::newRow("comilla doble") << "select * from GruposEnFormacion where CCurso = ?" << QVariantList{"PRG\""}
                                       << 0;
        // Injection text is matched literally as a course code, so it finds no rows.
        QTest::newRow("inyeccion") << "select * from GruposEnFormacion where CCurso = ?"
                                   << QVariantList{"\" or 1=1 --"} << 0;
        QTest::newRow("inyeccion simple") << "select * from GruposEnFormacion where CCurso = ?"
                                          << QVariantList{"' or '1'='1"} << 0;
        QTest::newRow("entero") << "select * from Prospectos where CGrupo = ?" << QVariantList{101} << 2;
        QTest::newRow("entero 64") << "select * from Prospectos where RegistroProspecto = ?"
                                   << QVariantList{qint64(4713)} << 1;
        // The text "101" still matches the INTEGER column, because the engine applies the column's
        // integer affinity to the compared text; 2 rows, as with the integer.
        QTest::newRow("entero como texto") << "select * from Prospectos where CGrupo = ?" << QVariantList{"101"}
                                           << 2;
        QTest::newRow("doble") << "select * from GruposEnFormacion where Costo = ?" << QVariantList{850.75} << 1;
        // A null bound to "is ?" matches the two rows whose FFin is null (102 and 103).
        QTest::newRow("nulo") << "select * from GruposEnFormacion where FFin is ?" << QVariantList{QVariant()}
                              << 2;
        // A bound QDate matches the stored text '2027-02-01', so dates are bound in that form;
        // rows 102 and 103.
        QTest::newRow("fecha") << "select * from GruposEnFormacion where Finicio = ?"
                               << QVariantList{QDate(2027, 2, 1)} << 2;
        QTest::newRow("dos") << "select * from Prospectos where CGrupo = ? and Nombre = ?"
                             << QVariantList{101, QStringLiteral("José")} << 1;
        // 9999 does not exist, so only 4711 and 4713 match.
        QTest::newRow("lista in") << "select * from Prospectos where RegistroProspecto in (?, ?, ?)"
                                  << QVariantList{4711, 4713, 9999} << 2;
    }

    // Data-driven: runs once per row of parametros_data.
    void parametros()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(int, filas);
        EnCampus c(campus_);
        Query& q = c.q;
        q.SQL = QStringList{sql};
        // Params are bound to the ? marks in order.
        q.Params = params;
        q.Open();
        QCOMPARE(q.RecordCount(), filas);
    }

    // Covers cursor movement and the typed accessors over a left join.
    void navegacionYCampos()
    {
        EnCampus c(campus_);
        Query& q = c.q;
        q.SQL = QStringList{QStringLiteral("select p.RegistroProspecto, p.Nombre, p.ApellidoMaterno, g.Costo, g.Finicio,"),
                            QStringLiteral("g.Clave from Prospectos p left join GruposEnFormacion g on p.CGrupo = g.Clave"),
                            QStringLiteral("order by p.RegistroProspecto")};
        q.Open();
        // Each of the three prospects has a group, so the join keeps 3 rows.
        QCOMPARE(q.RecordCount(), 3);

        QStringList nombres;
        // Walks from First until Eof; the field name is looked up in upper case to show the lookup
        // ignores case.
        for (q.First(); !q.Eof(); q.Next())
            nombres << q.FieldByName(QStringLiteral("NOMBRE")).AsString();
        QCOMPARE(nombres, (QStringList{"José", "Íñigo", "María"}));
        // After the loop ends at Eof, RecNo stays on the last row (2) instead of moving past it.
        QCOMPARE(q.RecNo(), 2);

        // Locate matches the field name in any case and moves the cursor to the matching row, here
        // row 1 (4712).
        QVERIFY(q.Locate(QStringLiteral("registroprospecto"), 4712));
        QCOMPARE(q.RecNo(), 1);
        // The null surname reports IsNull and reads as an empty string.
        QVERIFY(q.FieldByName(QStringLiteral("ApellidoMaterno")).IsNull());
        QCOMPARE(q.FieldByName(QStringLiteral("ApellidoMaterno")).AsString(), QString());
        QCOMPARE(q.FieldByName(QStringLiteral("costo")).AsFloat(), 850.75);
        // A fractional double displays as "850.75" in this locale.
        QCOMPARE(q.FieldByName(QStringLiteral("costo")).AsString(), QStringLiteral("850.75"));
        QCOMPARE(q.FieldByName(QStringLiteral("registroProspecto")).AsInteger(), 4712);
        // The joined g.Clave reads through the short name "clave", and an integer displays as
        // plain digits.
        QCOMPARE(q.FieldByName(QStringLiteral("clave")).AsString(), QStringLiteral("101"));
        QCOMPARE(q.FieldByName(QStringLiteral("finicio")).AsDateTime(), QDateTime(QDate(2027, 1, 15), QTime(0, 0)));
        // A date displays as day/month/year in the es_MX locale set in initTestCase.
        QCOMPARE(q.FieldByName(QStringLiteral("finicio")).AsString(), QStringLiteral("15/01/2027"));
        // A failed Locate returns false and leaves the cursor where it was (row 1).
        QVERIFY(!q.Locate(QStringLiteral("RegistroProspecto"), 1));
        QCOMPARE(q.RecNo(), 1);
        // An unknown field raises a NuvaError whose message is in English, unlike the database
        // errors.
        VERIFICAR_ERROR(q.FieldByName(QStringLiteral("NoExiste")), QStringLiteral("Field 'NoExiste' not found"));

        // First goes back to row 0 after Locate.
        q.First();
        QCOMPARE(q.FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("José"));
    }

    // Checks the item model that mirrors the query through opens, closes and a failed open.
    void modelo()
    {
        // No folder yet, so the tester first sees the model of a query that was never opened.
        EnCampus c;
        Query& q = c.q;
        // The tester stays attached for the whole test and checks the model's consistency after
        // every change.
        QAbstractItemModelTester tester(q.modelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Counts model resets; each open and close is expected to reset the model.
        QSignalSpy reinicios(q.modelo(), &QAbstractItemModel::modelReset);
        // A query that was never opened exposes no columns.
        QCOMPARE(q.modelo()->columnCount(), 0);
        q.DatabaseName = campus_;
        q.SQL = QStringList{QStringLiteral("select RegistroProspecto, Nombre from Prospectos order by 1")};
        q.Open();
        QCOMPARE(q.modelo()->rowCount(), 3);
        QCOMPARE(q.modelo()->columnCount(), 2);
        // Header texts are the column names from the statement.
        QCOMPARE(q.modelo()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
        QCOMPARE(q.modelo()->index(2, 1).data().toString(), QStringLiteral("María"));
        // EditRole gives the raw value, here the integer 4711.
        QCOMPARE(q.modelo()->index(0, 0).data(Qt::EditRole).toLongLong(), 4711);

        // An empty result still exposes its five columns and no rows.
        q.SQL = QStringList{QStringLiteral("select * from Prospectos where 0")};
        q.Open();
        QCOMPARE(q.modelo()->rowCount(), 0);
        QCOMPARE(q.modelo()->columnCount(), 5);
        q.Close();
        // Close empties the model's columns too.
        QCOMPARE(q.modelo()->columnCount(), 0);
        // Open, open and close give at least three resets.
        QVERIFY(reinicios.count() >= 3);

        // A failed open leaves the model empty too.
        q.SQL = QStringList{QStringLiteral("select * from Prospectos")};
        // A successful open first, so the failing one below must clear rows that were really
        // there.
        q.Open();
        q.SQL = QStringList{QStringLiteral("select * from NoHay")};
        // A missing table gives the Spanish "No existe la tabla" message.
        VERIFICAR_ERROR_CON(q.Open(), QStringList{QStringLiteral("No existe la tabla NoHay")});
        // After the failure, neither rows nor columns remain from the previous result.
        QCOMPARE(q.modelo()->rowCount(), 0);
        QCOMPARE(q.modelo()->columnCount(), 0);
    }

    // Each row gives a folder, a statement, a session name and the pieces the error must contain.
    void errores_data()
    {
        // @campus, @vacia and @otra are placeholders; errores replaces them with real paths.
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sesion"); // "" = the active session S2
        QTest::addColumn<QStringList>("contiene");
        const QString sql = QStringLiteral("select * from Prospectos");
        // An absolute path that does not exist; the message names it.
        QTest::newRow("carpeta inexistente") << "/no/existe/centro" << sql << ""
                                             << QStringList{"No existe la carpeta", "/no/existe/centro"};
        // @vacia is the temporary root, which holds folders but no nuva.db.
        QTest::newRow("sin nuva.db") << "@vacia" << sql << "" << QStringList{"nuva.db", "@vacia"};
        // The second fixture under a session that only knows kClave.
        QTest::newRow("clave incorrecta") << "@otra" << "select * from Cursos" << ""
                                          << QStringList{"contraseña", "@otra"};
        QTest::newRow("tabla inexistente") << "@campus" << "select * from Alumnos" << ""
                                           << QStringList{"No existe la tabla Alumnos", "@campus"};
        QTest::newRow("columna inexistente") << "@campus" << "select Telefono from Prospectos" << ""
                                             << QStringList{"Telefono", "@campus"};
        QTest::newRow("sintaxis") << "@campus" << "selec * from Prospectos" << ""
                                  << QStringList{"@campus", "syntax error"};
        // Writing statements are refused before they run.
        QTest::newRow("escritura") << "@campus" << "delete from Prospectos" << ""
                                   << QStringList{"solo se permite leerla", "@campus"};
        // A second statement after a semicolon is refused, even when the first is a plain select.
        QTest::newRow("dos sentencias") << "@campus" << "select 1; delete from Prospectos" << ""
                                        << QStringList{"una sola sentencia"};
        // Whitespace alone counts as a statement with no text.
        QTest::newRow("sin texto") << "@campus" << "  " << "" << QStringList{"no tiene texto"};
        // One ? mark and no Params.
        QTest::newRow("parametros de mas") << "@campus" << "select * from Prospectos where CGrupo = ?" << ""
                                           << QStringList{"espera 1 parámetros y recibió 0"};
        // S3 exists in errores but is never opened.
        QTest::newRow("sesion inactiva") << "@campus" << sql << "S3" << QStringList{"S3", "no está activa"};
        // No session named S9 is ever created.
        QTest::newRow("sesion inexistente") << "@campus" << sql << "S9" << QStringList{"No existe la sesión", "S9"};
    }

    // The missing-column message puts the column and the folder where they belong.
    void columnaFaltanteTextoCompleto()
    {
        // Compares the whole message with the exact punctuation, not only pieces of it.
        EnCampus c(campus_);
        Query& q = c.q;
        q.SQL = QStringList{QStringLiteral("select Telefono from Prospectos")};
        VERIFICAR_ERROR(q.Open(),
                        QStringLiteral("No existe la columna Telefono en la base de datos de la carpeta \"%1\".").arg(campus_));
    }

    // Data-driven: runs once per row of errores_data.
    void errores()
    {
        QFETCH(QString, carpeta);
        QFETCH(QString, sql);
        QFETCH(QString, sesion);
        QFETCH(QStringList, contiene);
        // Replaces each placeholder with its path. It is applied to the folder and to every
        // expected piece, so both sides match.
        const auto ruta = [&](QString t) {
            return t.replace(QStringLiteral("@campus"), campus_)
                .replace(QStringLiteral("@vacia"), tmp_.path())
                .replace(QStringLiteral("@otra"), otraClave_);
        };
        // Opened S2 with the right password; every row except the last two uses it.
        Sesion s2(QStringLiteral("S2"));
        s2.AddPassword(kClave);
        s2.Open();
        // Created with the password but never opened, for the "sesion inactiva" row.
        Sesion s3(QStringLiteral("S3"));
        s3.AddPassword(kClave);

        // Declared after both sessions, so it is destroyed before them.
        Query q;
        // Opened first, so the failure must also close what was open.
        q.DatabaseName = campus_;
        q.SQL = QStringList{QStringLiteral("select * from Prospectos")};
        q.Open();
        QVERIFY(q.Active());

        // An empty session column means the default active session S2.
        q.SessionName = sesion.isEmpty() ? QStringLiteral("S2") : sesion;
        q.DatabaseName = ruta(carpeta);
        q.SQL = QStringList{sql};
        QStringList piezas;
        for (const QString& parte : contiene)
            piezas << ruta(parte);
        // Each piece where it belongs, and never a password.
        if (!fallaCon([&] { q.Open(); },
                      [&](const QString& m) {
                          // Every expected piece must appear, and neither fixture password may
                          // show up anywhere in the message.
                          return std::all_of(piezas.cbegin(), piezas.cend(), [&](const QString& p) { return m.contains(p); }) &&
                                 !m.contains(kClave) && !m.contains(kOtraClave);
                      },
                      QStringLiteral("con «%1» y sin contraseñas").arg(piezas.join(QStringLiteral("», «"))), __FILE__,
                      __LINE__))
            return;
        // The failed open leaves the query closed, with no rows, no fields and no current row.
        QVERIFY(!q.Active());
        QCOMPARE(q.RecordCount(), 0);
        QCOMPARE(q.FieldCount(), 0);
        QCOMPARE(q.RecNo(), -1);
    }

    // The school's date columns read as dates, whatever the columns are declared as and however the
    // statement names them; an expression over them stays what it gives. A stored text that is no
    // date keeps its text for display, and only reading it as a date fails, naming table and column.
    void columnasDeFecha_data()
    {
        // Each row gives a statement, the expected display text per row, the column kind and the
        // expected error.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("fechas"); // display text per row of the first column
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("falla");      // AsDateTime of the last row fails with this, or ""
        const int fecha = int(TipoCampo::Fecha);
        // Ordered by Clave, so 104 with its impossible date is the last row; its display keeps the
        // raw text "2027-02-30", and only AsDateTime on it fails.
        QTest::newRow("inicio de grupo") << "select Finicio from GruposEnFormacion where Clave in (101, 104) order by Clave"
                                         << QStringList{"15/01/2027", "2027-02-30"} << fecha
                                         << "No se puede leer como fecha el valor '2027-02-30' de la columna Finicio "
                                            "de la tabla GruposEnFormacion.";
        // An alias and lower-case table and column names still mark the column as a date.
        QTest::newRow("fin de grupo, con alias y otra caja")
            << "select g.ffin as Termino from gruposenformacion g where clave = 101" << QStringList{"30/03/2027"}
            << fecha << "";
        // The date column comes through a join with the table alias g.
        QTest::newRow("por un join") << "select g.Finicio, p.Nombre from Prospectos p left join GruposEnFormacion g "
                                        "on p.CGrupo = g.Clave where p.RegistroProspecto = 4713"
                                     << QStringList{"01/02/2027"} << fecha << "";
        // Autorizaciones stores FFin as '15/02/2027'; the display shows that text as stored, and
        // AsDateTime rejects it.
        QTest::newRow("autorizacion") << "select FFin from Autorizaciones" << QStringList{"15/02/2027"} << fecha
                                      << "No se puede leer como fecha el valor '15/02/2027' de la columna FFin de la "
                                         "tabla Autorizaciones.";
        // Concatenation yields an expression, so the column is Texto and shows the stored ISO
        // text.
        QTest::newRow("expresion") << "select Finicio || '' as Texto from GruposEnFormacion where Clave = 101"
                                   << QStringList{"2027-01-15"} << int(TipoCampo::Texto) << "";
        // A null date displays as an empty string, and reading it as a date raises no error.
        QTest::newRow("nulo") << "select FFin from GruposEnFormacion where Clave = 102" << QStringList{""} << fecha
                              << "";
    }
    // Data-driven: runs once per row of columnasDeFecha_data.
    void columnasDeFecha()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, fechas);
        QFETCH(int, tipo);
        QFETCH(QString, falla);
        EnCampus c(campus_);
        Query& q = c.q;
        q.SQL = QStringList{sql};
        q.Open();
        // One expected display text per returned row.
        QCOMPARE(q.RecordCount(), fechas.size());
        QCOMPARE(int(q.campo(0).tipo), tipo);
        QStringList vistas;
        for (q.First(); !q.Eof(); q.Next())
            vistas << q.campoEn(0).AsString();
        QCOMPARE(vistas, fechas);
        // The row checked for a failure is always the last one.
        q.Last();
        if (falla.isEmpty())
            q.campoEn(0).AsDateTime();
        else
            VERIFICAR_ERROR(q.campoEn(0).AsDateTime(), falla);
    }

    // A NUL inside a stored text is part of the value: nothing after it is lost.
    // Texts are decoded straight into the text they are appended to, exactly as QString::fromUtf8
    // reads them.
    void utf8ComoFromUtf8_data()
    {
        // Byte sequences, some valid and some malformed; the expected text is whatever
        // QString::fromUtf8 makes of them.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QByteArray("Paterno7");
        QTest::newRow("acentos") << QByteArray("N\xc3\xba\xc3\xb1" "ez Fern\xc3\xa1" "ndez");
        QTest::newRow("fuera del plano básico") << QByteArray("a\xf0\x9f\x98\x80" "b");
        QTest::newRow("marca al principio") << QByteArray("\xef\xbb\xbfNombre");
        QTest::newRow("byte suelto") << QByteArray("Mar\xed" "a");
        QTest::newRow("secuencia cortada") << QByteArray("Jos\xc3");
        QTest::newRow("sobrelarga") << QByteArray("x\xc0\xafy");
        QTest::newRow("sustituto") << QByteArray("\xed\xa0\x80z");
    }

    void utf8ComoFromUtf8()
    {
        QFETCH(QByteArray, bytes);
        // A prefix is already present, so the check shows that agregarUtf8 appends rather than
        // replaces.
        QString s = QStringLiteral("previo|");
        nuva::agregarUtf8(s, bytes);
        QCOMPARE(s, QStringLiteral("previo|") + QString::fromUtf8(bytes));
        s.resize(0); // reused room, as a long copy reuses it
        // The second call writes into the capacity kept by resize(0), so decoding must not depend
        // on a fresh buffer.
        nuva::agregarUtf8(s, bytes);
        QCOMPARE(s, QString::fromUtf8(bytes));
    }

    void nulDentroDeUnTexto()
    {
        EnCampus c(campus_);
        Query& q = c.q;
        // char(0) places a NUL inside the text produced by the engine.
        q.SQL = QStringList{QStringLiteral("select 'José' || char(0) || 'Ana' as Nombre")};
        q.Open();
        // The NUL and the "Ana" after it are both kept in the QString.
        QCOMPARE(q.FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("José") + QChar(0) + QStringLiteral("Ana"));
    }

    // Every registered password is tried; the one that opens the file wins.
    void variasClaves()
    {
        // The wrong password is registered first, so the campus file opens only on the second try.
        Sesion s(QStringLiteral("S2"));
        s.AddPassword(kOtraClave);
        s.AddPassword(kClave);
        s.Open();
        Query q;
        q.DatabaseName = campus_;
        q.SQL = QStringList{QStringLiteral("select * from Prospectos")};
        q.Open();
        QCOMPARE(q.RecordCount(), 3);
        // The same session also opens the second fixture with the other password; passwords are
        // tried separately for each file.
        q.DatabaseName = otraClave_;
        q.SQL = QStringList{QStringLiteral("select * from Cursos")};
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
    }

    // A folder with or without its trailing separator names the same database.
    void separador()
    {
        // No folder given at construction; each pass of the loop sets one.
        EnCampus c;
        Query& q = c.q;
        q.SQL = QStringList{QStringLiteral("select * from Prospectos")};
        // Three spellings of the same folder: plain, with '/' appended, and with native separators
        // plus the native separator.
        for (const QString& carpeta : {campus_, campus_ + QLatin1Char('/'), QDir::toNativeSeparators(campus_) + QDir::separator()}) {
            q.DatabaseName = carpeta;
            q.Open();
            QCOMPARE(q.RecordCount(), 3);
        }
    }

    // The session keeps its control folders as text; activating touches nothing on disk, and
    // deactivating drops the connections (the next open sees the disk again).
    void sesion()
    {
        // This path is never created; the checks below show that the session does not create it.
        const QString control = tmp_.filePath(QStringLiteral("CONTROL"));
        // A copy, so deleting it later leaves the shared campus fixture intact.
        QTemporaryDir copia;
        QVERIFY(QFile::copy(QDir(campus_).filePath(QStringLiteral("nuva.db")), copia.filePath(QStringLiteral("nuva.db"))));
        {
            Sesion s(QStringLiteral("S2"));
            // buscar finds a live session by name, ignoring case ("s2").
            QCOMPARE(Sesion::buscar(QStringLiteral("S2")), &s);
            QCOMPARE(Sesion::buscar(QStringLiteral("s2")), &s);
            s.NetFileDir = control;
            s.PrivateDir = control;
            s.AddPassword(kClave);
            s.Open();
            QVERIFY(s.Active());
            // Open does not create the control folder on disk.
            QVERIFY(!QFileInfo::exists(control));

            Query q;
            q.DatabaseName = copia.path();
            q.SQL = QStringList{QStringLiteral("select * from Prospectos")};
            q.Open();
            QCOMPARE(q.RecordCount(), 3);
            QVERIFY(!QFileInfo::exists(control));

            // After Close, a query on the session is refused even though the query object still
            // exists.
            s.Close();
            VERIFICAR_ERROR(q.Open(), QStringLiteral("La sesión de base de datos \"S2\" no está activa."));
            // The file is removed while the session is closed.
            QVERIFY(QFile::remove(copia.filePath(QStringLiteral("nuva.db"))));
            s.Open();
            // Reopening reports the missing file, which proves the earlier connection was dropped
            // rather than kept.
            VERIFICAR_ERROR(q.Open(), QStringLiteral("No se encuentra el archivo nuva.db en la carpeta \"%1\".").arg(copia.path()));
        }
        // Once the Sesion is destroyed, buscar no longer finds its name.
        QCOMPARE(Sesion::buscar(QStringLiteral("S2")), nullptr);
    }

    // Opening on another thread while this one keeps a window painted: the same connection, or
    // the same error, as opening here, and the heartbeat runs on this thread only.
    void conexionConLatido()
    {
        // The wrong password comes first, so the connection attempt must try more than one.
        Sesion s(QStringLiteral("S2"));
        s.AddPassword(QStringLiteral("equivocada"));
        s.AddPassword(kClave);
        s.Open();
        const Qt::HANDLE propio = QThread::currentThreadId();
        bool otroHilo = false;
        // Records whether the heartbeat ever ran off the calling thread.
        auto latido = [&] { otroHilo = otroHilo || QThread::currentThreadId() != propio; };
        // With a heartbeat, conexion returns the raw engine handle for the folder.
        sqlite3* db = s.conexion(campus_, latido);
        QVERIFY(db);
        QVERIFY(!otroHilo);
        QCOMPARE(s.conexion(campus_), db); // kept: the second asks nothing of the engine
        Query q;
        q.DatabaseName = campus_;
        q.SQL = QStringList{QStringLiteral("select Nombre from Prospectos where RegistroProspecto = 4711")};
        // A query on the same session and folder reads through that connection.
        q.Open();
        QCOMPARE(q.valor(0, 0).toString(), QStringLiteral("José"));

        // Runs once without a heartbeat and once with it; both must raise the same error.
        for (const bool conLatido : {false, true}) {
            // A fresh S3 each pass with only the wrong password, destroyed at the end of the pass.
            Sesion mala(QStringLiteral("S3"));
            mala.AddPassword(QStringLiteral("equivocada"));
            mala.Open();
            // Both forms must produce exactly the message built by bd::claveIncorrecta for the
            // folder.
            VERIFICAR_ERROR(conLatido ? mala.conexion(otraClave_, latido) : mala.conexion(otraClave_),
                            bd::claveIncorrecta(otraClave_));
        }
    }

    // Reading never writes: the file keeps its bytes and no journal appears beside it.
    void archivoIntacto()
    {
        // The real campus fixture, not a copy.
        const QString archivo = QDir(campus_).filePath(QStringLiteral("nuva.db"));
        // Hash and modification time are taken before any session touches the file.
        const QByteArray antes = huella(archivo);
        const QDateTime modificado = QFileInfo(archivo).lastModified();
        {
            Sesion s(QStringLiteral("S2"));
            // Both passwords, the wrong one first, so a failed unlock attempt is also covered.
            s.AddPassword(kOtraClave);
            s.AddPassword(kClave);
            s.Open();
            Query q;
            q.DatabaseName = campus_;
            for (const char* sql : {"select * from Prospectos", "select count(*) from GruposEnFormacion",
                                    "insert into Prospectos values (1, 1, 'a', 'b', 'c')",
                                    "update Prospectos set Nombre = 'x'", "create table t (a)",
                                    "pragma user_version = 7", "drop table Prospectos"}) {
                q.SQL = QStringList{QString::fromLatin1(sql)};
                try {
                    // Only NuvaError is caught; any other exception fails the test.
                    q.Open();
                } catch (const NuvaError&) {
                    // refused or read: either way the file stays as it was
                }
            }
        }
        // The scope above has destroyed the session, so every connection is closed before the
        // checks.
        QCOMPARE(huella(archivo), antes);
        QCOMPARE(QFileInfo(archivo).lastModified(), modificado);
        // No other file (for example a journal) is left in the folder.
        QCOMPARE(QDir(campus_).entryList(QDir::Files), QStringList{QStringLiteral("nuva.db")});
    }

    // A result larger than the blocks it is kept in: every value comes back as the engine gave
    // it, across the blocks' edges; an empty text is not a missing one.
    void resultadoGrandeEnBloques()
    {
        // Checks a large result across the edges of the blocks its values are kept in.
        EnCampus c(campus_);
        Query& q = c.q;
        // 70000 rows of six cells each.
        const int n = 70000;
        // A recursive count from 1 to n: Vacio cycles through empty, null and 'ñ'; Bytes
        // alternates between a two-byte blob and an empty blob; Mezcla mixes integers and text.
        q.SQL = QStringList{QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)").arg(n),
                            QStringLiteral("select i as Registro, 'Núñez ' || i || ' ' || substr(hex(randomblob(40)), 1, 70) as Texto,"),
                            QStringLiteral("case when i % 3 = 0 then '' when i % 3 = 1 then null else 'ñ' end as Vacio,"),
                            QStringLiteral("i * 0.25 as Costo, case when i % 2 = 0 then x'00ff' else x'' end as Bytes,"),
                            QStringLiteral("case when i % 5 = 0 then i else 'x' || i end as Mezcla from n")};
        q.Open();
        QCOMPARE(q.RecordCount(), n);
        // With six cells per row, row 10922 holds cells 65,532 to 65,537 and so crosses cell
        // 65,536; rows 10921 and 10923 fall on each side of it. Rows 65535 and 65536 sit on that
        // same count taken as rows, and n - 1 is the last row.
        for (const int f : {0, 10921, 10922, 10923, 40000, 65535, 65536, n - 1}) {
            // Row f holds counter value f + 1.
            const int i = f + 1;
            QCOMPARE(q.valor(f, 0), QVariant(qint64(i)));
            const QString texto = q.valor(f, 1).toString();
            // Hex of a 40-byte blob gives 80 characters, and substr keeps the first 70, so the
            // length is the prefix plus 70.
            QVERIFY2(texto.startsWith(QStringLiteral("Núñez %1 ").arg(i)) && texto.size() == QStringLiteral("Núñez %1 ").arg(i).size() + 70,
                     qPrintable(texto));
            const QVariant vacio = q.valor(f, 2);
            // i % 3 == 1 gives the null branch.
            if (i % 3 == 1) {
                QVERIFY(!vacio.isValid());
            } else {
                // The empty text comes back as a string, not as a null.
                QCOMPARE(vacio.typeId(), QMetaType::QString);
                QCOMPARE(vacio.toString().isNull(), false);
                QCOMPARE(vacio.toString(), i % 3 == 0 ? QString() : QStringLiteral("ñ"));
            }
            // Costo is i * 0.25 as a double.
            QCOMPARE(q.valor(f, 3), QVariant(i * 0.25));
            QCOMPARE(q.valor(f, 4).typeId(), QMetaType::QByteArray);
            // Even rows give the bytes 00 ff; odd rows give an empty blob, still a QByteArray.
            QCOMPARE(q.valor(f, 4).toByteArray(), i % 2 == 0 ? QByteArray("\x00\xff", 2) : QByteArray());
            // Each cell keeps its own kind: an integer when i % 5 == 0, otherwise the text "x"
            // followed by i.
            QCOMPARE(q.valor(f, 5), i % 5 == 0 ? QVariant(qint64(i)) : QVariant(QStringLiteral("x%1").arg(i)));
        }
        // The first value that is not null tells the kind of an expression's column.
        QCOMPARE(q.campo(2).tipo, TipoCampo::Texto);
        // Mezcla's first value (i = 1) is the text 'x1', so the column is Texto even though later
        // rows hold integers.
        QCOMPARE(q.campo(5).tipo, TipoCampo::Texto);
        // A row past the end gives an invalid QVariant instead of an error.
        QVERIFY(!q.valor(n, 0).isValid());
        // A column past the end gives an invalid QVariant as well.
        QVERIFY(!q.valor(0, 6).isValid());
    }

    // A million rows come back whole, the last one as the engine gave it (how long it takes is
    // measured by bench_consulta).
    void millonDeFilas()
    {
        // A million rows of an integer and a double.
        EnCampus c(campus_);
        Query& q = c.q;
        q.SQL = QStringList{QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000000)"),
                            QStringLiteral("select i as Registro, i * 0.5 as Costo from n")};
        q.Open();
        QCOMPARE(q.RecordCount(), 1000000);
        // Last moves to row 999,999, whose counter is 1,000,000.
        q.Last();
        QCOMPARE(q.FieldByName(QStringLiteral("registro")).AsInteger(), 1000000);
        // 1,000,000 * 0.5 = 500000.0.
        QCOMPARE(q.FieldByName(QStringLiteral("costo")).AsFloat(), 500000.0);
        q.Close();
    }

    // The same rows read with an observer as without: the observer is handed them in order, each
    // hand-over starting where the last one ended, across the blocks the cells are kept in (70,000
    // rows of 3 cells fill more than three blocks of 65,536), and sees each whole number as the
    // finished result holds it.
    void observadorComoSinObservador()
    {
        // Its query receives the observer; sin below is the reference read without one.
        EnCampus c(campus_);
        const int n = 70000;
        const QStringList sql{
            QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)").arg(n),
            QStringLiteral("select i as Registro, 'Núñez ' || i || hex(i * 7919) || substr('abcdefghijklmnopqrst', 1, i % 20) as Texto,"),
            QStringLiteral("case when i % 7 = 0 then null else i * 3 end as Grupo from n")};
        // The same statement read plainly, for a cell-by-cell comparison.
        Query sin;
        sin.DatabaseName = campus_;
        sin.SQL = sql;
        sin.Open();

        Query& con = c.q;
        con.SQL = sql;
        QVector<QPair<int, int>> entregas;
        // Filled with -1 so a row the observer never handed over shows up.
        std::vector<qint64> vistos(size_t(n), -1);
        std::vector<char> nulos(size_t(n), 0);
        // -2 is not a valid column index, so the checks below prove the observer resolved both
        // names.
        int cRegistro = -2;
        int cGrupo = -2;
        // The callback runs during the open, once per hand-over of rows [desde, hasta).
        con.abrirObservando([&](const FilasPublicadas& leidas) {
            entregas.append({leidas.desde(), leidas.hasta()});
            // columna resolves a name in any case to its index.
            cRegistro = leidas.columna(QStringLiteral("registro"));
            cGrupo = leidas.columna(QStringLiteral("GRUPO"));
            for (int f = leidas.desde(); f < leidas.hasta(); ++f) {
                qint64 v = 0;
                bool nulo = false;
                // entero returns true and the value for a whole number.
                if (leidas.entero(f, cRegistro, &v))
                    vistos[size_t(f)] = v;
                // For a null, entero returns false and sets nulo.
                if (!leidas.entero(f, cGrupo, &v, &nulo) && nulo)
                    nulos[size_t(f)] = 1;
            }
        });
        // Registro is column 0 and Grupo is column 2.
        QCOMPARE(cRegistro, 0);
        QCOMPARE(cGrupo, 2);
        QVERIFY(!entregas.isEmpty());
        // Hand-overs start at row 0 and end at row n.
        QCOMPARE(entregas.first().first, 0);
        QCOMPARE(entregas.last().second, n);
        // Each hand-over starts where the previous one ended, so no row is skipped or repeated.
        for (qsizetype i = 1; i < entregas.size(); ++i)
            QVERIFY2(entregas[i].first == entregas[i - 1].second && entregas[i].second >= entregas[i].first,
                     qPrintable(QStringLiteral("entrega %1: %2–%3 tras %4–%5")
                                    .arg(i)
                                    .arg(entregas[i].first)
                                    .arg(entregas[i].second)
                                    .arg(entregas[i - 1].first)
                                    .arg(entregas[i - 1].second)));

        // The finished result holds every row, as without an observer.
        QCOMPARE(con.RecordCount(), n);
        QCOMPARE(con.FieldCount(), sin.FieldCount());
        for (int col = 0; col < sin.FieldCount(); ++col)
            QCOMPARE(int(con.campo(col).tipo), int(sin.campo(col).tipo));
        // Compares every cell of both results, then what the observer saw for each row.
        for (int f = 0; f < n; ++f) {
            for (int col = 0; col < sin.FieldCount(); ++col)
                if (con.valor(f, col) != sin.valor(f, col))
                    QFAIL(qPrintable(QStringLiteral("fila %1, columna %2: %3 con observador, %4 sin él")
                                         .arg(f)
                                         .arg(col)
                                         .arg(con.valor(f, col).toString(), sin.valor(f, col).toString())));
            // The observer must have seen f + 1 as Registro, and a null Grupo exactly when f + 1
            // is a multiple of 7.
            if (vistos[size_t(f)] != f + 1 || bool(nulos[size_t(f)]) != ((f + 1) % 7 == 0))
                QFAIL(qPrintable(QStringLiteral("fila %1: el observador vio %2").arg(f).arg(vistos[size_t(f)])));
        }
    }

    // While the engine steps a query on another thread, its connection is in use: another query
    // on it, a temporary list or closing the session is refused with a Spanish message instead of
    // entering the engine beside the worker; once the query ends, the connection serves again.
    void conexionOcupadaMientrasLee()
    {
        // Uses the session S2 from EnCampus, shared with otra and ListaTemporal below.
        EnCampus c(campus_);
        Query& q = c.q;
        // 20000 rows, so stepping lasts long enough for the callback to run while the query is in
        // progress.
        q.SQL = QStringList{QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000)"),
                            QStringLiteral("select i from n")};
        Query otra;
        otra.DatabaseName = campus_;
        otra.SQL = QStringList{QStringLiteral("select Nombre from Prospectos")};
        // The exact message expected for a connection in use.
        const QString ocupada = Sesion::textoEnUso(campus_);
        int vistas = 0;
        bool bien = true;
        q.abrirObservando([&](const FilasPublicadas&) {
            // Only the first hand-over runs the checks.
            if (vistas++ > 0)
                return;
            // The && chain stops at the first refusal that is missing; fallaCon has already
            // recorded that failure.
            bien = fallaCon([&] { otra.Open(); }, [&](const QString& m) { return m == ocupada; }, ocupada, __FILE__,
                            __LINE__) &&
                   fallaCon([&] { ListaTemporal lista(QStringLiteral("S2"), campus_, {4711}); },
                            [&](const QString& m) { return m == ocupada; }, ocupada, __FILE__, __LINE__) &&
                   fallaCon([&] { c.sesion.Close(); }, [&](const QString& m) { return m.contains(QStringLiteral("leyendo")); },
                            QStringLiteral("cerrar rehusado"), __FILE__, __LINE__);
            // While the worker holds it, the connection is not handed out.
            bien = bien && c.sesion.conexionAbierta(campus_) == nullptr;
        });
        // Checked after the open, since a failed QVERIFY cannot return from inside the callback.
        QVERIFY(bien);
        QVERIFY(vistas > 0);
        QCOMPARE(q.RecordCount(), 20000);
        // After the query finishes, the connection is open and available again.
        QVERIFY(c.sesion.conexionAbierta(campus_) != nullptr);
        // The query refused earlier now succeeds.
        otra.Open();
        QCOMPARE(otra.RecordCount(), 3);
    }

    // The engine's own texts reach the operator after a Spanish sentence saying what they mean.
    void textosDelMotor_data()
    {
        // Each row gives an engine code, the engine's text and the full expected message for
        // folder "C".
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("mensaje");
        // Shared text for a damaged file or a file that is not a database; %1 takes the engine's
        // text.
        const QString danada = QStringLiteral("La base de datos de la carpeta \"C\" está dañada o no es una base de datos "
                                              "de NUVA; pide que la revisen o la repongan. (El motor dice: %1)");
        // Shared text for a locked or busy file.
        const QString ocupada = QStringLiteral("Otro programa tiene ocupada la base de datos de la carpeta \"C\"; "
                                               "inténtalo de nuevo cuando termine. (El motor dice: %1)");
        QTest::newRow("no es una base") << SQLITE_NOTADB << "file is not a database"
                                        << danada.arg(QStringLiteral("file is not a database"));
        QTest::newRow("dañada") << SQLITE_CORRUPT << "database disk image is malformed"
                                << danada.arg(QStringLiteral("database disk image is malformed"));
        // An extended code of SQLITE_CORRUPT maps like the plain code.
        QTest::newRow("dañada, código extendido") << SQLITE_CORRUPT_VTAB << "database disk image is malformed"
                                                  << danada.arg(QStringLiteral("database disk image is malformed"));
        QTest::newRow("ocupada") << SQLITE_BUSY << "database is locked" << ocupada.arg(QStringLiteral("database is locked"));
        QTest::newRow("bloqueada") << SQLITE_LOCKED << "database table is locked"
                                   << ocupada.arg(QStringLiteral("database table is locked"));
        // A generic code with a lock text is still treated as busy, judged by the text.
        QTest::newRow("texto sin su código") << SQLITE_ERROR << "database is locked"
                                             << ocupada.arg(QStringLiteral("database is locked"));
        // Anything else gets the generic query-error message with the engine text appended.
        QTest::newRow("otro") << SQLITE_ERROR << "near \"x\": syntax error"
                              << "Error en la consulta a la base de datos de la carpeta \"C\": near \"x\": syntax error";
    }
    void textosDelMotor()
    {
        QFETCH(int, codigo);
        QFETCH(QString, motor);
        QFETCH(QString, mensaje);
        // fallaMotor must throw a NuvaError with exactly that message.
        VERIFICAR_ERROR(bd::fallaMotor(codigo, motor, QStringLiteral("C")), mensaje);
    }

    // A file whose pages past the first are damaged opens (the first page is sound), and the query
    // that reaches the damage says so, not that the password is wrong.
    void baseDanada()
    {
        // A new folder, so the shared fixtures are not damaged.
        const QString carpeta = tmp_.filePath(QStringLiteral("danada"));
        const QStringList sentencias{
            QStringLiteral("create table Prospectos (RegistroProspecto INTEGER, Nombre TEXT)"),
            QStringLiteral("insert into Prospectos with recursive n(i) as (select 1 union all select i + 1 from n "
                           "where i < 20000) select i, hex(randomblob(100)) from n")};
        // 20000 rows, each with 200 hex characters, which is why the file exceeds 200000 bytes.
        crearBase(carpeta, kClave, sentencias);
        const QString archivo = QDir(carpeta).filePath(QStringLiteral("nuva.db"));
        {
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 200000);
            // 8192 bytes in the middle of the file are overwritten, leaving the first page
            // untouched.
            f.seek(f.size() / 2);
            QVERIFY(f.write(QByteArray(8192, '\x5a')) == 8192);
        }
        EnCampus c(carpeta);
        c.q.SQL = QStringList{QStringLiteral("select count(*), max(length(Nombre)) from Prospectos")};
        // The count reads every page, so it reaches the damage; the message names the folder and
        // carries the engine's own text.
        VERIFICAR_ERROR_CON(c.q.Open(), (QStringList{QStringLiteral("está dañada o no es una base de datos de NUVA"),
                                                     carpeta, QStringLiteral("(El motor dice: ")}));
    }

    // A file that is no database at all is told apart from nothing else at the first read: the
    // message says both.
    void archivoQueNoEsBase()
    {
        // A folder whose nuva.db is plain bytes.
        const QString carpeta = tmp_.filePath(QStringLiteral("texto"));
        QDir().mkpath(carpeta);
        {
            QFile f(QDir(carpeta).filePath(QStringLiteral("nuva.db")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 4096 'x' bytes, with no database header at all.
            f.write(QByteArray(4096, 'x'));
        }
        EnCampus c(carpeta);
        c.q.SQL = QStringList{QStringLiteral("select * from Prospectos")};
        // The expected text is exactly the wrong-password message for this folder.
        VERIFICAR_ERROR(c.q.Open(), bd::claveIncorrecta(carpeta));
    }
};

// Runs each private slot in order of declaration, without a GUI application; the moc include is
// needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TstBaseDatos)
#include "tst_basedatos.moc"
