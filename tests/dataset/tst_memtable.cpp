/*
 * Exercises MemTable, the in-memory data set, through its public calls: conversions on write, the
 * Browse/Edit/Insert state machine and its signals, deletion and current-row moves, Locate checked
 * against plain scans, both storage forms of text columns, and the bulk writers Agregador,
 * Escritor and EscritorColumnas. Most tests build a table with CreateDataSet, fill it with
 * Append/Post, AppendRecord or agregarFilas, then read it back with valor, textoCampo and Locate.
 * Failures that raise NuvaError are caught by errorDe and compared by message text, so the
 * messages are part of what is checked. The randomized tests keep a plain list beside the table
 * and compare the two after each step.
 */
#include "ConversionCampo.h"
#include "FechaTecleada.h"
#include "MemTable.h"
#include "NuvaError.h"
#include "Reloj.h"
#include "TablaDataSet.h"
#include "TextoAlineado.h"
#include "TrabajoAparte.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using nuva::DefCampo;
using nuva::MemTable;
using nuva::TipoCampo;

// Registers TipoCampo with the meta-type system so it can be a QTest data column, as
// conversiones_data uses it.
Q_DECLARE_METATYPE(nuva::TipoCampo)

namespace {

// Runs f and returns the text of the NuvaError it raises ("" when none).
template <typename F>
QString errorDe(F&& f)
{
    // An exception that is not a NuvaError is not caught here, so it reaches the test framework
    // and fails the test.
    try {
        f();
    } catch (const nuva::NuvaError& e) {
        return e.mensaje();
    }
    // A test that expects success compares the result with QString(), since any message, even a
    // short one, differs from it.
    return {};
}

// Gives the display text of column 0 for every row in order, so a whole row order can be compared
// in one QCOMPARE.
QStringList nombres(const MemTable& t)
{
    QStringList r;
    for (int f = 0; f < t.RecordCount(); ++f)
        r << t.textoCampo(f, 0);
    return r;
}

// A table with one text field and one integer field, rows "a".."c" appended and posted.
struct Fixture {
    // Nombre is cut to 10 characters, which later tests rely on: "sin publicar" reads back as "sin
    // public" and "nuevo texto largo" as "nuevo text".
    MemTable t{{{"Nombre", TipoCampo::Texto, 10}, {"N", TipoCampo::Entero, 0}}};
    Fixture()
    {
        t.CreateDataSet();
        // After the loop the last appended row (row 2) is current, the state is Browse, and N is
        // null on every row.
        for (const char* n : {"a", "b", "c"}) {
            t.Append();
            t.FieldByName("Nombre").setAsString(QString::fromLatin1(n));
            t.Post();
        }
    }
};

} // namespace

class TstMemTable : public QObject {
    Q_OBJECT
private slots:
    // The expected texts below depend on this locale: dates such as 15/01/2027 and the point in
    // 850.75.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("es_MX"))); }

    void conversiones_data()
    {
        // Each row gives the field type, the field size (0 for no limit), the value written, the
        // value expected in storage, and the expected error message, empty when the write must
        // succeed.
        QTest::addColumn<TipoCampo>("tipo");
        QTest::addColumn<int>("tamano");
        QTest::addColumn<QVariant>("escrito");
        QTest::addColumn<QVariant>("guardado");
        QTest::addColumn<QString>("error");

        const QVariant nulo;
        // Size 8 keeps the first eight characters: "05/04/2017" becomes "05/04/20".
        QTest::newRow("texto cortado") << TipoCampo::Texto << 8 << QVariant("05/04/2017") << QVariant("05/04/20") << "";
        QTest::newRow("hora cortada") << TipoCampo::Texto << 5 << QVariant("10:15:30") << QVariant("10:15") << "";
        QTest::newRow("texto sin límite") << TipoCampo::Texto << 0 << QVariant("Núñez") << QVariant("Núñez") << "";
        // An empty text is stored as null, not as an empty string.
        QTest::newRow("texto vacío") << TipoCampo::Texto << 5 << QVariant("") << nulo << "";
        // "a" followed by the pair is three UTF-16 units; keeping two would split the pair, so the
        // whole pair goes and only "a" stays.
        QTest::newRow("sin partir un carácter") << TipoCampo::Texto << 2 << QVariant(QStringLiteral("a\U0001F600b"))
                                                << QVariant("a") << "";
        // A double written to a text field takes its display text with a decimal point.
        QTest::newRow("número a texto") << TipoCampo::Texto << 10 << QVariant(850.75) << QVariant("850.75") << "";
        // Leading zeros are accepted and the stored value is a qint64.
        QTest::newRow("entero con ceros") << TipoCampo::Entero << 0 << QVariant("000012345") << QVariant(qint64(12345))
                                          << "";
        QTest::newRow("entero vacío") << TipoCampo::Entero << 0 << QVariant("") << nulo << "";
        QTest::newRow("entero inválido") << TipoCampo::Entero << 0 << QVariant("12a") << nulo
                                         << "'12a' is not a valid integer value for field 'F'";
        // Blanks are not treated like an empty text: they raise an error instead of storing null.
        QTest::newRow("entero de blancos") << TipoCampo::Entero << 0 << QVariant("  ") << nulo
                                           << "'  ' is not a valid integer value for field 'F'";
        // The stored type is qint64, yet the value must fit 32 signed bits; 3000000000 is above
        // 2147483647.
        QTest::newRow("entero fuera de 32 bits") << TipoCampo::Entero << 0 << QVariant("3000000000") << nulo
                                                 << "'3000000000' is not a valid integer value for field 'F'";
        // A fractional value is rounded, not truncated: 7.6 gives 8.
        QTest::newRow("entero desde flotante") << TipoCampo::Entero << 0 << QVariant(7.6) << QVariant(qint64(8)) << "";
        QTest::newRow("flotante") << TipoCampo::Flotante << 0 << QVariant("850.75") << QVariant(850.75) << "";
        QTest::newRow("flotante vacío") << TipoCampo::Flotante << 0 << QVariant("") << nulo << "";
        QTest::newRow("flotante inválido") << TipoCampo::Flotante << 0 << QVariant("abc") << nulo
                                           << "'abc' is not a valid floating point value";
        // A comma as decimal separator is refused.
        QTest::newRow("flotante con coma") << TipoCampo::Flotante << 0 << QVariant("1,5") << nulo
                                           << "'1,5' is not a valid floating point value";
        // Only the date part of a date-time is kept.
        QTest::newRow("fecha sin hora") << TipoCampo::Fecha << 0
                                        << QVariant(QDateTime(QDate(2017, 4, 5), QTime(10, 30)))
                                        << QVariant(QDate(2017, 4, 5)) << "";
        QTest::newRow("fecha ISO") << TipoCampo::Fecha << 0 << QVariant("2017-04-05") << QVariant(QDate(2017, 4, 5))
                                   << "";
        QTest::newRow("fecha local") << TipoCampo::Fecha << 0 << QVariant("05/04/2017") << QVariant(QDate(2017, 4, 5))
                                     << "";
        // The two-digit year is placed by the century rule that siglosSegunElReloj checks against
        // a fixed clock.
        QTest::newRow("fecha local corta") << TipoCampo::Fecha << 0 << QVariant("05/04/17")
                                           << QVariant(QDate(2017, 4, 5)) << "";
        // A number is taken as a day count: 1.0 gives 31 December 1899.
        QTest::newRow("fecha de día OLE") << TipoCampo::Fecha << 0 << QVariant(1.0) << QVariant(QDate(1899, 12, 31))
                                          << "";
        QTest::newRow("fecha inválida") << TipoCampo::Fecha << 0 << QVariant("hola") << nulo
                                        << "'hola' is not a valid date";
        QTest::newRow("fecha y hora") << TipoCampo::FechaHora << 0
                                      << QVariant(QDateTime(QDate(2017, 4, 5), QTime(10, 30)))
                                      << QVariant(QDateTime(QDate(2017, 4, 5), QTime(10, 30))) << "";
    }

    void conversiones()
    {
        QFETCH(TipoCampo, tipo);
        QFETCH(int, tamano);
        QFETCH(QVariant, escrito);
        QFETCH(QVariant, guardado);
        QFETCH(QString, error);

        MemTable t({{QStringLiteral("F"), tipo, tamano}});
        t.CreateDataSet();
        t.Append();
        // The field is defined as "F" and looked up as "f", so FieldByName matches names without
        // regard to case.
        const QString obtenido = errorDe([&] { t.FieldByName(QStringLiteral("f")).setValue(escrito); });
        QCOMPARE(obtenido, error);
        // A second write by index must throw ConversionError; since the first write failed too,
        // the row still holds null, which the checks below confirm.
        if (!error.isEmpty()) {
            // The failed write changed nothing, and the error is a conversion error.
            QVERIFY_THROWS_EXCEPTION(nuva::ConversionError, t.campoEn(0).setValue(escrito));
        }
        // Null-ness is compared first, because a null variant has no type to compare.
        QCOMPARE(t.valor(0, 0).isNull(), guardado.isNull());
        if (!guardado.isNull()) {
            // The type is compared as well, so storing an int where a qint64 is expected fails
            // even though the values compare equal.
            QCOMPARE(t.valor(0, 0).typeId(), guardado.typeId());
            QCOMPARE(t.valor(0, 0), guardado);
        }
    }

    // Dates show in the locale's short format with a four-digit year, and exports learn which
    // columns hold them; a NUL inside a text stays in the text, aligned output included.
    void fechasYTextosEnLaVista()
    {
        // One field of each display kind: text, date, date-time and float.
        MemTable t({{QStringLiteral("Nombre"), TipoCampo::Texto, 0},
                    {QStringLiteral("Inicio"), TipoCampo::Fecha, 0},
                    {QStringLiteral("Alta"), TipoCampo::FechaHora, 0},
                    {QStringLiteral("Costo"), TipoCampo::Flotante, 0}});
        t.CreateDataSet();
        t.Append();
        // A NUL character in the middle of a text is written through setAsString.
        t.FieldByName(QStringLiteral("Nombre")).setAsString(QStringLiteral("Jo") + QChar(0) + QStringLiteral("sé"));
        t.FieldByName(QStringLiteral("Inicio")).setValue(QDate(2027, 1, 15));
        t.FieldByName(QStringLiteral("Alta")).setValue(QDateTime(QDate(2027, 1, 5), QTime(9, 30)));
        t.FieldByName(QStringLiteral("Costo")).setAsFloat(850.75);
        t.Post();
        // A Fecha shows as dd/MM/yyyy; a FechaHora adds hours and minutes after a space.
        QCOMPARE(t.textoCampo(0, 1), QStringLiteral("15/01/2027"));
        QCOMPARE(t.textoCampo(0, 2), QStringLiteral("05/01/2027 09:30"));

        // TablaDataSet wraps the table for exports; columnas reports per-column flags: both date
        // types are fecha, only the float is numerica, and the text is neither.
        const nuva::TablaDataSet tabla(t);
        const auto columnas = tabla.columnas();
        QCOMPARE(columnas.size(), 4);
        QVERIFY(!columnas[0].fecha && !columnas[0].numerica);
        QVERIFY(columnas[1].fecha && !columnas[1].numerica);
        QVERIFY(columnas[2].fecha && !columnas[2].numerica);
        QVERIFY(!columnas[3].fecha && columnas[3].numerica);
        // For a date column tabla.valor gives the QDate itself, not its text.
        QCOMPARE(tabla.valor(0, 1), QVariant(QDate(2027, 1, 15)));

        const QString nombre = QStringLiteral("Jo") + QChar(0) + QStringLiteral("sé");
        QCOMPARE(tabla.texto(0, 0), nombre);
        // The line at index 1 holds the data row; the NUL stays inside the name and the float
        // prints as 850.75.
        const QStringList lineas = nuva::textoAlineado(tabla).split(QLatin1Char('\n'));
        QCOMPARE(lineas.value(1), nombre + QStringLiteral("   15/01/2027  05/01/2027 09:30  850.75  "));
    }

    void escriturasFueraDeEdicion()
    {
        Fixture fx;
        // A field write while the table is in Browse state is refused with this message.
        QCOMPARE(errorDe([&] { fx.t.FieldByName("Nombre").setAsString("z"); }),
                 QStringLiteral("Dataset not in edit or insert mode"));
        // After Close, Append is refused and RecordCount reads 0.
        fx.t.Close();
        QCOMPARE(errorDe([&] { fx.t.Append(); }), QStringLiteral("Cannot perform this operation on a closed dataset"));
        QCOMPARE(fx.t.RecordCount(), 0);
    }

    void insertarAntesDeLaActual()
    {
        Fixture fx;
        MemTable& t = fx.t;
        // Append made the last row, "c", current.
        QCOMPARE(t.RecNo(), 2); // the appended row is current
        t.setRecNo(1);
        // Counts filaActualCambiada from here on, so the rows moved by the Fixture are not
        // counted.
        QSignalSpy cambios(&t, &nuva::DataSet::filaActualCambiada);
        // The new row takes the current position and pushes the old row 1 down; RecNo stays 1, yet
        // the signal fires because another row now has that number.
        t.Insert();
        QCOMPARE(t.State(), MemTable::Estado::Insert);
        QCOMPARE(t.RecNo(), 1);
        QCOMPARE(cambios.size(), 1); // same number, another row: announced
        // A freshly inserted row starts with every field null.
        QVERIFY(t.FieldByName("Nombre").IsNull());
        t.FieldByName("Nombre").setAsString("x");
        t.Post();
        QCOMPARE(t.State(), MemTable::Estado::Browse);
        QCOMPARE(nombres(t), QStringList({"a", "x", "b", "c"}));

        // Cancelling an inserted row drops it and comes back to the row that was current.
        t.setRecNo(2);
        // Row 2 is "b"; cancelling the insert removes the new row and makes "b" current again at
        // row 2.
        t.Insert();
        t.FieldByName("Nombre").setAsString("y");
        t.Cancel();
        QCOMPARE(nombres(t), QStringList({"a", "x", "b", "c"}));
        QCOMPARE(t.RecNo(), 2);
        // Cancelling an appended row leaves the last row (3) current, not the row that was current
        // before (2), unlike cancelling an insert.
        t.Append();
        t.Cancel();
        QCOMPARE(t.RecordCount(), 4);
        QCOMPARE(t.RecNo(), 3);
        // Delete while inserting drops the new row only.
        t.Insert();
        // Delete during Insert removes only the pending row; the four stored rows remain.
        t.Delete();
        QCOMPARE(nombres(t), QStringList({"a", "x", "b", "c"}));
    }

    void editarYCancelar()
    {
        Fixture fx;
        MemTable& t = fx.t;
        t.setRecNo(1);
        t.Edit();
        QCOMPARE(t.State(), MemTable::Estado::Edit);
        t.FieldByName("Nombre").setAsString("cambiado");
        t.FieldByName("N").setAsInteger(5);
        // While editing, AsString reads the pending value, not the stored one.
        QCOMPARE(t.FieldByName("Nombre").AsString(), QStringLiteral("cambiado"));
        QSignalSpy cambios(&t, &nuva::DataSet::filaActualCambiada);
        // Cancel restores every field of the row, so N goes back to null as well as Nombre.
        t.Cancel();
        QCOMPARE(cambios.size(), 1); // editors bound to the row read it again
        QCOMPARE(nombres(t), QStringList({"a", "b", "c"}));
        QVERIFY(t.FieldByName("N").IsNull());

        t.Edit();
        t.FieldByName("Nombre").setAsString("b2");
        t.Post();
        // Post already stored "b2", so this Cancel has nothing to undo.
        t.Cancel(); // nothing pending: nothing to undo
        QCOMPARE(nombres(t), QStringList({"a", "b2", "c"}));

        // Leaving the edited row, or appending, stores the change first.
        t.Edit();
        t.FieldByName("Nombre").setAsString("b3");
        // Moving to the next row stores the pending edit and leaves the table in Browse.
        t.Next();
        QCOMPARE(t.State(), MemTable::Estado::Browse);
        t.Edit();
        t.FieldByName("Nombre").setAsString("c2");
        // Append stores "c2" first; the following Cancel drops only the new empty row.
        t.Append();
        t.Cancel();
        QCOMPARE(nombres(t), QStringList({"a", "b3", "c2"}));
    }

    void editarTablaVaciaInserta()
    {
        MemTable t({{"A", TipoCampo::Texto, 5}});
        t.CreateDataSet();
        // Edit on an empty table switches to Insert and adds a row, so RecordCount reads 1 before
        // anything is posted.
        t.Edit();
        QCOMPARE(t.State(), MemTable::Estado::Insert);
        QCOMPARE(t.RecordCount(), 1);
        t.Cancel();
        QCOMPARE(t.RecordCount(), 0);
        // Once the only row is cancelled, RecNo is -1: there is no current row.
        QCOMPARE(t.RecNo(), -1);
    }

    void borrar()
    {
        Fixture fx;
        MemTable& t = fx.t;
        t.setRecNo(1);
        QSignalSpy cambios(&t, &nuva::DataSet::filaActualCambiada);
        // Deleting row 1 moves the following row, "c", into its number, and the current row
        // changes once.
        t.Delete();
        QCOMPARE(nombres(t), QStringList({"a", "c"}));
        QCOMPARE(t.RecNo(), 1); // the next row
        QCOMPARE(t.FieldByName("Nombre").AsString(), QStringLiteral("c"));
        QCOMPARE(cambios.size(), 1);
        // Row 1 is now the last; deleting it makes the new last row, row 0, current.
        t.Delete();
        QCOMPARE(t.RecNo(), 0); // no next row: the last one
        t.Delete();
        // Deleting the only row leaves RecNo at -1 and the table empty.
        QCOMPARE(t.RecNo(), -1);
        QVERIFY(t.IsEmpty());
        QCOMPARE(errorDe([&] { t.Delete(); }), QStringLiteral("Cannot perform this operation on an empty dataset"));
    }

    // Rows without a current one (a grid's filter hides them all): edit and delete refuse and
    // change nothing, insert adds the row at the end.
    void sinFilaActual()
    {
        Fixture fx;
        MemTable& t = fx.t;
        // The rows stay but none is current, as when a grid filter hides every row.
        t.dejarSinFilaActual();
        QCOMPARE(errorDe([&] { t.Delete(); }), QStringLiteral("No hay un registro seleccionado."));
        QCOMPARE(errorDe([&] { t.Edit(); }), QStringLiteral("No hay un registro seleccionado."));
        QCOMPARE(t.State(), MemTable::Estado::Browse);
        QCOMPARE(nombres(t), QStringList({"a", "b", "c"}));
        // With no current row, Insert places the new row at the end, so it lands at row 3.
        t.Insert();
        t.FieldByName("Nombre").setAsString("d");
        t.Post();
        QCOMPARE(nombres(t), QStringList({"a", "b", "c", "d"}));
        QCOMPARE(t.RecNo(), 3);
    }

    // Every change of State() is announced, once, after the change is done.
    void estadoEdicionAnunciado()
    {
        Fixture fx;
        MemTable& t = fx.t;
        QList<MemTable::Estado> vistos;
        // State() is read inside the handler, so each entry records the state after the change, as
        // the comment above requires.
        connect(&t, &MemTable::estadoEdicionCambiado, this, [&] { vistos << t.State(); });
        using E = MemTable::Estado;
        t.setRecNo(1);
        t.Edit();
        // Editing while already in Edit sends nothing.
        t.Edit(); // already editing: nothing new
        t.Post();
        // The second Post, in Browse, sends nothing.
        t.Post();
        t.Append();
        // Insert while inserting stores the appended row first, giving two entries: Browse, then
        // Insert.
        t.Insert(); // stores the appended row, then inserts
        t.Cancel();
        t.Edit();
        t.Cancel();
        t.Edit();
        t.Delete();
        t.Append();
        // The appended row is dropped, and the table returns to Browse.
        t.Delete(); // deleting an inserted row drops it
        t.Edit();
        // EmptyDataSet while editing ends the edit, giving the final Browse, and removes every
        // row.
        t.EmptyDataSet();
        // Traced: Edit, Post→Browse, Append→Insert, Insert→Browse then Insert, Cancel→Browse,
        // Edit, Cancel→Browse, Edit, Delete→Browse, Append→Insert, Delete→Browse, Edit,
        // EmptyDataSet→Browse: fourteen entries.
        QCOMPARE(vistos, (QList<E>{E::Edit, E::Browse, E::Insert, E::Browse, E::Insert, E::Browse, E::Edit,
                                   E::Browse, E::Edit, E::Browse, E::Insert, E::Browse, E::Edit, E::Browse}));
        QCOMPARE(nombres(t), QStringList());
    }

    void vaciarCerrarYAbrir()
    {
        Fixture fx;
        MemTable& t = fx.t;
        // estadoCambiado is a signal of its own, separate from estadoEdicionCambiado.
        QSignalSpy estado(&t, &nuva::DataSet::estadoCambiado);
        t.EmptyDataSet();
        // EmptyDataSet removes the rows but leaves the table open.
        QVERIFY(t.Active());
        QCOMPARE(t.RecordCount(), 0);
        t.Close();
        QVERIFY(!t.Active());
        // While closed, the field definitions may be replaced, even by an empty list.
        QCOMPARE(errorDe([&] { t.setCampos({}); }), QString());
        // With no fields defined, CreateDataSet fails.
        QCOMPARE(errorDe([&] { t.CreateDataSet(); }), QStringLiteral("Field definitions required"));
        t.setCampos({{"Otro", TipoCampo::Entero, 0}});
        // Open uses the definitions set while closed, so the table now has one field.
        t.Open();
        QCOMPARE(t.FieldCount(), 1);
        QCOMPARE(estado.size(), 3);
        // Replacing the fields of an open table is refused.
        QCOMPARE(errorDe([&] { t.setCampos({}); }), QStringLiteral("Cannot perform this operation on an open dataset"));
    }

    void agregarVarias()
    {
        MemTable t({{"T", TipoCampo::Texto, 3}, {"N", TipoCampo::Entero, 0}, {"F", TipoCampo::Fecha, 0}});
        t.CreateDataSet();
        // The second row gives fewer values than there are fields, and the missing ones are null;
        // "abcdef" is cut to "abc" by size 3 and "7" becomes qint64 7.
        t.agregarFilas({{"abcdef", "7", QDate(2020, 1, 2)}, {"x"}});
        QCOMPARE(t.RecordCount(), 2);
        // The last added row becomes current.
        QCOMPARE(t.RecNo(), 1);
        QCOMPARE(t.valor(0, 0), QVariant("abc"));
        QCOMPARE(t.valor(0, 1), QVariant(qint64(7)));
        QVERIFY(t.valor(1, 1).isNull());
        // One bad value adds nothing.
        QCOMPARE(errorDe([&] { t.agregarFilas({{"ok", "1"}, {"mal", "uno"}}); }),
                 QStringLiteral("'uno' is not a valid integer value for field 'N'"));
        // The batch is checked as a whole: even the valid first row "ok" was not added.
        QCOMPARE(t.RecordCount(), 2);
        // AppendRecord converts its values the same way and leaves the table in Browse.
        t.AppendRecord({"z", 3});
        QCOMPARE(t.RecordCount(), 3);
        QCOMPARE(t.State(), MemTable::Estado::Browse);
    }

    // The Qt model stays consistent through every kind of change.
    void modeloConsistente()
    {
        MemTable t({{"Nombre", TipoCampo::Texto, 10}, {"N", TipoCampo::Entero, 0}});
        // The tester is attached before CreateDataSet, so it watches the columns appear, disappear
        // on Close and return on reopen.
        QAbstractItemModelTester tester(t.modelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        t.CreateDataSet();
        for (int i = 0; i < 5; ++i) {
            t.Append();
            t.FieldByName("Nombre").setAsString(QString::number(i));
            t.FieldByName("N").setAsInteger(i);
            t.Post();
        }
        t.setRecNo(2);
        t.Insert();
        t.FieldByName("Nombre").setAsString("nuevo");
        t.Cancel();
        t.Edit();
        t.FieldByName("Nombre").setAsString("editado");
        t.Cancel();
        // First then Delete removes the first row; Last then Delete removes the last.
        t.First();
        t.Delete();
        t.Last();
        t.Delete();
        t.agregarFilas({{"p", 1}, {"q", 2}});
        QCOMPARE(t.modelo()->rowCount(), t.RecordCount());
        QCOMPARE(t.modelo()->index(t.RecordCount() - 1, 0).data().toString(), QStringLiteral("q"));
        t.EmptyDataSet();
        t.Close();
        // A closed table shows no columns in its model.
        QCOMPARE(t.modelo()->columnCount(), 0);
        t.CreateDataSet();
        QCOMPARE(t.modelo()->columnCount(), 2);
        QCOMPARE(t.modelo()->rowCount(), 0);
    }

    void locate()
    {
        Fixture fx;
        MemTable& t = fx.t;
        t.Append();
        // The second "b" goes to row 3.
        t.FieldByName("Nombre").setAsString("b"); // a second "b"
        t.FieldByName("N").setAsInteger(12345);
        t.Post();
        // The field name matches without regard to case, and the first matching row, 1, wins.
        QVERIFY(t.Locate("nombre", "b"));
        QCOMPARE(t.RecNo(), 1);
        // An integer field is searched by value; 12345 is only in row 3.
        QVERIFY(t.Locate("N", 12345));
        QCOMPARE(t.RecNo(), 3);
        QVERIFY(!t.Locate("Nombre", "B")); // exact, case-sensitive
        // A null key never matches, even though every row's N apart from row 3 is null.
        QVERIFY(!t.Locate("N", QVariant()));
        QCOMPARE(errorDe([&] { t.Locate("Nada", "x"); }), QStringLiteral("Field 'Nada' not found"));

        // Edits and deletes are seen by the next search.
        t.setRecNo(1);
        t.Edit();
        t.FieldByName("Nombre").setAsString("z");
        // Locate stores the pending edit before searching, so it sees "z".
        QVERIFY(t.Locate("Nombre", "z")); // posts the pending change first
        QCOMPARE(t.State(), MemTable::Estado::Browse);
        // Row 1 no longer holds "b"; the only "b" left is in row 3.
        QVERIFY(t.Locate("Nombre", "b"));
        QCOMPARE(t.RecNo(), 3);
        t.setRecNo(0);
        // Deleting row 0 shifts every row up, so that "b" is now found at row 2.
        t.Delete();
        QVERIFY(t.Locate("Nombre", "b"));
        QCOMPARE(t.RecNo(), 2);
        t.setRecNo(0);
        // The inserted "b" at row 0 comes before the other, so the search must find it first.
        t.Insert();
        t.FieldByName("Nombre").setAsString("b");
        t.Post();
        QVERIFY(t.Locate("Nombre", "b"));
        QCOMPARE(t.RecNo(), 0);
    }

    // Random changes, each followed by searches that must agree with a plain scan.
    void locateComoUnRecorrido()
    {
        // Size 4 fits every key, since the keys run from "0" to "11".
        MemTable t({{"K", TipoCampo::Texto, 4}, {"N", TipoCampo::Entero, 0}});
        t.CreateDataSet();
        // A fixed seed makes every run take the same steps.
        QRandomGenerator azar(20170405);
        auto clave = [&] { return QString::number(azar.bounded(12)); };
        for (int paso = 0; paso < 1500; ++paso) {
            const int op = azar.bounded(10);
            // An empty table forces an append, so bounded(RecordCount()) below always gets a
            // positive bound.
            if (op < 4 || t.IsEmpty()) {
                t.Append();
                t.FieldByName("K").setAsString(clave());
                t.FieldByName("N").setAsInteger(azar.bounded(12));
                t.Post();
            } else if (op < 5) {
                t.setRecNo(azar.bounded(t.RecordCount()));
                t.Insert();
                t.FieldByName("K").setAsString(clave());
                // Half the inserts are posted and half cancelled.
                azar.bounded(2) ? t.Post() : t.Cancel();
            } else if (op < 7) {
                t.setRecNo(azar.bounded(t.RecordCount()));
                t.Edit();
                // One edit in four clears K, storing null.
                t.FieldByName("K").setAsString(azar.bounded(4) ? clave() : QString());
                t.FieldByName("N").setAsInteger(azar.bounded(12));
                azar.bounded(3) ? t.Post() : t.Cancel();
            } else {
                t.setRecNo(azar.bounded(t.RecordCount()));
                t.Delete();
            }
            // For each field the expected row is the first whose non-null display text equals the
            // key; N is searched with a text too, so the search converts it.
            for (const char* campo : {"K", "N"}) {
                const int col = t.indiceCampo(campo);
                const QString buscado = clave();
                int esperado = -1;
                for (int f = 0; f < t.RecordCount() && esperado < 0; ++f)
                    if (!t.valor(f, col).isNull() && t.textoCampo(f, col) == buscado)
                        esperado = f;
                const bool hallado = t.Locate(campo, buscado);
                QCOMPARE(hallado, esperado >= 0);
                if (hallado)
                    QCOMPARE(t.RecNo(), esperado);
            }
        }
    }

    // ---- Compact storage ----
    // A text column keeps a dictionary of its distinct texts until most rows hold texts of their
    // own; then each row keeps its text in a cell of its own. Both forms must behave alike.

    void textosGuardados_data()
    {
        QTest::addColumn<bool>("propios"); // the column already holds thousands of distinct texts
        QTest::addColumn<int>("tamano");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("guardado");

        const QString conNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        const QString emoji = QStringLiteral("\U0001F600\U0001F601 ok");
        const QString largo = QString(300, QChar(u'ñ'));
        // 4194304 + 5 characters followed by "fin".
        const QString enorme = QString((1 << 22) + 5, QLatin1Char('x')) + QStringLiteral("fin");
        for (const bool propios : {false, true}) {
            const char* forma = propios ? "celdas" : "diccionario";
            // Names each row "form: case" and fills in the propios column for it.
            auto fila = [&](const char* caso) -> QTestData& {
                return QTest::addRow("%s: %s", forma, caso) << propios;
            };
            fila("NUL dentro") << 0 << conNul << conNul;
            fila("solo NUL") << 0 << QString(QChar(0)) << QString(QChar(0));
            fila("pares suplentes") << 0 << emoji << emoji;
            // Each pair takes two units; size 3 would keep half of the second pair, so only the
            // first pair stays.
            fila("cortado sin partir un carácter") << 3 << emoji << QStringLiteral("\U0001F600");
            fila("cortado a su tamaño") << 8 << QStringLiteral("05/04/2017") << QStringLiteral("05/04/20");
            // 18 and 19 digits with a leading zero must come back exactly, zero included.
            fila("18 dígitos") << 0 << QStringLiteral("012345678901234567") << QStringLiteral("012345678901234567");
            fila("19 dígitos") << 0 << QStringLiteral("0123456789012345678") << QStringLiteral("0123456789012345678");
            fila("ceros a la izquierda") << 0 << QStringLiteral("000") << QStringLiteral("000");
            fila("dígitos y signo") << 0 << QStringLiteral("-12") << QStringLiteral("-12");
            // Seven and eight characters, all within Latin-1, give texts of just below and at
            // eight characters.
            fila("siete latinos") << 0 << QStringLiteral("Núñez.é") << QStringLiteral("Núñez.é");
            fila("con ÿ") << 0 << QStringLiteral("ÿÿÿÿÿÿÿ") << QStringLiteral("ÿÿÿÿÿÿÿ");
            fila("ocho latinos") << 0 << QStringLiteral("Ordóñez!") << QStringLiteral("Ordóñez!");
            fila("espacios") << 0 << QStringLiteral("  ") << QStringLiteral("  ");
            fila("largo") << 0 << largo << largo;
            fila("más de 4 millones de caracteres") << 0 << enorme << enorme;
        }
    }

    void textosGuardados()
    {
        QFETCH(bool, propios);
        QFETCH(int, tamano);
        QFETCH(QString, escrito);
        QFETCH(QString, guardado);

        MemTable t({{"T", TipoCampo::Texto, tamano}, {"N", TipoCampo::Entero, 0}});
        t.CreateDataSet();
        // Distinct texts of one character each, which no size cuts.
        auto previa = [](int i) { return QString(QChar(char16_t(0x4E00 + i))); };
        // 20000 distinct fillers make most rows distinct, so the column keeps texts in cells
        // before the case row is written; 3 leave it a dictionary.
        const int previas = propios ? 20000 : 3;
        QVector<QVariantList> filas;
        for (int i = 0; i < previas; ++i)
            filas.push_back({previa(i), i});
        t.agregarFilas(filas);
        QVERIFY(t.Locate("T", previa(2))); // the index follows what comes next

        t.Append();
        t.FieldByName("T").setAsString(escrito);
        t.Post();
        const int fila = t.RecordCount() - 1;
        // Even a text of digits reads back as a QString.
        QCOMPARE(t.valor(fila, 0).typeId(), QMetaType::QString);
        QCOMPARE(t.valor(fila, 0).toString(), guardado);
        QCOMPARE(t.valor(fila, 0).toString().size(), guardado.size());
        // The row before is untouched by the new one.
        QCOMPARE(t.valor(fila - 1, 0).toString(), previa(previas - 1));
        t.First();
        QVERIFY(t.Locate("T", guardado));
        QCOMPARE(t.RecNo(), fila);

        // The same text twice, then the first one changed: the second keeps it.
        t.AppendRecord({escrito});
        // The first copy is changed to "o"; the copy at fila + 1 must keep the original.
        t.setRecNo(fila);
        t.Edit();
        t.FieldByName("T").setAsString("o");
        t.Post();
        QCOMPARE(t.valor(fila, 0).toString(), QStringLiteral("o"));
        QCOMPARE(t.valor(fila + 1, 0).toString(), guardado);
        QVERIFY(t.Locate("T", guardado));
        QCOMPARE(t.RecNo(), fila + 1);
        // Locate made the second copy current; deleting it leaves no row with the text, so the
        // next search fails.
        t.Delete();
        QVERIFY(!t.Locate("T", guardado));
        QCOMPARE(t.valor(fila, 0).toString(), QStringLiteral("o"));
    }

    // Empty and missing values of every type.
    void vaciosYNulos()
    {
        MemTable t({{"T", TipoCampo::Texto, 5}, {"N", TipoCampo::Entero, 0}, {"F", TipoCampo::Flotante, 0},
                    {"D", TipoCampo::Fecha, 0}, {"M", TipoCampo::FechaHora, 0}});
        t.CreateDataSet();
        // An empty text, integer zero, float zero, an invalid QDate and an invalid QDateTime.
        t.AppendRecord({"", 0, 0.0, QDate(), QDateTime()});
        QVERIFY(t.valor(0, 0).isNull());       // an empty text is no value
        QCOMPARE(t.valor(0, 1), QVariant(qint64(0))); // zero is a value
        QCOMPARE(t.valor(0, 2), QVariant(0.0));
        // An invalid date or date-time is stored as null.
        QVERIFY(t.valor(0, 3).isNull());
        QVERIFY(t.valor(0, 4).isNull());
        // The empty text was stored as null, so searching for "" finds nothing.
        QVERIFY(!t.Locate("T", ""));
        // An integer field is found by the text "0".
        QVERIFY(t.Locate("N", "0"));

        // An empty list leaves every field of the new row null.
        t.AppendRecord({});
        for (int c = 0; c < t.FieldCount(); ++c)
            QVERIFY2(t.valor(1, c).isNull(), qPrintable(t.campo(c).nombre));
        // The lowest 32-bit integer, a NaN, year 1 and an ordinary date-time are all stored as
        // values.
        t.AppendRecord({"x", -2147483647 - 1, std::nan(""), QDate(1, 1, 1), QDateTime(QDate(2017, 4, 5), QTime(10, 30))});
        QCOMPARE(t.valor(2, 1), QVariant(qint64(-2147483647 - 1)));
        QVERIFY(!t.valor(2, 2).isNull()); // a NaN is a value, not a missing one
        QVERIFY(std::isnan(t.valor(2, 2).toDouble()));
        QCOMPARE(t.valor(2, 3), QVariant(QDate(1, 1, 1)));
        QCOMPARE(t.valor(2, 4), QVariant(QDateTime(QDate(2017, 4, 5), QTime(10, 30))));
        t.Edit();
        for (int c = 0; c < t.FieldCount(); ++c)
            t.campoEn(c).Clear();
        t.Post();
        for (int c = 0; c < t.FieldCount(); ++c)
            QVERIFY(t.valor(2, c).isNull());
    }

    // Many rows of one text, then one of them edited: only that row changes, in both directions.
    void textoRepetidoEditadoEnUnaFila()
    {
        MemTable t({{"Apellido", TipoCampo::Texto, 20}});
        t.CreateDataSet();
        // 1000 rows all holding the same text.
        t.agregarFilas(QVector<QVariantList>(1000, {QStringLiteral("Núñez")}));
        t.setRecNo(500);
        t.Edit();
        t.FieldByName("Apellido").setAsString("Pérez");
        t.Post();
        for (int f = 0; f < t.RecordCount(); ++f)
            QCOMPARE(t.valor(f, 0).toString(), f == 500 ? QStringLiteral("Pérez") : QStringLiteral("Núñez"));
        QVERIFY(t.Locate("Apellido", "Pérez"));
        QCOMPARE(t.RecNo(), 500);
        t.Edit();
        t.FieldByName("Apellido").setAsString("Núñez");
        // Cancel keeps the stored "Pérez"; only the pending change is dropped.
        t.Cancel();
        QCOMPARE(t.valor(500, 0).toString(), QStringLiteral("Pérez"));
        t.First();
        // Deleting row 0 shifts "Pérez" from row 500 to 499.
        t.Delete();
        QVERIFY(t.Locate("Apellido", "Núñez"));
        QCOMPARE(t.RecNo(), 0);
        QVERIFY(t.Locate("Apellido", "Pérez"));
        QCOMPARE(t.RecNo(), 499);
        t.Edit();
        // Clearing the field leaves no row with "Pérez", and the row count is unchanged.
        t.FieldByName("Apellido").Clear();
        t.Post();
        QVERIFY(!t.Locate("Apellido", "Pérez"));
        QCOMPARE(t.RecordCount(), 999);
    }

    // A dictionary with more distinct texts than one or two bytes can number, each text twice.
    void diccionarioGrande()
    {
        MemTable t({{"T", TipoCampo::Texto, 0}});
        t.CreateDataSet();
        QVector<QVariantList> filas;
        // Each text goes to two adjacent rows, so row f holds Nombre f/2.
        for (int i = 0; i < 70000; ++i)
            for (int vez = 0; vez < 2; ++vez)
                filas.push_back({QStringLiteral("Nombre %1").arg(i)});
        t.agregarFilas(filas);
        QCOMPARE(t.RecordCount(), 140000);
        // Rows 511/512 hold texts 255/256 and rows 131071/131072 hold texts 65535/65536, the
        // boundaries of one and two bytes.
        for (const int f : {0, 511, 512, 131071, 131072, 139999})
            QCOMPARE(t.valor(f, 0).toString(), QStringLiteral("Nombre %1").arg(f / 2));
        QVERIFY(t.Locate("T", "Nombre 65536"));
        QCOMPARE(t.RecNo(), 131072);
        // Deleting the first copy moves the second into row 131072, where the search finds it.
        t.Delete();
        QVERIFY(t.Locate("T", "Nombre 65536"));
        QCOMPARE(t.RecNo(), 131072);
        t.Delete();
        QVERIFY(!t.Locate("T", "Nombre 65536"));
        // With both copies gone, the row after them, Nombre 65537, now sits at 131072.
        QCOMPARE(t.valor(131072, 0).toString(), QStringLiteral("Nombre 65537"));
    }

    // Texts of their own edited over and over: what the edits leave behind is reclaimed and the
    // texts stay right.
    void textosPropiosEditados()
    {
        MemTable t({{"T", TipoCampo::Texto, 0}, {"N", TipoCampo::Entero, 0}});
        t.CreateDataSet();
        QVector<QVariantList> filas;
        for (int i = 0; i < 20000; ++i)
            filas.push_back({QStringLiteral("Referencia larga número %1").arg(i), i});
        t.agregarFilas(filas);
        // Three rounds, each giving every row a new text of its own.
        for (int vuelta = 1; vuelta <= 3; ++vuelta) {
            for (int f = 0; f < t.RecordCount(); ++f) {
                t.setRecNo(f);
                t.Edit();
                t.FieldByName("T").setAsString(QStringLiteral("Vuelta %1, texto propio de la fila %2").arg(vuelta).arg(f));
                t.Post();
            }
        }
        // Checks every 997th row: 0, 997, 1994 and so on.
        for (int f = 0; f < t.RecordCount(); f += 997)
            QCOMPARE(t.valor(f, 0).toString(), QStringLiteral("Vuelta 3, texto propio de la fila %1").arg(f));
        QVERIFY(t.Locate("T", "Vuelta 3, texto propio de la fila 12345"));
        QCOMPARE(t.RecNo(), 12345);
        // A text from an earlier round is no longer found once replaced.
        QVERIFY(!t.Locate("T", "Vuelta 2, texto propio de la fila 12345"));
    }

    // A list emptied from its first row, or by deleting the same row again and again, with
    // searches in between that must see the rows as they are.
    void borrarRepetidamente_data()
    {
        QTest::addColumn<int>("fila");
        QTest::newRow("la primera") << 0;
        QTest::newRow("una a media tabla") << 3000;
        // -1 means always the last row, whatever the count.
        QTest::newRow("la última") << -1;
    }

    void borrarRepetidamente()
    {
        QFETCH(int, fila);
        MemTable t({{"Referencia", TipoCampo::Texto, 13}, {"Plaza", TipoCampo::Texto, 10}, {"N", TipoCampo::Entero, 0}});
        t.CreateDataSet();
        QVector<QVariantList> filas;
        QStringList refs;
        for (int i = 0; i < 20000; ++i) {
            // "012" followed by i*7 padded to ten digits: 13 characters, the field size; i = 1
            // gives "0120000000007".
            refs << QStringLiteral("012%1").arg(i * 7, 10, 10, QLatin1Char('0'));
            filas.push_back({refs.last(), QStringLiteral("Plaza %1").arg(i % 3), i});
        }
        t.agregarFilas(filas);
        QVERIFY(t.Locate("Referencia", refs[5]));
        QVERIFY(t.Locate("Plaza", "Plaza 1"));
        int paso = 0;
        while (t.RecordCount() > 0) {
            // With fila set, the row deleted is fila until the table gets shorter, then the last
            // row.
            const int f = fila < 0 ? t.RecordCount() - 1 : std::min(fila, t.RecordCount() - 1);
            const int quitada = f < fila || fila < 0 ? f : fila;
            t.setRecNo(f);
            t.Delete();
            refs.removeAt(quitada);
            // Checks every 1500 deletions and at each of the last few rows.
            if (++paso % 1500 == 0 || t.RecordCount() < 3) {
                QCOMPARE(t.RecordCount(), refs.size());
                // First, middle and last rows; when refs is empty the indexes fall outside it and
                // are skipped.
                for (const int k : {0, int(refs.size()) / 2, int(refs.size()) - 1}) {
                    if (k < 0 || k >= refs.size())
                        continue;
                    QVERIFY(t.Locate("Referencia", refs[k]));
                    QCOMPARE(t.RecNo(), k);
                    QCOMPARE(t.valor(k, 0).toString(), refs[k]);
                }
                if (!refs.isEmpty()) {
                    // Plaza is searched with row 0's own value, so row 0 must be the first match.
                    QVERIFY(t.Locate("Plaza", t.valor(0, 1)));
                    QCOMPARE(t.RecNo(), 0);
                }
            }
        }
        // Every row is gone, so the Plaza key is no longer found.
        QVERIFY(!t.Locate("Plaza", "Plaza 1"));
        // refs is empty here, so the default reference is used; the new row must be found at row
        // 0.
        t.AppendRecord({refs.value(0, "0120000000007"), "Plaza 9", 1});
        QVERIFY(t.Locate("Plaza", "Plaza 9"));
        QCOMPARE(t.RecNo(), 0);
    }

    // Random changes against a plain list of rows, searching after each: a column of a few
    // repeated texts and a column of texts of their own (digits, long, short, NUL, pairs).
    void recorridoContraUnaLista_data()
    {
        QTest::addColumn<bool>("propios");
        QTest::newRow("textos repetidos") << false;
        QTest::newRow("textos propios") << true;
    }

    void recorridoContraUnaLista()
    {
        QFETCH(bool, propios);
        // Size 12 cuts "Ñandú" texts of five-digit numbers and padded numbers up to width 12 alike
        // in table and list? No: the list stores the uncut text, so every key here fits 12
        // characters.
        MemTable t({{"K", TipoCampo::Texto, 12}, {"N", TipoCampo::Entero, 0}});
        t.CreateDataSet();
        QRandomGenerator azar(propios ? 777 : 4);
        // Mirror of K: null wherever the table stores null, or the text written.
        QVector<QVariant> k; // the K of each row: null or a text
        QVector<QVariant> n;
        QStringList populares;
        for (int i = 0; i < 40; ++i)
            populares << QStringLiteral("pop%1").arg(i);
        auto clave = [&]() -> QVariant {
            if (!propios)
                return QString::number(azar.bounded(12));
            switch (azar.bounded(8)) {
            case 0: return populares[azar.bounded(int(populares.size()))];
            // A number padded with zeros to a width from 7 to 12, so leading zeros are exercised.
            case 1: return QString::number(azar.bounded(1000000)).rightJustified(azar.bounded(7, 13), QLatin1Char('0'));
            case 2: return QStringLiteral("Ñandú %1").arg(azar.bounded(100000));
            case 3: return QStringLiteral("x") + QChar(0) + QString::number(azar.bounded(1000));
            case 4: return QStringLiteral("\U0001F600%1").arg(azar.bounded(1000));
            case 5: return QStringLiteral("ÿ%1").arg(azar.bounded(1000));
            // One key in eight is null.
            case 6: return QVariant();
            default: return QString::number(azar.bounded(100000));
            }
        };
        // 20000 distinct texts first, so the column keeps texts in cells before the random steps
        // begin.
        if (propios) {
            QVector<QVariantList> filas;
            for (int i = 0; i < 20000; ++i) {
                filas.push_back({QStringLiteral("p%1").arg(i), i});
                k << filas.last()[0];
                n << QVariant(qint64(i));
            }
            t.agregarFilas(filas);
        }
        // Maps null to an empty text so table and list values compare as texts.
        auto texto = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
        // Index of the first row whose non-null text equals the key, or -1: what Locate must
        // return.
        auto primera = [&](const QVector<QVariant>& col, const QString& buscado) {
            for (int f = 0; f < col.size(); ++f)
                if (!col[f].isNull() && col[f].toString() == buscado)
                    return f;
            return -1;
        };
        for (int paso = 0; paso < 2500; ++paso) {
            const int op = azar.bounded(20);
            const int filas = t.RecordCount();
            if (op < 6 || filas == 0) {
                const QVariant kk = clave();
                const qint64 nn = azar.bounded(50);
                t.Append();
                t.FieldByName("K").setValue(kk);
                t.FieldByName("N").setAsInteger(nn);
                t.Post();
                // An empty or null key is stored as null, so the list records null too.
                k << (texto(kk).isEmpty() ? QVariant() : kk);
                n << QVariant(nn);
            } else if (op < 8) {
                const int f = azar.bounded(filas);
                const QVariant kk = clave();
                t.setRecNo(f);
                t.Insert();
                t.FieldByName("K").setValue(kk);
                if (azar.bounded(2)) {
                    t.Post();
                    k.insert(f, texto(kk).isEmpty() ? QVariant() : kk);
                    // Only K is set on an inserted row, so its N stays null.
                    n.insert(f, QVariant());
                } else {
                    t.Cancel();
                }
            } else if (op < 11) {
                const int f = azar.bounded(filas);
                const QVariant kk = clave();
                t.setRecNo(f);
                t.Edit();
                t.FieldByName("K").setValue(kk);
                if (azar.bounded(3)) {
                    t.Post();
                    // A posted edit changes K only; N stays as it was.
                    k[f] = texto(kk).isEmpty() ? QVariant() : kk;
                } else {
                    t.Cancel();
                }
            } else if (op < 16) {
                // The first, the last, or the current row, as the windows delete them.
                const int f = op < 13 ? 0 : op < 14 ? filas - 1 : std::clamp(t.RecNo(), 0, filas - 1);
                t.setRecNo(f);
                t.Delete();
                k.removeAt(f);
                n.removeAt(f);
            } else if (op < 19) {
                QVector<QVariantList> lote;
                const int cuantas = azar.bounded(1, 30);
                // One batch in four ends with "x" for the integer N; agregarFilas must throw and
                // add none of its rows, so the list is left unchanged.
                const bool malo = azar.bounded(4) == 0;
                for (int i = 0; i < cuantas; ++i)
                    lote.push_back({clave(), malo && i == cuantas - 1 ? QVariant("x") : QVariant(i)});
                if (malo) {
                    QVERIFY_THROWS_EXCEPTION(nuva::ConversionError, t.agregarFilas(lote));
                } else {
                    t.agregarFilas(lote);
                    for (const QVariantList& v : lote) {
                        k << (texto(v[0]).isEmpty() ? QVariant() : v[0]);
                        // The batch gives N as an int, which the table stores as qint64.
                        n << QVariant(qint64(v[1].toInt()));
                    }
                }
            } else if (azar.bounded(10) == 0) {
                t.EmptyDataSet();
                k.clear();
                n.clear();
            }
            // After each step the counts must match and three random rows must agree in null-ness,
            // text and N.
            QCOMPARE(t.RecordCount(), k.size());
            for (int i = 0; i < 3 && !k.isEmpty(); ++i) {
                const int f = azar.bounded(int(k.size()));
                QCOMPARE(t.valor(f, 0).isNull(), k[f].isNull());
                QCOMPARE(texto(t.valor(f, 0)), texto(k[f]));
                QCOMPARE(t.valor(f, 1), n[f]);
            }
            // One random key, which may be absent, and one taken from an existing row.
            QStringList buscados{texto(clave())};
            if (!k.isEmpty())
                buscados << texto(k[azar.bounded(int(k.size()))]);
            for (const QString& b : std::as_const(buscados)) {
                const int esperado = primera(k, b);
                const bool hallado = t.Locate("K", b);
                QVERIFY2(hallado == (esperado >= 0), qPrintable(QStringLiteral("paso %1, «%2»").arg(paso).arg(b)));
                if (hallado)
                    QCOMPARE(t.RecNo(), esperado);
            }
            // In about one step in four, N is searched with a text as well.
            if (!n.isEmpty() && azar.bounded(4) == 0) {
                const QString b = QString::number(azar.bounded(50));
                const int esperado = primera(n, b);
                QCOMPARE(t.Locate("N", b), esperado >= 0);
                if (esperado >= 0)
                    QCOMPARE(t.RecNo(), esperado);
            }
        }
    }

    // The bulk appender stores what agregarFilas stores, value for value, whichever form the text
    // columns take (a dictionary that turns into cells on the way included).
    void agregadorComoAgregarFilas_data()
    {
        QTest::addColumn<int>("filas");
        QTest::newRow("pocas") << 50;
        QTest::newRow("diccionario que pasa a celdas") << 40000;
    }

    void agregadorComoAgregarFilas()
    {
        QFETCH(int, filas);
        const QVector<DefCampo> campos = {{"Corto", TipoCampo::Texto, 8},   {"Propio", TipoCampo::Texto, 0},
                                          {"N", TipoCampo::Entero, 0},      {"Repetido", TipoCampo::Texto, 20},
                                          {"Importe", TipoCampo::Flotante, 0}};
        // Includes a NUL, pairs, 19 digits, leading zeros, Latin-1, a long text, blanks and an
        // empty text.
        const QStringList raros = {QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
                                   QStringLiteral("\U0001F600\U0001F601 ok"),
                                   QStringLiteral("0123456789012345678"),
                                   QStringLiteral("000"),
                                   QStringLiteral("Núñez.é"),
                                   QStringLiteral("ÿÿÿÿÿÿÿ"),
                                   QString(300, QChar(u'ñ')),
                                   QStringLiteral("  "),
                                   QString()};
        QRandomGenerator azar(7);
        QVector<QVariantList> datos;
        for (int i = 0; i < filas; ++i) {
            const QString raro = raros[azar.bounded(int(raros.size()))];
            // Mostly distinct "x-i" texts; one row in ten takes a repeated raro instead.
            const QString propio = azar.bounded(10) == 0 ? raro : QStringLiteral("%1-%2").arg(i * 7919 % 100003).arg(i);
            // One row in five has a null N.
            const QVariant n = azar.bounded(5) == 0 ? QVariant() : QVariant(qint64(azar.bounded(-5000, 5000)));
            // Importe is the text "850.50", which must be converted to the float field.
            datos.push_back({raro, propio, n, QStringLiteral("Tienda %1").arg(azar.bounded(300)), "850.50"});
        }
        MemTable esperada(campos);
        esperada.CreateDataSet();
        // agregarFilas gives the reference values that the appender must match.
        esperada.agregarFilas(datos);

        MemTable t(campos);
        t.CreateDataSet();
        {
            MemTable::Agregador a(t, 16);
            for (const QVariantList& f : std::as_const(datos)) {
                // A null raro reaches the appender as an empty QString, which must be stored as
                // null as agregarFilas stores it.
                a.texto(0, f[0].toString());
                a.texto(1, f[1].toString());
                // Leaving out a column in a row leaves that field null.
                if (!f[2].isNull())
                    a.entero(2, f[2].toLongLong());
                a.texto(3, f[3].toString());
                // valor takes a QVariant and converts it as any other write does.
                a.valor(4, f[4]);
                a.finFila();
            }
            QCOMPARE(t.RecordCount(), 0); // nothing shows before it is published
            // leer reads a row that is complete but not yet published.
            QCOMPARE(a.leer(filas - 1, 1), esperada.valor(filas - 1, 1));
            a.publicar();
        }
        QCOMPARE(t.RecordCount(), filas);
        // Publishing makes the last row current.
        QCOMPARE(t.RecNo(), filas - 1);
        for (int f = 0; f < filas; ++f)
            for (int c = 0; c < campos.size(); ++c) {
                const QVariant v = t.valor(f, c);
                const QVariant e = esperada.valor(f, c);
                // Null-ness, type and value must all match for each field.
                QVERIFY2(v.isNull() == e.isNull() && v.typeId() == e.typeId() && v == e,
                         qPrintable(QStringLiteral("fila %1, campo %2").arg(f).arg(c)));
            }
        for (const int f : {0, filas / 2, filas - 1}) {
            // Searches on the texts of their own agree with the reference table.
            QVERIFY(t.Locate("Propio", esperada.valor(f, 1)));
            QVERIFY(esperada.Locate("Propio", esperada.valor(f, 1)));
            QCOMPARE(t.RecNo(), esperada.RecNo());
        }
    }

    // Rows written in bulk: out of sight until published, a half row dropped, an integer out of
    // range refused, and changes of the table meanwhile keep rows and storage together.
    void agregadorMientrasCambiaLaTabla()
    {
        Fixture fx;
        MemTable& t = fx.t;
        QAbstractItemModelTester tester(t.modelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Counts rowsInserted to check how rows are announced in groups.
        QSignalSpy insertadas(t.modelo(), &QAbstractItemModel::rowsInserted);
        {
            MemTable::Agregador a(t);
            // A second appender on the same table is refused while the first exists.
            QCOMPARE(errorDe([&] { MemTable::Agregador otro(t); }),
                     QStringLiteral("The table is already taking rows in bulk"));
            a.texto(0, u"d");
            a.entero(1, 4);
            a.finFila();
            a.texto(0, u"nunca");
            // descartarFila drops the row being built, "nunca".
            a.descartarFila();
            a.texto(0, u"e");
            // 3000000000 is refused, yet the row being built continues.
            QVERIFY_THROWS_EXCEPTION(nuva::ConversionError, a.entero(1, 3000000000LL));
            // After column 1, writing column 0 again in the same row is refused: columns go
            // forward within a row.
            QCOMPARE(errorDe([&] { a.texto(0, u"atrás"); }), QStringLiteral("Field index out of range"));
            a.finFila(); // "e" without a number
            // 3 rows in the table plus "d" and "e" pending: the next row would be 5.
            QCOMPARE(a.filaSiguiente(), 5);
            QCOMPARE(nombres(t), QStringList({"a", "b", "c"}));
            // Deleting a row shows the complete pending rows first, the current row staying.
            t.setRecNo(1);
            // Delete publishes the complete pending rows before removing "b"; row 1 is then "c"
            // and stays current.
            t.Delete();
            QCOMPARE(nombres(t), QStringList({"a", "c", "d", "e"}));
            QCOMPARE(t.RecNo(), 1);
            QCOMPARE(a.pendientes(), 0);
            a.texto(0, u"f");
            // The text "6" is converted for the integer field.
            a.texto(0 + 1, u"6");
            a.finFila();
            a.texto(0, u"medio");
            // publicar drops "medio", which was never finished.
            a.publicar(); // the half row goes
            QCOMPARE(nombres(t), QStringList({"a", "c", "d", "e", "f"}));
            QCOMPARE(t.valor(2, 1), QVariant(qint64(4)));
            QVERIFY(t.valor(3, 1).isNull());
            QCOMPARE(t.valor(4, 1), QVariant(qint64(6)));
            QCOMPARE(t.RecNo(), 4);
            a.texto(0, u"g");
            a.finFila();
            // Emptying the table drops what was pending too.
            t.EmptyDataSet();
            QCOMPARE(a.filaSiguiente(), 0);
            a.texto(0, u"h");
            a.finFila();
            // "sin publicar" is finished and then published, cut to 10 characters.
            a.texto(0, u"sin publicar");
            a.finFila();
            a.publicar();
            a.texto(0, u"i");
            // "i" is finished but never published, so it is lost when the appender goes.
            a.finFila();
        } // the appender leaves, and the row it did not publish with it
        QCOMPARE(nombres(t), QStringList({"h", "sin public"}));
        t.Append();
        t.FieldByName("Nombre").setAsString("j");
        t.Post();
        QCOMPARE(nombres(t), QStringList({"h", "sin public", "j"}));
        QCOMPARE(insertadas.size(), 4); // d and e together, then f, then h with the next, then j
    }

    // Writes in place: converted like writes, the current row stays, searches follow, and whoever
    // shows the table hears of the rows once.
    void escritorEnSuSitio()
    {
        Fixture fx;
        MemTable& t = fx.t;
        // Rows d, e and f become rows 3 to 5.
        t.agregarFilas({{"d"}, {"e"}, {"f"}});
        QAbstractItemModelTester tester(t.modelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(t.Locate("Nombre", "e"));
        t.setRecNo(1);
        t.Edit();
        t.FieldByName("Nombre").setAsString("b2");
        QSignalSpy cambios(t.modelo(), &QAbstractItemModel::dataChanged);
        QSignalSpy filaActual(&t, &nuva::DataSet::filaActualCambiada);
        {
            // Creating the writer stores the pending edit to "b2" first.
            MemTable::Escritor e(t);
            QCOMPARE(t.State(), MemTable::Estado::Browse); // the pending change was stored
            // Row 4 ("e") gets a text longer than the field, cut to "nuevo text".
            e.escribir(4, 0, QStringLiteral("nuevo texto largo"));
            // The text "41" is converted for the integer field.
            e.escribir(2, 1, "41");
            // A failed conversion leaves row 3's N null.
            QVERIFY_THROWS_EXCEPTION(nuva::ConversionError, e.escribir(3, 1, "x"));
            // The table has rows 0 to 5, so row 6 is refused with this message.
            QCOMPARE(errorDe([&] { e.escribir(6, 0, "fuera"); }), QStringLiteral("Field index out of range"));
            // Nothing is signalled while the writer exists.
            QCOMPARE(cambios.size(), 0);
        }
        QCOMPARE(cambios.size(), 1);
        // A single dataChanged spans the lowest and the highest row written to, 2 to 4, including
        // row 3 whose write failed.
        QCOMPARE(cambios.first().at(0).toModelIndex().row(), 2);
        QCOMPARE(cambios.first().at(1).toModelIndex().row(), 4);
        // The current row stays 1, and no row change is announced.
        QCOMPARE(filaActual.size(), 0);
        QCOMPARE(t.RecNo(), 1);
        QCOMPARE(nombres(t), QStringList({"a", "b2", "c", "d", "nuevo text", "f"}));
        QCOMPARE(t.valor(2, 1), QVariant(qint64(41)));
        QVERIFY(t.valor(3, 1).isNull());
        QVERIFY(!t.Locate("Nombre", "e"));
        QVERIFY(t.Locate("Nombre", "nuevo text"));
        QCOMPARE(t.RecNo(), 4);
    }

    // The payment import searches the reference of every line before appending it: every search
    // finds what was appended, and only that (how long it takes is measured by bench_memtable).
    void locateEnTablasGrandes()
    {
        MemTable t({{"Referencia", TipoCampo::Texto, 50}, {"Importe", TipoCampo::Texto, 16},
                    {"RegistroProspecto", TipoCampo::Entero, 0}});
        t.CreateDataSet();
        t.modelo(); // with a model listening, as in a window
        int agregadas = 0;
        for (int i = 0; i < 200000; ++i) {
            // The reference number wraps at 190000, so the last 10000 searches must find their
            // rows rather than append.
            const QString ref = QStringLiteral("012%1").arg(i % 190000, 10, 10, QLatin1Char('0'));
            if (t.Locate("Referencia", ref)) {
                if (t.RecNo() != i % 190000)
                    QFAIL(qPrintable(QStringLiteral("%1 hallada en la fila %2").arg(ref).arg(t.RecNo())));
                continue;
            }
            t.Append();
            t.FieldByName("Referencia").setAsString(ref);
            t.FieldByName("Importe").setAsString("850.00");
            // mid(4) drops "012" and the first padding digit, leaving nine digits, which convert
            // to an integer within 32 bits.
            t.FieldByName("RegistroProspecto").setAsString(ref.mid(4));
            t.Post();
            ++agregadas;
        }
        // Only the first 190000 references were new.
        QCOMPARE(agregadas, 190000);
        QVERIFY(t.Locate("Referencia", QStringLiteral("0120000000007")));
        QCOMPARE(t.RecNo(), 7);
        // Reference 190000 was never written.
        QVERIFY(!t.Locate("Referencia", QStringLiteral("0120000190000")));
    }

    // Two threads complete a table each through a writer of its own fields: the values are those
    // the writes give one thread after the other, nothing is signalled until the writers go, and
    // whatever would break their conditions is refused meanwhile.
    void escritoresPorColumnas()
    {
        MemTable t({{"Nombre", TipoCampo::Texto, 10}, {"N", TipoCampo::Entero, 0}, {"Paterno", TipoCampo::Texto, 6},
                    {"Costo", TipoCampo::Flotante, 0}});
        t.CreateDataSet();
        const int n = 50000;
        QVector<QVariantList> filas;
        for (int f = 0; f < n; ++f)
            filas.append({QStringLiteral("n%1").arg(f)});
        // Only Nombre is given; the other three fields start null.
        t.agregarFilas(filas);
        QVERIFY(t.Locate("Paterno", "nadie") == false); // an index on a field being written follows it
        QSignalSpy cambios(t.modelo(), &QAbstractItemModel::dataChanged);
        {
            // uno owns fields 1 (N) and 3 (Costo).
            MemTable::EscritorColumnas uno(t, {1, 3});
            // Field 3 is taken already, so the second writer is refused and the message names
            // Costo.
            QCOMPARE(errorDe([&] { MemTable::EscritorColumnas otro(t, {0, 3}); }),
                     QStringLiteral("El campo Costo ya lo escribe otro escritor por columnas."));
            // A field listed twice in the same request is refused too.
            QCOMPARE(errorDe([&] { MemTable::EscritorColumnas repetido(t, {2, 2}); }),
                     QStringLiteral("El campo Paterno ya lo escribe otro escritor por columnas."));
            MemTable::EscritorColumnas dos(t, {2});
            // uno may write only its own fields, so field 2 is out of range for it.
            QCOMPARE(errorDe([&] { uno.escribir(0, 2, "x"); }), QStringLiteral("Field index out of range"));
            // A plain Escritor may not write a field owned by a column writer.
            QCOMPARE(errorDe([&] { MemTable::Escritor e(t); e.escribir(0, 1, 5); }),
                     QStringLiteral("El campo N lo está escribiendo un escritor por columnas."));
            // While column writers exist, every operation below that changes or searches rows is
            // refused with this one message.
            const QString espera =
                QStringLiteral("La tabla se está completando por columnas; la operación debe esperar a que termine.");
            QCOMPARE(errorDe([&] { t.Append(); }), espera);
            QCOMPARE(errorDe([&] { t.Edit(); }), espera);
            QCOMPARE(errorDe([&] { t.Delete(); }), espera);
            QCOMPARE(errorDe([&] { t.Locate("Nombre", "n1"); }), espera);
            QCOMPARE(errorDe([&] { t.EmptyDataSet(); }), espera);
            QCOMPARE(errorDe([&] { t.agregarFilas({{"z"}}); }), espera);
            QCOMPARE(errorDe([&] { MemTable::Agregador a(t); }), espera);
            QCOMPARE(errorDe([&] { t.Close(); }), espera);
            {
                // TrabajoAparte runs the lambda on another thread while the loop below writes
                // fields 1 and 3 on this one; esperar waits for it to finish.
                nuva::TrabajoAparte aparte([&] {
                    for (int f = 0; f < n; ++f)
                        dos.escribirTexto(f, 2, QStringLiteral("Peña%1").arg(f)); // cut to 6
                });
                for (int f = 0; f < n; ++f) {
                    uno.escribirEntero(f, 1, f * 3);
                    uno.escribirFlotante(f, 3, f + 0.5);
                }
                aparte.esperar();
            }
            // No dataChanged is sent while the writers exist.
            QCOMPARE(cambios.size(), 0);
        }
        // One dataChanged from each writer, each covering every row from 0 to n - 1.
        QCOMPARE(cambios.size(), 2);
        for (const auto& c : cambios) {
            QCOMPARE(c.at(0).toModelIndex().row(), 0);
            QCOMPARE(c.at(1).toModelIndex().row(), n - 1);
        }
        for (int f = 0; f < n; ++f) {
            if (t.valor(f, 1) != QVariant(qint64(f * 3)) || t.valor(f, 3) != QVariant(f + 0.5) ||
                t.textoCampo(f, 2) != QStringLiteral("Peña%1").arg(f).left(6) || t.textoCampo(f, 0) != QStringLiteral("n%1").arg(f))
                QFAIL(qPrintable(QStringLiteral("fila %1: %2|%3|%4|%5")
                                     .arg(f)
                                     .arg(t.textoCampo(f, 0), t.textoCampo(f, 1), t.textoCampo(f, 2), t.textoCampo(f, 3))));
        }
        // Rows 12 and 120 to 129 and beyond all read "Peña12" after the cut to 6; row 12 is the
        // first.
        QVERIFY(t.Locate("Paterno", "Peña12"));
        QCOMPARE(t.RecNo(), 12);
        // With the writers gone, Append is allowed again.
        t.Append(); // free again
        t.Cancel();

        // Only in browse state, and only on the table's thread.
        t.setRecNo(0);
        t.Edit();
        // A column writer needs the table in Browse.
        QCOMPARE(errorDe([&] { MemTable::EscritorColumnas e(t, {1}); }), QStringLiteral("Dataset not in browse mode"));
        t.Post();
        QString aparte;
        {
            // The error is captured on the other thread and compared after it has finished.
            nuva::TrabajoAparte otroHilo([&] { aparte = errorDe([&] { MemTable::EscritorColumnas e(t, {1}); }); });
            otroHilo.esperar();
        }
        QCOMPARE(aparte, QStringLiteral("El escritor por columnas se crea en el hilo de la tabla."));
    }

    // A two-digit year falls in the hundred years around the program's clock's today, by the same
    // rule a typed date follows.
    void siglosSegunElReloj_data()
    {
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QDate>("fecha");
        QTest::newRow("2026, año 80") << QDate(2026, 6, 1) << "05/04/80" << QDate(1980, 4, 5);
        // With today in 2026, 76 gives 2076 and 77 gives 1977: the window runs from 49 years
        // before today's year to 50 after.
        QTest::newRow("2026, año 76") << QDate(2026, 6, 1) << "05/04/76" << QDate(2076, 4, 5);
        QTest::newRow("2026, año 77") << QDate(2026, 6, 1) << "05/04/77" << QDate(1977, 4, 5);
        QTest::newRow("2090, año 80") << QDate(2090, 6, 1) << "05/04/80" << QDate(2080, 4, 5);
        // With today in 2090 the window is 2041 to 2140, so 40 gives 2140.
        QTest::newRow("2090, año 40") << QDate(2090, 6, 1) << "05/04/40" << QDate(2140, 4, 5);
        QTest::newRow("1990, año 17") << QDate(1990, 6, 1) << "05/04/17" << QDate(2017, 4, 5);
        QTest::newRow("cuatro cifras") << QDate(2090, 6, 1) << "05/04/1980" << QDate(1980, 4, 5);
    }
    void siglosSegunElReloj()
    {
        QFETCH(QDate, hoy);
        QFETCH(QString, escrito);
        QFETCH(QDate, fecha);
        // Fixes the program's clock to the start of that day; the guard resets it even if a
        // comparison fails.
        nuva::Reloj::fijar(hoy.startOfDay());
        const auto volver = qScopeGuard([] { nuva::Reloj::fijar({}); });
        MemTable t({{"F", TipoCampo::Fecha, 0}});
        t.CreateDataSet();
        t.AppendRecord({escrito});
        QCOMPARE(t.valor(0, 0), QVariant(fecha));
        // A stored row, a direct conversion and the typed-date reader must agree on the same date.
        QCOMPARE(nuva::convertirParaCampo({"F", TipoCampo::Fecha, 0}, escrito), QVariant(fecha));
        QCOMPARE(nuva::leerFechaTecleada(escrito, hoy).fecha, fecha);
    }

    // One test for a number beside the one for a missing value.
    void esNumero_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("numero");
        QTest::newRow("entero") << QVariant(7) << true;
        // A 64-bit integer, an unsigned int, a short and a float all count as numbers.
        QTest::newRow("entero 64") << QVariant(qint64(1) << 40) << true;
        QTest::newRow("sin signo") << QVariant(7u) << true;
        QTest::newRow("corto") << QVariant::fromValue<short>(3) << true;
        QTest::newRow("flotante") << QVariant(1.5f) << true;
        QTest::newRow("doble") << QVariant(850.75) << true;
        // A text of digits, a bool, a character, a date and a null do not.
        QTest::newRow("texto de cifras") << QVariant("850") << false;
        QTest::newRow("booleano") << QVariant(true) << false;
        QTest::newRow("carácter") << QVariant(QChar('7')) << false;
        QTest::newRow("fecha") << QVariant(QDate(2027, 1, 1)) << false;
        QTest::newRow("nada") << QVariant() << false;
    }
    void esNumero()
    {
        QFETCH(QVariant, valor);
        QFETCH(bool, numero);
        QCOMPARE(nuva::esNumero(valor), numero);
    }
};

// No GUI application is needed; the model tester and signal spies run under a core application.
QTEST_GUILESS_MAIN(TstMemTable)
#include "tst_memtable.moc"
