/*
 * Tests ModeloRejilla, a model over a MemTable's item model that maps view columns to fields by
 * name, sorts, filters by folded text and keeps its rows in step as the table changes. Most tests
 * build a MemTable, call CreateDataSet, attach a QAbstractItemModelTester to check the model's
 * signals, and then set t.modelo() as the source. esperadas recomputes the filter and a stable
 * sort directly from the table so the model's rows can be compared with it. sigueLosCambios
 * applies hundreds of random appends, inserts, edits, deletes, batch appends and empties. Rows can
 * wait for their place (hayPendientes) until ordenarPendientes or a pass of the event loop settles
 * them. The last test checks TablaDataSet and the clipboard text built from it.
 */
#include "MemTable.h"
#include "ModeloRejilla.h"
#include "Portapapeles.h"
#include "TablaDataSet.h"

#include <QAbstractItemModelTester>
#include <QCollator>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using nuva::ColumnaRejilla;
using nuva::MemTable;
using nuva::ModeloRejilla;
using nuva::TipoCampo;

namespace {

QVector<nuva::DefCampo> camposPrueba()
{
    // Nombre, N and Importe are field indices 0, 1 and 2, which is the order agregar fills.
    return {{"Nombre", TipoCampo::Texto, 20}, {"N", TipoCampo::Entero, 0}, {"Importe", TipoCampo::Flotante, 0}};
}

// View columns in another order than the fields, one of them missing from the table.
QVector<ColumnaRejilla> columnasPrueba()
{
    // View names find fields regardless of case: "n" maps to field N, and columnas shows
    // columnaFuente(0) is 1. The second string is the header caption; "NoExiste" maps to -1.
    return {{"n"}, {"NOMBRE", "Persona"}, {"Importe"}, {"NoExiste", "Sin campo"}};
}

void agregar(MemTable& t, const QVariant& nombre, const QVariant& n = {}, const QVariant& importe = {})
{
    // Omitted arguments are default QVariants, so those fields stay null.
    t.AppendRecord({nombre, n, importe});
}

QVector<int> filasDe(const ModeloRejilla& m)
{
    // Lists the source row of each view row, in view order.
    QVector<int> r;
    for (int f = 0; f < m.rowCount(); ++f)
        r << m.filaFuente(f);
    return r;
}

QStringList textosDe(const ModeloRejilla& m, int columna)
{
    QStringList r;
    for (int f = 0; f < m.rowCount(); ++f)
        r << m.index(f, columna).data().toString();
    return r;
}

// The rows a grid should show, worked out plainly: filter, then a stable sort.
QVector<int> esperadas(const MemTable& t, int campoOrden, Qt::SortOrder sentido, int campoFiltro, const QString& filtro)
{
    QVector<int> filas;
    for (int f = 0; f < t.RecordCount(); ++f)
        if (campoFiltro < 0 || ModeloRejilla::plegar(t.textoCampo(f, campoFiltro)).contains(ModeloRejilla::plegar(filtro)))
            filas << f;
    if (campoOrden < 0)
        return filas;
    const QCollator collator{QLocale()};
    auto comparar = [&](int a, int b) {
        const QVariant va = t.valor(a, campoOrden);
        const QVariant vb = t.valor(b, campoOrden);
        // Nulls compare lowest, so they come first ascending and last descending.
        if (va.isNull() || vb.isNull())
            return va.isNull() == vb.isNull() ? 0 : (va.isNull() ? -1 : 1);
        // The first value's type picks the rule: the collator for strings, doubles for everything
        // else.
        if (va.typeId() == QMetaType::QString)
            return collator.compare(va.toString(), vb.toString());
        return va.toDouble() < vb.toDouble() ? -1 : (va.toDouble() > vb.toDouble() ? 1 : 0);
    };
    // A stable sort with swapped arguments for descending order keeps tied rows in table order in
    // both directions.
    std::stable_sort(filas.begin(), filas.end(), [&](int a, int b) {
        return sentido == Qt::AscendingOrder ? comparar(a, b) < 0 : comparar(b, a) < 0;
    });
    return filas;
}

} // namespace

class TstModeloRejilla : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("es_MX"))); }

    // A filter goes with the rows it was set on, however they go; the sort stays.
    void filtroSeVaConSusFilas_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("ordenada");
        // Six rows: three ways of losing every row, each with and without a sort.
        for (const bool ordenada : {false, true}) {
            const char* o = ordenada ? "ordenada" : "sin orden";
            QTest::addRow("vaciada, %s", o) << "vaciar" << ordenada;
            QTest::addRow("cerrada, %s", o) << "cerrar" << ordenada;
            QTest::addRow("borradas una a una, %s", o) << "borrar" << ordenada;
        }
    }
    void filtroSeVaConSusFilas()
    {
        QFETCH(QString, como);
        QFETCH(bool, ordenada);
        MemTable t(camposPrueba());
        t.CreateDataSet();
        // Odd i gives "Ana", so exactly 100 of the 200 rows match "ana".
        for (int i = 0; i < 200; ++i)
            agregar(t, i % 2 ? "Ana" : "Luis", i);
        ModeloRejilla m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setSourceModel(t.modelo());
        m.setColumnas(columnasPrueba());
        // View column 0 is "n", so this sorts on field N.
        if (ordenada)
            m.sort(0, Qt::DescendingOrder);
        m.setFiltro(1, QStringLiteral("ana"));
        QCOMPARE(m.rowCount(), 100);
        if (como == QStringLiteral("vaciar")) {
            t.EmptyDataSet();
        } else if (como == QStringLiteral("cerrar")) {
            t.Close();
            t.CreateDataSet();
        } else {
            // Deletes from the last row until one remains, checking after each delete that the
            // filter survives.
            while (t.RecordCount() > 1) {
                t.setRecNo(t.RecordCount() - 1);
                t.Delete();
                QVERIFY(m.hayFiltro()); // rows are left: it stays
            }
            t.setRecNo(0);
            t.Delete();
        }
        // Whichever of the three ways empties the table, the filter and its text go with the rows,
        // while the sort column stays.
        QVERIFY(!m.hayFiltro());
        QCOMPARE(m.textoFiltro(), QString());
        QCOMPARE(m.columnaOrden(), ordenada ? 0 : -1);
        // Both new rows show, which confirms no filter was left behind.
        agregar(t, "Luis", 1);
        agregar(t, "Ana", 2);
        QCOMPARE(m.rowCount(), 2);
    }

    void columnas()
    {
        MemTable t(camposPrueba());
        t.CreateDataSet();
        agregar(t, "Ana", 7, 850.5);
        ModeloRejilla m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setSourceModel(t.modelo());
        QCOMPARE(m.columnCount(), 3); // none defined: one per field
        QCOMPARE(m.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Importe"));
        m.setColumnas(columnasPrueba());
        QCOMPARE(m.columnCount(), 4);
        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("n")); // caption: the name as defined
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Persona"));
        // View column 0 ("n") reads field 1, and column 3 has no field.
        QCOMPARE(m.columnaFuente(0), 1);
        QCOMPARE(m.columnaFuente(3), -1);
        QCOMPARE(m.index(0, 0).data().toString(), QStringLiteral("7"));
        QCOMPARE(m.index(0, 1).data().toString(), QStringLiteral("Ana"));
        QCOMPARE(m.index(0, 2).data().toString(), QStringLiteral("850.5"));
        // A column without a field gives an invalid value.
        QVERIFY(!m.index(0, 3).data().isValid());
        // Closing the table keeps the defined columns, without rows.
        t.Close();
        QCOMPARE(m.columnCount(), 4);
        QCOMPARE(m.rowCount(), 0);
    }

    void ordenEspanol()
    {
        MemTable t(camposPrueba());
        t.CreateDataSet();
        for (const char* n : {"Núñez", "Nuño", "Ñandú", "Oscar", "Ávila", "Zapata"})
            agregar(t, QString::fromUtf8(n));
        // A null name shows as empty text; it sorts first ascending and last descending.
        agregar(t, QVariant());
        ModeloRejilla m;
        m.setSourceModel(t.modelo());
        m.sort(0);
        // Under Spanish rules ñ is its own letter after n, so "Núñez" comes before "Nuño" and
        // "Ñandú". "Ávila" sorts with the plain a's.
        QCOMPARE(textosDe(m, 0), QStringList({"", "Ávila", "Núñez", "Nuño", "Ñandú", "Oscar", "Zapata"}));
        m.sort(0, Qt::DescendingOrder);
        QCOMPARE(textosDe(m, 0), QStringList({"Zapata", "Oscar", "Ñandú", "Nuño", "Núñez", "Ávila", ""}));
        // -1 drops the sort and restores table order.
        m.sort(-1);
        QCOMPARE(filasDe(m), QVector<int>({0, 1, 2, 3, 4, 5, 6}));
    }

    // Texts of digits take a shortcut; in any mix the order is still the collator's.
    void ordenComoElCollator_data()
    {
        QTest::addColumn<QStringList>("textos");
        // Leading zeros and a long digit string put the digit shortcut to work, and the expected
        // order is simply the collator's.
        QTest::newRow("dígitos") << QStringList{"0120000012345", "12", "012", "1", "0", "999999999999999999", "10",
                                                "0120000012344", "9", "00"};
        QTest::newRow("mezcla") << QStringList{"12", "Ávila", "1a", "abc", "012", "A1", "-5", "12.5", "ñ", "n", "10",
                                               "1999999999999999999", "2"};
    }

    void ordenComoElCollator()
    {
        QFETCH(QStringList, textos);
        MemTable t({{"T", TipoCampo::Texto, 0}});
        t.CreateDataSet();
        for (const QString& x : textos)
            t.AppendRecord({x});
        ModeloRejilla m;
        m.setSourceModel(t.modelo());
        const QCollator collator{QLocale()};
        QStringList esperado = textos;
        std::stable_sort(esperado.begin(), esperado.end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        m.sort(0);
        QCOMPARE(textosDe(m, 0), esperado);
        // Rows added afterwards find their place among them.
        t.AppendRecord({"011"});
        t.AppendRecord({"b"});
        // The two rows appended after sorting wait until ordenarPendientes inserts them in their
        // place.
        m.ordenarPendientes();
        esperado << "011" << "b";
        std::stable_sort(esperado.begin(), esperado.end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        QCOMPARE(textosDe(m, 0), esperado);
    }

    void ordenNumerico()
    {
        MemTable t(camposPrueba());
        t.CreateDataSet();
        agregar(t, "a", 10, 2.5);
        agregar(t, "b", 9, QVariant());
        agregar(t, "c", 100, -1.0);
        agregar(t, "d", QVariant(), 2.25);
        ModeloRejilla m;
        m.setSourceModel(t.modelo());
        // Without setColumnas, view column 1 is field N. Null N comes first, then 9, 10, 100: d,
        // b, a, c.
        m.sort(1);
        QCOMPARE(textosDe(m, 0), QStringList({"d", "b", "a", "c"}));
        // Importe: null (b), then -1 (c), 2.25 (d), 2.5 (a).
        m.sort(2);
        QCOMPARE(textosDe(m, 0), QStringList({"b", "c", "d", "a"}));
    }

    void filtro()
    {
        MemTable t(camposPrueba());
        t.CreateDataSet();
        for (const char* n : {"Núñez", "NUNEZ", "Ávila", "Zapata"})
            agregar(t, QString::fromUtf8(n));
        ModeloRejilla m;
        m.setSourceModel(t.modelo());
        m.setColumnas(columnasPrueba());
        // "ñu" matches both "Núñez" and "NUNEZ", so folding ignores case and the tilde of ñ. View
        // column 1 is Nombre.
        m.setFiltro(1, QStringLiteral("ñu"));
        QCOMPARE(textosDe(m, 1), QStringList({"Núñez", "NUNEZ"}));
        // filaVista maps a source row to its view row: NUNEZ at source 1 stays at view row 1, and
        // filtered-out Ávila gives -1.
        QCOMPARE(m.filaVista(1), 1);
        QCOMPARE(m.filaVista(2), -1);
        // The accented, upper-case filter folds too and finds only "Ávila".
        m.setFiltro(1, QStringLiteral("ÁVI"));
        QCOMPARE(textosDe(m, 1), QStringList({"Ávila"}));
        m.setFiltro(1, QString()); // empty text: no filter
        QVERIFY(!m.hayFiltro());
        QCOMPARE(m.rowCount(), 4);
        m.setFiltro(3, QStringLiteral("x")); // a column without a field has no text to contain anything
        QCOMPARE(m.rowCount(), 0);
        m.quitarFiltro();
        QCOMPARE(m.rowCount(), 4);
    }

    void sigueALaFilaTrasOrdenar()
    {
        MemTable t(camposPrueba());
        t.CreateDataSet();
        for (const char* n : {"c", "a", "b"})
            agregar(t, n);
        ModeloRejilla m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setSourceModel(t.modelo());
        // A persistent index on view row 0, which holds "c".
        const QPersistentModelIndex c = m.index(0, 0);
        m.sort(0);
        // After sorting to a, b, c the index follows "c" to view row 2 and still maps back to
        // source row 0.
        QCOMPARE(c.row(), 2);
        QCOMPARE(c.data().toString(), QStringLiteral("c"));
        QCOMPARE(m.mapToSource(c).row(), 0);
        QCOMPARE(m.mapFromSource(t.modelo()->index(0, 0)), QModelIndex(c));
    }

    // Random changes of the table under every kind of view: the rows shown always equal a plain
    // filter-and-sort, and the model's signals stay consistent.
    void sigueLosCambios_data()
    {
        QTest::addColumn<int>("columnaOrden");
        QTest::addColumn<Qt::SortOrder>("sentido");
        QTest::addColumn<int>("columnaFiltro");
        QTest::addColumn<QString>("filtro");
        QTest::newRow("orden de la tabla") << -1 << Qt::AscendingOrder << -1 << QString();
        QTest::newRow("filtro") << -1 << Qt::AscendingOrder << 1 << QStringLiteral("a");
        QTest::newRow("texto ascendente") << 1 << Qt::AscendingOrder << -1 << QString();
        QTest::newRow("texto descendente") << 1 << Qt::DescendingOrder << -1 << QString();
        QTest::newRow("número y filtro") << 0 << Qt::DescendingOrder << 1 << QStringLiteral("n");
        QTest::newRow("importe") << 2 << Qt::AscendingOrder << -1 << QString();
    }

    void sigueLosCambios()
    {
        QFETCH(int, columnaOrden);
        QFETCH(Qt::SortOrder, sentido);
        QFETCH(int, columnaFiltro);
        QFETCH(QString, filtro);

        MemTable t(camposPrueba());
        t.CreateDataSet();
        ModeloRejilla m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setColumnas(columnasPrueba());
        m.setSourceModel(t.modelo());
        m.sort(columnaOrden, sentido);
        m.setFiltro(columnaFiltro, filtro);
        // Turns the view columns into field indices for esperadas.
        const int campoOrden = m.columnaFuente(columnaOrden);
        const int campoFiltro = m.columnaFuente(columnaFiltro);

        const QStringList nombres = {"Núñez", "Nuño", "Ñandú", "Oscar", "Ávila", "Zapata", "avila", "Ana", "nadia", ""};
        // Fixed seed, so the 400 steps repeat on every run.
        QRandomGenerator azar(4051);
        auto nombre = [&] { return nombres[azar.bounded(int(nombres.size()))]; };
        for (int paso = 0; paso < 400; ++paso) {
            const int op = azar.bounded(20);
            // Out of 20: 6 append, 3 insert, 5 edit, 4 delete, 1 batch-appends 70 rows, and 1
            // empties the table only on steps divisible by 3. An empty table always gets an append
            // so that setRecNo has a row to go to.
            if (op < 6 || t.IsEmpty()) {
                agregar(t, nombre(), azar.bounded(5), azar.bounded(3) * 0.5);
            } else if (op < 9) {
                t.setRecNo(azar.bounded(t.RecordCount()));
                t.Insert();
                t.FieldByName("Nombre").setAsString(nombre());
                t.FieldByName("N").setAsInteger(azar.bounded(5));
                // One time in four the insert is cancelled, and the view must end as if it never
                // began.
                azar.bounded(4) ? t.Post() : t.Cancel();
            } else if (op < 14) {
                t.setRecNo(azar.bounded(t.RecordCount()));
                t.Edit();
                t.FieldByName("Nombre").setAsString(nombre());
                // One edit in four sets N to null.
                t.FieldByName("N").setValue(azar.bounded(4) ? QVariant(azar.bounded(5)) : QVariant());
                azar.bounded(4) ? t.Post() : t.Cancel();
            } else if (op < 18) {
                t.setRecNo(azar.bounded(t.RecordCount()));
                t.Delete();
            } else if (op < 19) {
                QVector<QVariantList> filas;
                for (int i = 0; i < 70; ++i) // more than the rows moved one by one
                    filas.push_back({nombre(), azar.bounded(5)});
                t.agregarFilas(filas);
            } else if (paso % 3 == 0) {
                t.EmptyDataSet();
            }
            // The table can empty through deletes or EmptyDataSet.
            if (t.IsEmpty() && columnaFiltro >= 0) {
                QVERIFY(!m.hayFiltro()); // it went with the rows; the next ones get it again
                m.setFiltro(columnaFiltro, filtro);
            }
            // Before the rows wait for their place is settled, the two mappings agree.
            for (int f = 0; f < m.rowCount(); ++f)
                QCOMPARE(m.filaVista(m.filaFuente(f)), f);
            // Odd steps settle waiting rows explicitly and even steps through the event loop;
            // either way none may be left pending.
            if (paso % 2)
                m.ordenarPendientes();
            else
                QCoreApplication::processEvents(); // as when control returns to the window
            QVERIFY(!m.hayPendientes());
            const QVector<int> esperado = esperadas(t, campoOrden, sentido, campoFiltro, filtro);
            QCOMPARE(filasDe(m), esperado);
            // Spot-checks every seventh row in the reverse mapping.
            for (int f = 0; f < esperado.size(); f += 7)
                QCOMPARE(m.filaVista(esperado[f]), f);
        }
    }

    void tablaYTextoPortapapeles()
    {
        MemTable t(camposPrueba());
        t.CreateDataSet();
        agregar(t, "a", 1, 1.5);
        agregar(t, "b", 2);
        agregar(t, "c", 3, 0.25);
        // Each column pairs a field index with a caption; -1 has no field and gives blank cells.
        const QVector<nuva::TablaDataSet::Columna> columnas = {{0, "Persona"}, {2, "Importe"}, {-1, "Vacía"}};

        // An empty row list gives the header line only, with no trailing line break.
        const nuva::TablaDataSet ninguna(t, columnas, {});
        QCOMPARE(nuva::textoPortapapeles(ninguna), QStringLiteral("Persona\tImporte\tVacía"));

        const nuva::TablaDataSet dos(t, columnas, {2, 1});
        // Rows come in the order given (2, then 1), with tabs between cells and CRLF between
        // lines. b's null Importe and the fieldless column give empty cells.
        QCOMPARE(nuva::textoPortapapeles(dos), QStringLiteral("Persona\tImporte\tVacía\r\nc\t0.25\t\r\nb\t\t"));
        QCOMPARE(dos.columnas().at(0).numerica, false);
        // Importe, a float field, is marked numeric, while the text field Nombre is not.
        QCOMPARE(dos.columnas().at(1).numerica, true);
        QCOMPARE(dos.valor(0, 1), QVariant(0.25));
        // A null cell comes back null, not as zero.
        QVERIFY(dos.valor(1, 1).isNull());

        // The one-argument form takes every row and one column per field.
        const nuva::TablaDataSet todas(t);
        QCOMPARE(todas.filas(), 3);
        QCOMPARE(todas.columnas().size(), 3);
        QCOMPARE(todas.texto(2, 0), QStringLiteral("c"));
    }
};

QTEST_GUILESS_MAIN(TstModeloRejilla)
#include "tst_modelorejilla.moc"
