/*
 * Qt Test cases that push thousands of rows through the grid: bulk appends, long runs of deletions
 * and emptying, each under three views supplied as shared data. pagos builds payment rows; the
 * Fixture adds them in one call, binds the grid without a column list and shows it. After control
 * returns to the event loop the vertical header's section count must equal the grid's rows, and a
 * QAbstractItemModelTester watches the header's model for inconsistent signals.
 */
#include "MemTable.h"
#include "ModeloRejilla.h"
#include "Rejilla.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using nuva::MemTable;
using nuva::Rejilla;
using nuva::TipoCampo;

namespace {

// Row i has a reference "012" plus i padded to 10 digits, 13 characters to fill the field, a Plaza
// from seven values by i % 7, and N = i; row 5 is "0120000000005", "Plaza 5", 5.
QVector<QVariantList> pagos(int desde, int cuantos)
{
    QVector<QVariantList> filas;
    for (int i = desde; i < desde + cuantos; ++i)
        filas.push_back({QStringLiteral("012%1").arg(i, 10, 10, QLatin1Char('0')),
                         QStringLiteral("Plaza %1").arg(i % 7), i});
    return filas;
}

// A shown grid over a payments list.
struct Fixture {
    MemTable t{{{"Referencia", TipoCampo::Texto, 13}, {"Plaza", TipoCampo::Texto, 20}, {"N", TipoCampo::Entero, 0}}};
    Rejilla rejilla;

    explicit Fixture(int filas)
    {
        t.CreateDataSet();
        t.agregarFilas(pagos(0, filas));
        rejilla.setDataSet(&t);
        rejilla.resize(500, 300);
        rejilla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rejilla));
    }
    // Rows the vertical header knows; it lags the model until events are processed.
    int filasCabecera() const { return rejilla.tabla()->verticalHeader()->count(); }
};

} // namespace

// Large lists in the grid: rows appended in bulk, removed one by one or all at once.
class TstRejillaMasiva : public QObject {
    Q_OBJECT

    static void vistas()
    {
        // Insertion order, sorted by the reference, and sorted by N with a filter every Plaza
        // matches, so the filtered view keeps all rows.
        QTest::addColumn<int>("orden");   // view column to sort by; -1 none
        QTest::addColumn<QString>("filtro"); // text of Plaza to keep
        QTest::newRow("como se agregaron") << -1 << QString();
        QTest::newRow("ordenada") << 0 << QString();
        QTest::newRow("ordenada y filtrada") << 2 << QStringLiteral("plaza");
    }

private slots:
    // Deleting the current row again and again: the header follows when control returns, and the
    // rows shown and the current row are the dataset's.
    void borrarLaFilaActualUnaTrasOtra_data() { vistas(); }
    // 5000 rows, deleted 1500 at a time from record 0 and then from record 1500, leaving 2000.
    void borrarLaFilaActualUnaTrasOtra()
    {
        QFETCH(int, orden);
        QFETCH(QString, filtro);
        Fixture fx(5000);
        QAbstractItemModelTester tester(fx.rejilla.tabla()->verticalHeader()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        fx.rejilla.ordenar(orden, Qt::DescendingOrder);
        if (!filtro.isEmpty())
            fx.rejilla.setFiltro(QStringLiteral("Plaza"), filtro);
        QApplication::processEvents();
        // Each Delete leaves the next record current, so the run removes a contiguous block.
        for (const int inicio : {0, 1500}) {
            fx.t.setRecNo(inicio);
            for (int i = 0; i < 1500; ++i)
                fx.t.Delete();
            QApplication::processEvents();
            // The header may lag during the run but must match once events are processed.
            QCOMPARE(fx.filasCabecera(), fx.rejilla.filasVista());
        }
        QCOMPARE(fx.t.RecordCount(), 2000);
        QCOMPARE(fx.rejilla.filasVista(), 2000);
        const int actual = fx.rejilla.filaActual();
        QCOMPARE(fx.rejilla.filaFuente(actual), fx.t.RecNo());
        QCOMPARE(fx.rejilla.textoPanelInfo(), QStringLiteral("%1 de 2000").arg(actual + 1));
        // Every 97th view row's text must be the text of the record it maps to.
        for (int v = 0; v < fx.rejilla.filasVista(); v += 97)
            QCOMPARE(fx.rejilla.texto(v, 0), fx.t.textoCampo(fx.rejilla.filaFuente(v), 0));

        // Removals and appends in one burst.
        fx.t.First();
        fx.t.Delete();
        fx.t.agregarFilas(pagos(9000, 3));
        fx.t.Delete();
        QApplication::processEvents();
        QCOMPARE(fx.filasCabecera(), fx.rejilla.filasVista());
        QCOMPARE(fx.rejilla.filasVista(), 2001);
    }

    // A bulk append is one insertion for the grid, emptying is one reset, whatever the view.
    void agregarYVaciarDeUnaVez_data() { vistas(); }
    void agregarYVaciarDeUnaVez()
    {
        QFETCH(int, orden);
        QFETCH(QString, filtro);
        Fixture fx(1000);
        fx.rejilla.ordenar(orden);
        if (!filtro.isEmpty())
            fx.rejilla.setFiltro(QStringLiteral("Plaza"), filtro);
        QApplication::processEvents();
        // Spies on the grid's model only after the initial load has settled.
        QSignalSpy insertadas(fx.rejilla.modelo(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reinicios(fx.rejilla.modelo(), &QAbstractItemModel::modelReset);
        fx.t.agregarFilas(pagos(1000, 20000));
        // 20000 rows in one call reach the grid as a single insertion, not a reset, even sorted or
        // filtered.
        QCOMPARE(insertadas.size(), 1);
        QCOMPARE(reinicios.size(), 0);
        QApplication::processEvents();
        QCOMPARE(fx.rejilla.filasVista(), 21000);
        QCOMPARE(fx.filasCabecera(), 21000);
        fx.t.EmptyDataSet();
        // Emptying is exactly one reset and leaves header, view and panel at zero.
        QCOMPARE(reinicios.size(), 1);
        QCOMPARE(fx.rejilla.filasVista(), 0);
        QCOMPARE(fx.filasCabecera(), 0);
        QCOMPARE(fx.rejilla.textoPanelInfo(), QStringLiteral("0 de 0"));
        // Rows added after emptying show normally.
        fx.t.agregarFilas(pagos(0, 5));
        QApplication::processEvents();
        QCOMPARE(fx.rejilla.filasVista(), 5);
        QCOMPARE(fx.filasCabecera(), 5);
    }
};

// Creates the QApplication and runs every private slot with its data rows.
QTEST_MAIN(TstRejillaMasiva)
#include "tst_rejilla_masiva.moc"
