/*
 * Drives the payments window TFCobros against a temporary campus database. initTestCase builds the
 * folders and seeds courses, groups, prospects and payments once. Each test gets a fresh FDM data
 * module, FImpresionOXXO print form and FCobros window from init, and cleanup deletes them and
 * releases the fixed clock. The tests work the window through its edits, buttons and actions,
 * script every expected dialog with DialogosGuion (or DialogosGuionQt for real message boxes), and
 * check query rows, edit texts, report parameters, barcodes, saved files and the clipboard. Saved
 * grids are read back by an embedded Python script run through Juez.
 */
#include "BaseCifrada.h"
#include "DialogosGuion.h"
#include "DialogosGuionQt.h"
#include "DialogosQt.h"
#include "Formato.h"
#include "Juez.h"
#include "Programa.h"
#include "Rejilla.h"
#include "Reloj.h"
#include "UCobros.h"
#include "UDM.h"
#include "ProyectoReporte.h"
#include "SistemaReporte.h"
#include "UImpresionOXXO.h"

#include <QAction>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QJsonArray>
#include <QItemSelectionModel>
#include <QTableView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using Respuesta = nuva::Dialogos::Respuesta;
using Tipo = nuva::Dialogos::Tipo;
using Botones = nuva::Dialogos::Botones;

namespace {
// Reads a saved HTML, XML or XLS grid back as rows of texts; an XLS number is marked with a leading "#".
const char* const kLeerGuardado = R"(
import sys, json
ruta = sys.argv[1]
filas = []
if ruta.endswith(".xls"):
    import xlrd
    s = xlrd.open_workbook(ruta).sheet_by_index(0)
    def texto(r, c):
        v = s.cell_value(r, c)
        if s.cell_type(r, c) == xlrd.XL_CELL_NUMBER:
            return "#" + (str(int(v)) if v == int(v) else repr(v))
        return v
    filas = [[texto(r, c) for c in range(s.ncols)] for r in range(s.nrows)]
elif ruta.endswith(".xml"):
    import xml.etree.ElementTree as ET
    r = ET.parse(ruta).getroot()
    filas = [[c.text or "" for c in r.find("columnas")]]
    filas += [[c.text or "" for c in f.findall("celda")] for f in r.findall("fila")]
else:
    from html.parser import HTMLParser
    class P(HTMLParser):
        celda = None
        def handle_starttag(s, tag, attrs):
            if tag == "tr": filas.append([])
            if tag in ("td", "th"): s.celda = ""
        def handle_endtag(s, tag):
            if tag in ("td", "th"):
                filas[-1].append(s.celda)
                s.celda = None
        def handle_data(s, d):
            if s.celda is not None: s.celda += d
    p = P(convert_charrefs=True)
    p.feed(open(ruta, encoding="utf-8").read())
    p.close()
print(json.dumps(filas))
)";

// Both questions are compared verbatim by esperarPregunta, so any change to the window's wording
// must be made here too. kHoy is asked as a confirmation when the due day is today.
const QString kHoy = QStringLiteral("La fecha de vencimiento de la orden de pago es hoy mismo. Estas seguro de continuar la emision?");
// This question is asked as a warning (Tipo::Advertencia) when the due day is before today.
const QString kPasada = QStringLiteral(
    "La fecha de vencimiento de la orden de pago ya pasó. Estas seguro de continuar la emision? (no se podrá pagar)");
} // namespace

// Each slot uses the globals FCobros, FDM and FImpresionOXXO, which init creates and cleanup
// deletes.
class TstCobros : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // The campus database lives under servidor, and the window's queries point at servidor plus
    // the campus name.
    CarpetaNuva carpeta;
    // init pins the clock to this instant, so the default dates, the "10 febrero 2027 09:30"
    // parameter and the same-day due-date checks all derive from it.
    QDateTime ahora{QDate(2027, 2, 10), QTime(9, 30)};

    // Deleting a null FCobros does nothing, which is why init clears it first. Both queries point
    // at the "centro" campus. FDM must already exist, because its campus key and number are
    // written here. The number "012" is what the barcode shows at characters 2 to 4.
    void nuevaVentana()
    {
        delete FCobros;
        FCobros = new TFCobros;
        FCobros->QProspectosOrden->DatabaseName = carpeta.servidor + "centro";
        FCobros->QRevisar->DatabaseName = carpeta.servidor + "centro";
        FDM->G_ClavePlantel = QStringLiteral("MXCDMX012CEN");
        FDM->G_NumeroPlantel = QStringLiteral("012");
        FCobros->Edit_NombrePlantel->setText(QStringLiteral("Plantel Centro"));
    }

    // The click handler is called directly, so no button or key event is involved.
    void buscar(const QString& grupo)
    {
        FCobros->Edit_Grupo->setText(grupo);
        FCobros->BitBtn_BuscarGrupoClick();
    }

private slots:
    // The default locale is set before any window exists. The Spanish month names and dd/MM/yyyy
    // dates checked below are expected under it.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
        // The program folder decides where the order template is looked up; plantillaFaltante
        // swaps it temporarily.
        nuva::fijarCarpetaPrograma(QStringLiteral(NUVA_BIN_DIR));
        carpeta.raiz = tmp.path() + QStringLiteral("/nuva/");
        carpeta.servidor = tmp.path() + QStringLiteral("/srv/");
        // Seed data is laid out per group. Group 1 has prospect 4711, with two payments, and
        // prospect 4712, with none and no maternal surname. Group 2 costs exactly 9999 and group 3
        // costs 9999.01, on either side of the limit. Group 4's course X99 is absent from Cursos.
        // Group 5 stores a start date of 2027-02-30, which no calendar has.
        carpeta.crearCampus(
            QStringLiteral("centro"),
            {QStringLiteral("INSERT INTO Cursos VALUES ('C01','Computación básica'),('C02','Inglés I')"),
             QStringLiteral("INSERT INTO GruposEnFormacion VALUES (1,'C01',850.75,'2027-03-01','2027-06-30'),"
                            "(2,'C02',9999,'2027-04-05','2027-07-30'),(3,'C02',9999.01,'2027-04-05','2027-07-30'),"
                            "(4,'X99',1200,'2027-05-02','2027-08-30'),(5,'C01',700,'2027-02-30','2027-08-30')"),
             QStringLiteral("INSERT INTO Prospectos VALUES (4711,1,'José','Peña','Muñoz'),(4712,1,'Ana','López',NULL),"
                            "(5001,2,'Luis','Pérez','Ruiz'),(5002,3,'Eva','Díaz','Gil'),(6001,4,'Íñigo','Ortiz','Vega'),"
                            "(7001,5,'Rosa','Mora','Paz')"),
             QStringLiteral("INSERT INTO CobrosProspectos VALUES (4711,300),(4711,200.5)")});
    }

    // The clock is fixed before the window is built, so creacion sees ahora in both pickers.
    void init()
    {
        nuva::Reloj::fijar(ahora);
        FDM = new TFDM;
        // The session gets its password and is opened before any query of the window runs.
        FDM->Session2->AddPassword(QStringLiteral("nuvadb1"));
        FDM->Session2->setActive(true);
        FImpresionOXXO = new TFImpresionOXXO;
        FCobros = nullptr;
        nuevaVentana();
    }

    // Objects are deleted in the reverse order of creation: the window, then the print form, then
    // the data module. The nulled pointers let the next init's nuevaVentana delete nothing.
    void cleanup()
    {
        delete FCobros;
        delete FImpresionOXXO;
        delete FDM;
        FCobros = nullptr;
        FImpresionOXXO = nullptr;
        FDM = nullptr;
        // Reloj gets an empty date-time here, ending the fixed instant set by init.
        nuva::Reloj::fijar({});
    }

    void creacion()
    {
        // On creation, the fecha picker holds now and the due date is one day later. The prospect
        // query stays closed until a search.
        QCOMPARE(FCobros->windowTitle(), QStringLiteral("FCobros"));
        QCOMPARE(FCobros->DTPFecha->dateTime(), ahora);
        QCOMPARE(FCobros->DTPVigencia->dateTime(), ahora.addDays(1));
        QVERIFY(!FCobros->QProspectosOrden->Active());
    }

    void busqueda()
    {
        DialogosGuion d;
        buscar(QStringLiteral("1"));
        VERIFICAR_DIALOGOS(d);
        nuva::Query& q = *FCobros->QProspectosOrden;
        // A prospect with two payment rows is listed twice, one without payments once.
        QCOMPARE(q.RecordCount(), 3);
        QCOMPARE(FCobros->DBEdit1->text(), QStringLiteral("Computación básica"));
        QCOMPARE(FCobros->DBEdit2->text(), QStringLiteral("01/03/2027"));
        QCOMPARE(FCobros->DBEdit3->text(), QStringLiteral("30/06/2027"));
        // The due date takes the group's start date and keeps the picker's time of day.
        QCOMPARE(FCobros->DTPVigencia->dateTime(), QDateTime(QDate(2027, 3, 1), QTime(9, 30)));
        // 4712 has no row in CobrosProspectos, so its Pagado field is null rather than zero.
        QVERIFY(q.Locate("RegistroProspecto", "4712"));
        QVERIFY(q.FieldByName("Pagado").IsNull());
    }

    // A start date the database holds but that is no date: the list and the read-only edits show
    // what is stored, the operator reads which table and column hold it, the due date stays.
    void fechaIlegible()
    {
        // Group 5's start date cannot be read, so exactly one error is expected. It names the
        // value, the column and the table.
        DialogosGuion d;
        const QDateTime vigencia = FCobros->DTPVigencia->dateTime();
        d.esperarError(QStringLiteral("No se puede leer como fecha el valor '2027-02-30' de la columna Finicio de la "
                                      "tabla GruposEnFormacion."));
        buscar(QStringLiteral("5"));
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(FCobros->QProspectosOrden->RecordCount(), 1);
        // The start edit shows the stored text as is, while the valid end date is still formatted
        // as dd/MM/yyyy.
        QCOMPARE(FCobros->DBEdit2->text(), QStringLiteral("2027-02-30"));
        QCOMPARE(FCobros->DBEdit3->text(), QStringLiteral("30/08/2027"));
        // The due date is not taken from an unreadable start date.
        QCOMPARE(FCobros->DTPVigencia->dateTime(), vigencia);
    }

    // Searching group 1 first gives a list and a due date that the later searches must not
    // disturb.
    void busquedaSinFilasYVacia()
    {
        DialogosGuion d;
        buscar(QStringLiteral("1"));
        FCobros->DTPVigencia->setDateTime(QDateTime(QDate(2027, 3, 9), QTime(8, 0)));
        // An empty group text gives a prompt and no new query.
        d.esperarMensaje(QStringLiteral("Escribe la clave del grupo para buscar los alumnos"));
        buscar(QString());
        QCOMPARE(FCobros->QProspectosOrden->RecordCount(), 3); // the earlier list stays
        d.esperarMensaje(QStringLiteral("No se encontraron alumnos para el grupo  1"));
        // The leading space reaches the message, hence the two spaces before 1.
        buscar(QStringLiteral(" 1")); // never trimmed
        d.esperarMensaje(QStringLiteral("No se encontraron alumnos para el grupo 1\" or \"1\"=\"1"));
        // This group text is matched as given and finds zero rows. It is echoed verbatim in the
        // message.
        buscar(QStringLiteral("1\" or \"1\"=\"1"));
        VERIFICAR_DIALOGOS(d);
        // A search without rows still leaves the query open, just empty.
        QVERIFY(FCobros->QProspectosOrden->Active());
        QCOMPARE(FCobros->QProspectosOrden->RecordCount(), 0);
        // An empty list keeps the previous due date.
        QCOMPARE(FCobros->DTPVigencia->dateTime(), QDateTime(QDate(2027, 3, 9), QTime(8, 0)));
    }

    // The fixed window shows the seven columns of the list without scrolling sideways.
    void rejillaCabeEnLaVentana()
    {
        DialogosGuion d;
        FCobros->show();
        QVERIFY(QTest::qWaitForWindowExposed(FCobros));
        buscar(QStringLiteral("1"));
        // Pending events are processed so the grid applies its column widths before they are
        // measured.
        QCoreApplication::processEvents();
        QTableView* t = FCobros->cxGrid1->tabla();
        int ancho = 0;
        // Every view column must be visible, and their widths are summed.
        for (int c = 0; c < FCobros->cxGrid1->columnasVista(); ++c) {
            QVERIFY(FCobros->cxGrid1->columnaVisible(c));
            ancho += FCobros->cxGrid1->anchoColumna(c);
        }
        // On failure, the message shows the total width against the viewport width.
        QVERIFY2(ancho <= t->viewport()->width(), qPrintable(QStringLiteral("%1 > %2").arg(ancho).arg(t->viewport()->width())));
        // A zero scroll maximum confirms that nothing scrolls sideways.
        QCOMPARE(t->horizontalScrollBar()->maximum(), 0);
        VERIFICAR_DIALOGOS(d);
    }

    // Group 4's course X99 has no row in Cursos. The prospect is still listed, the course edit is
    // empty, and no dialog opens.
    void cursoFaltante()
    {
        DialogosGuion d;
        buscar(QStringLiteral("4"));
        QCOMPARE(FCobros->QProspectosOrden->RecordCount(), 1);
        QCOMPARE(FCobros->DBEdit1->text(), QString());
        VERIFICAR_DIALOGOS(d);
    }

    // Return in the campus-number edit must not search. In the group edit, the search button is
    // the default, so Return searches group 2, which finds the single prospect 5001.
    void teclaEnter()
    {
        DialogosGuion d;
        FCobros->show();
        QVERIFY(QTest::qWaitForWindowExposed(FCobros));
        FCobros->Edit_NumeroPlantel->setFocus();
        QTest::keyClick(FCobros->Edit_NumeroPlantel, Qt::Key_Return);
        QVERIFY(!FCobros->QProspectosOrden->Active());
        FCobros->Edit_Grupo->setFocus();
        FCobros->Edit_Grupo->setText(QStringLiteral("2"));
        QVERIFY(FCobros->BitBtn_BuscarGrupo->isDefault());
        QTest::keyClick(FCobros->Edit_Grupo, Qt::Key_Return);
        QCOMPARE(FCobros->QProspectosOrden->RecordCount(), 1);
        // Moving focus to another edit takes the default role away from the search button.
        FCobros->Edit_NombrePlantel->setFocus();
        QVERIFY(!FCobros->BitBtn_BuscarGrupo->isDefault());
        VERIFICAR_DIALOGOS(d);
    }

    // Campus edits reach FDM only when focus leaves them. The number is copied on going to the
    // name edit, and the name on going to the group edit.
    void edicionesDelPlantel()
    {
        FCobros->show();
        QVERIFY(QTest::qWaitForWindowExposed(FCobros));
        FCobros->Edit_NumeroPlantel->setFocus();
        FCobros->Edit_NumeroPlantel->setText(QStringLiteral("7"));
        QCOMPARE(FDM->G_NumeroPlantel, QStringLiteral("012")); // typing alone changes nothing
        FCobros->Edit_NombrePlantel->setFocus();
        QCOMPARE(FDM->G_NumeroPlantel, QStringLiteral("7"));
        FCobros->Edit_NombrePlantel->setText(QStringLiteral("Plantel Centro Histórico"));
        FCobros->Edit_Grupo->setFocus();
        QCOMPARE(FDM->G_NombrePlantel, QStringLiteral("Plantel Centro Histórico"));
    }

    // "On leaving" means going to another control of the window. A question that opens while the
    // campus edit has the focus is not leaving it: the order keeps the campus it had.
    void edicionSinSalirNoCuenta()
    {
        // Real message boxes, each expected and answered once it is up; any other fails the test
        // at once instead of waiting for an answer. The engine's own windows stay out of the way.
        QString numeroEnLaPregunta;
        bool buscarPorDefecto = false;
        // The callback runs while each box is up. It records the campus number FDM holds and
        // whether the search button is the default at that moment.
        DialogosGuionQt d([&](QMessageBox*) {
            numeroEnLaPregunta = FDM->G_NumeroPlantel;
            buscarPorDefecto = FCobros->BitBtn_BuscarGrupo->isDefault();
        });
        buscar(QStringLiteral("2"));
        FCobros->show();
        FCobros->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FCobros));
        // Sending the report to a file lets the print command finish without a printer.
        FImpresionOXXO->RvSystemOXXO->DefaultDest = nuva::SistemaReporte::rdFile;
        FImpresionOXXO->RvSystemOXXO->OutputFileName = tmp.filePath("sin-salir.pdf");
        FCobros->DTPVigencia->setDateTime(ahora); // due today: the confirmation opens

        FCobros->Edit_NumeroPlantel->setFocus();
        FCobros->Edit_NumeroPlantel->setText(QStringLiteral("7"));
        // The same-day confirmation is answered Yes, so the order is printed.
        d.esperarPregunta(kHoy, Respuesta::Yes, Tipo::Confirmacion, Botones::YesNo);
        FCobros->ToolButton4->trigger();
        // While the question was up, FDM still held 012, and the printed barcode carries 012 in
        // characters 2 to 4. The typed 7 was not applied.
        QCOMPARE(numeroEnLaPregunta, QStringLiteral("012"));
        QCOMPARE(FDM->G_NumeroPlantel, QStringLiteral("012"));
        QCOMPARE(FImpresionOXXO->RvProjectOXXO->GetParam("P_CodigoBarras").mid(2, 3), QStringLiteral("012"));

        // Another window taking the focus is not leaving either; going to another control is.
        QWidget otra;
        // A second top-level window takes activation, which moves focus out of FCobros without
        // leaving the edit for another control.
        otra.show();
        otra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&otra));
        QCOMPARE(FDM->G_NumeroPlantel, QStringLiteral("012"));
        FCobros->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FCobros));
        // Returning to the number edit and then moving to the group edit is leaving it, so 7 is
        // copied.
        FCobros->Edit_NumeroPlantel->setFocus();
        FCobros->Edit_Grupo->setFocus();
        QCOMPARE(FDM->G_NumeroPlantel, QStringLiteral("7"));

        // The group edit stays the one Enter searches from while a message is up.
        FCobros->Edit_Grupo->clear();
        // The flag is reset so that only the callback during this prompt can set it.
        buscarPorDefecto = false;
        d.esperarMensaje(QStringLiteral("Escribe la clave del grupo para buscar los alumnos"));
        FCobros->BitBtn_BuscarGrupo->click();
        QVERIFY(buscarPorDefecto);
        VERIFICAR_DIALOGOS(d);
    }

    // Closing hides the window and closes the prospect query. The group text survives.
    void cierre()
    {
        DialogosGuion d;
        FCobros->show();
        buscar(QStringLiteral("1"));
        FCobros->close();
        QVERIFY(!FCobros->isVisible());
        QVERIFY(!FCobros->QProspectosOrden->Active());
        QCOMPARE(FCobros->Edit_Grupo->text(), QStringLiteral("1"));
    }

    // Three refusals are checked in turn: no search yet, a group with no prospects, and then an
    // empty list that has no current row.
    void rechazosSinLista()
    {
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Busca primero los prospectos de un grupo para imprimir su orden de pago."));
        FCobros->GenerarImpresionOrdenActual();
        d.esperarMensaje(QStringLiteral("No se encontraron alumnos para el grupo 77"));
        buscar(QStringLiteral("77"));
        d.esperarMensaje(QStringLiteral("No hay un prospecto seleccionado para imprimir su orden de pago."));
        FCobros->GenerarImpresionOrdenActual();
        VERIFICAR_DIALOGOS(d);
    }

    // Due day against today, and what each answer does; the order itself is checked without printing.
    void fechaDeVencimiento_data()
    {
        QTest::addColumn<QDateTime>("vigencia");
        QTest::addColumn<QString>("pregunta");
        // The type is kept as an int column and turned back into Tipo in the test. It is unused in
        // the "mañana" row, which expects no question.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("si");
        QTest::addColumn<bool>("prepara");
        const QDate hoy = ahora.date();
        // Only the day counts against the fixed 10 February. 00:01 today, though earlier than
        // 09:30, is still asked as today, and 23:59 yesterday is past.
        QTest::newRow("mañana") << QDateTime(hoy.addDays(1), QTime(0, 0)) << QString() << 0 << false << true;
        QTest::newRow("hoy temprano, no") << QDateTime(hoy, QTime(0, 1)) << kHoy << int(Tipo::Confirmacion) << false << false;
        QTest::newRow("hoy tarde, sí") << QDateTime(hoy, QTime(23, 59)) << kHoy << int(Tipo::Confirmacion) << true << true;
        // Earlier in the day than now is still today: asked once, then printed.
        QTest::newRow("hoy temprano, sí") << QDateTime(hoy, QTime(0, 1)) << kHoy << int(Tipo::Confirmacion) << true << true;
        QTest::newRow("ayer, no") << QDateTime(hoy.addDays(-1), QTime(23, 59)) << kPasada << int(Tipo::Advertencia) << false << false;
        QTest::newRow("ayer, sí") << QDateTime(hoy.addDays(-1), QTime(12, 0)) << kPasada << int(Tipo::Advertencia) << true << true;
    }
    // The due date goes straight into nucleo, bypassing the picker. The order comes back empty
    // when the answer is No.
    void fechaDeVencimiento()
    {
        QFETCH(QDateTime, vigencia);
        QFETCH(QString, pregunta);
        QFETCH(int, tipo);
        QFETCH(bool, si);
        QFETCH(bool, prepara);
        DialogosGuion d;
        buscar(QStringLiteral("1"));
        FCobros->nucleo->setVigencia(vigencia);
        // The "mañana" row scripts no question, so any dialog would fail the check.
        if (!pregunta.isEmpty())
            d.esperarPregunta(pregunta, si ? Respuesta::Yes : Respuesta::No, Tipo(tipo), Botones::YesNo);
        const auto orden = FCobros->nucleo->prepararOrdenActual(FCobros->Edit_NombrePlantel->text());
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(orden.has_value(), prepara);
    }

    // A due date the operator set stays while moving among the group's prospects, and reaches the code.
    void vigenciaDelOperador()
    {
        DialogosGuion d;
        buscar(QStringLiteral("1"));
        FCobros->show();
        QVERIFY(QTest::qWaitForWindowExposed(FCobros));
        FCobros->DTPVigencia->setDateTime(QDateTime(QDate(2027, 3, 20), QTime(9, 30)));
        const int antes = FCobros->QProspectosOrden->RecNo();
        // The grid's navigation buttons are found by object name. They move the current row, and
        // the due date must not follow the rows.
        FCobros->cxGrid1->findChild<QToolButton*>(QStringLiteral("botonSiguiente"))->click();
        QVERIFY(FCobros->QProspectosOrden->RecNo() != antes);
        FCobros->cxGrid1->findChild<QToolButton*>(QStringLiteral("botonUltimo"))->click();
        QCoreApplication::processEvents();
        QCOMPARE(FCobros->DTPVigencia->date(), QDate(2027, 3, 20));
        FImpresionOXXO->RvSystemOXXO->DefaultDest = nuva::SistemaReporte::rdFile;
        FImpresionOXXO->RvSystemOXXO->OutputFileName = tmp.filePath("vigencia.pdf");
        FCobros->ToolButton4->trigger();
        VERIFICAR_DIALOGOS(d);
        // In the barcode, characters 15 to 22 hold the due date as yyyyMMdd. After "99", the
        // 3-digit campus and the 10-digit prospect come to 15 characters.
        QCOMPARE(FImpresionOXXO->RvProjectOXXO->GetParam("P_CodigoBarras").mid(15, 8), QStringLiteral("20270320"));
        QCOMPARE(FImpresionOXXO->RvProjectOXXO->GetParam("P_Vigencia"), QStringLiteral("20 marzo 2027"));
    }

    void sinPlantel()
    {
        DialogosGuion d;
        buscar(QStringLiteral("1"));
        // With an empty campus key, the order is refused with a message before anything is built.
        FDM->G_ClavePlantel.clear();
        d.esperarMensaje(QStringLiteral("No se encuentra la clave del plantel."));
        QVERIFY(!FCobros->nucleo->prepararOrdenActual(QString()));
        VERIFICAR_DIALOGOS(d);
    }

    // The cost limit is inclusive: group 2 at 9999 prints with 9999 in barcode characters 23 to
    // 26, and group 3 at 9999.01 is refused.
    void limiteDeCosto()
    {
        DialogosGuion d;
        buscar(QStringLiteral("2"));
        const auto orden = FCobros->nucleo->prepararOrdenActual(QStringLiteral("Plantel Centro"));
        QVERIFY(orden);
        QCOMPARE(orden->codigo.mid(23, 4), QStringLiteral("9999"));
        buscar(QStringLiteral("3"));
        d.esperarMensaje(QStringLiteral("El costo no debe exceder de $9,999.00"));
        QVERIFY(!FCobros->nucleo->prepararOrdenActual(QStringLiteral("Plantel Centro")));
        VERIFICAR_DIALOGOS(d);
    }

    void parametrosDeLaOrden()
    {
        DialogosGuion d;
        buscar(QStringLiteral("1"));
        FCobros->QProspectosOrden->Locate("RegistroProspecto", "4712");
        // In 2017 the due date is past relative to the fixed 2027 clock, so the warning is
        // expected and answered Yes.
        FCobros->DTPVigencia->setDateTime(QDateTime(QDate(2017, 4, 5), QTime(10, 0)));
        d.esperarPregunta(kPasada, Respuesta::Yes, Tipo::Advertencia, Botones::YesNo);
        // The number "12" is set without the leading zero and shows as 012 in the code.
        FDM->G_NumeroPlantel = QStringLiteral("12");
        const auto orden = FCobros->nucleo->prepararOrdenActual(QStringLiteral("Plantel Centro"));
        QVERIFY(orden);
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(orden->codigo.size(), 28);
        // The first 27 characters break down as "99", campus "012", prospect "0000004712", due
        // date "20170405" and cost "0850". The whole-peso cost of 850.75 is padded to four digits.
        // The 28th character is not fixed here.
        QCOMPARE(orden->codigo.left(27), QStringLiteral("990120000004712201704050850"));
        // The name ends with a space because 4712 has no maternal surname. P_FechaHora comes from
        // the fixed clock, not from the due date.
        const QList<QPair<QString, QString>> esperado = {
            {"P_FechaHora", "10 febrero 2027 09:30"},
            {"P_Plantel", "Plantel Centro"},
            {"P_RegistroProspecto", "4712"},
            {"P_Nombre", "Ana López "},
            {"P_Concepto", "Pago de Inscripción"},
            {"P_Curso", "Computación básica"},
            {"P_Vigencia", "05 abril 2017"},
            {"P_CodigoBarras", orden->codigo},
            {"P_Costo", "$ 850.75"}};
        QCOMPARE(orden->parametros, esperado);
    }

    void guardarProspectos()
    {
        DialogosGuion d;
        buscar(QStringLiteral("1"));
        // The clock moves to 2017-04-05, which is where the proposed file name's date prefix comes
        // from.
        nuva::Reloj::fijar(QDateTime(QDate(2017, 4, 5), QTime(11, 0)));
        const QString nombre = tmp.filePath("lista.dat");
        // The operator picks HTML, then the comma-separated text, and saves as that.
        d.esperarGuardar(nombre, 0, {1, 4});
        FCobros->ToolButton2->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(d.ultimaPeticionGuardar.nombre, QStringLiteral("20170405_Aspirantes.xls"));
        // The dialog opens on its third filter entry, XLS, which matches the proposed .xls name.
        QCOMPARE(d.ultimaPeticionGuardar.indiceFiltro, 3);
        QCOMPARE(d.ultimaPeticionGuardar.filtro, QStringLiteral("Hiper Texto HTML|*.html|XML|*.xml|Excel XLS|*.xls|"
                                                                "Texto (separado por comas)|*.txt|Excel XLSX|*.xlsx"));
        // Each filter switch proposes a new name with that entry's extension.
        QCOMPARE(d.nombresPropuestos, QStringList({"20170405_Aspirantes.html", "20170405_Aspirantes.txt"}));
        // The name typed as lista.dat is saved as lista.txt, following the chosen entry.
        QFile f(tmp.filePath("lista.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        // The file starts with the UTF-16 little-endian byte order mark, and the rest is decoded
        // as UTF-16.
        QVERIFY(b.startsWith("\xFF\xFE"));
        const QString texto = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
        const QStringList lineas = texto.split(QStringLiteral("\r\n"));
        QCOMPARE(lineas.size(), 5); // header, three rows, and the break after the last line
        QCOMPARE(lineas[0], QStringLiteral("RegistroProspecto,Nombre,ApellidoPaterno,ApellidoMaterno,CCurso,Costo,Pagado"));
        QVERIFY(lineas.contains(QStringLiteral("4711,José,Peña,Muñoz,C01,850.75,200.5")));
        // A null field becomes an empty value between commas. 4711's row is checked through its
        // 200.5 payment.
        QVERIFY(lineas.contains(QStringLiteral("4712,Ana,López,,C01,850.75,")));
    }

    // The other entries of the save dialog, each judged by a reader of its format: the chosen entry
    // decides the format and the extension, whatever name the operator typed.
    void guardarProspectosPorEntrada_data()
    {
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("costo"); // as the reader gives it back
        QTest::newRow("1 HTML") << 1 << "html" << "850.75";
        QTest::newRow("2 XML") << 2 << "xml" << "850.75";
        QTest::newRow("3 XLS") << 3 << "xls" << "#850.75";
    }
    // Each row picks one save-dialog entry and expects the file under the extension of that entry.
    void guardarProspectosPorEntrada()
    {
        QFETCH(int, entrada);
        QFETCH(QString, extension);
        QFETCH(QString, costo);
        DialogosGuion d;
        buscar(QStringLiteral("1"));
        d.esperarGuardar(tmp.filePath("entrada.dat"), entrada);
        FCobros->Guardarvista1->trigger();
        VERIFICAR_DIALOGOS(d);
        const QString ruta = tmp.filePath("entrada." + extension);
        QVERIFY(QFile::exists(ruta));
        // The embedded script prints the rows as JSON, which is checked for a clean run first.
        const Juez leido = Juez::python(QString::fromUtf8(kLeerGuardado), {ruta});
        VERIFICAR_JUEZ(leido);
        const QJsonArray filas = leido.json().array();
        // There are four rows: the header and the three listed prospects.
        QCOMPARE(filas.size(), 4);
        QCOMPARE(filas[0].toArray(), QJsonArray({"RegistroProspecto", "Nombre", "ApellidoPaterno", "ApellidoMaterno",
                                                 "CCurso", "Costo", "Pagado"}));
        QJsonArray ana;
        // Ana's row is found by the name column, because the row order is not fixed.
        for (const auto& f : filas)
            if (f.toArray().at(1).toString() == QStringLiteral("Ana"))
                ana = f.toArray();
        QCOMPARE(ana.size(), 7);
        // endsWith is used because the XLS reader marks a stored number with a leading "#".
        QVERIFY(ana.at(0).toString().endsWith(QStringLiteral("4712")));
        QCOMPARE(ana.at(2).toString(), QStringLiteral("López"));
        QCOMPARE(ana.at(5).toString(), costo);
        QCOMPARE(ana.at(6).toString(), QString());
    }

    // A name typed in the save dialog that leads to the campus database (here through a link) is
    // refused with a message naming it; the database stays as it was and still opens.
    void guardarNoPisaLaBase()
    {
        DialogosGuion d;
        buscar(QStringLiteral("1"));
        const int filas = FCobros->QProspectosOrden->RecordCount();
        QVERIFY(filas > 0);
        const QString base = carpeta.servidor + QStringLiteral("centro/nuva.db");
        QFile f(base);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray antes = f.readAll();
        f.close();
        const QString enlace = tmp.filePath(QStringLiteral("base.xls"));
        // The link has an .xls name and points at the campus database. Entry 3 keeps that name, so
        // only the same-file check can stop the write.
        QVERIFY(QFile::link(base, enlace));
        d.esperarGuardar(enlace, 3);
        d.esperarError(QStringLiteral("No se puede guardar en \"%1\" porque es el mismo archivo que la base de datos "
                                      "\"%2\", que el programa está leyendo. No se escribió nada.")
                           .arg(enlace, base));
        FCobros->ToolButton2->trigger();
        VERIFICAR_DIALOGOS(d);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The database bytes are unchanged and the link itself was not replaced.
        QCOMPARE(f.readAll(), antes);
        QVERIFY(QFileInfo(enlace).isSymLink());
        // A new search proves the database still opens with the same rows.
        buscar(QStringLiteral("1"));
        QCOMPARE(FCobros->QProspectosOrden->RecordCount(), filas);
    }

    void copiarProspectos()
    {
        DialogosGuion d;
        buscar(QStringLiteral("1"));
        QTableView* t = FCobros->cxGrid1->tabla();
        t->selectionModel()->clearSelection();
        // Rows 2 and 0 are selected in that order.
        for (int fila : {2, 0})
            t->selectionModel()->select(t->model()->index(fila, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        FCobros->Copiar1->trigger();
        const QStringList lineas = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        // The header plus two rows give three lines. The first copied row is view row 0, so the
        // lines follow grid order rather than selection order, with tab separators.
        QCOMPARE(lineas.size(), 3);
        QCOMPARE(lineas[0], QStringLiteral("RegistroProspecto\tNombre\tApellidoPaterno\tApellidoMaterno\tCCurso\tCosto\tPagado"));
        QCOMPARE(lineas[1], FCobros->cxGrid1->texto(0, 0) + QStringLiteral("\t") + FCobros->cxGrid1->texto(0, 1)
                                + QStringLiteral("\t") + FCobros->cxGrid1->texto(0, 2) + QStringLiteral("\t")
                                + FCobros->cxGrid1->texto(0, 3) + QStringLiteral("\tC01\t850.75\t")
                                + FCobros->cxGrid1->texto(0, 6));
    }

    // The toolbar command prints through the engine; here the engine's destination is a PDF file.
    void imprimirDesdeLaVentana()
    {
        // Group 2's single prospect 5001 is printed.
        DialogosGuion d;
        buscar(QStringLiteral("2"));
        const QString pdf = tmp.filePath("orden.pdf");
        FImpresionOXXO->RvSystemOXXO->DefaultDest = nuva::SistemaReporte::rdFile;
        FImpresionOXXO->RvSystemOXXO->OutputFileName = pdf;
        FCobros->ToolButton4->trigger();
        VERIFICAR_DIALOGOS(d);
        // A PDF over 1000 bytes shows that the engine actually wrote the file.
        QVERIFY(QFileInfo(pdf).size() > 1000);
        QCOMPARE(FImpresionOXXO->RvProjectOXXO->ProjectFile(), nuva::NucleoCobros::rutaPlantillaOrden());
        QCOMPARE(FImpresionOXXO->RvProjectOXXO->GetParam("P_RegistroProspecto"), QStringLiteral("5001"));
        // The cost 9999 is shown without decimals, while 850.75 elsewhere keeps them.
        QCOMPARE(FImpresionOXXO->RvProjectOXXO->GetParam("P_Costo"), QStringLiteral("$ 9999"));
    }

    // The order is for the prospect on screen: a filter that hides the current row makes the first
    // row shown current, and with none shown there is nothing to print.
    void ordenDelProspectoVisible()
    {
        DialogosGuion d;
        buscar(QStringLiteral("1"));
        FCobros->show();
        QVERIFY(FCobros->QProspectosOrden->Locate("RegistroProspecto", "4711"));
        const QDateTime vigencia(QDate(2027, 3, 20), QTime(9, 30));
        FCobros->DTPVigencia->setDateTime(vigencia);
        const QString pdf = tmp.filePath("visible.pdf");
        FImpresionOXXO->RvSystemOXXO->DefaultDest = nuva::SistemaReporte::rdFile;
        FImpresionOXXO->RvSystemOXXO->OutputFileName = pdf;

        // The filter "ana" leaves only Ana, so the current row moves from 4711 to 4712, and the
        // printed order is hers.
        FCobros->cxGrid1->setFiltro(QStringLiteral("Nombre"), QStringLiteral("ana"));
        QCOMPARE(FCobros->cxGrid1->textoPanelInfo(), QStringLiteral("1 de 1"));
        FCobros->ToolButton4->trigger();
        QCOMPARE(FImpresionOXXO->RvProjectOXXO->GetParam("P_RegistroProspecto"), QStringLiteral("4712"));
        QCOMPARE(FImpresionOXXO->RvProjectOXXO->GetParam("P_Nombre"), QStringLiteral("Ana López "));

        // Nothing shown: no current row, nothing printed, the edits empty.
        QFile::remove(pdf);
        // A filter matching no name leaves no current row and clears the edits.
        FCobros->cxGrid1->setFiltro(QStringLiteral("Nombre"), QStringLiteral("zz"));
        QCOMPARE(FCobros->cxGrid1->textoPanelInfo(), QStringLiteral("0 de 0"));
        QCOMPARE(FCobros->DBEdit1->text(), QString());
        d.esperarMensaje(QStringLiteral("No hay un prospecto seleccionado para imprimir su orden de pago."));
        // The menu action gives the same refusal as the toolbar command.
        FCobros->GenerarOrdendepago1->trigger();
        VERIFICAR_DIALOGOS(d);
        QVERIFY(!QFile::exists(pdf));

        // The operator's due date outlives a filter that showed nothing.
        FCobros->cxGrid1->quitarFiltro();
        QCOMPARE(FCobros->DBEdit1->text(), QStringLiteral("Computación básica"));
        QCOMPARE(FCobros->DTPVigencia->dateTime(), vigencia);
    }

    void plantillaFaltante()
    {
        DialogosGuion d;
        buscar(QStringLiteral("2"));
        // The empty folder makes the template path point at a file that does not exist.
        QTemporaryDir vacia;
        nuva::fijarCarpetaPrograma(vacia.path());
        const QString ruta = nuva::NucleoCobros::rutaPlantillaOrden();
        d.esperarError(QStringLiteral("The following reporting project does not exist:\n\"") + ruta + "\"");
        FCobros->ToolButton4->trigger();
        // The folder is restored before the dialog check, so it is back even if that check ends
        // the test.
        nuva::fijarCarpetaPrograma(QStringLiteral(NUVA_BIN_DIR));
        VERIFICAR_DIALOGOS(d);
    }

    // Every row uses a due date of 2017-04-05. The costs 850 and 850.75 yield the same code, so
    // the fraction is dropped. Campus "7" becomes "007", "1234" yields "123", and an empty campus
    // gives "000". Only the first two rows fix the 28th character.
    void codigosDePago_data()
    {
        QTest::addColumn<QString>("plantel");
        QTest::addColumn<QString>("registro");
        QTest::addColumn<double>("costo");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("ejemplo") << "12" << "4711" << 850.0 << "9901200000047112017040508506";
        QTest::newRow("fraccion descartada") << "12" << "4711" << 850.75 << "9901200000047112017040508506";
        QTest::newRow("plantel 7") << "7" << "4711" << 850.0 << "990070000004711201704050850";
        QTest::newRow("plantel 1234") << "1234" << "4711" << 850.0 << "991230000004711201704050850";
        QTest::newRow("plantel vacio") << "" << "4711" << 850.0 << "990000000004711201704050850";
    }
    void codigosDePago()
    {
        QFETCH(QString, plantel);
        QFETCH(QString, registro);
        QFETCH(double, costo);
        QFETCH(QString, codigo);
        // The 18:00 time of day leaves the yyyyMMdd part "20170405" unchanged.
        const QString c = nuva::NucleoCobros::codigoPago(plantel, registro, QDateTime(QDate(2017, 4, 5), QTime(18, 0)), costo);
        QCOMPARE(c.size(), 28);
        // On failure, the message shows the computed code.
        QVERIFY2(c.startsWith(codigo.left(27)), qPrintable(c));
        if (codigo.size() == 28)
            QCOMPARE(c, codigo);
    }
};

// QTEST_MAIN builds an application with widgets, which the window, focus and clipboard tests need.
QTEST_MAIN(TstCobros)
#include "tst_cobros.moc"
