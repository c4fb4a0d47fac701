/*
 * Drives the credential record dialog TFAlta_Credencial through the print list of TFCredencial as
 * an operator does: navigator buttons, double clicks on the print grid, typed keys and the
 * dialog's own buttons. init creates the windows through VentanasCredencial, fills the list with
 * three rows and shows the main window; cleanup destroys them. The steps inside the dialog are
 * queued with enDialogo before the press that opens it, and DialogosGuion scripts any question box
 * a test expects, VERIFICAR_DIALOGOS checking afterwards that the script was followed. Results are
 * read back from the MemTable through columna and valor.
 */
#include "ApoyoCredencial.h"
#include "EditoresDatos.h"
#include "Rejilla.h"
#include "Reloj.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using Boton = nuva::NavegadorDatos::Boton;
using Respuesta = nuva::Dialogos::Respuesta;
using Tipo = nuva::Dialogos::Tipo;
using Botones = nuva::Dialogos::Botones;

// The credential record dialog, driven as the operator drives it: through the print list's
// navigator and a double click on the print grid.
class TstAltaCredencial : public QObject {
    Q_OBJECT

    std::unique_ptr<VentanasCredencial> ventanas;
    // Points at the global FCredencial set by init and is cleared in cleanup once the windows are
    // gone.
    TFCredencial* w = nullptr;
    // Points at the global FAlta_Credencial, the record dialog, for the same span as w.
    TFAlta_Credencial* a = nullptr;

    // The print list table held by the main window; every check of stored values goes through it.
    nuva::MemTable& lista() { return *w->ClientDataSet_impresion; }

    // Looks the field up once by name, then collects its display text for each row from row 0 on.
    QStringList columna(const QString& campo)
    {
        QStringList r;
        const int col = lista().indiceCampo(campo);
        for (int f = 0; f < lista().RecordCount(); ++f)
            r << lista().textoCampo(f, col);
        return r;
    }

    // Runs 'accion' inside the dialog once it shows; 'mostrado' tells whether it did.
    void enDialogo(std::function<void()> accion, bool* mostrado = nullptr)
    {
        // A zero-delay timer fires only once control is back in an event loop, which here is the
        // dialog's own, so the action runs with the dialog open; if it never opened, mostrado
        // records false and the action is skipped.
        QTimer::singleShot(0, this, [this, accion, mostrado] {
            if (mostrado)
                *mostrado = a->isVisible();
            if (!a->isVisible())
                return;
            accion();
            if (a->isVisible()) // a failed check left it open: do not hang
                a->reject();
        });
    }

    // Types over an editor's text, accented letters too, one key press each.
    static void escribir(QWidget* editor, const QString& texto)
    {
        // Ctrl+A then Delete clear the old text first, so an empty texto leaves the editor empty.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        for (const QChar c : texto) {
            // Each character is sent as the event's text with key code 0, a press then a release,
            // so accented letters are typed as text.
            QKeyEvent pulsada(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &pulsada);
            QKeyEvent soltada(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &soltada);
        }
    }

    void cerrar(const QString& como)
    {
        // como picks the way out: "Aceptar" and "Cancelar" click their buttons, "Esc" goes to the
        // focused widget or the dialog, anything else closes the window.
        if (como == QLatin1String("Aceptar"))
            QTest::mouseClick(a->BitBtn2, Qt::LeftButton);
        else if (como == QLatin1String("Cancelar"))
            QTest::mouseClick(a->BitBtn1, Qt::LeftButton);
        else if (como == QLatin1String("Esc"))
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : a, Qt::Key_Escape);
        else
            a->close(); // the close box
    }

private slots:
    // The Mexican Spanish default makes the editors and the expected texts use the same dd/MM/yyyy
    // dates.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico)); }
    void init()
    {
        // Fresh windows for each test, so a change made in one test never reaches the next.
        ventanas = std::make_unique<VentanasCredencial>();
        w = FCredencial;
        a = FAlta_Credencial;
        // The three rows differ only in register and given names; all start 11/01/2027, end
        // 19/03/2027 and take Inglés, which later tests compare against.
        for (const char* n : {"Ana", "Beto", "Carla"}) {
            TAlumnoImpresion r;
            r.RegistroAlumno = QStringLiteral("R-") + QLatin1String(n);
            r.Nombres = QLatin1String(n);
            r.Apellidos = QStringLiteral("Pérez");
            r.Autorizacion = QStringLiteral("AUT-27-01");
            r.FInicio = QDate(2027, 1, 11);
            r.FFin = QDate(2027, 3, 19);
            r.Curso = QStringLiteral("Inglés");
            r.Director = QStringLiteral("Dir");
            w->AgregarAlumnoIpresion(r);
        }
        // Waiting for exposure lets mouse clicks land on widgets that are really shown.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    void cleanup()
    {
        // Destroys the windows in the reverse of their creation order, as VentanasCredencial's
        // destructor deletes them.
        ventanas.reset();
        w = nullptr;
        a = nullptr;
    }

    void disposicion()
    {
        // The dialog has a fixed size and hidden status parts, and no button is default or
        // auto-default, so Enter alone never accepts it.
        QCOMPARE(a->windowTitle(), QStringLiteral("Alta Credencial"));
        QCOMPARE(a->minimumSize(), QSize(547, 359));
        QCOMPARE(a->maximumSize(), QSize(547, 359));
        QVERIFY(a->Panel3->isHidden() && a->Label_STATUS->isHidden());
        QCOMPARE(a->BitBtn2->text(), QStringLiteral("Aceptar"));
        QCOMPARE(a->BitBtn1->text(), QStringLiteral("Cancelar"));
        QCOMPARE(a->BitBtn2->x(), 375);
        QCOMPARE(a->BitBtn1->x(), 456);
        QVERIFY(!a->BitBtn2->isDefault() && !a->BitBtn2->autoDefault() && !a->BitBtn1->autoDefault());
        QCOMPARE(a->cxDBTextEdit3->maxLength(), 45); // typing stops at the field's size
        QCOMPARE(a->cxDBTextEdit1->maxLength(), 15);
        // Every editor lies inside the dialog above the buttons' panel, none over another.
        QList<QRect> cajas;
        for (QWidget* e : std::initializer_list<QWidget*>{a->cxDBTextEdit5, a->cxDBTextEdit1, a->cxDBTextEdit2,
                                                          a->cxDBTextEdit3, a->cxDBDateEdit1, a->cxDBDateEdit2,
                                                          a->cxDBTextEdit6, a->cxDBTextEdit7}) {
            // Each editor's rectangle in dialog coordinates must fit in the area above the
            // buttons' panel and miss every rectangle checked before it.
            const QRect c(e->mapTo(a, QPoint()), e->size());
            QVERIFY(QRect(0, 0, 547, 359 - 49).contains(c));
            for (const QRect& otra : cajas)
                QVERIFY(!otra.intersects(c));
            cajas << c;
        }

        // The navigator shows insert, delete, edit, post and cancel, with Spanish hints.
        QStringList visibles;
        // All ten buttons are checked, so exactly five tooltips proves the moving and refresh
        // buttons are hidden.
        for (Boton b : {Boton::Primero, Boton::Anterior, Boton::Siguiente, Boton::Ultimo, Boton::Insertar, Boton::Borrar,
                        Boton::Editar, Boton::Guardar, Boton::Cancelar, Boton::Refrescar})
            if (!w->DBNavigator1->boton(b)->isHidden())
                visibles << w->DBNavigator1->boton(b)->toolTip();
        QCOMPARE(visibles, (QStringList{"Insertar registro", "Eliminar registro", "Editar registro", "Guardar cambios",
                                        "Cancelar cambios"}));
        // Save and cancel start disabled because the list is browsing.
        QVERIFY(!w->DBNavigator1->boton(Boton::Guardar)->isEnabled());
        QVERIFY(!w->DBNavigator1->boton(Boton::Cancelar)->isEnabled());
    }

    // Insert opens a blank row before the current one; "Aceptar" stores what was typed, cut to size.
    void insertarAntesDeLaActual()
    {
        // A script with no questions: any message box fails VERIFICAR_DIALOGOS.
        DialogosGuion d;
        // Row 1, Beto, is current, so the new row goes at index 1 and Beto and Carla move down.
        lista().setRecNo(1);
        bool mostrado = false;
        enDialogo(
            [&] {
                // The new row starts blank: no given names and no start date.
                QCOMPARE(a->cxDBTextEdit2->text(), QString());
                QCOMPARE(a->cxDBDateEdit1->editor()->text(), QString());
                escribir(a->cxDBTextEdit5, QStringLiteral("AUT-27-09"));
                escribir(a->cxDBTextEdit1, QStringLiteral("20270129999"));
                escribir(a->cxDBTextEdit2, QStringLiteral("Zoé Ximena"));
                // Six characters plus fifty give 56; the editor holds 45, so only the first 45 are
                // stored.
                escribir(a->cxDBTextEdit3, QStringLiteral("Ñandú ") + QString(50, QLatin1Char('x')));
                escribir(a->cxDBDateEdit1->editor(), QStringLiteral("15/01/2027"));
                escribir(a->cxDBDateEdit2->editor(), QStringLiteral("30/04/2027"));
                escribir(a->cxDBTextEdit6, QStringLiteral("Diseño gráfico"));
                escribir(a->cxDBTextEdit7, QStringLiteral("Lic. Núñez"));
                // Save is enabled while the dialog is open, so the list is in insert state then.
                QVERIFY(w->DBNavigator1->boton(Boton::Guardar)->isEnabled());
                cerrar(QStringLiteral("Aceptar"));
            },
            &mostrado);
        // The click returns only once the dialog is closed, by which time the queued steps have
        // run.
        QTest::mouseClick(w->DBNavigator1->boton(Boton::Insertar), Qt::LeftButton);
        VERIFICAR_DIALOGOS(d);
        QVERIFY(mostrado);
        QCOMPARE(columna(QStringLiteral("Nombres")), (QStringList{"Ana", QStringLiteral("Zoé Ximena"), "Beto", "Carla"}));
        QCOMPARE(lista().State(), nuva::MemTable::Estado::Browse);
        QCOMPARE(lista().valor(1, lista().indiceCampo("Apellidos")).toString(),
                 (QStringLiteral("Ñandú ") + QString(50, QLatin1Char('x'))).left(45));
        QCOMPARE(lista().valor(1, lista().indiceCampo("FInicio")), QVariant(QDate(2027, 1, 15)));
        QCOMPARE(lista().valor(1, lista().indiceCampo("FFin")), QVariant(QDate(2027, 4, 30)));
        QCOMPARE(lista().valor(1, lista().indiceCampo("Autorizacion")).toString(), QStringLiteral("AUT-27-09"));
        QCOMPARE(lista().valor(1, lista().indiceCampo("Director")).toString(), QStringLiteral("Lic. Núñez"));
        // After Aceptar stores the row, the list is browsing again and save is disabled.
        QVERIFY(!w->DBNavigator1->boton(Boton::Guardar)->isEnabled());
    }

    void cancelarDeshace_data()
    {
        // Six rows: three ways out, each for an insert and for an edit.
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("insertar");
        for (const char* como : {"Cancelar", "Esc", "cierre"}) {
            QTest::newRow(qPrintable(QStringLiteral("insertar, %1").arg(QLatin1String(como)))) << QString::fromLatin1(como) << true;
            QTest::newRow(qPrintable(QStringLiteral("editar, %1").arg(QLatin1String(como)))) << QString::fromLatin1(como) << false;
        }
    }
    // Anything but "Aceptar" drops the change: an inserted row goes, an edited one is as it was.
    void cancelarDeshace()
    {
        QFETCH(QString, como);
        QFETCH(bool, insertar);
        DialogosGuion d;
        // Carla, row 2, is current; in the edit rows her name must be loaded into the dialog.
        lista().setRecNo(2);
        bool mostrado = false;
        enDialogo(
            [&] {
                if (!insertar)
                    QCOMPARE(a->cxDBTextEdit2->text(), QStringLiteral("Carla"));
                escribir(a->cxDBTextEdit2, QStringLiteral("Cambiado"));
                // A date is changed too, so the check covers dates being put back as well as
                // names.
                escribir(a->cxDBDateEdit1->editor(), QStringLiteral("01/06/2030"));
                cerrar(como);
            },
            &mostrado);
        // pulsar presses the navigator button from code instead of with the mouse.
        w->DBNavigator1->pulsar(insertar ? Boton::Insertar : Boton::Editar);
        VERIFICAR_DIALOGOS(d);
        QVERIFY(mostrado);
        QVERIFY(!a->isVisible());
        // An inserted row is gone, and Carla's name and start date are as they were.
        QCOMPARE(columna(QStringLiteral("Nombres")), (QStringList{"Ana", "Beto", "Carla"}));
        QCOMPARE(lista().valor(2, lista().indiceCampo("FInicio")), QVariant(QDate(2027, 1, 11)));
        QCOMPARE(lista().State(), nuva::MemTable::Estado::Browse);
    }

    // Enter in a text editor, in a date editor and on the dialog itself must leave it open; only
    // the Aceptar click stores "Anita".
    void enterNoCierra()
    {
        DialogosGuion d;
        lista().setRecNo(0);
        bool abiertoTrasEnter = false;
        enDialogo([&] {
            escribir(a->cxDBTextEdit2, QStringLiteral("Anita"));
            QTest::keyClick(a->cxDBTextEdit2, Qt::Key_Return);
            QTest::keyClick(a->cxDBDateEdit1->editor(), Qt::Key_Enter);
            QTest::keyClick(a, Qt::Key_Return);
            abiertoTrasEnter = a->isVisible();
            cerrar(QStringLiteral("Aceptar"));
        });
        w->DBNavigator1->pulsar(Boton::Editar);
        VERIFICAR_DIALOGOS(d);
        QVERIFY(abiertoTrasEnter);
        QCOMPARE(columna(QStringLiteral("Nombres")), (QStringList{"Anita", "Beto", "Carla"}));
    }

    // A double click on the print grid presses edit: the dialog shows the current row.
    void dobleClicEdita()
    {
        // Beto is current before the double click, and the dialog must show him.
        DialogosGuion d;
        lista().setRecNo(1);
        QString mostrado;
        enDialogo([&] {
            mostrado = a->cxDBTextEdit2->text() + QLatin1Char('|') + a->cxDBDateEdit2->editor()->text();
            escribir(a->cxDBTextEdit6, QStringLiteral("Francés"));
            cerrar(QStringLiteral("Aceptar"));
        });
        // The double click at (5, 5) of the grid's viewport opens the edit dialog.
        QTest::mouseDClick(w->cxGrid2->tabla()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        VERIFICAR_DIALOGOS(d);
        // The date editor shows a two-digit day and month: 19 March 2027 as 19/03/2027.
        QCOMPARE(mostrado, QStringLiteral("Beto|19/03/2027"));
        // Only Beto's course changes; the other two keep Inglés.
        QCOMPARE(columna(QStringLiteral("Curso")), (QStringList{QStringLiteral("Inglés"), QStringLiteral("Francés"),
                                                              QStringLiteral("Inglés")}));
    }

    // On an empty list, edit (and the double click) opens a new blank row.
    void editarListaVacia_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("filas");
        // Only Aceptar leaves the new row; Cancelar and the close box drop it.
        QTest::newRow("Aceptar") << QStringLiteral("Aceptar") << 1;
        QTest::newRow("Cancelar") << QStringLiteral("Cancelar") << 0;
        QTest::newRow("cierre") << QStringLiteral("cierre") << 0;
    }
    void editarListaVacia()
    {
        QFETCH(QString, como);
        QFETCH(int, filas);
        DialogosGuion d;
        // Emptying the list disables delete but keeps edit enabled.
        lista().EmptyDataSet();
        QVERIFY(w->DBNavigator1->boton(Boton::Editar)->isEnabled());
        QVERIFY(!w->DBNavigator1->boton(Boton::Borrar)->isEnabled());
        bool mostrado = false;
        enDialogo(
            [&] {
                // With no row to edit, the dialog opens on a row being inserted.
                QCOMPARE(lista().State(), nuva::MemTable::Estado::Insert);
                escribir(a->cxDBTextEdit2, QStringLiteral("Única"));
                cerrar(como);
            },
            &mostrado);
        // A double click on the empty grid acts like edit.
        QTest::mouseDClick(w->cxGrid2->tabla()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        VERIFICAR_DIALOGOS(d);
        QVERIFY(mostrado);
        QCOMPARE(lista().RecordCount(), filas);
        if (filas)
            QCOMPARE(columna(QStringLiteral("Nombres")), QStringList{QStringLiteral("Única")});
    }

    void borrar_data()
    {
        // respuesta is the answer the script gives to the delete confirmation.
        QTest::addColumn<Respuesta>("respuesta");
        QTest::addColumn<QStringList>("quedan");
        QTest::newRow("Aceptar") << Respuesta::Ok << QStringList{"Ana", "Carla"};
        QTest::newRow("Cancelar") << Respuesta::Cancel << QStringList{"Ana", "Beto", "Carla"};
    }
    void borrar()
    {
        QFETCH(Respuesta, respuesta);
        QFETCH(QStringList, quedan);
        DialogosGuion d;
        lista().setRecNo(1);
        // Delete asks with Ok and Cancel; Ok removes Beto, the current row, and Cancel keeps all
        // three.
        d.esperarPregunta(QStringLiteral("¿Eliminar registro?"), respuesta, Tipo::Confirmacion, Botones::OkCancel);
        QTest::mouseClick(w->DBNavigator1->boton(Boton::Borrar), Qt::LeftButton);
        VERIFICAR_DIALOGOS(d);
        // Deleting never opens the record dialog.
        QVERIFY(!a->isVisible());
        QCOMPARE(columna(QStringLiteral("Nombres")), quedan);
    }

    // A filter that hides every row of the print list leaves no current row: the navigator's
    // delete and edit (and the double click) touch no row the operator cannot see; insert adds
    // a row at the end.
    void filtroSinFilasVisibles()
    {
        DialogosGuion d;
        lista().setRecNo(1);
        // "zz" matches no name, so no row is visible and the current record becomes -1.
        w->cxGrid2->setFiltro(QStringLiteral("Nombres"), QStringLiteral("zz"));
        QCOMPARE(w->cxGrid2->filasVista(), 0);
        QCOMPARE(lista().RecNo(), -1);
        QVERIFY(!w->DBNavigator1->boton(Boton::Borrar)->isEnabled());
        QVERIFY(!w->DBNavigator1->boton(Boton::Editar)->isEnabled());
        QVERIFY(w->DBNavigator1->boton(Boton::Insertar)->isEnabled());
        // The mouse click on the disabled button and both direct presses must do nothing; d
        // expects no question, so a delete confirmation would fail the test.
        QTest::mouseClick(w->DBNavigator1->boton(Boton::Borrar), Qt::LeftButton);
        w->DBNavigator1->pulsar(Boton::Borrar);
        w->DBNavigator1->pulsar(Boton::Editar);
        bool mostrado = false;
        // Cancel is queued in case the double click opens the dialog; qWait(0) lets that timer
        // fire, and mostrado still false shows it never opened.
        enDialogo([&] { cerrar(QStringLiteral("Cancelar")); }, &mostrado);
        QTest::mouseDClick(w->cxGrid2->tabla()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::qWait(0);
        QVERIFY(!mostrado);
        QCOMPARE(lista().State(), nuva::MemTable::Estado::Browse);
        QCOMPARE(columna(QStringLiteral("Nombres")), (QStringList{"Ana", "Beto", "Carla"}));
        // With no current row, insert adds the row at the end.
        enDialogo([&] {
            escribir(a->cxDBTextEdit2, QStringLiteral("Zoe"));
            cerrar(QStringLiteral("Aceptar"));
        });
        w->DBNavigator1->pulsar(Boton::Insertar);
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(columna(QStringLiteral("Nombres")), (QStringList{"Ana", "Beto", "Carla", "Zoe"}));
    }

    // The navigator hears at once when the list goes into editing and when the row is stored or
    // dropped, whoever does it.
    void navegadorSigueLaEdicion()
    {
        // The table is driven directly, with no dialog: the navigator must follow state changes
        // whatever code makes them.
        lista().setRecNo(0);
        QVERIFY(!w->DBNavigator1->boton(Boton::Guardar)->isEnabled());
        lista().Edit();
        QVERIFY(w->DBNavigator1->boton(Boton::Guardar)->isEnabled());
        QVERIFY(w->DBNavigator1->boton(Boton::Cancelar)->isEnabled());
        QVERIFY(!w->DBNavigator1->boton(Boton::Editar)->isEnabled());
        lista().Post();
        QVERIFY(!w->DBNavigator1->boton(Boton::Guardar)->isEnabled());
        QVERIFY(w->DBNavigator1->boton(Boton::Editar)->isEnabled());
        // Append then Cancel adds nothing, so three rows remain.
        lista().Append();
        QVERIFY(w->DBNavigator1->boton(Boton::Cancelar)->isEnabled());
        lista().Cancel();
        QVERIFY(!w->DBNavigator1->boton(Boton::Cancelar)->isEnabled());
        QCOMPARE(lista().RecordCount(), 3);
    }

    // The drop-down calendar writes the day picked; an empty date is a missing one.
    void calendarioYFechaVacia()
    {
        DialogosGuion d;
        lista().setRecNo(0);
        enDialogo([&] {
            // The calendar opens on the field's date, 11 January 2027 from init.
            a->cxDBDateEdit1->abrirCalendario();
            QCOMPARE(a->cxDBDateEdit1->calendario()->selectedDate(), QDate(2027, 1, 11));
            // Emitting clicked, as a mouse pick would, writes 3 February 2027 into the editor as
            // 03/02/2027.
            emit a->cxDBDateEdit1->calendario()->clicked(QDate(2027, 2, 3));
            QCOMPARE(a->cxDBDateEdit1->editor()->text(), QStringLiteral("03/02/2027"));
            // Clearing the end date stores a null value and raises no question.
            escribir(a->cxDBDateEdit2->editor(), QString());
            escribir(a->cxDBTextEdit5, QStringLiteral("AUT-X"));
            cerrar(QStringLiteral("Aceptar"));
        });
        w->DBNavigator1->pulsar(Boton::Editar);
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(lista().valor(0, lista().indiceCampo("FInicio")), QVariant(QDate(2027, 2, 3)));
        QVERIFY(lista().FieldByName(QStringLiteral("FFin")).IsNull());
        QCOMPARE(lista().valor(0, lista().indiceCampo("Autorizacion")).toString(), QStringLiteral("AUT-X"));
    }
    // Dates typed the ways people write them are stored as dates; the editor shows them whole.
    void fechasTecleadas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDate>("fecha");
        // Each typed form gives the same stored date as the full dd/mm/aaaa text.
        QTest::newRow("ddmmaaaa") << QStringLiteral("05042027") << QDate(2027, 4, 5);
        QTest::newRow("d/m/aa") << QStringLiteral("5/4/27") << QDate(2027, 4, 5);
        QTest::newRow("d-m-aaaa") << QStringLiteral("5-4-2027") << QDate(2027, 4, 5);
        QTest::newRow("dd.mm.aa") << QStringLiteral("31.12.27") << QDate(2027, 12, 31);
    }
    void fechasTecleadas()
    {
        QFETCH(QString, texto);
        QFETCH(QDate, fecha);
        DialogosGuion d;
        lista().setRecNo(0);
        QString mostrado;
        enDialogo([&] {
            escribir(a->cxDBDateEdit2->editor(), texto);
            cerrar(QStringLiteral("Aceptar"));
            // Read after Aceptar: the editor shows the stored date whole, so 5/4/27 reads
            // 05/04/2027.
            mostrado = a->cxDBDateEdit2->editor()->text();
        });
        w->DBNavigator1->pulsar(Boton::Editar);
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(lista().valor(0, lista().indiceCampo("FFin")), QVariant(fecha));
        QCOMPARE(mostrado, QLocale().toString(fecha, QStringLiteral("dd/MM/yyyy")));
    }

    // A typed text that is no date is never stored as an empty date: "Aceptar" says why, the dialog
    // stays open with the focus and the text in that editor, and the corrected date is stored.
    void fechaImposibleNoSePierde_data()
    {
        QTest::addColumn<bool>("salirAntes"); // the operator leaves the editor before "Aceptar"
        QTest::newRow("directo") << false;
        QTest::newRow("tras salir del editor") << true;
    }
    void fechaImposibleNoSePierde()
    {
        QFETCH(bool, salirAntes);
        DialogosGuion d;
        lista().setRecNo(0);
        // The warning puts the field name before the reader's message, whose first letter is
        // lowercased; it is a warning with Ok only.
        d.esperarPregunta(QStringLiteral("FFin: la fecha \"31/02/2027\" no existe: febrero de 2027 tiene 28 días."),
                          Respuesta::Ok, Tipo::Advertencia, Botones::Ok);
        bool abierto = false;
        QWidget* foco = nullptr;
        QString texto;
        enDialogo([&] {
            // The typing starts with the focus in the end-date editor.
            a->cxDBDateEdit2->editor()->setFocus();
            escribir(a->cxDBDateEdit2->editor(), QStringLiteral("31/02/2027"));
            if (salirAntes) {
                a->cxDBTextEdit7->setFocus();
                // editingFinished is emitted by hand as leaving the editor would; the bad text
                // must survive it.
                emit a->cxDBDateEdit2->editor()->editingFinished();
            }
            // The focus is moved elsewhere before Aceptar, so the test shows it is brought back to
            // the bad date.
            a->cxDBTextEdit6->setFocus();
            cerrar(QStringLiteral("Aceptar"));
            abierto = a->isVisible();
            foco = a->focusWidget();
            texto = a->cxDBDateEdit2->editor()->text();
            // After the warning, a valid date is typed and the second Aceptar stores it.
            escribir(a->cxDBDateEdit2->editor(), QStringLiteral("28/02/2027"));
            cerrar(QStringLiteral("Aceptar"));
        });
        w->DBNavigator1->pulsar(Boton::Editar);
        VERIFICAR_DIALOGOS(d);
        QVERIFY(abierto);
        QCOMPARE(foco, a->cxDBDateEdit2->editor());
        QCOMPARE(texto, QStringLiteral("31/02/2027"));
        QCOMPARE(lista().valor(0, lista().indiceCampo("FFin")), QVariant(QDate(2027, 2, 28)));
    }

    // Both dates are checked; an empty one is a missing date and asks nothing.
    void fechaIlegibleEnInicio()
    {
        DialogosGuion d;
        lista().setRecNo(1);
        // The example date in the message is today from nuva::Reloj, so the expected text is built
        // from the same clock.
        d.esperarPregunta(QStringLiteral("FInicio: el texto \"5 abr\" no es una fecha: escríbela como dd/mm/aaaa, "
                                         "por ejemplo ") +
                              QLocale().toString(nuva::Reloj::hoy(), QStringLiteral("dd/MM/yyyy")) + QLatin1Char('.'),
                          Respuesta::Ok, Tipo::Advertencia, Botones::Ok);
        bool abierto = false;
        enDialogo([&] {
            escribir(a->cxDBDateEdit1->editor(), QStringLiteral("5 abr"));
            // Emptying the end date asks nothing, so the start date's warning is the only
            // question.
            escribir(a->cxDBDateEdit2->editor(), QString());
            cerrar(QStringLiteral("Aceptar"));
            abierto = a->isVisible();
            // Cancelling after the warning leaves both dates as init set them.
            cerrar(QStringLiteral("Cancelar"));
        });
        w->DBNavigator1->pulsar(Boton::Editar);
        VERIFICAR_DIALOGOS(d);
        QVERIFY(abierto);
        QCOMPARE(lista().valor(1, lista().indiceCampo("FInicio")), QVariant(QDate(2027, 1, 11)));
        QCOMPARE(lista().valor(1, lista().indiceCampo("FFin")), QVariant(QDate(2027, 3, 19)));
    }
};

// Widgets are shown, so the test needs a full GUI application.
QTEST_MAIN(TstAltaCredencial)
#include "tst_alta_credencial.moc"
