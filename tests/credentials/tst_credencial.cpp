/*
 * Drives the credentials window with Qt Test: it checks the authorization search, the move of
 * selected students into the in-memory print list, the list's own commands, and printing through
 * the credential template. init builds fresh windows for each test and cleanup destroys them, so
 * the query starts closed and the print list starts empty; initTestCase prepares the shared
 * environment once. The helpers point the student query at a campus database, press search and set
 * a grid's selection. Dialogs are scripted: each expected message, question or error is registered
 * before the action that raises it and checked afterwards with VERIFICAR_DIALOGOS. Print tests
 * attach a fake printer device to the report system and detach it at the end.
 */
#include "ApoyoCredencial.h"
#include "ConexionDatos.h"
#include "DispositivoImpresora.h"
#include "FuenteImpresorasPrueba.h"
#include "Juez.h"
#include "ProyectoReporte.h"
#include "Rejilla.h"
#include "SistemaReporte.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using Respuesta = nuva::Dialogos::Respuesta;
using Tipo = nuva::Dialogos::Tipo;
using Botones = nuva::Dialogos::Botones;

namespace {

// Question shown when rows are moved with the director's name empty; moverMensajes answers it both
// ways.
const QString kSinDirector = QStringLiteral("El nombre del director está en blanco, deseas continuar de todos modos?");
// Warning expected verbatim whenever the chosen printer name matches no printer; several print
// tests share it.
const QString kSinImpresora = QStringLiteral("No se pudo encontrar la impresora seleccionada");

// Collects one field's text for every record by row index, so the result follows the dataset's own
// order, not the grid's sorted view.
QStringList columna(nuva::DataSet& ds, const QString& campo)
{
    QStringList r;
    const int col = ds.indiceCampo(campo);
    for (int f = 0; f < ds.RecordCount(); ++f)
        r << ds.textoCampo(f, col);
    return r;
}

} // namespace

// The credentials window on the demo campus and on a campus of odd rows: the search, the moves into
// the print list, the list's own commands and the printing through the credential template.
class TstCredencial : public QObject {
    Q_OBJECT

    EntornoCredencial entorno;
    // Owns the windows for one test; init creates them and cleanup destroys them, so no rows or
    // query state carry over between tests.
    std::unique_ptr<VentanasCredencial> ventanas;
    // Taken from the global FCredencial right after the windows are built, and cleared together
    // with them so it never dangles.
    TFCredencial* w = nullptr;

    // Sets the query's database path before the click, because the search runs against whatever
    // DatabaseName holds at that moment.
    void buscar(const QString& clave, const QString& campus)
    {
        w->QAlumnos->DatabaseName = campus;
        w->Edit_Autorizacion->setText(clave);
        w->BitBtn_BuscarAutorizacionClick();
    }
    // Replaces the grid's selection with whole rows at the given view positions; an empty list
    // leaves nothing selected, which moverMensajes relies on.
    void seleccionar(nuva::Rejilla* rejilla, const QList<int>& filasVista)
    {
        rejilla->filaActual(); // the grid catches up with its dataset first
        QItemSelectionModel* sm = rejilla->tabla()->selectionModel();
        // Clearing first makes each call a replacement rather than an addition to an earlier
        // selection.
        sm->clearSelection();
        for (int f : filasVista)
            sm->select(rejilla->tabla()->model()->index(f, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Selects every row in view, in view order.
    void seleccionarTodas(nuva::Rejilla* rejilla)
    {
        QList<int> todas;
        for (int f = 0; f < rejilla->filasVista(); ++f)
            todas << f;
        seleccionar(rejilla, todas);
    }
    // The in-memory print list that moves fill, the clear command empties and printing reads.
    nuva::MemTable& lista() { return *w->ClientDataSet_impresion; }

private slots:
    // Runs once, before any test, to prepare the environment that the campus paths and tmp come
    // from.
    void initTestCase() { entorno.preparar(); }
    void init()
    {
        // Fresh windows for each test, so every test starts from the initial state that ventana
        // checks.
        ventanas = std::make_unique<VentanasCredencial>();
        w = FCredencial;
    }
    void cleanup()
    {
        ventanas.reset();
        w = nullptr;
    }

    // Checks the window's starting state: title, size limits, tabs, the closed query and the open
    // empty list, hidden and read-only edits, tooltips, context menus and visible grid columns.
    void ventana()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("Credencial"));
        // Its starting size is the smallest; it may grow.
        QCOMPARE(w->minimumSize(), QSize(742, 418));
        QCOMPARE(w->size(), QSize(742, 418));
        // Checks only that the maximum exceeds a full-HD screen, so the window is not capped at
        // its starting size.
        QVERIFY(w->maximumWidth() > 1920 && w->maximumHeight() > 1080);
        QCOMPARE(w->PageControl1->count(), 2);
        QCOMPARE(w->PageControl1->tabText(0), QStringLiteral("Busqueda"));
        QCOMPARE(w->PageControl1->tabText(1), QStringLiteral("Impresión"));
        QCOMPARE(w->PageControl1->currentIndex(), 0);
        QVERIFY(!w->QAlumnos->Active());
        // The print list is already open with zero rows before any search, so a move can append to
        // it at once.
        QVERIFY(lista().Active() && lista().RecordCount() == 0);
        QVERIFY(!w->ToolButton9->isVisible());
        // isHidden, unlike isVisible, separates an explicitly hidden widget from one that is
        // merely inside a window not yet shown.
        QVERIFY(w->DBEdit6->isHidden());
        QVERIFY(!w->ComboBox1->isEditable());
        QCOMPARE(w->ComboBox1->width(), 322);
        for (QLineEdit* e : {w->DBEdit1, w->DBEdit2, w->DBEdit3, w->DBEdit4, w->DBEdit5, w->DBEdit6})
            QVERIFY(e->isReadOnly());
        QCOMPARE(w->ToolButton4->toolTip(), QStringLiteral("Agregar a impresión"));
        QCOMPARE(w->ToolButton8->toolTip(), QStringLiteral("Imprimir Credenciales"));
        QCOMPARE(w->ToolButton10->toolTip(), QStringLiteral("Editar formato de credencial"));
        QCOMPARE(w->SpeedButton1->text(), QStringLiteral("Limpiar"));
        // Turns a menu into its action texts, with each separator as "-", so a whole menu compares
        // as one list.
        auto textos = [](QMenu* m) {
            QStringList r;
            for (QAction* a : m->actions())
                r << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return r;
        };
        // The search menu ends with the move action; moverEnOrdenDeLaRejilla triggers it by taking
        // the menu's last action.
        QCOMPARE(textos(w->PopupMenu_busqueda), (QStringList{"Copiar", "Guardar &vista", "Guardar &selección", "-",
                                                             QStringLiteral("Agregar a impresión")}));
        // The print menu's last action is Generar Credenciales; sinImpresorasInstaladas depends on
        // that position.
        QCOMPARE(textos(w->PopupMenu_Impresion),
                 (QStringList{"Copiar", "Guardar &vista", "Guardar &selección", "-", "Generar Credenciales"}));
        QCOMPARE(textos(w->PopupMenuXLS_Busqueda), (QStringList{"Guardar &vista", "Guardar &selección"}));
        QCOMPARE(textos(w->PopupMenuXLS_Impresion), (QStringList{"Guardar &vista", "Guardar &selección"}));
        // Only visible column titles are collected, so any hidden column in the grid is skipped.
        QStringList visibles;
        for (int c = 0; c < w->cxGrid1->columnasVista(); ++c)
            if (w->cxGrid1->columnaVisible(c))
                visibles << w->cxGrid1->tituloColumna(c);
        QCOMPARE(visibles, (QStringList{"RegistroAlumno", "Apellidos", "Nombres"}));
    }

    // Surnames in Spanish order whatever their accents and case: SQLite's byte order would put
    // "Ábrego", "Íñiguez" and "ángeles" after "Zamora".
    void busquedaEnOrdenEspanol()
    {
        // No dialog is registered, so a successful search must show nothing.
        DialogosGuion d;
        buscar(QStringLiteral("AUT-27-01"), entorno.campusDemo());
        VERIFICAR_DIALOGOS(d);
        // The demo campus has 22 students under this authorization.
        QCOMPARE(w->QAlumnos->RecordCount(), 22);
        const QStringList apellidos = columna(*w->QAlumnos, QStringLiteral("Apellidos"));
        // A Spanish collator orders accented letters with their base letter and puts Ñ as its own
        // letter after N.
        QCollator espanol(QLocale(QLocale::Spanish, QLocale::Mexico));
        // Each adjacent pair must not decrease; on failure the message names the two surnames that
        // are out of order.
        for (int i = 1; i < apellidos.size(); ++i)
            QVERIFY2(espanol.compare(apellidos[i - 1], apellidos[i]) <= 0,
                     qPrintable(apellidos[i - 1] + QStringLiteral(" antes de ") + apellidos[i]));
        // Returns the index of the first surname starting with the prefix, or -1; the ordering
        // checks below compare these positions.
        auto lugar = [&](const QString& inicio) {
            for (int i = 0; i < apellidos.size(); ++i)
                if (apellidos[i].startsWith(inicio))
                    return i;
            return -1;
        };
        QCOMPARE(lugar(QStringLiteral("Ábrego")), 0);
        // A lower-case accented surname still sorts among the A's, after the first one and before
        // the accented I, not after Z.
        QVERIFY(lugar(QStringLiteral("ángeles")) > 0);
        QVERIFY(lugar(QStringLiteral("ángeles")) < lugar(QStringLiteral("Íñiguez")));
        QVERIFY(lugar(QStringLiteral("Íñiguez")) < lugar(QStringLiteral("Mendoza")));
        QVERIFY(lugar(QStringLiteral("Mendoza")) < lugar(QStringLiteral("Núñez")));
        QVERIFY(lugar(QStringLiteral("Núñez")) < lugar(QStringLiteral("Ñandú")));
        QVERIFY(lugar(QStringLiteral("Ñandú")) < lugar(QStringLiteral("Ortiz")));
        QCOMPARE(lugar(QStringLiteral("Zamora")), apellidos.size() - 1);
        // Every surname in N comes before the Ñ surname and every one in O after it, so Ñ sits
        // between the two letters.
        for (int i = 0; i < apellidos.size(); ++i) {
            if (apellidos[i].startsWith(QLatin1Char('N')))
                QVERIFY(i < lugar(QStringLiteral("Ñandú")));
            if (apellidos[i].startsWith(QLatin1Char('O')))
                QVERIFY(i > lugar(QStringLiteral("Ñandú")));
        }

        // The read-only edits follow the current row; the hidden one holds the authorization.
        QCOMPARE(w->DBEdit1->text(), QStringLiteral("INF-101"));
        QCOMPARE(w->DBEdit2->text(), QStringLiteral("Programación web básica"));
        QCOMPARE(w->DBEdit3->text(), QStringLiteral("Rocío Treviño Salinas"));
        // The date edits show the field's own string form, so they are compared with AsString
        // rather than with a literal.
        QCOMPARE(w->DBEdit4->text(), w->QAlumnos->FieldByName(QStringLiteral("Finicio")).AsString());
        QCOMPARE(w->DBEdit5->text(), w->QAlumnos->FieldByName(QStringLiteral("FFin")).AsString());
        QCOMPARE(w->QAlumnos->FieldByName(QStringLiteral("Finicio")).AsDateTime().date(), QDate(2027, 1, 11));
        QCOMPARE(w->DBEdit6->text(), QStringLiteral("AUT-27-01"));

        // Sorting by the header keeps the same order, either way.
        w->cxGrid1->ordenar(1, Qt::DescendingOrder);
        QStringList invertidos;
        for (int f = 0; f < w->cxGrid1->filasVista(); ++f)
            invertidos.prepend(w->cxGrid1->texto(f, 1));
        QCOMPARE(invertidos, apellidos);
    }

    // Keys that find nothing. Each message repeats the key exactly as typed, blanks and quotes
    // included, so the key is neither trimmed nor case-folded.
    void busquedaSinResultado_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("vacía") << QString() << QStringLiteral("Escribe la clave de autorización para buscar los alumnos");
        QTest::newRow("blancos") << QStringLiteral("   ")
                                 << QStringLiteral("No se encontraron alumnos para la autorización    ");
        QTest::newRow("minúsculas") << QStringLiteral("aut-27-01")
                                    << QStringLiteral("No se encontraron alumnos para la autorización aut-27-01");
        QTest::newRow("blanco delante") << QStringLiteral(" AUT-27-01")
                                        << QStringLiteral("No se encontraron alumnos para la autorización  AUT-27-01");
        // A key holding quotes and an always-true comparison still finds nothing, so the key is
        // compared as plain text.
        QTest::newRow("comillas") << QStringLiteral("AUT\" or \"1\"=\"1")
                                  << QStringLiteral("No se encontraron alumnos para la autorización AUT\" or \"1\"=\"1");
    }
    // Each row's message is registered before the search runs.
    void busquedaSinResultado()
    {
        QFETCH(QString, clave);
        QFETCH(QString, mensaje);
        DialogosGuion d;
        d.esperarMensaje(mensaje);
        buscar(clave, entorno.campusDemo());
        VERIFICAR_DIALOGOS(d);
        // An empty key does not search; any other key leaves the empty result open.
        QCOMPARE(w->QAlumnos->Active(), !clave.isEmpty());
        // In either case there are no rows and the detail edits stay empty.
        QCOMPARE(w->QAlumnos->RecordCount(), 0);
        QCOMPARE(w->DBEdit2->text(), QString());
    }

    // A database path that does not exist makes the search report an error containing the path,
    // and the query stays closed.
    void busquedaConFallaDeBase()
    {
        DialogosGuion d;
        d.esperarError(QStringLiteral("no-existe"));
        w->QAlumnos->DatabaseName = entorno.tmp.path() + QStringLiteral("/no-existe");
        w->Edit_Autorizacion->setText(QStringLiteral("AUT-27-01"));
        w->BitBtn_BuscarAutorizacion->click(); // through the handler's error report; no no-rows message
        VERIFICAR_DIALOGOS(d);
        QVERIFY(!w->QAlumnos->Active());
    }

    // A second search replaces the first result instead of adding to it, while the print list
    // keeps what was already moved.
    void segundaBusquedaReemplaza()
    {
        DialogosGuion d;
        buscar(QStringLiteral("AUT-27-01"), entorno.campusDemo());
        w->Edit_Director->setText(QStringLiteral("Dir"));
        seleccionar(w->cxGrid1, {0});
        // The move's count message is registered before the action that shows it.
        d.esperarMensaje(QStringLiteral("Se agregaron 1 registro(s)"));
        w->ToolButton4Click();
        buscar(QStringLiteral("AUT-27-02"), entorno.campusDemo());
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(w->QAlumnos->RecordCount(), 35);
        QCOMPARE(w->cxGrid1->filasVista(), 35);
        const QStringList claves = columna(*w->QAlumnos, QStringLiteral("autorizacion"));
        // Turning the keys into a set checks that every row now belongs to the second
        // authorization.
        QCOMPARE(QSet<QString>(claves.cbegin(), claves.cend()), QSet<QString>{"AUT-27-02"});
        // The row moved from the first search survives the new search.
        QCOMPARE(lista().RecordCount(), 1);
    }

    // Rows go into the print list in the grid's displayed order, not in the order they were clicked.
    void moverEnOrdenDeLaRejilla()
    {
        DialogosGuion d;
        buscar(QStringLiteral("AUT-27-01"), entorno.campusDemo());
        // Sorting by column 2 makes the view order differ from the query order.
        w->cxGrid1->ordenar(2); // by given names
        // The selection is given out of order; the expected registers below are read in view order
        // 1, 3, 5.
        seleccionar(w->cxGrid1, {5, 1, 3});
        QStringList esperados;
        for (int f : {1, 3, 5})
            esperados << w->cxGrid1->texto(f, 0);
        w->Edit_Director->setText(QStringLiteral("Lic. Guadalupe Ramírez Núñez"));
        d.esperarMensaje(QStringLiteral("Se agregaron 3 registro(s)"));
        w->ToolButton4->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(columna(lista(), QStringLiteral("RegistroAlumno")), esperados);
        QCOMPARE(w->cxGrid1->filasVistaSeleccionadas(), (QVector<int>{1, 3, 5})); // the selection stays

        // The first list record is the first selected row in view order, view row 1, so its names
        // are compared with view row 1.
        lista().First();
        QCOMPARE(lista().FieldByName(QStringLiteral("Director")).AsString(), QStringLiteral("Lic. Guadalupe Ramírez Núñez"));
        QCOMPARE(lista().FieldByName(QStringLiteral("Autorizacion")).AsString(), QStringLiteral("AUT-27-01"));
        QCOMPARE(lista().FieldByName(QStringLiteral("Curso")).AsString(), QStringLiteral("Programación web básica"));
        // Dates arrive in the list as QDate values, not as text.
        QCOMPARE(lista().FieldByName(QStringLiteral("FInicio")).Value(), QVariant(QDate(2027, 1, 11)));
        QCOMPARE(lista().FieldByName(QStringLiteral("FFin")).Value(), QVariant(QDate(2027, 3, 19)));
        QCOMPARE(lista().FieldByName(QStringLiteral("Nombres")).AsString(), w->cxGrid1->texto(1, 2));
        QCOMPARE(lista().FieldByName(QStringLiteral("Apellidos")).AsString(), w->cxGrid1->texto(1, 1));

        // The same selection again: every student twice, counted again.
        d.esperarMensaje(QStringLiteral("Se agregaron 3 registro(s)"));
        // The search menu's last action repeats the move; duplicates are not filtered, so the list
        // holds the three rows twice.
        w->PopupMenu_busqueda->actions().last()->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(columna(lista(), QStringLiteral("RegistroAlumno")), esperados + esperados);
    }

    // Walks the move's guards in order: nothing searched yet, an empty result, no selection, then
    // the question about the director.
    void moverMensajes()
    {
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Busca primero los alumnos de una autorización"));
        w->ToolButton4Click(); // nothing searched yet
        // Both messages are registered together: first the empty search, then the move attempted
        // on its empty result.
        d.esperarMensaje(QStringLiteral("No se encontraron alumnos para la autorización X"));
        d.esperarMensaje(QStringLiteral("Busca primero los alumnos de una autorización"));
        buscar(QStringLiteral("X"), entorno.campusDemo());
        w->ToolButton4Click();
        buscar(QStringLiteral("AUT-27-01"), entorno.campusDemo());
        // An empty selection over a real result gives the selection message and adds nothing.
        seleccionar(w->cxGrid1, {});
        d.esperarMensaje(QStringLiteral("Selecciona los alumnos para pasar al área de impresión"));
        w->ToolButton4Click();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(lista().RecordCount(), 0);

        // An empty director's name is asked about: No moves nothing, Yes moves with no name.
        seleccionar(w->cxGrid1, {0, 1});
        // Answering No returns before any row is added and without a count message.
        d.esperarPregunta(kSinDirector, Respuesta::No, Tipo::Advertencia, Botones::YesNo);
        w->ToolButton4Click();
        QCOMPARE(lista().RecordCount(), 0);
        d.esperarPregunta(kSinDirector, Respuesta::Yes, Tipo::Advertencia, Botones::YesNo);
        d.esperarMensaje(QStringLiteral("Se agregaron 2 registro(s)"));
        w->ToolButton4Click();
        QCOMPARE(lista().RecordCount(), 2);
        QCOMPARE(lista().FieldByName(QStringLiteral("Director")).AsString(), QString());
        // A name of blanks is a name: nothing asked, stored as it is.
        w->Edit_Director->setText(QStringLiteral("  "));
        d.esperarMensaje(QStringLiteral("Se agregaron 2 registro(s)"));
        w->ToolButton4Click();
        VERIFICAR_DIALOGOS(d);
        // The last record comes from the second pair, the one that carries the blank name.
        lista().Last();
        QCOMPARE(lista().FieldByName(QStringLiteral("Director")).AsString(), QStringLiteral("  "));
    }

    // The record keeps its capacities, the print list its field sizes; Unicode stays whole.
    void cortesATamanos()
    {
        DialogosGuion d;
        buscar(QStringLiteral("LARGA"), entorno.campusRaro());
        // 48 characters of text plus 40 Ñ give 88, so the 70-character cut falls inside the Ñ's
        // and keeps 22 of them.
        const QString director = QStringLiteral("Directora General del Plantel Centro Histórico: ") + QString(40, QChar(0x00D1));
        // alumnoDeFila builds the record for query row 0 directly, without a move, so the record's
        // own limits can be checked.
        const TAlumnoImpresion a = w->nucleo->alumnoDeFila(0, director);
        // The 20-character register ABCDEFGHIJKLMNOPQRST is kept to its first 15.
        QCOMPARE(a.RegistroAlumno, QStringLiteral("ABCDEFGHIJKLMNO"));
        QCOMPARE(a.Apellidos.size(), 60);
        QCOMPARE(a.Curso.size(), 100);
        QCOMPARE(a.Director.size(), 70);
        QCOMPARE(a.Nombres, QStringLiteral("Ñoño Ütz Añorve Íñiguez"));

        w->Edit_Director->setText(director);
        seleccionar(w->cxGrid1, {0});
        d.esperarMensaje(QStringLiteral("Se agregaron 1 registro(s)"));
        // Only the register is named in the warning, because the authorization LARGA has five
        // characters and fits in ten.
        d.esperarPregunta(QStringLiteral("La lista de impresión guarda hasta 15 caracteres del registro y 10 de la "
                                         "autorización: estas claves no caben completas en la credencial.\r"
                                         "Registro ABCDEFGHIJKLMNOPQRST: se imprime ABCDEFGHIJKLMNO"),
                          Respuesta::Ok, Tipo::Advertencia, Botones::Ok);
        w->ToolButton4Click();
        VERIFICAR_DIALOGOS(d);
        lista().First();
        QCOMPARE(lista().FieldByName(QStringLiteral("RegistroAlumno")).AsString(), QStringLiteral("ABCDEFGHIJKLMNO"));
        QCOMPARE(lista().FieldByName(QStringLiteral("Apellidos")).AsString(),
                 QStringLiteral("Fernández de Córdoba Villaseñor Santibáñez de la Peña y Ruiz").left(45));
        QCOMPARE(lista().FieldByName(QStringLiteral("Nombres")).AsString(), QStringLiteral("Ñoño Ütz Añorve Íñiguez"));
        QCOMPARE(lista().FieldByName(QStringLiteral("Curso")).AsString().size(), 100);
        QCOMPARE(lista().FieldByName(QStringLiteral("Director")).AsString(), director.left(70));
        QCOMPARE(lista().FieldByName(QStringLiteral("Autorizacion")).AsString(), QStringLiteral("LARGA"));

        // The emoji takes two UTF-16 units, so a cut at 3 would split it; the whole emoji is
        // dropped and two characters remain.
        QCOMPARE(TAlumnoImpresion::cortar(QStringLiteral("ab\U0001F600"), 3), QStringLiteral("ab")); // never half a character
    }

    // Keys longer than the print list holds are named when they are moved, before anything is
    // printed (once each; the authorization once for all its students), and the card then shows
    // whole the key the list holds.
    void clavesQueNoCabenSeAvisan()
    {
        // DialogosCredencial also records what printing produces (proposals, page counts, preview
        // texts), which the print tests read back.
        DialogosCredencial d;
        buscar(QStringLiteral("AUT-2027-001"), entorno.campusRaro());
        w->Edit_Director->setText(QStringLiteral("Ana Ruiz"));
        seleccionarTodas(w->cxGrid1);
        d.esperarMensaje(QStringLiteral("Se agregaron 2 registro(s)"));
        // The 17-character register is named cut to 15 and the 12-character authorization cut to
        // 10, each only once although two students were moved.
        d.esperarPregunta(QStringLiteral("La lista de impresión guarda hasta 15 caracteres del registro y 10 de la "
                                         "autorización: estas claves no caben completas en la credencial.\r"
                                         "Registro 20270000000000017: se imprime 202700000000000\r"
                                         "Autorización AUT-2027-001: se imprime AUT-2027-0"),
                          Respuesta::Ok, Tipo::Advertencia, Botones::Ok);
        w->ToolButton4Click();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(lista().RecordCount(), 2);

        const QString pdf = entorno.tmp.filePath(QStringLiteral("claves.pdf"));
        // Prints the list straight to a PDF with the stored template, without choosing a printer.
        FImpresionCrede->imprimirEnArchivo(TFImpresionCrede::rutaPlantilla(), pdf);
        VERIFICAR_DIALOGOS(d);
        QProcess texto;
        // Extracts the PDF's text to standard output; if the tool cannot start, the test is
        // skipped instead of failed.
        texto.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        if (!texto.waitForStarted())
            QSKIP("pdftotext no está instalado");
        QVERIFY(texto.waitForFinished(60000));
        const QString leido = QString::fromUtf8(texto.readAllStandardOutput());
        // Two occurrences: the shortened authorization printed on each of the two cards.
        QCOMPARE(leido.count(QStringLiteral("AUT-2027-0")), 2);
        // On failure the message shows the whole text that was read.
        QVERIFY2(leido.contains(QStringLiteral("202700000000000")), qPrintable(leido));
    }

    // A missing value stops the move at its row: the rows before stay, no count is shown.
    void nuloDetieneEnSuFila_data()
    {
        QTest::addColumn<QString>("autorizacion");
        QTest::addColumn<Qt::SortOrder>("orden");
        QTest::addColumn<QStringList>("quedan");
        QTest::newRow("nombres nulos, a la mitad") << QStringLiteral("NULOS") << Qt::AscendingOrder << QStringList{"R1"};
        // With the sort reversed, the row before the null is R3, which shows that the move walks
        // the grid's order.
        QTest::newRow("en el orden de la rejilla") << QStringLiteral("NULOS") << Qt::DescendingOrder << QStringList{"R3"};
        // A course missing for the authorization fails on the first row, so nothing stays in the
        // list.
        QTest::newRow("curso inexistente") << QStringLiteral("SINCURSO") << Qt::AscendingOrder << QStringList{};
    }
    void nuloDetieneEnSuFila()
    {
        QFETCH(QString, autorizacion);
        QFETCH(Qt::SortOrder, orden);
        QFETCH(QStringList, quedan);
        DialogosGuion d;
        buscar(autorizacion, entorno.campusRaro());
        w->cxGrid1->ordenar(1, orden);
        seleccionarTodas(w->cxGrid1);
        w->Edit_Director->setText(QStringLiteral("Dir"));
        d.esperarError(QStringLiteral("valor nulo"));
        w->ToolButton4->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(columna(lista(), QStringLiteral("RegistroAlumno")), quedan);
        // After the failure the list is back in Browse state and is not left in the middle of an
        // insert.
        QCOMPARE(lista().State(), nuva::MemTable::Estado::Browse);
    }

    // A stored date that is no date: the message names the table and the column, as for every query.
    void fechaIlegible()
    {
        DialogosGuion d;
        buscar(QStringLiteral("AYER"), entorno.campusRaro());
        seleccionarTodas(w->cxGrid1);
        w->Edit_Director->setText(QStringLiteral("Dir"));
        // The error text carries the unreadable value, the column and the table.
        d.esperarError(QStringLiteral("No se puede leer como fecha el valor 'ayer' de la columna Finicio de la tabla "
                                      "Autorizaciones."));
        w->ToolButton4->trigger();
        VERIFICAR_DIALOGOS(d);
        // A failure on the date adds no rows at all.
        QCOMPARE(lista().RecordCount(), 0);
    }

    // Clearing asks only when the list has rows: Cancel keeps all ten test rows, and Ok empties
    // both the list and its grid.
    void limpiar()
    {
        DialogosGuion d;
        w->SpeedButton1->click(); // empty: nothing asked
        VERIFICAR_DIALOGOS(d);
        // Fills the list with the ten test rows.
        w->ToolButton9Click();
        d.esperarPregunta(QStringLiteral("¿Eliminar alumnos de impresión?"), Respuesta::Cancel, Tipo::Advertencia,
                          Botones::OkCancel);
        w->SpeedButton1->click();
        QCOMPARE(lista().RecordCount(), 10);
        d.esperarPregunta(QStringLiteral("¿Eliminar alumnos de impresión?"), Respuesta::Ok, Tipo::Advertencia,
                          Botones::OkCancel);
        w->SpeedButton1->click();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(lista().RecordCount(), 0);
        QCOMPARE(w->cxGrid2->filasVista(), 0);
    }

    // Each test row puts its row number in front of the field name, cut to the field's size; for
    // example "10Autoriza" is the ten-character authorization.
    void filasDePrueba()
    {
        DialogosGuion d;
        w->ToolButton9->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(lista().RecordCount(), 10);
        auto fila = [&](int f) {
            QStringList r;
            for (int c = 0; c < lista().FieldCount(); ++c)
                r << lista().textoCampo(f, c);
            return r;
        };
        lista().setRecNo(0);
        // Columns 4 and 5 hold dates and are left out of the text comparison; the register is cut
        // at 15 characters and the authorization at 10.
        QCOMPARE(fila(0).mid(0, 4), (QStringList{"1RegistroAlumno", "1Nombres", "1Apellidos", "1Autorizac"}));
        QCOMPARE(fila(0).mid(6), (QStringList{"1Curso", "1Director"}));
        // With a two-digit prefix the register loses one more letter, so both "1RegistroAlumno"
        // and "10RegistroAlumn" are 15 characters long.
        QCOMPARE(fila(9).mid(0, 4), (QStringList{"10RegistroAlumn", "10Nombres", "10Apellidos", "10Autoriza"}));
        QCOMPARE(fila(9).mid(6), (QStringList{"10Curso", "10Director"}));
        // The dates follow the row number: row ten's start date is nine days after row one's.
        QCOMPARE(lista().valor(0, 4), QVariant(QDate(1899, 12, 31)));
        QCOMPARE(lista().valor(0, 5), QVariant(QDate(1899, 12, 31)));
        QCOMPARE(lista().valor(9, 4), QVariant(QDate(1900, 1, 9)));
    }

    // "Buscar" is the default button while the key has the focus; a message box or a menu taking
    // the activation does not count as leaving the edit.
    void buscarPorDefecto()
    {
        DialogosGuion d;
        w->QAlumnos->DatabaseName = entorno.campusDemo();
        // The window must be shown and active before focus changes and default-button handling
        // take effect.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QApplication::setActiveWindow(w);
        w->Edit_Autorizacion->setFocus(Qt::OtherFocusReason);
        QVERIFY(w->BitBtn_BuscarAutorizacion->isDefault());
        // A focus-out caused by window deactivation or by a popup must not take away the default,
        // because the user has not left the edit.
        for (const Qt::FocusReason motivo : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
            QFocusEvent salida(QEvent::FocusOut, motivo);
            QApplication::sendEvent(w->Edit_Autorizacion, &salida);
            QVERIFY(w->BitBtn_BuscarAutorizacion->isDefault());
        }
        w->Edit_Autorizacion->setText(QStringLiteral("AUT-27-02"));
        // Return in the key edit presses the default button and searches the second authorization,
        // which has 35 rows.
        QTest::keyClick(w->Edit_Autorizacion, Qt::Key_Return);
        QCOMPARE(w->QAlumnos->RecordCount(), 35);

        w->Edit_Director->setFocus(Qt::TabFocusReason);
        // Moving focus to the director edit takes the default away from Buscar.
        QVERIFY(!w->BitBtn_BuscarAutorizacion->isDefault());
        w->Edit_Autorizacion->setText(QStringLiteral("AUT-27-01"));
        QTest::keyClick(w->Edit_Director, Qt::Key_Return); // Enter elsewhere searches nothing
        // Still 35: Return in the director edit did not search the first key that was typed
        // meanwhile.
        QCOMPARE(w->QAlumnos->RecordCount(), 35);
        VERIFICAR_DIALOGOS(d);
    }

    // --- Printing ---

    // The first printer whose "name on port" contains the name, without regard to case.
    void impresoraPorNombre_data()
    {
        // indice is the device's printer index after the call; when nothing matches it stays at
        // the starting 2.
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("encontrada");
        QTest::addColumn<int>("indice");
        // A name that is only part of the first printer's name picks index 0, although the second
        // printer's name equals it exactly, because the first match wins.
        QTest::newRow("parte de una anterior") << QStringLiteral("HP LaserJet") << true << 0;
        QTest::newRow("otra letra") << QStringLiteral("hp laserjet pro") << true << 0;
        // Adding the port selects the second printer, whose name-on-port text contains the whole
        // string.
        QTest::newRow("con su puerto") << QStringLiteral("LaserJet on LPT1") << true << 1;
        // The port alone matches, ignoring case, against the first printer's name-on-port text.
        QTest::newRow("solo el puerto") << QStringLiteral("usb001") << true << 0;
        QTest::newRow("completa") << QStringLiteral("Oficina PDF") << true << 2;
        // An empty name matches nothing and leaves the index at 2.
        QTest::newRow("vacía") << QString() << false << 2;
        QTest::newRow("inexistente") << QStringLiteral("Canon") << false << 2;
    }
    void impresoraPorNombre()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, encontrada);
        QFETCH(int, indice);
        // A fake device built from name and port pairs, with index 2 selected at the start.
        nuva::DispositivoImpresora falso({{QStringLiteral("HP LaserJet Pro"), QStringLiteral("USB001")},
                                          {QStringLiteral("HP LaserJet"), QStringLiteral("LPT1")},
                                          {QStringLiteral("Oficina PDF"), QStringLiteral("\\\\srv\\pdf")}},
                                         2);
        FImpresionCrede->RvSystem1->setDispositivo(&falso);
        QCOMPARE(FImpresionCrede->seleccionarimpresora(nombre), encontrada);
        QCOMPARE(falso.PrinterIndex(), indice);
        // Detaching the fake keeps the report system from pointing at a local that goes out of
        // scope.
        FImpresionCrede->RvSystem1->setDispositivo(nullptr);
    }

    // The print list's rows reach the template in list order, on the printer chosen.
    void imprimirEnLaImpresoraElegida()
    {
        // The second fake printer has no port.
        nuva::DispositivoImpresora falso({{QStringLiteral("HP LaserJet"), QStringLiteral("LPT1")},
                                          {QStringLiteral("Oficina PDF"), QString()}},
                                         0);
        FImpresionCrede->RvSystem1->setDispositivo(&falso);
        DialogosCredencial d;
        w->ToolButton9Click();
        // Fills the combo from the fake device and picks its second printer.
        w->ComboBox1->addItems(falso.Printers());
        w->ComboBox1->setCurrentIndex(1);
        w->ToolButton8->trigger();
        VERIFICAR_DIALOGOS(d);
        // Exactly one output-options proposal, naming the printer picked in the combo and offering
        // a preview.
        QCOMPARE(d.propuestas.size(), 1);
        QCOMPARE(d.propuestas.first().impresora, QStringLiteral("Oficina PDF"));
        QCOMPARE(d.propuestas.first().titulo, QStringLiteral("Output Options"));
        QCOMPARE(d.propuestas.first().destino, nuva::DestinoReporte::VistaPrevia);
        QCOMPARE(d.paginas, QList<int>{2}); // ten credentials, eight to a page
        QStringList nombres;
        // The "Nombres" texts of the first preview come out in list order, 1 through 10.
        for (const QString& t : d.vistas.first())
            if (t.endsWith(QStringLiteral("Nombres")))
                nombres << t;
        QCOMPARE(nombres, (QStringList{"1Nombres", "2Nombres", "3Nombres", "4Nombres", "5Nombres", "6Nombres",
                                       "7Nombres", "8Nombres", "9Nombres", "10Nombres"}));
        // The printer stays chosen for the next print.
        QCOMPARE(falso.PrinterIndex(), 1);
        FImpresionCrede->RvSystem1->setDispositivo(nullptr);
    }

    // A missing printer is reported before the template is touched; an empty list still prints.
    void impresoraNoEncontradaYListaVacia()
    {
        nuva::DispositivoImpresora falso({{QStringLiteral("HP LaserJet"), QStringLiteral("LPT1")}}, 0);
        FImpresionCrede->RvSystem1->setDispositivo(&falso);
        DialogosCredencial d;
        d.esperarPregunta(kSinImpresora, Respuesta::Ok, Tipo::Advertencia, Botones::Ok);
        // A name that matches no printer gives the warning before any proposal, and the template
        // is never read, so lecturas stays 0.
        w->GenerarImpresion(QStringLiteral("Canon"));
        VERIFICAR_DIALOGOS(d);
        QVERIFY(d.propuestas.isEmpty());
        QCOMPARE(FImpresionCrede->RvProjectCrede->lecturas(), 0);

        // A partial name matches the only printer; the list is empty because no rows were added,
        // yet one page is still produced.
        w->GenerarImpresion(QStringLiteral("HP"));
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(d.paginas, QList<int>{1});
        QVERIFY(!d.vistas.first().contains(QStringLiteral("CREDENCIAL DE ALUMNO"))); // no cards
        FImpresionCrede->RvSystem1->setDispositivo(nullptr);
    }

    // With no printer installed the list is empty, the window works and printing warns.
    void sinImpresorasInstaladas()
    {
        // Runs only on a machine with no printers installed; otherwise it is skipped.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("esta máquina tiene impresoras instaladas");
        DialogosCredencial d;
        // A stale entry that must be dropped when the list is reloaded.
        w->ComboBox1->addItem(QStringLiteral("Impresora de otra vez"));
        w->CargarImpresoras();
        QCOMPARE(w->ComboBox1->count(), 0);
        // No current item, so printing has no name to look up and gets the not-found warning.
        QCOMPARE(w->ComboBox1->currentIndex(), -1);
        w->ToolButton9Click();
        d.esperarPregunta(kSinImpresora, Respuesta::Ok, Tipo::Advertencia, Botones::Ok);
        w->PopupMenu_Impresion->actions().last()->trigger(); // "Generar Credenciales"
        VERIFICAR_DIALOGOS(d);
        QVERIFY(d.propuestas.isEmpty());
    }

    // The designer's change replaces the template in memory: the next print uses it without reading
    // the file again.
    void disenoUsadoEnLaSiguienteImpresion()
    {
        nuva::DispositivoImpresora falso({{QStringLiteral("HP LaserJet"), QStringLiteral("LPT1")}}, 0);
        FImpresionCrede->RvSystem1->setDispositivo(&falso);
        DialogosCredencial d;
        w->ToolButton9Click();
        // The designer callback changes the template in memory and returns true to report that it
        // changed.
        d.esperarDiseno([](nuva::PlantillaReporte& p) {
            for (nuva::ElementoReporte& e : p.banda.elementos)
                if (e.valor == QLatin1String("CREDENCIAL DE ALUMNO"))
                    e.valor = QStringLiteral("CREDENCIAL REDISEÑADA");
            return true;
        });
        w->ToolButton10->trigger();
        VERIFICAR_DIALOGOS(d);
        // The designer was opened with the template's absolute path in native form.
        QCOMPARE(d.archivosDisenados,
                 QStringList{QDir::toNativeSeparators(QFileInfo(TFImpresionCrede::rutaPlantilla()).absoluteFilePath())});

        w->GenerarImpresion(QStringLiteral("HP LaserJet"));
        VERIFICAR_DIALOGOS(d);
        QVERIFY(d.vistas.first().contains(QStringLiteral("CREDENCIAL REDISEÑADA")));
        QVERIFY(!d.vistas.first().contains(QStringLiteral("CREDENCIAL DE ALUMNO")));
        // Read once only: the next print reuses the changed copy without reading the file again.
        QCOMPARE(FImpresionCrede->RvProjectCrede->lecturas(), 1);

        // Closing the designer without changes keeps the changed template.
        d.esperarDiseno([](nuva::PlantillaReporte&) { return false; });
        w->ToolButton10Click();
        w->GenerarImpresion(QStringLiteral("HP LaserJet"));
        VERIFICAR_DIALOGOS(d);
        QVERIFY(d.vistas.last().contains(QStringLiteral("CREDENCIAL REDISEÑADA")));
        // Still one read after the designer session that made no changes.
        QCOMPARE(FImpresionCrede->RvProjectCrede->lecturas(), 1);
        FImpresionCrede->RvSystem1->setDispositivo(nullptr);
    }

    // The longest register keys the list holds still fit the card and scan.
    void clavesLargasSeLeen()
    {
        // Skips, naming the missing tools, when the PDF renderer or the barcode reader is not
        // installed.
        if (const QString falta = Juez::faltan({"zbarimg", "pdftoppm"}); !falta.isEmpty())
            QSKIP(qPrintable(falta));
        DialogosCredencial d;
        w->ToolButton9Click();
        const QString pdf = entorno.tmp.filePath(QStringLiteral("prueba.pdf"));
        FImpresionCrede->imprimirEnArchivo(TFImpresionCrede::rutaPlantilla(), pdf);
        VERIFICAR_DIALOGOS(d);
        // Renders every page at 300 dpi to PNG files named after "prueba" in the temporary
        // directory.
        VERIFICAR_JUEZ(Juez::correr(QStringLiteral("pdftoppm"),
                                    {"-r", "300", "-png", pdf, entorno.tmp.filePath(QStringLiteral("prueba"))}));
        QStringList leidos;
        for (const QString& imagen : QDir(entorno.tmp.path()).entryList({QStringLiteral("prueba*.png")})) {
            const Juez zbar = Juez::correr(QStringLiteral("zbarimg"), {"--raw", "-q", entorno.tmp.filePath(imagen)});
            VERIFICAR_JUEZ(zbar);
            // With --raw, zbarimg prints one decoded code per line; blank lines are dropped.
            leidos << zbar.texto().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        QStringList esperados;
        for (int n = 1; n <= 10; ++n)
            esperados << (QString::number(n) + QStringLiteral("RegistroAlumno")).left(15);
        // Both lists are sorted, because page order and scan order need not match the list order.
        leidos.sort();
        esperados.sort();
        QCOMPARE(leidos, esperados);
    }

    // A printer installed while the program runs is listed when the window opens again and prints;
    // one removed meanwhile gives the not-found warning, not a print.
    void impresoraInstaladaConElProgramaAbierto()
    {
        // The fake device reads this test source live, so installs and removals show up on its
        // next read.
        FuenteImpresorasPrueba fuente;
        fuente.instalar(QStringLiteral("Oficina"));
        fuente.porDefecto = QStringLiteral("Oficina");
        nuva::DispositivoImpresora dispositivo(fuente);
        FImpresionCrede->RvSystem1->setDispositivo(&dispositivo);
        DialogosCredencial d;
        w->CargarImpresoras();
        QCOMPARE(w->ComboBox1->count(), 1);

        fuente.instalar(QStringLiteral("Recepción Brother"));
        w->CargarImpresoras(); // the launcher opens the window again
        QCOMPARE(w->ComboBox1->count(), 2);
        // Reloading makes the default printer the current item again.
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("Oficina")); // the default printer again
        w->ComboBox1->setCurrentIndex(1);
        w->ToolButton9Click();
        w->ToolButton8->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(d.propuestas.size(), 1);
        QCOMPARE(d.propuestas.first().impresora, QStringLiteral("Recepción Brother"));
        // The proposal offers both printers that are installed.
        QCOMPARE(d.propuestas.first().impresoras,
                 QStringList({QStringLiteral("Oficina"), QStringLiteral("Recepción Brother")}));

        // Removing the chosen printer after it was listed makes the next print warn instead of
        // proposing, so the proposal count stays at one.
        fuente.quitar(QStringLiteral("Recepción Brother"));
        d.esperarPregunta(kSinImpresora, Respuesta::Ok, Tipo::Advertencia, Botones::Ok);
        w->ToolButton8->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(d.propuestas.size(), 1);
        FImpresionCrede->RvSystem1->setDispositivo(nullptr);
    }

    // The list is read again each time it drops down: a queue added with the window open is there at
    // once, the chosen printer stays chosen while it exists, and a removed one gives way to the default.
    void listaLeidaAlAbrirla()
    {
        FuenteImpresorasPrueba fuente;
        fuente.instalar(QStringLiteral("Oficina"));
        fuente.instalar(QStringLiteral("Recepción Brother"));
        fuente.porDefecto = QStringLiteral("Oficina");
        nuva::DispositivoImpresora dispositivo(fuente);
        FImpresionCrede->RvSystem1->setDispositivo(&dispositivo);
        DialogosCredencial d;
        w->CargarImpresoras();
        w->ComboBox1->setCurrentIndex(1);
        // Reads the combo's current texts in order.
        const auto nombres = [this] {
            QStringList r;
            for (int i = 0; i < w->ComboBox1->count(); ++i)
                r << w->ComboBox1->itemText(i);
            return r;
        };

        fuente.instalar(QStringLiteral("PDF"));
        // Opening the popup reloads the list: the new queue appears and the chosen printer stays
        // current.
        w->ComboBox1->showPopup();
        QCOMPARE(nombres(), QStringList({"Oficina", "Recepción Brother", "PDF"}));
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("Recepción Brother"));
        w->ComboBox1->hidePopup();

        fuente.quitar(QStringLiteral("Recepción Brother"));
        // With the chosen printer gone, the current item falls back to the default.
        w->ComboBox1->showPopup();
        QCOMPARE(nombres(), QStringList({"Oficina", "PDF"}));
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("Oficina"));
        w->ComboBox1->hidePopup();
        VERIFICAR_DIALOGOS(d);
        FImpresionCrede->RvSystem1->setDispositivo(nullptr);
    }

    // Registers Code 128 cannot carry are named before anything is offered or printed: Sí prints every
    // card, those with the register in words; No prints nothing.
    void registroSinCodigoDeBarras_data()
    {
        QTest::addColumn<bool>("imprimir");
        QTest::newRow("Sí") << true;
        QTest::newRow("No") << false;
    }
    void registroSinCodigoDeBarras()
    {
        QFETCH(bool, imprimir);
        nuva::DispositivoImpresora falso({{QStringLiteral("HP LaserJet"), QStringLiteral("LPT1")}}, 0);
        FImpresionCrede->RvSystem1->setDispositivo(&falso);
        DialogosCredencial d;
        w->ToolButton9Click();
        // Two registers with characters outside ASCII, which Code 128 cannot encode, added
        // straight to the list after the ten test rows.
        for (const QString& registro : {QStringLiteral("R€7"), QStringLiteral("2027–0001")}) {
            TAlumnoImpresion a;
            a.RegistroAlumno = registro;
            a.Nombres = QStringLiteral("Nombre ") + registro;
            w->nucleo->AgregarAlumnoIpresion(a);
        }
        // The question names the registers in the order they were added, and it comes before any
        // output options.
        d.esperarPregunta(QStringLiteral("Estos registros tienen caracteres que el código de barras no admite: sus "
                                         "credenciales llevarán el registro escrito en lugar del código de barras.\r"
                                         "R€7, 2027–0001\r¿Desea imprimirlas de todos modos?"),
                          imprimir ? Respuesta::Yes : Respuesta::No, Tipo::Confirmacion, Botones::YesNo);
        w->GenerarImpresion(QStringLiteral("HP LaserJet"));
        VERIFICAR_DIALOGOS(d);
        if (imprimir) {
            // Ten test rows plus the two added, at eight cards per page.
            QCOMPARE(d.paginas, QList<int>{2}); // all twelve cards
            QVERIFY(d.vistas.first().contains(QStringLiteral("Nombre R€7")));
        } else {
            QVERIFY(d.propuestas.isEmpty()); // not even the output options
            QVERIFY(d.paginas.isEmpty());
        }
        FImpresionCrede->RvSystem1->setDispositivo(nullptr);
    }

    // Credentials that fall off the sheet are counted to the operator once printed.
    void credencialesFueraDeLaHoja()
    {
        // Reads the stored template as text to write a changed copy of it.
        QFile fuente(TFImpresionCrede::rutaPlantilla());
        QVERIFY(fuente.open(QIODevice::ReadOnly));
        QByteArray json = fuente.readAll();
        // The second column moves 300 mm to the right, off the Letter sheet.
        QVERIFY(json.contains("\"espacioX\": 10.0"));
        json.replace("\"espacioX\": 10.0", "\"espacioX\": 300.0");
        const QString plantilla = entorno.tmp.filePath(QStringLiteral("fuera.rav"));
        QFile f(plantilla);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(json) == json.size());
        f.close();

        DialogosCredencial d;
        w->ToolButton9Click();
        // Half of the ten cards sit in the moved column, so five of them fall off the sheet.
        d.esperarPregunta(QStringLiteral("5 de 10 credenciales quedaron fuera del área imprimible de la hoja y no se "
                                         "imprimieron completas. Revise el formato de la credencial."),
                          Respuesta::Ok, Tipo::Advertencia, Botones::Ok);
        const nuva::AvisosReporte avisos =
            FImpresionCrede->imprimirEnArchivo(plantilla, entorno.tmp.filePath(QStringLiteral("fuera.pdf")));
        VERIFICAR_DIALOGOS(d);
        // The returned warnings count the same five cards.
        QCOMPARE(avisos.celdasFuera, 5);
        // The PDF is still written despite the warning.
        QVERIFY(QFile::exists(entorno.tmp.filePath(QStringLiteral("fuera.pdf"))));
    }
};

// QTEST_MAIN creates the application object that the window tests need and runs the private slots
// in declaration order.
QTEST_MAIN(TstCredencial)
#include "tst_credencial.moc"
