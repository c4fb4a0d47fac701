/*
 * Qt Test cases that drive a Rejilla grid bound to an in-memory MemTable with real clicks, key
 * presses and dataset calls, then check what the grid shows, selects, copies and reports. Each
 * test builds its own Fixture, a shown and focused grid over six people whose columns come in
 * another order than the table's fields, so no state carries from one test to the next. The tests
 * keep two row numberings apart: view rows, in the sorted and filtered order on screen, and source
 * rows, the dataset's record numbers, translated with filaFuente. Many steps call processEvents
 * because the grid settles its current row, header and widths only after control returns to the
 * event loop.
 */
#include "DialogoFiltro.h"
#include "MemTable.h"
#include "ModeloRejilla.h"
#include "Rejilla.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>

using nuva::ColumnaRejilla;
using nuva::MemTable;
using nuva::Rejilla;
using nuva::TipoCampo;

namespace {

// A bound grid over people with a number and an amount; columns in another order than the fields.
struct Fixture {
    // Three fields: a text name of at most 20 characters, an integer and a float; later tests rely
    // on that 20-character limit.
    MemTable t{{{"Nombre", TipoCampo::Texto, 20}, {"N", TipoCampo::Entero, 0}, {"Importe", TipoCampo::Flotante, 0}}};
    Rejilla rejilla;

    // The default names sort differently from their insertion order under accents and ñ. Record i
    // gets N = i + 1 and Importe = (i + 1) * 10.5, so Ávila at i = 4 has N 5 and Importe 52.5.
    explicit Fixture(const QStringList& nombres = {"Núñez", "Nuño", "Ñandú", "Oscar", "Ávila", "Zapata"})
    {
        t.CreateDataSet();
        for (int i = 0; i < nombres.size(); ++i)
            t.AppendRecord({nombres[i], i + 1, (i + 1) * 10.5});
        // View column 0 is field n captioned Número at 90 px, column 1 is nombre with no caption
        // at 138 px, column 2 is IMPORTE, hidden. The names differ in case from the fields, and
        // the tests expect them to match all the same.
        rejilla.setColumnas({{"n", "Número", 90}, {"nombre", "", 138}, {"IMPORTE", "Importe", 0, false}});
        rejilla.setDataSet(&t);
        rejilla.resize(500, 300);
        rejilla.show();
        // Geometry-based clicks and pixel grabs need the window really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&rejilla));
        // Keyboard tests and the focused highlight depend on the table view holding the focus.
        rejilla.tabla()->setFocus();
    }

    QPoint centroFila(int filaVista) const
    {
        // Centre of the name cell, column 1, of a view row, so clicks always land on a visible
        // cell.
        return rejilla.tabla()->visualRect(rejilla.modelo()->index(filaVista, 1)).center();
    }
    void clic(int filaVista, Qt::KeyboardModifiers teclas = {})
    {
        // A plain click selects one row, Ctrl adds one, Shift extends a range, as in the table
        // view.
        QTest::mouseClick(rejilla.tabla()->viewport(), Qt::LeftButton, teclas, centroFila(filaVista));
    }
    QToolButton* boton(const char* nombre) const { return rejilla.findChild<QToolButton*>(nombre); }
    QStringList nombresVista() const
    {
        QStringList r;
        // Names in the order the grid shows them, read from view column 1.
        for (int f = 0; f < rejilla.filasVista(); ++f)
            r << rejilla.texto(f, 1);
        return r;
    }
};

} // namespace

class TstRejilla : public QObject {
    Q_OBJECT
private slots:
    // Expected sort orders and number texts are written for this default locale, set once before
    // any test.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("es_MX"))); }

    void columnasDefinidas()
    {
        Fixture fx;
        QCOMPARE(fx.rejilla.columnasVista(), 3);
        QCOMPARE(fx.rejilla.tituloColumna(0), QStringLiteral("Número"));
        // The caption comes from the column list as written, lower case, not from the table's
        // field.
        QCOMPARE(fx.rejilla.tituloColumna(1), QStringLiteral("nombre")); // no caption: the field name
        QCOMPARE(fx.rejilla.anchoColumna(0), 90);
        QCOMPARE(fx.rejilla.anchoColumna(1), 138);
        QVERIFY(!fx.rejilla.columnaVisible("Importe"));
        QCOMPARE(fx.rejilla.texto(0, 1), QStringLiteral("Núñez"));
        // The integer field comes back as a qint64 QVariant, so the comparison needs that type.
        QCOMPARE(fx.rejilla.valor(0, 0), QVariant(qint64(1)));
        QVERIFY(!fx.rejilla.tabla()->horizontalHeader()->sectionsMovable());

        // Opening the table again keeps the columns as they were.
        fx.rejilla.setColumnaVisible("importe", true);
        // Closing and recreating the dataset is a reopening; the grid must keep visibility and
        // widths set before it.
        fx.t.Close();
        fx.t.CreateDataSet();
        QVERIFY(fx.rejilla.columnaVisible(2));
        QVERIFY(!fx.rejilla.tabla()->isColumnHidden(2));
        QCOMPARE(fx.rejilla.anchoColumna(1), 138);

        // A grid given no columns gets one per field, in field order, captioned with the field
        // names.
        Rejilla sinColumnas;
        sinColumnas.setDataSet(&fx.t);
        QCOMPARE(sinColumnas.columnasVista(), 3);
        QCOMPARE(sinColumnas.tituloColumna(2), QStringLiteral("Importe"));
    }

    void ocultarColumnasConservaFilasYSeleccion()
    {
        Fixture fx;
        fx.clic(1);
        fx.clic(3, Qt::ControlModifier);
        QCOMPARE(fx.rejilla.filasSeleccionadas(), QVector<int>({1, 3}));
        // Hiding a column must not touch the rows: the filter model and the row selection survive.
        fx.rejilla.setColumnaVisible("Nombre", false);
        QVERIFY(fx.rejilla.tabla()->isColumnHidden(1));
        QCOMPARE(fx.rejilla.filasVista(), 6);
        QCOMPARE(fx.rejilla.filasSeleccionadas(), QVector<int>({1, 3}));
        fx.rejilla.setColumnaVisible(1, true);
        // Shown again by index, the column gets back its configured width, not a default.
        QCOMPARE(fx.rejilla.anchoColumna(1), 138);
        QCOMPARE(fx.rejilla.filasSeleccionadas(), QVector<int>({1, 3}));
    }

    void seleccionEnElOrdenDeLaVista()
    {
        Fixture fx;
        // Sorted by the name column ascending; the view-to-source map becomes 0→4, 1→0, 2→1, 3→2,
        // 4→3, 5→5.
        fx.rejilla.ordenar(1); // Ávila, Núñez, Nuño, Ñandú, Oscar, Zapata
        fx.clic(4);                              // Oscar
        fx.clic(0, Qt::ControlModifier);         // Ávila
        fx.clic(2, Qt::ControlModifier);         // Nuño
        // View rows come out ascending whatever the click order.
        QCOMPARE(fx.rejilla.filasVistaSeleccionadas(), QVector<int>({0, 2, 4}));
        // Source rows follow view order: view 0 is record 4 (Ávila), view 2 record 1 (Nuño), view
        // 4 record 3 (Oscar).
        QCOMPARE(fx.rejilla.filasSeleccionadas(), QVector<int>({4, 1, 3}));
    }

    void copiarAlPortapapeles()
    {
        Fixture fx;
        fx.rejilla.setColumnaVisible("Importe", true);
        fx.rejilla.tabla()->clearSelection();
        // With nothing selected the copy is the caption line alone, tab-separated, with hidden
        // columns already left out.
        QCOMPARE(fx.rejilla.textoCopia(), QStringLiteral("Número\tnombre\tImporte"));
        fx.clic(4);
        fx.clic(1, Qt::ControlModifier);
        fx.rejilla.copiar();
        // Rows copied in view order, not click order: Nuño (N 2, 2 * 10.5 = 21, no decimals)
        // before Ávila (N 5, 52.5), joined with CR LF.
        const QString esperado = QStringLiteral("Número\tnombre\tImporte\r\n2\tNuño\t21\r\n5\tÁvila\t52.5");
        QCOMPARE(QApplication::clipboard()->text(), esperado);
        QApplication::clipboard()->clear();
        // Ctrl+C on the table view must give the same text as calling copiar.
        QTest::keyClick(fx.rejilla.tabla(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), esperado);
        // Hidden columns are not copied.
        fx.rejilla.setColumnaVisible("Nombre", false);
        QCOMPARE(fx.rejilla.textoCopia(), QStringLiteral("Número\tImporte\r\n2\t21\r\n5\t52.5"));
        // Every row: in the table's order, then in the sorted order the grid shows.
        fx.rejilla.tabla()->selectAll();
        // The caption line is dropped and rows joined with commas, so the whole order fits one
        // string.
        QCOMPARE(fx.rejilla.textoCopia().split(QStringLiteral("\r\n")).mid(1).join(QLatin1Char(',')),
                 QStringLiteral("1\t10.5,2\t21,3\t31.5,4\t42,5\t52.5,6\t63"));
        // Importe descending reverses the view, and the copy follows it even with every row
        // selected.
        fx.rejilla.ordenar(fx.rejilla.columnaPorNombre(QStringLiteral("Importe")), Qt::DescendingOrder);
        fx.rejilla.tabla()->selectAll();
        QCOMPARE(fx.rejilla.textoCopia().split(QStringLiteral("\r\n")).mid(1).join(QLatin1Char(',')),
                 QStringLiteral("6\t63,5\t52.5,4\t42,3\t31.5,2\t21,1\t10.5"));
    }

    void ordenarConUnClicEnElTitulo()
    {
        Fixture fx;
        QHeaderView* h = fx.rejilla.tabla()->horizontalHeader();
        // Ten pixels into the second section, clear of its edges, so the click sorts rather than
        // resizes.
        const QPoint titulo(h->sectionViewportPosition(1) + 10, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, titulo);
        QCOMPARE(fx.nombresVista(), QStringList({"Ávila", "Núñez", "Nuño", "Ñandú", "Oscar", "Zapata"}));
        // A second click on the same caption switches to descending.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, titulo);
        QCOMPARE(fx.nombresVista(), QStringList({"Zapata", "Oscar", "Ñandú", "Nuño", "Núñez", "Ávila"}));
        QCOMPARE(fx.rejilla.sentidoOrden(), Qt::DescendingOrder);
        // Sorting by -1 brings back insertion order and clears the header's arrow.
        fx.rejilla.ordenar(-1);
        QCOMPARE(fx.nombresVista(), QStringList({"Núñez", "Nuño", "Ñandú", "Oscar", "Ávila", "Zapata"}));
        QCOMPARE(h->sortIndicatorSection(), -1);
    }

    void filtrar()
    {
        Fixture fx;
        // Matching ignores case and the accent in ú, but Ñ stays apart from N: NU finds Núñez and
        // Nuño, not Ñandú.
        fx.rejilla.setFiltro("Nombre", QStringLiteral("NU"));
        QCOMPARE(fx.nombresVista(), QStringList({"Núñez", "Nuño"}));
        // The panel reads position de count, counted over the filtered rows.
        QCOMPARE(fx.rejilla.textoPanelInfo().endsWith(QStringLiteral(" de 2")), true);
        fx.rejilla.quitarFiltro();
        QCOMPARE(fx.rejilla.filasVista(), 6);

        // The filter button: the operator picks the column and types the text.
        QTimer::singleShot(0, &fx.rejilla, [&] {
            auto* dialogo = fx.rejilla.findChild<nuva::DialogoFiltro*>();
            QVERIFY(dialogo);
            dialogo->comboColumna()->setCurrentIndex(dialogo->comboColumna()->findText("nombre"));
            // Lower case without accent still finds Ávila.
            dialogo->editTexto()->setText(QStringLiteral("ávi"));
            dialogo->botonFiltrar()->click();
        });
        fx.boton("botonFiltro")->click();
        QCOMPARE(fx.nombresVista(), QStringList({"Ávila"}));
        // The filter button stays checked while a filter is set.
        QVERIFY(fx.boton("botonFiltro")->isChecked());

        QTimer::singleShot(0, &fx.rejilla, [&] { fx.rejilla.findChild<nuva::DialogoFiltro*>()->botonQuitar()->click(); });
        fx.boton("botonFiltro")->click();
        QCOMPARE(fx.rejilla.filasVista(), 6);
        QVERIFY(!fx.boton("botonFiltro")->isChecked());
    }

    void filaActualEnAmbosSentidos()
    {
        QStringList nombres;
        // P00 to P24 with N 1 to 25, enough rows to tell view and source numbers apart after
        // sorting.
        for (int i = 0; i < 25; ++i)
            nombres << QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
        Fixture fx(nombres);
        fx.t.setRecNo(2);
        // Moving the dataset moves the grid's current row; the panel counts from one.
        QCOMPARE(fx.rejilla.filaActual(), 2);
        QCOMPARE(fx.rejilla.textoPanelInfo(), QStringLiteral("3 de 25"));
        QCOMPARE(fx.rejilla.filasSeleccionadas(), QVector<int>()); // focused, not selected

        fx.rejilla.ordenar(0, Qt::DescendingOrder);
        // By N descending, record 2 (N 3) lands at view row 24 - 2 = 22.
        QCOMPARE(fx.rejilla.filaActual(), 22);
        QCOMPARE(fx.rejilla.textoPanelInfo(), QStringLiteral("23 de 25"));
        fx.clic(0);
        // Clicking view row 0 makes the largest N, record 24, current in the dataset.
        QCOMPARE(fx.t.RecNo(), 24);
        fx.boton("botonSiguiente")->click();
        // Next moves down the view, so the record number falls: 24 to 23.
        QCOMPARE(fx.t.RecNo(), 23);
        fx.boton("botonUltimo")->click();
        // Last is the last view row, which in descending order is record 0.
        QCOMPARE(fx.t.RecNo(), 0);
        QCOMPARE(fx.rejilla.textoPanelInfo(), QStringLiteral("25 de 25"));

        // Deleting record 0 shifts every record up, so P01 becomes record 0 and stays current.
        fx.t.Delete(); // the next row takes its place
        QCOMPARE(fx.t.RecNo(), 0);
        QCOMPARE(fx.t.FieldByName("Nombre").AsString(), QStringLiteral("P01"));
        QCOMPARE(fx.rejilla.filaFuente(fx.rejilla.filaActual()), 0);
        QCOMPARE(fx.rejilla.textoPanelInfo(), QStringLiteral("24 de 24"));

        // Appending makes the new record current; with N 99 it sorts to view row 0, and nothing is
        // selected.
        fx.t.AppendRecord({"Z", 99});
        QCOMPARE(fx.rejilla.filaActual(), 0); // the largest number, first in descending order
        QCOMPARE(fx.rejilla.filaFuente(0), 24);
        QCOMPARE(fx.rejilla.filasSeleccionadas(), QVector<int>());

        fx.t.EmptyDataSet();
        // An empty dataset reports zero of zero rather than a position.
        QCOMPARE(fx.rejilla.textoPanelInfo(), QStringLiteral("0 de 0"));
    }

    // Commands act on the dataset's current row: it is always a row the operator sees, or none.
    void filaActualSiempreVisible_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QString>("actual"); // name of the current row; empty: none
        QTest::addColumn<QString>("panel");
        // Rows: Núñez, Nuño, Ñandú, Oscar, Ávila, Zapata; Oscar current unless the action says otherwise.
        QTest::newRow("el filtro la oculta") << "filtro nu" << "Núñez" << "1 de 2";
        QTest::newRow("el filtro oculta todas") << "filtro xyz" << "" << "0 de 0";
        // Clearing the filter after none matched brings a current row back: the first, not Oscar.
        QTest::newRow("sin filtro tras ocultar todas") << "filtro xyz, quitar" << "Núñez" << "1 de 6";
        // Descending, the rows with ñ are Ñandú, Nuño, Núñez; Oscar is hidden, so Ñandú becomes
        // current.
        QTest::newRow("ordenada y filtrada") << "ordenar, filtro ñ" << "Ñandú" << "1 de 3";
        QTest::newRow("refrescar sin filas visibles") << "filtro xyz, refrescar" << "" << "0 de 0";
        // Filter o keeps Nuño and Oscar. Deleting Nuño makes Ñandú the next record, but it is
        // hidden, so Oscar becomes current.
        QTest::newRow("borrada, la siguiente oculta") << "filtro o, Nuño, borrar" << "Oscar" << "1 de 1";
        // Renamed Nuñez, the record no longer contains o and leaves the view, and Oscar becomes
        // current.
        QTest::newRow("su valor sale del filtro") << "filtro o, Nuño, editar" << "Oscar" << "1 de 1";
        // Locating Zapata, which the filter hides, ends on Oscar, the second of the two visible
        // rows.
        QTest::newRow("el programa va a una oculta") << "filtro o, Zapata" << "Oscar" << "2 de 2";
    }
    void filaActualSiempreVisible()
    {
        QFETCH(QString, accion);
        QFETCH(QString, actual);
        QFETCH(QString, panel);
        Fixture fx;
        // Each case starts with Oscar, view row 3, current.
        fx.t.Locate("Nombre", "Oscar");
        QCOMPARE(fx.rejilla.filaActual(), 3);
        for (const QString& paso : accion.split(QStringLiteral(", "))) {
            // The text after "filtro " is the filter text.
            if (paso.startsWith(QStringLiteral("filtro ")))
                fx.rejilla.setFiltro("Nombre", paso.mid(7));
            else if (paso == QStringLiteral("quitar"))
                fx.rejilla.quitarFiltro();
            else if (paso == QStringLiteral("ordenar"))
                fx.rejilla.ordenar(1, Qt::DescendingOrder);
            else if (paso == QStringLiteral("refrescar"))
                fx.boton("botonRefrescar")->click();
            else if (paso == QStringLiteral("borrar"))
                fx.t.Delete();
            else if (paso == QStringLiteral("editar")) {
                fx.t.Edit();
                fx.t.FieldByName("Nombre").setAsString(QStringLiteral("Nuñez"));
                fx.t.Post();
            } else
                QVERIFY(fx.t.Locate("Nombre", paso));
            // Lets the grid settle its current row after each step, as it would between the
            // operator's actions.
            QCoreApplication::processEvents();
        }
        QCOMPARE(fx.rejilla.textoPanelInfo(), panel);
        QCOMPARE(fx.t.FieldByName("Nombre").AsString(), actual);
        if (actual.isEmpty()) {
            // No current row: the dataset reports -1, the grid agrees, and the name field reads
            // empty.
            QCOMPARE(fx.t.RecNo(), -1);
            QCOMPARE(fx.rejilla.filaActual(), -1);
        } else {
            QCOMPARE(fx.rejilla.filaFuente(fx.rejilla.filaActual()), fx.t.RecNo());
        }
        // The program moved the focus; it selected nothing.
        QCOMPARE(fx.rejilla.filasSeleccionadas(), QVector<int>());
    }

    // Only the operator selects: the program's moves of the current row (a load, a filter, a
    // removal, a change of columns) leave it focused and unselected, and what the operator
    // selected stays.
    void seleccionSoloDelOperador_data()
    {
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QVector<int>>("seleccion"); // view rows
        QTest::addColumn<int>("actual");             // view row
        // Rows: Núñez, Nuño, Ñandú, Oscar, Ávila, Zapata.
        QTest::newRow("al abrir") << "" << QVector<int>{} << 5; // the last row appended
        QTest::newRow("el programa mueve") << "ir 3" << QVector<int>{} << 3;
        QTest::newRow("llegan filas") << "agregar" << QVector<int>{} << 6;
        // The filter keeps Nuño and Oscar; the clicked selection goes and Nuño, now view row 0, is
        // current.
        QTest::newRow("filtro") << "clic 1, filtro o" << QVector<int>{} << 0;
        QTest::newRow("columnas") << "clic 1, ocultar" << QVector<int>{1} << 1;
        QTest::newRow("borrar la actual") << "clic 1, borrar" << QVector<int>{} << 1;
        // Ctrl-clicks select 1, 3 and 4; the program then makes Oscar current without changing the
        // selection. Deleting Oscar leaves Nuño and Ávila, which moves up to view row 3 and
        // becomes current.
        QTest::newRow("borrar con otras") << "clic 1, ctrl 3, ctrl 4, ir 3, borrar" << QVector<int>{1, 3} << 3;
        QTest::newRow("clic") << "clic 2" << QVector<int>{2} << 2;
        QTest::newRow("ctrl+clic") << "clic 1, ctrl 4" << QVector<int>{1, 4} << 4;
        // Shift-click selects the whole range from the anchor, 1 through 3.
        QTest::newRow("mayus+clic") << "clic 1, mayus 3" << QVector<int>{1, 2, 3} << 3;
        // Ctrl+A selects every row without moving the current one.
        QTest::newRow("ctrl+a") << "ctrl+a" << QVector<int>{0, 1, 2, 3, 4, 5} << 5;
        QTest::newRow("teclado") << "clic 2, mayus+abajo, mayus+abajo" << QVector<int>{2, 3, 4} << 4;
        // Escape clears the selection but keeps the current row where the last click left it.
        QTest::newRow("esc") << "clic 2, ctrl 3, esc" << QVector<int>{} << 3;
    }
    void seleccionSoloDelOperador()
    {
        QFETCH(QString, pasos);
        QFETCH(QVector<int>, seleccion);
        QFETCH(int, actual);
        Fixture fx;
        // Lets the grid settle after opening before the first step.
        QCoreApplication::processEvents();
        for (const QString& paso : pasos.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            // Everything after the first space, such as the row number of "clic 2".
            const QString arg = paso.section(QLatin1Char(' '), 1);
            if (paso.startsWith(QStringLiteral("clic ")))
                fx.clic(arg.toInt());
            else if (paso.startsWith(QStringLiteral("ctrl ")))
                fx.clic(arg.toInt(), Qt::ControlModifier);
            else if (paso.startsWith(QStringLiteral("mayus ")))
                fx.clic(arg.toInt(), Qt::ShiftModifier);
            else if (paso == QStringLiteral("ctrl+a"))
                QTest::keyClick(fx.rejilla.tabla(), Qt::Key_A, Qt::ControlModifier);
            else if (paso == QStringLiteral("mayus+abajo"))
                QTest::keyClick(fx.rejilla.tabla(), Qt::Key_Down, Qt::ShiftModifier);
            else if (paso == QStringLiteral("esc"))
                QTest::keyClick(fx.rejilla.tabla(), Qt::Key_Escape);
            else if (paso.startsWith(QStringLiteral("ir ")))
                fx.t.setRecNo(fx.rejilla.filaFuente(arg.toInt()));
            else if (paso == QStringLiteral("agregar"))
                fx.t.AppendRecord({"Nuevo", 7});
            else if (paso.startsWith(QStringLiteral("filtro ")))
                fx.rejilla.setFiltro("Nombre", arg);
            else if (paso == QStringLiteral("ocultar"))
                fx.rejilla.setColumnaVisible("Nombre", false);
            else if (paso == QStringLiteral("borrar"))
                fx.t.Delete();
            else
                QFAIL(qPrintable(paso));
            QCoreApplication::processEvents();
        }
        QCOMPARE(fx.rejilla.filasVistaSeleccionadas(), seleccion);
        QCOMPARE(fx.rejilla.filaActual(), actual);
        // The current view row must always be the dataset's current record.
        QCOMPARE(fx.rejilla.filaFuente(actual), fx.t.RecNo());
        // What is selected is what the selection commands write; nothing selected: every row.
        QCOMPARE(fx.rejilla.vista(false)->filas(), seleccion.isEmpty() ? fx.rejilla.filasVista() : seleccion.size());
    }

    // The selection stays drawn when the grid loses the focus; the current row is framed whole,
    // and no cell draws a focus frame of its own.
    void seleccionVisibleSinFoco()
    {
        Fixture fx;
        fx.clic(1);
        fx.clic(2, Qt::ControlModifier);
        auto colorEn = [&](int fila, int columna) {
            const QRect r = fx.rejilla.tabla()->visualRect(fx.rejilla.modelo()->index(fila, columna));
            // Sampled a quarter of the cell's width right of centre to keep off the text.
            return fx.rejilla.tabla()->viewport()->grab().toImage().pixelColor(r.center() + QPoint(r.width() / 4, 0));
        };
        const QColor resaltado = fx.rejilla.tabla()->palette().color(QPalette::Highlight);
        QCOMPARE(colorEn(1, 1), resaltado);
        fx.rejilla.tabla()->clearFocus();
        QVERIFY(!fx.rejilla.tabla()->hasFocus());
        // Row 1 is selected but not current; it keeps the highlight without the focus.
        QCOMPARE(colorEn(1, 1), resaltado); // not the current row: selected all the same
        // An unselected row draws the plain base colour.
        QCOMPARE(colorEn(3, 1), fx.rejilla.tabla()->palette().color(QPalette::Base));

        // The focused row unselected: its frame runs along the whole row, over both columns.
        fx.t.setRecNo(3);
        QCoreApplication::processEvents();
        const QImage imagen = fx.rejilla.tabla()->viewport()->grab().toImage();
        // Both shown columns together, so the frame can be checked across the column boundary.
        const QRect fila = fx.rejilla.tabla()->visualRect(fx.rejilla.modelo()->index(3, 0))
                               .united(fx.rejilla.tabla()->visualRect(fx.rejilla.modelo()->index(3, 1)));
        QCOMPARE(fx.rejilla.filasVistaSeleccionadas(), QVector<int>({1, 2}));
        // Near each end and in the middle of the top edge: one frame over the whole row, not one
        // per cell.
        for (const int x : {fila.left() + 3, fila.center().x(), fila.right() - 3})
            QCOMPARE(imagen.pixelColor(x, fila.top()), resaltado);
        // Inside the row stays base, so the row is framed, not filled.
        QCOMPARE(colorEn(3, 1), fx.rejilla.tabla()->palette().color(QPalette::Base)); // framed, not filled
    }

    // A text cut to its column's width shows whole in its tooltip; a text that fits has none.
    void textoCortadoEnAyuda()
    {
        const QString largo = QStringLiteral("WWWW Villaseñor WWWW"); // the field keeps 20 characters
        Fixture fx({"Ana", largo});
        auto ayuda = [&](int fila) {
            // A tooltip still open from the previous call would be read as this one, so it is
            // closed first and waited out.
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return QStringLiteral("(no se cerró la ayuda anterior: %1)").arg(QToolTip::text());
            QTableView* t = fx.rejilla.tabla();
            const QPoint donde = t->visualRect(fx.rejilla.modelo()->index(fila, 1)).center();
            // A synthetic tooltip request on the name cell's centre, as the mouse resting there
            // would make.
            QHelpEvent evento(QEvent::ToolTip, donde, t->viewport()->mapToGlobal(donde));
            QCoreApplication::sendEvent(t->viewport(), &evento);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(ayuda(1), largo);
        QCOMPARE(ayuda(0), QString());
        // At 400 px the long name fits, so the tooltip goes.
        fx.rejilla.tabla()->horizontalHeader()->resizeSection(1, 400);
        QCOMPARE(ayuda(1), QString());
    }

    // While a filter is set, a bar under the rows says which and how many rows it leaves, and
    // clears it with one click.
    void barraDelFiltro()
    {
        Fixture fx;
        QWidget* barra = fx.rejilla.barraFiltro();
        QVERIFY(!barra->isVisible());
        fx.rejilla.setFiltro("Nombre", QStringLiteral("nu"));
        QVERIFY(barra->isVisible());
        // The bar sits below the table, not over it.
        QVERIFY(barra->y() >= fx.rejilla.tabla()->geometry().bottom());
        // Caption, filter text, then visible of total: nu leaves Núñez and Nuño of six.
        QCOMPARE(fx.rejilla.textoBarraFiltro(), QStringLiteral("Filtro: nombre contiene «nu» | 2 de 6 registros visibles"));
        fx.t.AppendRecord({"Nube", 7});
        fx.t.AppendRecord({"Pérez", 8});
        // Rows arriving are counted: Nube matches and Pérez doesn't, so 3 of 8.
        QCOMPARE(fx.rejilla.textoBarraFiltro(), QStringLiteral("Filtro: nombre contiene «nu» | 3 de 8 registros visibles"));
        auto* quitar = barra->findChild<QPushButton*>(QStringLiteral("botonQuitarFiltro"));
        QVERIFY(quitar && quitar->isVisible());
        QCOMPARE(quitar->text(), QStringLiteral("Quitar filtro"));
        QTest::mouseClick(quitar, Qt::LeftButton);
        QVERIFY(!fx.rejilla.hayFiltro());
        // Clearing from the bar hides the bar and empties its text.
        QVERIFY(!barra->isVisible());
        QCOMPARE(fx.rejilla.filasVista(), 8);
        QCOMPARE(fx.rejilla.textoBarraFiltro(), QString());
    }

    // A filter belongs to its rows: when the table is left without rows it goes, and rows that
    // arrive later are all shown.
    void filtroSeVaConSusFilas_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("sigue");
        // Emptying, reopening and deleting every row each drop the filter; deleting one of six
        // keeps it.
        QTest::newRow("vaciada") << "vaciar" << false;
        QTest::newRow("cerrada y abierta") << "cerrar" << false;
        QTest::newRow("borradas una a una") << "borrar todas" << false;
        QTest::newRow("borrada una") << "borrar una" << true;
    }
    void filtroSeVaConSusFilas()
    {
        QFETCH(QString, como);
        QFETCH(bool, sigue);
        Fixture fx;
        fx.rejilla.setFiltro("Nombre", QStringLiteral("nu"));
        if (como == QStringLiteral("vaciar")) {
            fx.t.EmptyDataSet();
        } else if (como == QStringLiteral("cerrar")) {
            fx.t.Close();
            fx.t.CreateDataSet();
        } else {
            fx.t.First();
            // Deletes the first record until five remain (one deletion) or none.
            while (fx.t.RecordCount() > (como == QStringLiteral("borrar una") ? 5 : 0)) {
                fx.t.setRecNo(0);
                fx.t.Delete();
            }
        }
        QCoreApplication::processEvents();
        QCOMPARE(fx.rejilla.hayFiltro(), sigue);
        QCOMPARE(fx.rejilla.barraFiltro()->isVisible(), sigue);
        for (const char* nombre : {"Oscar", "Nuria", "Paz"})
            fx.t.AppendRecord({QString::fromUtf8(nombre), 1});
        // With the filter kept, Nuño and Nuria match nu; without it all three new rows show.
        QCOMPARE(fx.rejilla.filasVista(), sigue ? 2 : 3); // Nuria and the Nuño left, or all three
    }

    // A column without a width of its own fits its caption and its texts, not much more: measured
    // when the dataset opens and while rows arrive in a small table. Widths the window gives or
    // the operator drags stay.
    void anchosQueAjustan()
    {
        // A small table of its own, so the fixture's fixed widths don't interfere.
        MemTable t({{"Clave", TipoCampo::Texto, 0}, {"Descripcion", TipoCampo::Texto, 0}, {"N", TipoCampo::Entero, 0}});
        t.CreateDataSet();
        t.AppendRecord({"A1", "corto", 7});
        t.AppendRecord({"B22", "Computación básica para adultos", 12});
        Rejilla r;
        // Clave gets a long caption and no width, Descripcion neither caption nor width, and N a
        // fixed 50 px.
        r.setColumnas({{"Clave", "Clave del curso"}, {"Descripcion"}, {"N", "", 50}});
        r.setDataSet(&t);
        r.resize(900, 300);
        r.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r));
        QAbstractItemView* vista = r.tabla();
        const QHeaderView* h = r.tabla()->horizontalHeader();
        auto ajusta = [&](int c) {
            // What the view needs to draw every text whole, and the caption with its margins and sort arrow.
            const int contenido = vista->sizeHintForColumn(c);
            const int titulo = h->fontMetrics().horizontalAdvance(r.tituloColumna(c))
                               + h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h)
                               + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            const int ancho = r.anchoColumna(c);
            const QString cuenta = QStringLiteral("columna %1: %2 para %3 y %4").arg(c).arg(ancho).arg(contenido).arg(titulo);
            // The width must hold the longest text and the caption with its arrow.
            QVERIFY2(ancho >= contenido && ancho >= titulo, qPrintable(cuenta));
            // And be at most 30 px wider than the larger of the two.
            QVERIFY2(ancho <= std::max(contenido, titulo) + 30, qPrintable(cuenta));
        };
        ajusta(0); // the caption decides
        ajusta(1); // the text decides
        QCOMPARE(r.anchoColumna(2), 50);

        // Opened again with other rows: measured again.
        t.Close();
        t.CreateDataSet();
        t.AppendRecord({"C333", "Inglés I", 1});
        QCoreApplication::processEvents();
        ajusta(1);
        // Rows arriving in a small table widen what they need.
        t.AppendRecord({"D", "Administración de pequeñas y medianas empresas", 2});
        QCoreApplication::processEvents();
        ajusta(1);

        // The operator's width outlives a reopening.
        r.tabla()->horizontalHeader()->resizeSection(1, 77);
        t.Close();
        t.CreateDataSet();
        t.AppendRecord({"E", "Una descripción larguísima que no cabría en setenta y siete", 3});
        QCoreApplication::processEvents();
        QCOMPARE(r.anchoColumna(1), 77);
    }

    // A width the window gives is never too narrow for the caption beside the sort arrow: sorted
    // by any column, every caption is drawn whole (the header would cut it to "…").
    void anchoDadoNoCortaElTitulo()
    {
        // One field with a short caption and one with a long caption, both given narrow widths
        // below.
        MemTable t({{"Hora", TipoCampo::Texto, 0}, {"RegistroProspecto", TipoCampo::Entero, 0}});
        t.CreateDataSet();
        t.AppendRecord({"08:15", 12});
        Rejilla r;
        r.setColumnas({{"Hora", "", 40}, {"RegistroProspecto", "", 104}});
        r.setDataSet(&t);
        r.resize(600, 200);
        r.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r));
        QHeaderView* h = r.tabla()->horizontalHeader();
        for (int c = 0; c < 2; ++c) {
            // Sorting puts the arrow on this column, which takes room from the caption.
            r.ordenar(c, Qt::DescendingOrder);
            // Builds the option the header would draw this section with, so the style reports the
            // room left for the label.
            QStyleOptionHeader opcion;
            opcion.initFrom(h);
            opcion.orientation = Qt::Horizontal;
            opcion.state |= QStyle::State_Horizontal;
            opcion.section = c;
            opcion.text = r.tituloColumna(c);
            opcion.sortIndicator = QStyleOptionHeader::SortDown;
            opcion.rect = QRect(h->sectionViewportPosition(c), 0, h->sectionSize(c), h->height());
            const QRect etiqueta = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opcion, h);
            // Elided at that width, the caption must come out unchanged.
            const QString dibujado = h->fontMetrics().elidedText(opcion.text, Qt::ElideRight, etiqueta.width() - 4);
            QCOMPARE(dibujado, opcion.text);
        }
        // The given 104 is a floor: the grid may widen the column, never narrow it.
        QVERIFY(r.anchoColumna(1) >= 104);
    }

    // Only whole rows show, at whatever height, at the top of the rows and at their end, with and
    // without the horizontal scroll bar.
    void soloFilasEnteras()
    {
        QStringList nombres;
        for (int i = 0; i < 40; ++i)
            nombres << QStringLiteral("P%1").arg(i);
        Fixture fx(nombres);
        QTableView* t = fx.rejilla.tabla();
        const int alto = t->verticalHeader()->defaultSectionSize();
        auto enteras = [&](int fila) {
            const QRect r = t->visualRect(fx.rejilla.modelo()->index(fila, 1));
            // A row counts as whole when it is entirely outside the viewport or entirely inside
            // it; only a partly shown row fails.
            return !r.isValid() || r.bottom() < 0 || r.top() >= t->viewport()->height() ||
                   (r.top() >= 0 && r.bottom() < t->viewport()->height());
        };
        // Rows that arrive into a sorted grid, the current one at the top: the scroll bar and the
        // rows shown agree.
        fx.rejilla.ordenar(0, Qt::DescendingOrder);
        fx.t.Close();
        fx.t.CreateDataSet();
        for (int i = 0; i < 40; ++i)
            fx.t.AppendRecord({QStringLiteral("Q%1").arg(i), i});
        QCoreApplication::processEvents();
        // The last appended row, Q39 with the largest N, is current and first in descending order.
        QCOMPARE(fx.rejilla.filaActual(), 0);
        // The scroll bar counts whole rows: its value is the top row.
        QCOMPARE(t->rowAt(0), t->verticalScrollBar()->value());
        QVERIFY(enteras(0) && t->visualRect(fx.rejilla.modelo()->index(0, 1)).top() == 0);
        t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
        // Scrolled to the end, row 39 is the last one drawn.
        QCOMPARE(t->rowAt(t->viewport()->height() - 1), 39);
        QCOMPARE(t->rowAt(0), t->verticalScrollBar()->value());

        // The same checks without and with the horizontal scroll bar, which the 700 px column
        // forces in a 500 px window.
        for (const bool barra : {false, true}) {
            if (barra)
                t->horizontalHeader()->resizeSection(1, 700);
            // Steps of 3 px over two row heights try many remainders of height over row height.
            for (int altura = 150; altura < 150 + 2 * alto; altura += 3) {
                fx.rejilla.resize(500, altura);
                QTRY_COMPARE(t->horizontalScrollBar()->isVisible(), barra);
                const QString donde = QStringLiteral("%1 de alto%2").arg(altura).arg(barra ? ", con barra" : "");
                // The viewport is always a whole number of rows high, whatever the window's
                // height.
                QVERIFY2(t->viewport()->height() % alto == 0, qPrintable(donde));
                for (const int irA : {0, 39}) {
                    t->scrollTo(fx.rejilla.modelo()->index(irA, 1));
                    for (int f = 0; f < 40; ++f)
                        QVERIFY2(enteras(f), qPrintable(donde + QStringLiteral(", fila %1").arg(f)));
                }
            }
        }
    }

    void vistaParaExportar()
    {
        Fixture fx;
        fx.rejilla.setColumnaVisible("Importe", true);
        fx.rejilla.setColumnaVisible("n", false);
        fx.rejilla.ordenar(1, Qt::DescendingOrder);
        // Descending by name, a keeps Zapata, Oscar, Ñandú and Ávila; Nuño and Núñez lack it.
        fx.rejilla.setFiltro(1, QStringLiteral("a")); // Zapata, Oscar, Ñandú, Ávila
        QCoreApplication::processEvents(); // the grid settles on the current row
        fx.rejilla.tabla()->clearSelection();

        // The export view with every row, only the shown columns, in view order.
        auto todas = fx.rejilla.vista(true);
        QCOMPARE(todas->columnas().size(), 2);
        QCOMPARE(todas->columnas().at(0).titulo, QStringLiteral("nombre"));
        // Text columns are not numeric; the Importe column is.
        QVERIFY(!todas->columnas().at(0).numerica);
        QVERIFY(todas->columnas().at(1).numerica);
        QCOMPARE(todas->filas(), 4);
        QCOMPARE(todas->texto(0, 0), QStringLiteral("Zapata"));
        QCOMPARE(todas->texto(3, 0), QStringLiteral("Ávila"));
        // Ávila's Importe: 5 * 10.5 = 52.5.
        QCOMPARE(todas->valor(3, 1), QVariant(52.5));

        // With nothing selected, the selection view falls back to every row.
        QCOMPARE(fx.rejilla.vista(false)->filas(), 4); // nothing selected: all rows
        fx.clic(3);
        fx.clic(0, Qt::ControlModifier);
        // The selection view lists the selected rows in view order, Zapata before Ávila, whatever
        // the click order.
        auto seleccion = fx.rejilla.vista(false);
        QCOMPARE(seleccion->filas(), 2);
        QCOMPARE(seleccion->texto(0, 0), QStringLiteral("Zapata"));
        QCOMPARE(seleccion->texto(1, 0), QStringLiteral("Ávila"));
    }

    void dobleClic()
    {
        // No rows at all.
        Fixture fx(QStringList{});
        QSignalSpy spy(&fx.rejilla, &Rejilla::dobleClic);
        // Also on an empty grid: the print list opens a new row that way.
        QTest::mouseDClick(fx.rejilla.tabla()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        // A double click off any row still emits dobleClic once.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(fx.rejilla.textoPanelInfo(), QStringLiteral("0 de 0"));
    }

    void dataSetQueSeVaAntes()
    {
        Rejilla rejilla;
        rejilla.setColumnas({{"Nombre"}});
        {
            MemTable t({{"Nombre", TipoCampo::Texto, 5}});
            t.CreateDataSet();
            t.AppendRecord({"a"});
            rejilla.setDataSet(&t);
            rejilla.ordenar(0);
            QCOMPARE(rejilla.filasVista(), 1);
        }
        // Once the table is destroyed the grid holds no dataset, shows no rows, and copies only
        // its captions.
        QVERIFY(!rejilla.dataSet());
        QCOMPARE(rejilla.filasVista(), 0);
        QCOMPARE(rejilla.textoCopia(), QStringLiteral("Nombre"));
    }

    void navegador()
    {
        Fixture fx;
        using B = Rejilla::Boton;
        // Only the buttons listed are shown; Primero, not listed, is hidden.
        fx.rejilla.setBotonesNavegador({B::Anterior, B::PaginaSiguiente, B::Refrescar, B::Filtro});
        QVERIFY(fx.boton("botonAnterior")->isVisible());
        QVERIFY(!fx.boton("botonPrimero")->isVisible());
        // Refrescar stays shown but disabled.
        fx.rejilla.setBotonNavegador(B::Refrescar, true, false);
        QVERIFY(!fx.boton("botonRefrescar")->isEnabled());
        fx.rejilla.setPosicionNavegador(Rejilla::PosicionNavegador::Arriba);
        // Forces the layout to apply the new position before geometry is compared.
        fx.rejilla.layout()->activate();
        QVERIFY(fx.rejilla.findChild<QWidget*>("navegador")->y() < fx.rejilla.tabla()->y());
    }
};

// Creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(TstRejilla)
#include "tst_rejilla.moc"
