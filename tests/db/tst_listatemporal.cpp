/*
 * Tests ListaTemporal against an encrypted campus database built once in initTestCase, holding
 * 3000 prospects numbered 7, 14, … 21000. Each test gets a fresh session S2 from init, unlocked
 * with the same password the database was built with, and cleanup destroys it, so temporary tables
 * never carry over between tests. Queries go through consulta, which points a new Query at the
 * campus folder. The tests check that a list's table can be read in IN subqueries, refuses writes,
 * vanishes with the list, and leaves the database file and folder untouched.
 */
#include "ListaTemporal.h"
#include "NuvaError.h"
#include "Query.h"
#include "Sesion.h"

#include "BaseCifrada.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuva;

namespace {

// SHA-256 of the file's whole contents, or an empty array when the file cannot be opened.
QByteArray huella(const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Returns the NuvaError message, or an empty string when Open succeeds, so a contains() check on
// the result fails if no error was raised.
QString abrirError(Query& q)
{
    try {
        q.Open();
    } catch (const NuvaError& e) {
        return e.mensaje();
    }
    return {};
}

} // namespace

class TstListaTemporal : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    QString campus_;
    std::unique_ptr<Sesion> sesion_;

    // Each call builds a separate Query whose DatabaseName is the campus folder holding nuva.db,
    // so several queries can stay open at once, as listaLarga needs.
    std::unique_ptr<Query> consulta(const QString& sql)
    {
        auto q = std::make_unique<Query>();
        q->DatabaseName = campus_;
        q->SQL = {sql};
        return q;
    }

private slots:
    void initTestCase()
    {
        campus_ = tmp_.filePath(QStringLiteral("centro"));
        QStringList s{QStringLiteral("CREATE TABLE Prospectos (RegistroProspecto INTEGER, Nombre TEXT)")};
        QStringList filas;
        // Registration numbers are i*7, giving 7 through 21000; the counts in listaLarga rely on
        // this.
        for (int i = 1; i <= 3000; ++i)
            filas << QStringLiteral("(%1,'P%1')").arg(i * 7);
        // All 3000 rows go in one multi-row INSERT.
        s << QStringLiteral("INSERT INTO Prospectos VALUES ") + filas.join(QLatin1Char(','));
        // The password here must match the one init adds to the session.
        crearBaseCifrada(campus_ + QStringLiteral("/nuva.db"), QStringLiteral("nuvadb1"), s);
    }

    void init()
    {
        // A new session per test, destroyed in cleanup, so no temporary table survives into the
        // next test.
        sesion_ = std::make_unique<Sesion>(QStringLiteral("S2"));
        sesion_->AddPassword(QStringLiteral("nuvadb1"));
        sesion_->setActive(true);
    }

    void cleanup() { sesion_.reset(); }

    // More numbers than a statement may bind, with repeats and numbers no row has: the query
    // sees each number once, and the database file stays exactly as it was.
    void listaLarga()
    {
        const QString archivo = campus_ + QStringLiteral("/nuva.db");
        const QByteArray antes = huella(archivo);
        // Hidden files are listed too, so a journal or other side file left next to the database
        // would change the listing.
        const QStringList contenido = QDir(campus_).entryList(QDir::Files | QDir::Hidden);
        QVector<qint64> numeros;
        for (int i = 0; i < 5000; ++i)
            numeros << qint64(i) * 3;
        // The extra 21s repeat a value already in the list (21 is 3*7), and -5 matches no
        // prospect.
        numeros << 21 << 21 << -5;
        {
            // The lowercase session name still has to find session S2.
            ListaTemporal lista(QStringLiteral("s2"), campus_, numeros);
            // The table lives in the temp schema, not in the main database file that huella
            // checks.
            QVERIFY(lista.tabla().startsWith(QStringLiteral("temp.")));
            auto q = consulta(QStringLiteral("Select count(*) From Prospectos Where RegistroProspecto in (select n from ")
                              + lista.tabla() + QStringLiteral(")"));
            q->Open();
            // Multiples of 21 up to 14,997 among 7 .. 21,000.
            QCOMPARE(q->valor(0, 0).toLongLong(), 714);
            auto n = consulta(QStringLiteral("Select count(*) From ") + lista.tabla());
            n->Open();
            // 5000 multiples of 3 plus -5; the repeated 21s add nothing, so the table holds each
            // number once.
            QCOMPARE(n->valor(0, 0).toLongLong(), 5001);
            // The query layer still refuses to write, even to the temporary table.
            auto escribe = consulta(QStringLiteral("Insert into ") + lista.tabla() + QStringLiteral(" values (1)"));
            QVERIFY(abrirError(*escribe).contains(QStringLiteral("solo se permite leerla")));
            // Two lists at once stay apart.
            ListaTemporal otra(QStringLiteral("S2"), campus_, {7, 14});
            auto q2 = consulta(QStringLiteral("Select count(*) From ") + otra.tabla());
            q2->Open();
            QCOMPARE(q2->valor(0, 0).toLongLong(), 2);
        }
        // Both lists are destroyed by now, so the file bytes and the folder listing must match the
        // snapshot taken before.
        QCOMPARE(huella(archivo), antes);
        QCOMPARE(QDir(campus_).entryList(QDir::Files | QDir::Hidden), contenido);
    }

    void desapareceAlTerminar()
    {
        QString tabla;
        {
            ListaTemporal lista(QStringLiteral("S2"), campus_, {7});
            // Only the name is kept; the list is destroyed at the end of the block.
            tabla = lista.tabla();
        }
        // Same session as the list used, so a leftover table would still be found.
        auto q = consulta(QStringLiteral("Select n From ") + tabla);
        QVERIFY(abrirError(*q).contains(QStringLiteral("No existe la tabla")));
    }

    void listaVacia()
    {
        // An empty list still yields a table, so the IN subquery is valid and matches nothing.
        ListaTemporal lista(QStringLiteral("S2"), campus_, {});
        auto q = consulta(QStringLiteral("Select count(*) From Prospectos Where RegistroProspecto in (select n from ")
                          + lista.tabla() + QStringLiteral(")"));
        q->Open();
        QCOMPARE(q->valor(0, 0).toLongLong(), 0);
    }

    void sesionCerradaAntes()
    {
        auto lista = std::make_unique<ListaTemporal>(QStringLiteral("S2"), campus_, QVector<qint64>{7});
        sesion_->setActive(false);
        lista.reset(); // nothing left to drop, and nothing opened again
        sesion_->setActive(true);
        // After reactivating, a new list must work; then the session is destroyed before the list,
        // and the list's destructor must cope with that order.
        auto lista2 = std::make_unique<ListaTemporal>(QStringLiteral("S2"), campus_, QVector<qint64>{7});
        sesion_.reset();
        lista2.reset();
    }

    void errores()
    {
        try {
            // No session named S9 exists, so the constructor must throw.
            ListaTemporal lista(QStringLiteral("S9"), campus_, {1});
            QFAIL("sin sesión");
        } catch (const NuvaError& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("No existe la sesión de base de datos \"S9\"."));
        }
        try {
            // This folder was never created.
            ListaTemporal lista(QStringLiteral("S2"), tmp_.filePath(QStringLiteral("nada")), {1});
            QFAIL("sin carpeta");
        } catch (const NuvaError& e) {
            QVERIFY(e.mensaje().startsWith(QStringLiteral("No existe la carpeta")));
        }
    }
};

QTEST_GUILESS_MAIN(TstListaTemporal)
#include "tst_listatemporal.moc"
