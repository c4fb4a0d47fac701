#include "NuvaError.h"
#include "Query.h"
#include "Sesion.h"

#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>

using namespace nuva;

namespace {

const QString kClave = QStringLiteral("nuvadb1");
const QString kOtraClave = QStringLiteral("otra9x");

// Writes <carpeta>/nuva.db encrypted with the key and runs the statements.
void crearBase(const QString& carpeta, const QString& clave, const QStringList& sentencias)
{
    QDir().mkpath(carpeta);
    sqlite3* db = nullptr;
    const QByteArray ruta = QDir(carpeta).filePath(QStringLiteral("nuva.db")).toUtf8();
    QCOMPARE_EQ(sqlite3_open_v2(ruta.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                SQLITE_OK);
    const QByteArray k = clave.toUtf8();
    QCOMPARE_EQ(sqlite3_key(db, k.constData(), int(k.size())), SQLITE_OK);
    for (const QString& s : sentencias) {
        char* err = nullptr;
        const int rc = sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            const QString texto = QString::fromUtf8(err);
            sqlite3_free(err);
            sqlite3_close(db);
            QFAIL(qPrintable(texto));
        }
    }
    sqlite3_close(db);
}

QByteArray huella(const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TstBaseDatos : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    QString campus_; // fixture campus folder, no trailing separator
    QString otraClave_; // a database under another password

    QString abrirError(Query& q)
    {
        try {
            q.Open();
        } catch (const NuvaError& e) {
            return e.mensaje();
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
        QVERIFY(tmp_.isValid());
        campus_ = tmp_.filePath(QStringLiteral("servidor/centro"));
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
        otraClave_ = tmp_.filePath(QStringLiteral("otra"));
        crearBase(otraClave_, kOtraClave,
                  {QStringLiteral("create table Cursos (Clave TEXT, Curso TEXT)"),
                   QStringLiteral("insert into Cursos values ('PRG-01', 'Programación')")});
    }

    void resultadosYTipos()
    {
        Sesion s(QStringLiteral("S2"));
        s.AddPassword(kClave);
        s.Open();
        Query q;
        q.DatabaseName = campus_;
        q.SQL = QStringList{QStringLiteral("select Clave, CCurso, Costo, Finicio, Alta, Costo * 2 as Doble,"),
                            QStringLiteral("CCurso || '!' as Marca, null as Nada,"),
                            QStringLiteral("Clave + 0 as Numero from GruposEnFormacion where Clave = 101")};
        q.Open();
        QVERIFY(q.Active());
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.RecNo(), 0);
        const QList<QPair<QString, TipoCampo>> esperado{
            {QStringLiteral("Clave"), TipoCampo::Entero},    {QStringLiteral("CCurso"), TipoCampo::Texto},
            {QStringLiteral("Costo"), TipoCampo::Flotante},  {QStringLiteral("Finicio"), TipoCampo::Fecha},
            {QStringLiteral("Alta"), TipoCampo::Fecha},      {QStringLiteral("Doble"), TipoCampo::Flotante},
            {QStringLiteral("Marca"), TipoCampo::Texto},     {QStringLiteral("Nada"), TipoCampo::Texto},
            {QStringLiteral("Numero"), TipoCampo::Entero}};
        QCOMPARE(q.FieldCount(), esperado.size());
        for (int c = 0; c < esperado.size(); ++c) {
            QCOMPARE(q.campo(c).nombre, esperado[c].first);
            QCOMPARE(int(q.campo(c).tipo), int(esperado[c].second));
        }
        QCOMPARE(q.valor(0, 0).typeId(), int(QMetaType::LongLong));
        QCOMPARE(q.valor(0, 0).toLongLong(), 101);
        QCOMPARE(q.valor(0, 2).typeId(), int(QMetaType::Double));
        QCOMPARE(q.valor(0, 2).toDouble(), 850.75);
        QCOMPARE(q.valor(0, 3), QVariant(QDate(2027, 1, 15)));
        QCOMPARE(q.valor(0, 4), QVariant(QDate(2026, 12, 1)));
        QCOMPARE(q.valor(0, 6).toString(), QStringLiteral("PRG-01!"));
        QVERIFY(!q.valor(0, 7).isValid());

        // A whole cost in a REAL column still reads as a floating-point value.
        q.SQL = QStringList{QStringLiteral("select Costo from GruposEnFormacion where Clave = 102")};
        q.Open();
        QCOMPARE(q.valor(0, 0).typeId(), int(QMetaType::Double));
        QCOMPARE(q.FieldByName(QStringLiteral("costo")).AsString(), QStringLiteral("1500"));

        // Unicode text comes back as written; an empty result has no current row.
        q.SQL = QStringList{QStringLiteral("select Nombre, ApellidoPaterno from Prospectos where RegistroProspecto = 4712")};
        q.Open();
        QCOMPARE(q.FieldByName(QStringLiteral("nombre")).AsString(), QStringLiteral("Íñigo"));
        q.SQL = QStringList{QStringLiteral("select * from Prospectos where 0")};
        q.Open();
        QVERIFY(q.Active());
        QCOMPARE(q.RecordCount(), 0);
        QCOMPARE(q.RecNo(), -1);
        QVERIFY(q.Eof());
        QCOMPARE(q.FieldCount(), 5);

        q.Close();
        QVERIFY(!q.Active());
        QCOMPARE(q.RecordCount(), 0);
        QCOMPARE(q.FieldCount(), 0);
    }

    void parametros_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("filas");
        QTest::newRow("texto") << "select * from GruposEnFormacion where CCurso = ?" << QVariantList{"PRG-01"} << 1;
        QTest::newRow("comilla doble guardada") << "select * from GruposEnFormacion where CCurso = ?"
                                                << QVariantList{"x\"y"} << 1;
        QTest::newRow("comilla doble") << "select * from GruposEnFormacion where CCurso = ?" << QVariantList{"PRG\""}
                                       << 0;
        QTest::newRow("inyeccion") << "select * from GruposEnFormacion where CCurso = ?"
                                   << QVariantList{"\" or 1=1 --"} << 0;
        QTest::newRow("inyeccion simple") << "select * from GruposEnFormacion where CCurso = ?"
                                          << QVariantList{"' or '1'='1"} << 0;
        QTest::newRow("entero") << "select * from Prospectos where CGrupo = ?" << QVariantList{101} << 2;
        QTest::newRow("entero 64") << "select * from Prospectos where RegistroProspecto = ?"
                                   << QVariantList{qint64(4713)} << 1;
        QTest::newRow("entero como texto") << "select * from Prospectos where CGrupo = ?" << QVariantList{"101"}
                                           << 2;
        QTest::newRow("doble") << "select * from GruposEnFormacion where Costo = ?" << QVariantList{850.75} << 1;
        QTest::newRow("nulo") << "select * from GruposEnFormacion where FFin is ?" << QVariantList{QVariant()}
                              << 2;
        QTest::newRow("fecha") << "select * from GruposEnFormacion where Finicio = ?"
                               << QVariantList{QDate(2027, 2, 1)} << 2;
        QTest::newRow("dos") << "select * from Prospectos where CGrupo = ? and Nombre = ?"
                             << QVariantList{101, QStringLiteral("José")} << 1;
        QTest::newRow("lista in") << "select * from Prospectos where RegistroProspecto in (?, ?, ?)"
                                  << QVariantList{4711, 4713, 9999} << 2;
    }

    void parametros()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(int, filas);
        Sesion s(QStringLiteral("S2"));
        s.AddPassword(kClave);
        s.Open();
        Query q;
        q.DatabaseName = campus_;
        q.SQL = QStringList{sql};
        q.Params = params;
        q.Open();
        QCOMPARE(q.RecordCount(), filas);
    }

    void navegacionYCampos()
    {
        Sesion s(QStringLiteral("S2"));
        s.AddPassword(kClave);
        s.Open();
        Query q;
        q.DatabaseName = campus_;
        q.SQL = QStringList{QStringLiteral("select p.RegistroProspecto, p.Nombre, p.ApellidoMaterno, g.Costo, g.Finicio,"),
                            QStringLiteral("g.Clave from Prospectos p left join GruposEnFormacion g on p.CGrupo = g.Clave"),
                            QStringLiteral("order by p.RegistroProspecto")};
        q.Open();
        QCOMPARE(q.RecordCount(), 3);

        QStringList nombres;
        for (q.First(); !q.Eof(); q.Next())
            nombres << q.FieldByName(QStringLiteral("NOMBRE")).AsString();
        QCOMPARE(nombres, (QStringList{"José", "Íñigo", "María"}));
        QCOMPARE(q.RecNo(), 2);

        QVERIFY(q.Locate(QStringLiteral("registroprospecto"), 4712));
        QCOMPARE(q.RecNo(), 1);
        QVERIFY(q.FieldByName(QStringLiteral("ApellidoMaterno")).IsNull());
        QCOMPARE(q.FieldByName(QStringLiteral("ApellidoMaterno")).AsString(), QString());
        QCOMPARE(q.FieldByName(QStringLiteral("costo")).AsFloat(), 850.75);
        QCOMPARE(q.FieldByName(QStringLiteral("costo")).AsString(), QStringLiteral("850.75"));
        QCOMPARE(q.FieldByName(QStringLiteral("registroProspecto")).AsInteger(), 4712);
        QCOMPARE(q.FieldByName(QStringLiteral("clave")).AsString(), QStringLiteral("101"));
        QCOMPARE(q.FieldByName(QStringLiteral("finicio")).AsDateTime(), QDateTime(QDate(2027, 1, 15), QTime(0, 0)));
        QCOMPARE(q.FieldByName(QStringLiteral("finicio")).AsString(), QStringLiteral("15/01/2027"));
        QVERIFY(!q.Locate(QStringLiteral("RegistroProspecto"), 1));
        QCOMPARE(q.RecNo(), 1);
        QVERIFY_THROWS_EXCEPTION(NuvaError, q.FieldByName(QStringLiteral("NoExiste")));

        q.First();
        QCOMPARE(q.FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("José"));
    }

    void modelo()
    {
        Sesion s(QStringLiteral("S2"));
        s.AddPassword(kClave);
        s.Open();
        Query q;
        QAbstractItemModelTester tester(q.modelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reinicios(q.modelo(), &QAbstractItemModel::modelReset);
        QCOMPARE(q.modelo()->columnCount(), 0);
        q.DatabaseName = campus_;
        q.SQL = QStringList{QStringLiteral("select RegistroProspecto, Nombre from Prospectos order by 1")};
        q.Open();
        QCOMPARE(q.modelo()->rowCount(), 3);
        QCOMPARE(q.modelo()->columnCount(), 2);
        QCOMPARE(q.modelo()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
        QCOMPARE(q.modelo()->index(2, 1).data().toString(), QStringLiteral("María"));
        QCOMPARE(q.modelo()->index(0, 0).data(Qt::EditRole).toLongLong(), 4711);

        q.SQL = QStringList{QStringLiteral("select * from Prospectos where 0")};
        q.Open();
        QCOMPARE(q.modelo()->rowCount(), 0);
        QCOMPARE(q.modelo()->columnCount(), 5);
        q.Close();
        QCOMPARE(q.modelo()->columnCount(), 0);
        QVERIFY(reinicios.count() >= 3);

        // A failed open leaves the model empty too.
        q.SQL = QStringList{QStringLiteral("select * from Prospectos")};
        q.Open();
        q.SQL = QStringList{QStringLiteral("select * from NoHay")};
        QVERIFY_THROWS_EXCEPTION(NuvaError, q.Open());
        QCOMPARE(q.modelo()->rowCount(), 0);
        QCOMPARE(q.modelo()->columnCount(), 0);
    }

    void errores_data()
    {
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sesion"); // "" = the active session S2
        QTest::addColumn<QStringList>("contiene");
        const QString sql = QStringLiteral("select * from Prospectos");
        QTest::newRow("carpeta inexistente") << "/no/existe/centro" << sql << ""
                                             << QStringList{"No existe la carpeta", "/no/existe/centro"};
        QTest::newRow("sin nuva.db") << "@vacia" << sql << "" << QStringList{"nuva.db", "@vacia"};
        QTest::newRow("clave incorrecta") << "@otra" << "select * from Cursos" << ""
                                          << QStringList{"contraseña", "@otra"};
        QTest::newRow("tabla inexistente") << "@campus" << "select * from Alumnos" << ""
                                           << QStringList{"No existe la tabla Alumnos", "@campus"};
        QTest::newRow("columna inexistente") << "@campus" << "select Telefono from Prospectos" << ""
                                             << QStringList{"Telefono", "@campus"};
        QTest::newRow("sintaxis") << "@campus" << "selec * from Prospectos" << ""
                                  << QStringList{"@campus", "syntax error"};
        QTest::newRow("escritura") << "@campus" << "delete from Prospectos" << ""
                                   << QStringList{"solo se permite leerla", "@campus"};
        QTest::newRow("dos sentencias") << "@campus" << "select 1; delete from Prospectos" << ""
                                        << QStringList{"una sola sentencia"};
        QTest::newRow("sin texto") << "@campus" << "  " << "" << QStringList{"no tiene texto"};
        QTest::newRow("parametros de mas") << "@campus" << "select * from Prospectos where CGrupo = ?" << ""
                                           << QStringList{"espera 1 parámetros y recibió 0"};
        QTest::newRow("sesion inactiva") << "@campus" << sql << "S3" << QStringList{"S3", "no está activa"};
        QTest::newRow("sesion inexistente") << "@campus" << sql << "S9" << QStringList{"No existe la sesión", "S9"};
    }

    // The missing-column message puts the column and the folder where they belong.
    void columnaFaltanteTextoCompleto()
    {
        Sesion s(QStringLiteral("S2"));
        s.AddPassword(kClave);
        s.Open();
        Query q;
        q.DatabaseName = campus_;
        q.SQL = QStringList{QStringLiteral("select Telefono from Prospectos")};
        QCOMPARE(abrirError(q), QStringLiteral("No existe la columna Telefono en la base de datos de la carpeta \"%1\".")
                                    .arg(campus_));
    }

    void errores()
    {
        QFETCH(QString, carpeta);
        QFETCH(QString, sql);
        QFETCH(QString, sesion);
        QFETCH(QStringList, contiene);
        const auto ruta = [&](QString t) {
            return t.replace(QStringLiteral("@campus"), campus_)
                .replace(QStringLiteral("@vacia"), tmp_.path())
                .replace(QStringLiteral("@otra"), otraClave_);
        };
        Sesion s2(QStringLiteral("S2"));
        s2.AddPassword(kClave);
        s2.Open();
        Sesion s3(QStringLiteral("S3"));
        s3.AddPassword(kClave);

        Query q;
        // Opened first, so the failure must also close what was open.
        q.DatabaseName = campus_;
        q.SQL = QStringList{QStringLiteral("select * from Prospectos")};
        q.Open();
        QVERIFY(q.Active());

        q.SessionName = sesion.isEmpty() ? QStringLiteral("S2") : sesion;
        q.DatabaseName = ruta(carpeta);
        q.SQL = QStringList{sql};
        const QString mensaje = abrirError(q);
        QVERIFY2(!mensaje.isEmpty(), "Open should have failed");
        for (const QString& parte : contiene)
            QVERIFY2(mensaje.contains(ruta(parte)), qPrintable(mensaje));
        QVERIFY2(!mensaje.contains(kClave) && !mensaje.contains(kOtraClave), qPrintable(mensaje));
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
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("fechas"); // display text per row of the first column
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("falla");      // AsDateTime of the last row fails with this, or ""
        const int fecha = int(TipoCampo::Fecha);
        QTest::newRow("inicio de grupo") << "select Finicio from GruposEnFormacion where Clave in (101, 104) order by Clave"
                                         << QStringList{"15/01/2027", "2027-02-30"} << fecha
                                         << "No se puede leer como fecha el valor '2027-02-30' de la columna Finicio "
                                            "de la tabla GruposEnFormacion.";
        QTest::newRow("fin de grupo, con alias y otra caja")
            << "select g.ffin as Termino from gruposenformacion g where clave = 101" << QStringList{"30/03/2027"}
            << fecha << "";
        QTest::newRow("por un join") << "select g.Finicio, p.Nombre from Prospectos p left join GruposEnFormacion g "
                                        "on p.CGrupo = g.Clave where p.RegistroProspecto = 4713"
                                     << QStringList{"01/02/2027"} << fecha << "";
        QTest::newRow("autorizacion") << "select FFin from Autorizaciones" << QStringList{"15/02/2027"} << fecha
                                      << "No se puede leer como fecha el valor '15/02/2027' de la columna FFin de la "
                                         "tabla Autorizaciones.";
        QTest::newRow("expresion") << "select Finicio || '' as Texto from GruposEnFormacion where Clave = 101"
                                   << QStringList{"2027-01-15"} << int(TipoCampo::Texto) << "";
        QTest::newRow("nulo") << "select FFin from GruposEnFormacion where Clave = 102" << QStringList{""} << fecha
                              << "";
    }
    void columnasDeFecha()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, fechas);
        QFETCH(int, tipo);
        QFETCH(QString, falla);
        Sesion s(QStringLiteral("S2"));
        s.AddPassword(kClave);
        s.Open();
        Query q;
        q.DatabaseName = campus_;
        q.SQL = QStringList{sql};
        q.Open();
        QCOMPARE(q.RecordCount(), fechas.size());
        QCOMPARE(int(q.campo(0).tipo), tipo);
        QStringList vistas;
        for (q.First(); !q.Eof(); q.Next())
            vistas << q.campoEn(0).AsString();
        QCOMPARE(vistas, fechas);
        q.Last();
        if (falla.isEmpty()) {
            q.campoEn(0).AsDateTime();
        } else {
            try {
                q.campoEn(0).AsDateTime();
                QFAIL("se esperaba ConversionError");
            } catch (const ConversionError& e) {
                QCOMPARE(e.mensaje(), falla);
            }
        }
    }

    // A NUL inside a stored text is part of the value: nothing after it is lost.
    // Texts are decoded straight into the text they are appended to, exactly as QString::fromUtf8
    // reads them.
    void utf8ComoFromUtf8_data()
    {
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
        QString s = QStringLiteral("previo|");
        nuva::agregarUtf8(s, bytes);
        QCOMPARE(s, QStringLiteral("previo|") + QString::fromUtf8(bytes));
        s.resize(0); // reused room, as a long copy reuses it
        nuva::agregarUtf8(s, bytes);
        QCOMPARE(s, QString::fromUtf8(bytes));
    }

    void nulDentroDeUnTexto()
    {
        Sesion s(QStringLiteral("S2"));
        s.AddPassword(kClave);
        s.Open();
        Query q;
        q.DatabaseName = campus_;
        q.SQL = QStringList{QStringLiteral("select 'José' || char(0) || 'Ana' as Nombre")};
        q.Open();
        QCOMPARE(q.FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("José") + QChar(0) + QStringLiteral("Ana"));
    }

    // Every registered password is tried; the one that opens the file wins.
    void variasClaves()
    {
        Sesion s(QStringLiteral("S2"));
        s.AddPassword(kOtraClave);
        s.AddPassword(kClave);
        s.Open();
        Query q;
        q.DatabaseName = campus_;
        q.SQL = QStringList{QStringLiteral("select * from Prospectos")};
        q.Open();
        QCOMPARE(q.RecordCount(), 3);
        q.DatabaseName = otraClave_;
        q.SQL = QStringList{QStringLiteral("select * from Cursos")};
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
    }

    // A folder with or without its trailing separator names the same database.
    void separador()
    {
        Sesion s(QStringLiteral("S2"));
        s.AddPassword(kClave);
        s.Open();
        Query q;
        q.SQL = QStringList{QStringLiteral("select * from Prospectos")};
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
        const QString control = tmp_.filePath(QStringLiteral("CONTROL"));
        QTemporaryDir copia;
        QVERIFY(QFile::copy(QDir(campus_).filePath(QStringLiteral("nuva.db")), copia.filePath(QStringLiteral("nuva.db"))));
        {
            Sesion s(QStringLiteral("S2"));
            QCOMPARE(Sesion::buscar(QStringLiteral("S2")), &s);
            QCOMPARE(Sesion::buscar(QStringLiteral("s2")), &s);
            s.NetFileDir = control;
            s.PrivateDir = control;
            s.AddPassword(kClave);
            s.Open();
            QVERIFY(s.Active());
            QVERIFY(!QFileInfo::exists(control));

            Query q;
            q.DatabaseName = copia.path();
            q.SQL = QStringList{QStringLiteral("select * from Prospectos")};
            q.Open();
            QCOMPARE(q.RecordCount(), 3);
            QVERIFY(!QFileInfo::exists(control));

            s.Close();
            QVERIFY_THROWS_EXCEPTION(NuvaError, q.Open());
            QVERIFY(QFile::remove(copia.filePath(QStringLiteral("nuva.db"))));
            s.Open();
            QVERIFY_THROWS_EXCEPTION(NuvaError, q.Open());
        }
        QCOMPARE(Sesion::buscar(QStringLiteral("S2")), nullptr);
    }

    // Opening on another thread while this one keeps a window painted: the same connection, or
    // the same error, as opening here, and the heartbeat runs on this thread only.
    void conexionConLatido()
    {
        Sesion s(QStringLiteral("S2"));
        s.AddPassword(QStringLiteral("equivocada"));
        s.AddPassword(kClave);
        s.Open();
        const Qt::HANDLE propio = QThread::currentThreadId();
        bool otroHilo = false;
        auto latido = [&] { otroHilo = otroHilo || QThread::currentThreadId() != propio; };
        sqlite3* db = s.conexion(campus_, latido);
        QVERIFY(db);
        QVERIFY(!otroHilo);
        QCOMPARE(s.conexion(campus_), db); // kept: the second asks nothing of the engine
        Query q;
        q.DatabaseName = campus_;
        q.SQL = QStringList{QStringLiteral("select Nombre from Prospectos where RegistroProspecto = 4711")};
        q.Open();
        QCOMPARE(q.valor(0, 0).toString(), QStringLiteral("José"));

        QString aqui;
        QString aparte;
        {
            Sesion mala(QStringLiteral("S3"));
            mala.AddPassword(QStringLiteral("equivocada"));
            mala.Open();
            try {
                mala.conexion(otraClave_);
            } catch (const NuvaError& e) {
                aqui = e.mensaje();
            }
        }
        {
            Sesion mala(QStringLiteral("S3"));
            mala.AddPassword(QStringLiteral("equivocada"));
            mala.Open();
            try {
                mala.conexion(otraClave_, latido);
            } catch (const NuvaError& e) {
                aparte = e.mensaje();
            }
        }
        QVERIFY(!aqui.isEmpty());
        QCOMPARE(aparte, aqui);
    }

    // Reading never writes: the file keeps its bytes and no journal appears beside it.
    void archivoIntacto()
    {
        const QString archivo = QDir(campus_).filePath(QStringLiteral("nuva.db"));
        const QByteArray antes = huella(archivo);
        const QDateTime modificado = QFileInfo(archivo).lastModified();
        {
            Sesion s(QStringLiteral("S2"));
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
                abrirError(q);
            }
        }
        QCOMPARE(huella(archivo), antes);
        QCOMPARE(QFileInfo(archivo).lastModified(), modificado);
        QCOMPARE(QDir(campus_).entryList(QDir::Files), QStringList{QStringLiteral("nuva.db")});
    }

    // A result larger than the blocks it is kept in: every value comes back as the engine gave
    // it, across the blocks' edges; an empty text is not a missing one.
    void resultadoGrandeEnBloques()
    {
        Sesion s(QStringLiteral("S2"));
        s.AddPassword(kClave);
        s.Open();
        Query q;
        q.DatabaseName = campus_;
        const int n = 70000;
        q.SQL = QStringList{QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)").arg(n),
                            QStringLiteral("select i as Registro, 'Núñez ' || i || ' ' || substr(hex(randomblob(40)), 1, 70) as Texto,"),
                            QStringLiteral("case when i % 3 = 0 then '' when i % 3 = 1 then null else 'ñ' end as Vacio,"),
                            QStringLiteral("i * 0.25 as Costo, case when i % 2 = 0 then x'00ff' else x'' end as Bytes,"),
                            QStringLiteral("case when i % 5 = 0 then i else 'x' || i end as Mezcla from n")};
        q.Open();
        QCOMPARE(q.RecordCount(), n);
        for (const int f : {0, 10921, 10922, 10923, 40000, 65535, 65536, n - 1}) {
            const int i = f + 1;
            QCOMPARE(q.valor(f, 0), QVariant(qint64(i)));
            const QString texto = q.valor(f, 1).toString();
            QVERIFY2(texto.startsWith(QStringLiteral("Núñez %1 ").arg(i)) && texto.size() == QStringLiteral("Núñez %1 ").arg(i).size() + 70,
                     qPrintable(texto));
            const QVariant vacio = q.valor(f, 2);
            if (i % 3 == 1) {
                QVERIFY(!vacio.isValid());
            } else {
                QCOMPARE(vacio.typeId(), QMetaType::QString);
                QCOMPARE(vacio.toString().isNull(), false);
                QCOMPARE(vacio.toString(), i % 3 == 0 ? QString() : QStringLiteral("ñ"));
            }
            QCOMPARE(q.valor(f, 3), QVariant(i * 0.25));
            QCOMPARE(q.valor(f, 4).typeId(), QMetaType::QByteArray);
            QCOMPARE(q.valor(f, 4).toByteArray(), i % 2 == 0 ? QByteArray("\x00\xff", 2) : QByteArray());
            QCOMPARE(q.valor(f, 5), i % 5 == 0 ? QVariant(qint64(i)) : QVariant(QStringLiteral("x%1").arg(i)));
        }
        // The first value that is not null tells the kind of an expression's column.
        QCOMPARE(q.campo(2).tipo, TipoCampo::Texto);
        QCOMPARE(q.campo(5).tipo, TipoCampo::Texto);
        QVERIFY(!q.valor(n, 0).isValid());
        QVERIFY(!q.valor(0, 6).isValid());
    }

    // A million rows load in memory in a few seconds.
    void millonDeFilas()
    {
        Sesion s(QStringLiteral("S2"));
        s.AddPassword(kClave);
        s.Open();
        Query q;
        q.DatabaseName = campus_;
        q.SQL = QStringList{QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000000)"),
                            QStringLiteral("select i as Registro, i * 0.5 as Costo from n")};
        QElapsedTimer reloj;
        reloj.start();
        q.Open();
        qDebug() << "un millón de filas en" << reloj.elapsed() << "ms";
        QCOMPARE(q.RecordCount(), 1000000);
        q.Last();
        QCOMPARE(q.FieldByName(QStringLiteral("registro")).AsInteger(), 1000000);
        QCOMPARE(q.FieldByName(QStringLiteral("costo")).AsFloat(), 500000.0);
        q.Close();
    }
};

QTEST_GUILESS_MAIN(TstBaseDatos)
#include "tst_basedatos.moc"
