/*
 * Builds the credentials window in code and routes its controls to the shared core. The search tab
 * shows the student list of one authorization and moves chosen rows into the print list. The print
 * tab edits that list through the record dialog and prints it through the report holder. The
 * window keeps the core's two data sets as its own pointers, so both grids, the navigator and the
 * detail edits all see the rows the core changes. The handlers only read the widgets (rows,
 * director, printer name) and call the core, and FAlta_Credencial and FImpresionCrede must already
 * exist for editing and printing.
 */
#include "UCredencial.h"

#include "LugarVentana.h"

#include "ComboImpresoras.h"

#include "Controles.h"
#include "EnterPulsaBoton.h"
#include "DispositivoImpresora.h"
#include "AvisosRejilla.h"
#include "GuardarRejilla.h"
#include "ImagenesCredencial.h"
#include "ListasCredencial.h"
#include "NuvaError.h"
#include "Rejilla.h"
#include "SistemaReporte.h"
#include "UAlta_Credencial.h"
#include "UImpresionCrede.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFCredencial* FCredencial = nullptr;

namespace {

using Boton = nuva::NavegadorDatos::Boton;

QAction* accion(QMenu* menu, const char* nombre, const QString& texto)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nombre));
    return a;
}

QAction* botonBarra(QToolBar* barra, const char* nombre, ImagenCredencial imagen, const QString& ayuda)
{
    // The same text serves as caption and tooltip; the bar shows only the 16 x 16 icon.
    QAction* a = barra->addAction(imagenCredencial(imagen), ayuda);
    a->setObjectName(QString::fromLatin1(nombre));
    a->setToolTip(ayuda);
    return a;
}

QToolButton* botonGuardar(QToolBar* barra, const char* nombre, QMenu* menu)
{
    auto* b = new QToolButton(barra);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setIcon(imagenCredencial(ImagenCredencial::Guardar));
    b->setToolTip(QStringLiteral("Guardar"));
    b->setMenu(menu);
    // With InstantPopup, a click anywhere on the button opens the menu, so Guardar has no action
    // of its own.
    b->setPopupMode(QToolButton::InstantPopup);
    barra->addWidget(b);
    return b;
}

QToolBar* barra(QWidget* padre, const char* nombre)
{
    auto* b = new QToolBar(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setIconSize({16, 16});
    return b;
}

QLabel* etiqueta(QWidget* padre, const QString& texto)
{
    auto* l = new QLabel(texto, padre);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

void conectarBoton(QAbstractButton* boton, QObject* contexto, const std::function<void()>& manejador)
{
    // The handler is captured by value, so a temporary function passed in stays alive for as long
    // as the connection does.
    QObject::connect(boton, &QAbstractButton::clicked, contexto, [manejador] { nuva::ejecutarProtegido(manejador); });
}

} // namespace

TFCredencial::TFCredencial(QWidget* parent) : QWidget(parent, nuva::banderasVentanaAmpliable())
{
    setObjectName(QStringLiteral("FCredencial"));
    setWindowTitle(QStringLiteral("Credencial"));
    // Closing this window does not end the application, even when it is the last window open.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The starting size is the smallest: the window grows (or is maximised) and its grids take the room.
    setMinimumSize(742, 418);
    // The window starts at its minimum size.
    resize(742, 418);

    // The core is a child of the window and is deleted with it. The two data-set pointers below
    // are borrowed from the core and stay valid only as long as it lives.
    nucleo = new nuva::NucleoCredencial(this);
    QAlumnos = nucleo->QAlumnos;
    ClientDataSet_impresion = nucleo->ClientDataSet_impresion;

    // The filter index starts at 1 and is later replaced by the filter the operator chose last.
    SaveDialog1.filtro = nuva::filtroGuardarCredencial();
    SaveDialog1.indiceFiltro = 1;

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tabs are built before the layout and the tab order below, because both refer to widgets
    // the tabs create.
    TabSheet_Busqueda = crearBusqueda();
    TabSheet_Impresion = crearImpresion();
    PageControl1->addTab(TabSheet_Busqueda, QStringLiteral("Busqueda"));
    PageControl1->addTab(TabSheet_Impresion, QStringLiteral("Impresión"));
    PageControl1->setCurrentIndex(0);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(PageControl1);
    // Tab order inside Panel1 runs from the authorization edit to its Buscar button, then to the
    // director's name.
    setTabOrder(Edit_Autorizacion, BitBtn_BuscarAutorizacion);
    setTabOrder(BitBtn_BuscarAutorizacion, Edit_Director);
    Edit_Autorizacion->setFocus();
    nuva::recordarLugar(this, objectName());
}

QWidget* TFCredencial::crearBusqueda()
{
    auto* hoja = new QWidget;
    hoja->setObjectName(QStringLiteral("TabSheet_Busqueda"));

    Panel1 = new QWidget(hoja);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(129);
    Edit_Autorizacion = new QLineEdit(Panel1);
    Edit_Autorizacion->setObjectName(QStringLiteral("Edit_Autorizacion"));
    BitBtn_BuscarAutorizacion = new QPushButton(QStringLiteral("Buscar"), Panel1);
    BitBtn_BuscarAutorizacion->setObjectName(QStringLiteral("BitBtn_BuscarAutorizacion"));
    BitBtn_BuscarAutorizacion->setAutoDefault(false);
    BitBtn_BuscarAutorizacion->setIcon(imagenCredencial(ImagenCredencial::Buscar));
    Edit_Director = new QLineEdit(Panel1);
    Edit_Director->setObjectName(QStringLiteral("Edit_Director"));
    DBEdit1 = nuva::crearEditSoloLectura(Panel1, "DBEdit1");
    DBEdit2 = nuva::crearEditSoloLectura(Panel1, "DBEdit2");
    DBEdit3 = nuva::crearEditSoloLectura(Panel1, "DBEdit3");
    DBEdit4 = nuva::crearEditSoloLectura(Panel1, "DBEdit4");
    DBEdit5 = nuva::crearEditSoloLectura(Panel1, "DBEdit5");
    DBEdit6 = nuva::crearEditSoloLectura(Panel1, "DBEdit6");
    // DBEdit6 receives the current row's authorization but stays hidden.
    DBEdit6->hide();
    // Click focus keeps the read-only details out of the Tab chain.
    for (QLineEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5})
        e->setFocusPolicy(Qt::ClickFocus);
    Edit_Autorizacion->setFixedWidth(130);
    DBEdit1->setFixedWidth(130);
    DBEdit4->setFixedWidth(96);
    DBEdit5->setFixedWidth(96);

    auto* campos = new QGridLayout(Panel1);
    campos->setContentsMargins(4, 8, 8, 4);
    campos->setHorizontalSpacing(6);
    campos->setVerticalSpacing(5);
    campos->addWidget(etiqueta(Panel1, QStringLiteral("Autorización")), 0, 0);
    campos->addWidget(Edit_Autorizacion, 0, 1);
    campos->addWidget(BitBtn_BuscarAutorizacion, 0, 2, Qt::AlignLeft);
    campos->addWidget(etiqueta(Panel1, QStringLiteral("F. Inicio")), 0, 3);
    campos->addWidget(DBEdit4, 0, 4);
    campos->addWidget(etiqueta(Panel1, QStringLiteral("Curso")), 1, 0);
    campos->addWidget(DBEdit1, 1, 1);
    campos->addWidget(DBEdit2, 1, 2);
    campos->addWidget(etiqueta(Panel1, QStringLiteral("F. Termino")), 1, 3);
    campos->addWidget(DBEdit5, 1, 4);
    campos->addWidget(etiqueta(Panel1, QStringLiteral("Instructor")), 2, 0);
    campos->addWidget(DBEdit3, 2, 1, 1, 2);
    campos->addWidget(etiqueta(Panel1, QStringLiteral("Director")), 3, 0);
    campos->addWidget(Edit_Director, 3, 1, 1, 2);
    // Column 2 takes the spare width, so the course name and the spanning instructor and director
    // fields widen with the window.
    campos->setColumnStretch(2, 1);
    campos->setColumnMinimumWidth(0, 72);

    PopupMenuXLS_Busqueda = new QMenu(hoja);
    PopupMenuXLS_Busqueda->setObjectName(QStringLiteral("PopupMenuXLS_Busqueda"));
    nuva::conectarAccion(accion(PopupMenuXLS_Busqueda, "Guardarvista1", QStringLiteral("Guardar &vista")), this,
                         [this] { Guardarvista1Click(); });
    nuva::conectarAccion(accion(PopupMenuXLS_Busqueda, "GuardarSeleccin1", QStringLiteral("Guardar &selección")), this,
                         [this] { GuardarSeleccin1Click(); });

    ToolBar1 = barra(hoja, "ToolBar1");
    ToolButton1 = botonBarra(ToolBar1, "ToolButton1", ImagenCredencial::Copiar, QStringLiteral("Copiar"));
    // The save button only opens the menu holding Guardar vista and Guardar selección.
    ToolButton2 = botonGuardar(ToolBar1, "ToolButton2", PopupMenuXLS_Busqueda);
    ToolBar1->addSeparator();
    ToolButton4 = botonBarra(ToolBar1, "ToolButton4", ImagenCredencial::Agregar, QStringLiteral("Agregar a impresión"));
    nuva::conectarAccion(ToolButton1, this, [this] { ToolButton1Click(); });
    nuva::conectarAccion(ToolButton4, this, [this] { ToolButton4Click(); });

    PopupMenu_busqueda = new QMenu(hoja);
    PopupMenu_busqueda->setObjectName(QStringLiteral("PopupMenu_busqueda"));
    nuva::conectarAccion(accion(PopupMenu_busqueda, "Copiar1", QStringLiteral("Copiar")), this, [this] { ToolButton1Click(); });
    nuva::conectarAccion(accion(PopupMenu_busqueda, "Guardarvista2", QStringLiteral("Guardar &vista")), this,
                         [this] { Guardarvista1Click(); });
    nuva::conectarAccion(accion(PopupMenu_busqueda, "GuardarSeleccin2", QStringLiteral("Guardar &selección")), this,
                         [this] { GuardarSeleccin1Click(); });
    PopupMenu_busqueda->addSeparator();
    nuva::conectarAccion(accion(PopupMenu_busqueda, "Agregaraimpresin1", QStringLiteral("Agregar a impresión")), this,
                         [this] { ToolButton4Click(); });

    cxGrid1 = new nuva::Rejilla(hoja);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // cxGrid1 shows QAlumnos directly, so each new search replaces its rows.
    cxGrid1->setDataSet(QAlumnos);
    cxGrid1->setColumnas(nuva::columnasBusqueda());
    cxGrid1->setMenuContextual(PopupMenu_busqueda);
    // A double click on a student does the same as Agregar a impresión and moves the grid's
    // selected rows.
    connect(cxGrid1, &nuva::Rejilla::dobleClic, this, [this] { ToolButton4Click(); });

    StatusBar1 = new QStatusBar(hoja);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto* v = new QVBoxLayout(hoja);
    v->setContentsMargins(4, 0, 4, 0);
    v->setSpacing(2);
    v->addWidget(Panel1);
    v->addWidget(ToolBar1);
    v->addWidget(cxGrid1, 1);
    v->addWidget(StatusBar1);

    conectarBoton(BitBtn_BuscarAutorizacion, this, [this] { BitBtn_BuscarAutorizacionClick(); });
    new nuva::EnterPulsaBoton(this, BitBtn_BuscarAutorizacion);
    // The filter makes Buscar the default button while the authorization edit has the focus; see
    // eventFilter.
    Edit_Autorizacion->installEventFilter(this);
    // Both a change of current row and a change of the list's state refresh the detail edits, so a
    // new search, opening or closing shows or clears them.
    connect(QAlumnos, &nuva::DataSet::filaActualCambiada, this, &TFCredencial::mostrarFilaActual);
    connect(QAlumnos, &nuva::DataSet::estadoCambiado, this, &TFCredencial::mostrarFilaActual);
    return hoja;
}

QWidget* TFCredencial::crearImpresion()
{
    auto* hoja = new QWidget;
    hoja->setObjectName(QStringLiteral("TabSheet_Impresion"));

    Panel2 = new QWidget(hoja);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(57);
    auto* impresoras = new ComboImpresoras(Panel2);
    // The printer list is read again each time it drops down; ActualizarImpresoras keeps the
    // choice when that printer is still listed.
    impresoras->alAbrir = [this] { ActualizarImpresoras(); };
    ComboBox1 = impresoras;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setFixedWidth(322);
    auto* arriba = new QHBoxLayout(Panel2);
    arriba->setContentsMargins(4, 8, 8, 8);
    arriba->addWidget(new QLabel(QStringLiteral("Impresora"), Panel2));
    arriba->addWidget(ComboBox1);
    arriba->addStretch();

    PopupMenuXLS_Impresion = new QMenu(hoja);
    PopupMenuXLS_Impresion->setObjectName(QStringLiteral("PopupMenuXLS_Impresion"));
    nuva::conectarAccion(accion(PopupMenuXLS_Impresion, "MenuItem6", QStringLiteral("Guardar &vista")), this,
                         [this] { MenuItem6Click(); });
    nuva::conectarAccion(accion(PopupMenuXLS_Impresion, "MenuItem7", QStringLiteral("Guardar &selección")), this,
                         [this] { MenuItem7Click(); });

    ToolBar2 = barra(hoja, "ToolBar2");
    ToolButton5 = botonBarra(ToolBar2, "ToolButton5", ImagenCredencial::Copiar, QStringLiteral("Copiar"));
    ToolButton6 = botonGuardar(ToolBar2, "ToolButton6", PopupMenuXLS_Impresion);
    ToolBar2->addSeparator();
    ToolButton8 = botonBarra(ToolBar2, "ToolButton8", ImagenCredencial::Imprimir, QStringLiteral("Imprimir Credenciales"));
    ToolButton10 = botonBarra(ToolBar2, "ToolButton10", ImagenCredencial::EditarFormato,
                              QStringLiteral("Editar formato de credencial"));
    ToolButton9 = botonBarra(ToolBar2, "ToolButton9", ImagenCredencial::Agregar, QStringLiteral("Filas de prueba"));
    // The test-rows button is created and connected but hidden.
    ToolButton9->setVisible(false);
    nuva::conectarAccion(ToolButton5, this, [this] { ToolButton5Click(); });
    nuva::conectarAccion(ToolButton8, this, [this] { ToolButton8Click(); });
    nuva::conectarAccion(ToolButton9, this, [this] { ToolButton9Click(); });
    nuva::conectarAccion(ToolButton10, this, [this] { ToolButton10Click(); });

    DBNavigator1 = new nuva::NavegadorDatos(hoja);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSet(ClientDataSet_impresion);
    // Only insert, delete, edit, post and cancel are shown; moving through rows is left to the
    // grid.
    DBNavigator1->setBotonesVisibles({Boton::Insertar, Boton::Borrar, Boton::Editar, Boton::Guardar, Boton::Cancelar});
    connect(DBNavigator1, &nuva::NavegadorDatos::clic, this, [this](Boton b) { DBNavigator1Click(b); });
    SpeedButton1 = new QToolButton(hoja);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Limpiar"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setFixedHeight(25);
    SpeedButton1->setMinimumWidth(75);
    conectarBoton(SpeedButton1, this, [this] { SpeedButton1Click(); });
    auto* filaNavegador = new QHBoxLayout;
    filaNavegador->setContentsMargins(0, 0, 0, 0);
    filaNavegador->setSpacing(8);
    filaNavegador->addWidget(DBNavigator1);
    filaNavegador->addWidget(SpeedButton1);
    filaNavegador->addStretch();

    PopupMenu_Impresion = new QMenu(hoja);
    PopupMenu_Impresion->setObjectName(QStringLiteral("PopupMenu_Impresion"));
    nuva::conectarAccion(accion(PopupMenu_Impresion, "MenuItem1", QStringLiteral("Copiar")), this, [this] { ToolButton5Click(); });
    nuva::conectarAccion(accion(PopupMenu_Impresion, "MenuItem2", QStringLiteral("Guardar &vista")), this,
                         [this] { MenuItem6Click(); });
    nuva::conectarAccion(accion(PopupMenu_Impresion, "MenuItem3", QStringLiteral("Guardar &selección")), this,
                         [this] { MenuItem7Click(); });
    PopupMenu_Impresion->addSeparator();
    nuva::conectarAccion(accion(PopupMenu_Impresion, "GenerarCredenciales1", QStringLiteral("Generar Credenciales")), this,
                         [this] { ToolButton8Click(); });

    cxGrid2 = new nuva::Rejilla(hoja);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    // cxGrid2 shares ClientDataSet_impresion with the navigator and the record dialog, so edits
    // show in the grid at once.
    cxGrid2->setDataSet(ClientDataSet_impresion);
    cxGrid2->setColumnas(nuva::columnasImpresion());
    cxGrid2->setMenuContextual(PopupMenu_Impresion);
    // A double click on the print list opens the current row in the record dialog, the same way
    // the navigator's Editar does.
    connect(cxGrid2, &nuva::Rejilla::dobleClic, this, [this] { cxGridDBTableView1DblClick(); });

    StatusBar2 = new QStatusBar(hoja);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    auto* v = new QVBoxLayout(hoja);
    v->setContentsMargins(4, 0, 4, 0);
    v->setSpacing(2);
    v->addWidget(Panel2);
    v->addWidget(ToolBar2);
    v->addLayout(filaNavegador);
    v->addWidget(cxGrid2, 1);
    v->addWidget(StatusBar2);
    return hoja;
}

// ---- Search ----

void TFCredencial::mostrarFilaActual()
{
    // With the list closed or RecNo below 0, every detail edit is emptied instead of keeping the
    // previous row's values.
    const bool hayFila = QAlumnos->Active() && QAlumnos->RecNo() >= 0;
    auto texto = [&](const char* campo) {
        // Field names are used as the search returns them, and each value is shown as text, the
        // dates included.
        return hayFila ? QAlumnos->FieldByName(QString::fromLatin1(campo)).AsString() : QString();
    };
    DBEdit1->setText(texto("CCurso"));
    DBEdit2->setText(texto("Curso"));
    DBEdit3->setText(texto("instructor"));
    DBEdit4->setText(texto("Finicio"));
    DBEdit5->setText(texto("FFin"));
    DBEdit6->setText(texto("autorizacion"));
    for (QLineEdit* e : {DBEdit1, DBEdit2, DBEdit3})
        e->setCursorPosition(0); // long names show from their start
}

void TFCredencial::buscarPorAutorizacion(const QString& V_Autorizacion) { nucleo->buscarPorAutorizacion(V_Autorizacion); }

void TFCredencial::BitBtn_BuscarAutorizacionClick() { buscarPorAutorizacion(Edit_Autorizacion->text()); }

// While the edit has the focus, Buscar is the default button, so Enter there runs the search.
void TFCredencial::Edit_AutorizacionEnter() { BitBtn_BuscarAutorizacion->setDefault(true); }

void TFCredencial::Edit_AutorizacionExit() { BitBtn_BuscarAutorizacion->setDefault(false); }

// Watches only Edit_Autorizacion, for focus in and out; every other object passes straight
// through.
bool TFCredencial::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Edit_Autorizacion) {
        if (evento->type() == QEvent::FocusIn) {
            Edit_AutorizacionEnter();
        } else if (evento->type() == QEvent::FocusOut) {
            // A message box, a menu or another window taking the activation does not move the focus
            // within this window: the edit still has it when the window is active again.
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
            // Any other reason, such as Tab or a click on another control, ends Buscar's role as
            // default.
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
                Edit_AutorizacionExit();
        }
    }
    // The event is never consumed here, so the edit still receives it.
    return QWidget::eventFilter(objeto, evento);
}

// ---- Print list ----

void TFCredencial::AgregarSeleccionados()
{
    // Rows go in the order the grid returns them, together with the director typed on the search
    // tab. The core refuses an empty list and asks about an empty director.
    nucleo->AgregarSeleccionados(cxGrid1->filasSeleccionadas(), Edit_Director->text());
}

void TFCredencial::AgregarAlumnoIpresion(const TAlumnoImpresion& V_AlumnoImpresion)
{
    nucleo->AgregarAlumnoIpresion(V_AlumnoImpresion);
}

void TFCredencial::limpiarRegImpresion() { nucleo->limpiarRegImpresion(); }

void TFCredencial::ToolButton4Click() { AgregarSeleccionados(); }

void TFCredencial::SpeedButton1Click() { limpiarRegImpresion(); }

void TFCredencial::ToolButton9Click() { nucleo->agregarFilasPrueba(); }

void TFCredencial::DBNavigator1Click(nuva::NavegadorDatos::Boton Button)
{
    // Delete, post and cancel are left to the navigator itself; only insert and edit open the
    // dialog.
    if (Button != Boton::Insertar && Button != Boton::Editar)
        return;
    // The dialog is a global that must be created elsewhere before an insert or edit.
    if (!FAlta_Credencial)
        throw nuva::NuvaError(QStringLiteral("No existe el diálogo de alta de credenciales."));
    // exec blocks until the dialog ends, with the list already in insert or edit state.
    FAlta_Credencial->exec();
    // Stored or dropped before anything else happens, so no change is left pending.
    if (FAlta_Credencial->result() == QDialog::Accepted)
        ClientDataSet_impresion->Post();
    else
        ClientDataSet_impresion->Cancel();
    // The navigator's buttons are brought up to date with the list's state once Post or Cancel has
    // run.
    DBNavigator1->actualizarBotones();
}

// Going through the navigator makes editing from the grid take the same path as its Editar button.
void TFCredencial::cxGridDBTableView1DblClick() { DBNavigator1->pulsar(Boton::Editar); }

// ---- Printing ----

void TFCredencial::CargarImpresoras()
{
    // The printers installed now, from the same device the print looks its printer up in.
    nuva::DispositivoImpresora& dispositivo =
        FImpresionCrede ? FImpresionCrede->RvSystem1->dispositivo() : nuva::DispositivoImpresora::global();
    // The device is reloaded and the combo cleared first, so printers added or removed since the
    // last load are shown as they are now.
    dispositivo.recargar();
    ComboBox1->clear();
    ComboBox1->addItems(dispositivo.Printers());
    // With no printer installed the window still opens; printing then reports the missing printer.
    const QString actual = dispositivo.predeterminada();
    // Index -1 leaves no printer chosen. findText also gives -1 when the default is not among the
    // listed names.
    ComboBox1->setCurrentIndex(actual.isEmpty() ? -1 : ComboBox1->findText(actual));
}

void TFCredencial::ActualizarImpresoras()
{
    // The choice is kept by name across the reload. If it is gone, or nothing was chosen, the
    // default printer set by CargarImpresoras stays.
    const QString elegida = ComboBox1->currentText();
    CargarImpresoras();
    if (const int i = ComboBox1->findText(elegida); !elegida.isEmpty() && i >= 0)
        ComboBox1->setCurrentIndex(i);
}

void TFCredencial::GenerarImpresion(const QString& V_NomImpresora)
{
    if (!FImpresionCrede)
        throw nuva::NuvaError(QStringLiteral("No existe el contenedor del reporte de credenciales."));
    // The name is passed on as shown in the list; the core refuses it when no printer matches.
    nucleo->GenerarImpresion(*FImpresionCrede, V_NomImpresora);
}

// An empty combo gives an empty name, which no printer matches.
void TFCredencial::ToolButton8Click() { GenerarImpresion(ComboBox1->currentText()); }

void TFCredencial::ToolButton10Click()
{
    if (!FImpresionCrede)
        throw nuva::NuvaError(QStringLiteral("No existe el contenedor del reporte de credenciales."));
    nucleo->disenarPlantilla(*FImpresionCrede);
}

// ---- Saving and copying ----

void TFCredencial::ExportarGrid(const QString& V_Archivo, int V_tipo, bool V_Todos, nuva::Rejilla* V_Grid)
{
    // vista(true) takes the whole grid as shown, and vista(false) takes only its selected rows;
    // these match the menus' "vista" and "selección".
    const auto tabla = V_Grid->vista(V_Todos);
    // Nothing is reported when the save gives no path; otherwise the grid's own status bar names
    // the file and the row count.
    if (const auto ruta = nuva::guardarEntradaCredencial(V_tipo, V_Archivo, *tabla))
        estadoDe(V_Grid)->showMessage(nuva::textoGuardado(*ruta, tabla->filas()));
}

void TFCredencial::guardarConDialogo(nuva::Rejilla* rejilla, bool todas)
{
    // A cancelled dialog returns nothing and leaves the remembered name and filter unchanged.
    const auto elegido = nuva::dialogos().guardarArchivo(SaveDialog1);
    if (!elegido)
        return;
    // Both grids share SaveDialog1, so the name and filter chosen here are offered again by the
    // next save from either tab.
    SaveDialog1.nombre = elegido->nombre;
    SaveDialog1.indiceFiltro = elegido->indiceFiltro;
    ExportarGrid(elegido->nombre, elegido->indiceFiltro, todas, rejilla);
}

QStatusBar* TFCredencial::estadoDe(const nuva::Rejilla* rejilla) const
{
    // Any grid other than cxGrid1 reports on the print tab's bar.
    return rejilla == cxGrid1 ? StatusBar1 : StatusBar2;
}

void TFCredencial::copiarRejilla(nuva::Rejilla* rejilla)
{
    // The copy always runs. When no row is selected, the status bar also shows the message for a
    // copy of the titles only.
    rejilla->copiar();
    if (rejilla->filasSeleccionadas().isEmpty())
        estadoDe(rejilla)->showMessage(nuva::textoCopiaSoloTitulos());
}

// The toolbar buttons and the context-menu entries of each tab all end in these same handlers.
void TFCredencial::ToolButton1Click() { copiarRejilla(cxGrid1); }
void TFCredencial::ToolButton5Click() { copiarRejilla(cxGrid2); }
void TFCredencial::Guardarvista1Click() { guardarConDialogo(cxGrid1, true); }
void TFCredencial::GuardarSeleccin1Click() { guardarConDialogo(cxGrid1, false); }
void TFCredencial::MenuItem6Click() { guardarConDialogo(cxGrid2, true); }
void TFCredencial::MenuItem7Click() { guardarConDialogo(cxGrid2, false); }
