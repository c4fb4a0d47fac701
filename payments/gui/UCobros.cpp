#include "UCobros.h"

#include "BuscadorCodigoPago.h"
#include "ColoresAviso.h"
#include "LeyendaAvisos.h"
#include "LoteOrdenesPago.h"
#include "Formato.h"
#include "AvisosRejilla.h"
#include "GuardarRejilla.h"
#include "NuvaError.h"
#include "ProgresoBarra.h"
#include "Controles.h"
#include "EnterPulsaBoton.h"
#include "LugarVentana.h"
#include "Rejilla.h"
#include "ResumenCobros.h"
#include "VentanaResumenCobros.h"
#include "Reloj.h"
#include "UDM.h"
#include "UImpresionOXXO.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QPainter>
#include <QTableView>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TFCobros* FCobros = nullptr;

namespace {

QToolButton* botonGrande(QWidget* padre, const char* nombre, const QString& texto, const QIcon& icono)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(texto);
    b->setIcon(icono);
    b->setIconSize({32, 32});
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(74, 69);
    b->setAutoRaise(false);
    return b;
}

QAction* accion(QToolBar* barra, const char* nombre, const QIcon& icono, const QString& ayuda)
{
    QAction* a = barra->addAction(icono, ayuda);
    a->setObjectName(QString::fromLatin1(nombre));
    a->setToolTip(ayuda);
    return a;
}

QAction* opcion(QMenu* menu, const char* nombre, const QString& texto)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nombre));
    return a;
}

} // namespace

TFCobros::TFCobros(QWidget* parent) : QWidget(parent, nuva::banderasVentanaAmpliable())
{
    setObjectName(QStringLiteral("FCobros"));
    setWindowTitle(QStringLiteral("FCobros"));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(793, 407);
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setPointSize(8);
    setFont(fuente);

    nucleo = new nuva::NucleoCobros(*FDM, this);
    QProspectosOrden = nucleo->QProspectosOrden;
    QRevisar = nucleo->QRevisar;

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet_OrdenPago = crearPestanaOrdenPago();
    cargaCobros = new nuva::NucleoCargaCobros(QRevisar, this);
    ClientDataSet_DTSOXXO = cargaCobros->ClientDataSet_DTSOXXO;
    TabSheet_CargaOXXO = crearPestanaCargaOXXO();
    PageControl1->addTab(TabSheet_OrdenPago, QStringLiteral("Orden de Pago"));
    PageControl1->addTab(TabSheet_CargaOXXO, QStringLiteral("Cargar cobros OXXO"));
    QWidget* panelCodigo = crearPanelCodigo();
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);
    principal->addWidget(panelCodigo);
    principal->addWidget(PageControl1);
    // The code panel sits above the tabs: the window starts taller by its height, the tabs keep theirs.
    const int alto = height() + panelCodigo->sizeHint().height();
    // "Vista Cobros" shows every column whole: where the font at hand is wider than the one the
    // window was drawn for, the window grows to what those columns need, within the screen.
    cxGrid2->setMinimumWidth(cxGrid2->anchoColumnasVisibles());
    const int necesario = minimumSizeHint().width();
    cxGrid2->setMinimumWidth(0);
    const int disponible = screen() ? screen()->availableGeometry().width() : width();
    // The starting size is the smallest: the window grows (or is maximised) and the grids take the room.
    const QSize inicial(std::clamp(necesario, width(), std::max(width(), disponible)), alto);
    setMinimumSize(inicial);
    resize(inicial);
    nuva::recordarLugar(this, objectName());

    FormCreate();
}

QWidget* TFCobros::crearPestanaOrdenPago()
{
    auto* hoja = new QWidget;
    hoja->setObjectName(QStringLiteral("TabSheet_OrdenPago"));
    auto* rejilla = new QGridLayout;

    Edit_NumeroPlantel = new QLineEdit(hoja);
    Edit_NumeroPlantel->setObjectName(QStringLiteral("Edit_NumeroPlantel"));
    Edit_NumeroPlantel->setStyleSheet(QStringLiteral("background: silver;"));
    Edit_NumeroPlantel->setMaximumWidth(50);
    Edit_NombrePlantel = new QLineEdit(hoja);
    Edit_NombrePlantel->setObjectName(QStringLiteral("Edit_NombrePlantel"));
    DTPFecha = new QDateTimeEdit(hoja);
    DTPFecha->setObjectName(QStringLiteral("DTPFecha"));
    DTPFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTPFecha->setCalendarPopup(true);
    Edit_Grupo = new QLineEdit(hoja);
    Edit_Grupo->setObjectName(QStringLiteral("Edit_Grupo"));
    BitBtn_BuscarGrupo = new QPushButton(QStringLiteral("Buscar"), hoja);
    BitBtn_BuscarGrupo->setObjectName(QStringLiteral("BitBtn_BuscarGrupo"));
    BitBtn_BuscarGrupo->setAutoDefault(false);
    DTPVigencia = new QDateTimeEdit(hoja);
    DTPVigencia->setObjectName(QStringLiteral("DTPVigencia"));
    DTPVigencia->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTPVigencia->setCalendarPopup(true);
    DBEdit1 = nuva::crearEditSoloLectura(hoja, "DBEdit1");
    DBEdit2 = nuva::crearEditSoloLectura(hoja, "DBEdit2");
    DBEdit3 = nuva::crearEditSoloLectura(hoja, "DBEdit3");

    rejilla->addWidget(new QLabel(QStringLiteral("Plantel"), hoja), 0, 0);
    rejilla->addWidget(Edit_NumeroPlantel, 0, 1);
    rejilla->addWidget(Edit_NombrePlantel, 0, 2, 1, 3);
    rejilla->addWidget(new QLabel(QStringLiteral("Fecha"), hoja), 0, 5);
    rejilla->addWidget(DTPFecha, 0, 6);
    rejilla->addWidget(new QLabel(QStringLiteral("Grupo"), hoja), 1, 0);
    rejilla->addWidget(Edit_Grupo, 1, 1, 1, 2);
    rejilla->addWidget(BitBtn_BuscarGrupo, 1, 3);
    rejilla->addWidget(new QLabel(QStringLiteral("Vigencia"), hoja), 1, 5);
    rejilla->addWidget(DTPVigencia, 1, 6);
    rejilla->addWidget(new QLabel(QStringLiteral("Curso"), hoja), 2, 0);
    rejilla->addWidget(DBEdit1, 2, 1, 1, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("F. Inicio"), hoja), 2, 3);
    rejilla->addWidget(DBEdit2, 2, 4);
    rejilla->addWidget(new QLabel(QStringLiteral("F. Termino"), hoja), 2, 5);
    rejilla->addWidget(DBEdit3, 2, 6);
    rejilla->setColumnStretch(2, 1);

    ToolBar1 = new QToolBar(hoja);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize({16, 16});
    ToolButton1 = ToolBar1->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Copiar"));
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setToolTip(QStringLiteral("Copiar"));
    ToolButton2 = ToolBar1->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Guardar"));
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setToolTip(QStringLiteral("Guardar"));
    ToolBar1->addSeparator();
    ToolButton4 = ToolBar1->addAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Imprimir orden de pago"));
    ToolButton4->setObjectName(QStringLiteral("ToolButton4"));
    ToolButton4->setToolTip(QStringLiteral("Imprimir orden de pago"));
    {
        // Two sheets, one over the other: the single order's icon, twice.
        const QIcon hoja1 = style()->standardIcon(QStyle::SP_FileIcon);
        QPixmap dos(16, 16);
        dos.fill(Qt::transparent);
        QPainter p(&dos);
        p.drawPixmap(QRect(0, 0, 12, 12), hoja1.pixmap(12, 12));
        p.drawPixmap(QRect(4, 4, 12, 12), hoja1.pixmap(12, 12));
        p.end();
        ToolButton_OrdenesSeleccionados =
            ToolBar1->addAction(QIcon(dos), QStringLiteral("Imprimir órdenes de los seleccionados"));
        ToolButton_OrdenesSeleccionados->setObjectName(QStringLiteral("ToolButton_OrdenesSeleccionados"));
        ToolButton_OrdenesSeleccionados->setToolTip(QStringLiteral("Imprimir órdenes de los seleccionados"));
    }

    PopupMenu_cobros = new QMenu(hoja);
    PopupMenu_cobros->setObjectName(QStringLiteral("PopupMenu_cobros"));
    Copiar1 = PopupMenu_cobros->addAction(QStringLiteral("Copiar"));
    Copiar1->setObjectName(QStringLiteral("Copiar1"));
    Guardarvista1 = PopupMenu_cobros->addAction(QStringLiteral("Guardar"));
    Guardarvista1->setObjectName(QStringLiteral("Guardarvista1"));
    PopupMenu_cobros->addSeparator()->setObjectName(QStringLiteral("N1"));
    GenerarOrdendepago1 = PopupMenu_cobros->addAction(QStringLiteral("Generar Orden de pago"));
    GenerarOrdendepago1->setObjectName(QStringLiteral("GenerarOrdendepago1"));
    GenerarOrdenesSeleccionados1 = PopupMenu_cobros->addAction(QStringLiteral("Imprimir órdenes de los seleccionados"));
    GenerarOrdenesSeleccionados1->setObjectName(QStringLiteral("GenerarOrdenesSeleccionados1"));

    cxGrid1 = new nuva::Rejilla(hoja);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataSet(QProspectosOrden);
    cxGrid1->setColumnas(nuva::NucleoCobros::columnasProspectos());
    cxGrid1->setMenuContextual(PopupMenu_cobros);

    StatusBar1 = new QStatusBar(hoja);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* columna = new QVBoxLayout(hoja);
    columna->setContentsMargins(4, 4, 4, 0);
    columna->addLayout(rejilla);
    columna->addWidget(ToolBar1);
    columna->addWidget(cxGrid1, 1);
    columna->addWidget(StatusBar1);

    connect(BitBtn_BuscarGrupo, &QPushButton::clicked, this,
            [this] { nuva::ejecutarProtegido([this] { BitBtn_BuscarGrupoClick(); }); });
    nuva::conectarAccion(ToolButton1, this, [this] { ToolButton1Click(); });
    nuva::conectarAccion(Copiar1, this, [this] { ToolButton1Click(); });
    nuva::conectarAccion(ToolButton2, this, [this] { ToolButton2Click(); });
    nuva::conectarAccion(Guardarvista1, this, [this] { ToolButton2Click(); });
    nuva::conectarAccion(ToolButton4, this, [this] { ToolButton4Click(); });
    nuva::conectarAccion(GenerarOrdendepago1, this, [this] { ToolButton4Click(); });
    nuva::conectarAccion(ToolButton_OrdenesSeleccionados, this, [this] { GenerarImpresionOrdenesSeleccionadas(); });
    nuva::conectarAccion(GenerarOrdenesSeleccionados1, this, [this] { GenerarImpresionOrdenesSeleccionadas(); });

    new nuva::EnterPulsaBoton(this, BitBtn_BuscarGrupo);
    Edit_Grupo->installEventFilter(this);
    Edit_NumeroPlantel->installEventFilter(this);
    Edit_NombrePlantel->installEventFilter(this);

    connect(QProspectosOrden, &nuva::DataSet::filaActualCambiada, this, &TFCobros::mostrarFilaActual);
    connect(QProspectosOrden, &nuva::DataSet::estadoCambiado, this, &TFCobros::mostrarFilaActual);
    connect(nucleo, &nuva::NucleoCobros::vigenciaCambiada, DTPVigencia, &QDateTimeEdit::setDateTime);
    connect(DTPVigencia, &QDateTimeEdit::dateTimeChanged, nucleo, &nuva::NucleoCobros::setVigencia);
    return hoja;
}

void TFCobros::FormCreate()
{
    const QDateTime ahora = nuva::Reloj::ahora();
    DTPFecha->setDateTime(ahora);
    nucleo->setVigencia(ahora.addDays(1));
    DTPVigencia->setDateTime(nucleo->vigencia());
}

void TFCobros::mostrarFilaActual()
{
    const bool hayFila = QProspectosOrden->Active() && QProspectosOrden->RecNo() >= 0;
    auto texto = [&](const char* campo) {
        return hayFila ? QProspectosOrden->FieldByName(QString::fromLatin1(campo)).AsString() : QString();
    };
    DBEdit1->setText(texto("Curso"));
    DBEdit3->setText(texto("FFin"));
    const QString inicio = texto("FInicio");
    if (DBEdit2->text() != inicio) {
        DBEdit2->setText(inicio);
        DBEdit2Change();
    }
}

void TFCobros::DBEdit2Change()
{
    // The due date follows the group's start date inside the core; the picker mirrors it.
    DTPVigencia->setDateTime(nucleo->vigencia());
}

void TFCobros::buscarporGrupo(const QString& V_Grupo) { nucleo->buscarporGrupo(V_Grupo); }

void TFCobros::BitBtn_BuscarGrupoClick() { buscarporGrupo(Edit_Grupo->text()); }

void TFCobros::Edit_GrupoEnter() { BitBtn_BuscarGrupo->setDefault(true); }

void TFCobros::Edit_GrupoExit() { BitBtn_BuscarGrupo->setDefault(false); }

void TFCobros::Edit_NumeroPlantelExit() { FDM->G_NumeroPlantel = Edit_NumeroPlantel->text(); }

void TFCobros::Edit_NombrePlantelExit() { FDM->G_NombrePlantel = Edit_NombrePlantel->text(); }

void TFCobros::ToolButton1Click()
{
    cxGrid1->copiar();
    if (cxGrid1->filasSeleccionadas().isEmpty())
        StatusBar1->showMessage(nuva::textoCopiaSoloTitulos());
}

void TFCobros::ToolButton2Click()
{
    GuardarRegistrosDxDbGrid(cxGrid1, nuva::formatearFechaHora(QStringLiteral("YYYYMMDD"), nuva::Reloj::ahora())
                                          + QStringLiteral("_Aspirantes.xls"),
                             true);
}

void TFCobros::GuardarRegistrosDxDbGrid(nuva::Rejilla* V_Grid, const QString& V_archivo, bool V_todos)
{
    SaveDialog1.alCambiarTipo = [this](int indice, const QString& nombre) { return L_SaveDialogTypeChange(indice, nombre); };
    SaveDialog1.nombre = V_archivo;
    SaveDialog1.filtro = nuva::filtroGuardarCobros();
    SaveDialog1.indiceFiltro = 3;
    const auto elegido = nuva::dialogos().guardarArchivo(SaveDialog1);
    if (!elegido)
        return;
    SaveDialog1.nombre = elegido->nombre;
    SaveDialog1.indiceFiltro = elegido->indiceFiltro;
    auto tabla = V_Grid->vista(V_todos);
    // "Vista Cobros" saves the rows as the grid marks them (the writers that have no marks ignore them).
    if (V_Grid == cxGrid2 && vista_ == nuva::VistaPagos::Cobros && V_todos) {
        QVector<int> filasLista(cxGrid2->filasVista());
        for (int v = 0; v < filasLista.size(); ++v)
            filasLista[v] = cxGrid2->filaFuente(v);
        tabla = cargaCobros->marcarFilas(std::move(tabla), std::move(filasLista));
    }
    if (const auto ruta = nuva::guardarEntradaCobros(elegido->indiceFiltro, elegido->nombre, *tabla))
        (V_Grid == cxGrid1 ? StatusBar1 : StatusBar2)->showMessage(nuva::textoGuardado(*ruta, tabla->filas()));
}

QString TFCobros::L_SaveDialogTypeChange(int indiceFiltro, const QString& nombre)
{
    return nuva::nombreParaEntradaCobros(indiceFiltro, nombre);
}

void TFCobros::ToolButton4Click() { GenerarImpresionOrdenActual(); }

void TFCobros::GenerarImpresionOrdenActual()
{
    nucleo->setVigencia(DTPVigencia->dateTime());
    if (const auto orden = nucleo->prepararOrdenActual(Edit_NombrePlantel->text()))
        FImpresionOXXO->imprimirOrden(*orden, nuva::NucleoCobros::rutaPlantillaOrden());
}

void TFCobros::GenerarImpresionOrdenesSeleccionadas()
{
    nucleo->setVigencia(DTPVigencia->dateTime());
    nuva::LoteOrdenesPago(*nucleo).imprimir(cxGrid1->filasSeleccionadas(), Edit_NombrePlantel->text(),
                                           *FImpresionOXXO);
}

QWidget* TFCobros::crearPanelCodigo()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelCodigo"));
    auto* etiqueta = new QLabel(QStringLiteral("Código"), panel);
    Edit_Codigo = new QLineEdit(panel);
    Edit_Codigo->setObjectName(QStringLiteral("Edit_Codigo"));
    Edit_Codigo->setPlaceholderText(QStringLiteral("28 dígitos"));
    Edit_Codigo->setToolTip(QStringLiteral("Escanea o pega el código de pago de una orden y presiona Enter"));
    Edit_Codigo->setMinimumWidth(fontMetrics().horizontalAdvance(QString(36, QLatin1Char('0'))));
    etiqueta->setBuddy(Edit_Codigo);
    BitBtn_BuscarCodigo = new QPushButton(QStringLiteral("Buscar código"), panel);
    BitBtn_BuscarCodigo->setObjectName(QStringLiteral("BitBtn_BuscarCodigo"));
    BitBtn_BuscarCodigo->setAutoDefault(false);
    Label_ResultadoCodigo = new QLabel(panel);
    Label_ResultadoCodigo->setObjectName(QStringLiteral("Label_ResultadoCodigo"));
    Label_ResultadoCodigo->setWordWrap(true);
    Label_ResultadoCodigo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_ResultadoCodigo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label_ResultadoCodigo->setFrameShape(QFrame::StyledPanel);
    // Four lines of the result always have their room, so that a search moves nothing.
    Label_ResultadoCodigo->setFixedHeight(4 * fontMetrics().lineSpacing() + 8);

    auto* fila = new QHBoxLayout(panel);
    fila->setContentsMargins(4, 4, 4, 4);
    fila->addWidget(etiqueta, 0, Qt::AlignTop);
    fila->addWidget(Edit_Codigo, 0, Qt::AlignTop);
    fila->addWidget(BitBtn_BuscarCodigo, 0, Qt::AlignTop);
    fila->addWidget(Label_ResultadoCodigo, 1);
    etiqueta->setFixedHeight(Edit_Codigo->sizeHint().height());

    connect(Edit_Codigo, &QLineEdit::returnPressed, this, [this] { nuva::ejecutarProtegido([this] { BuscarCodigo(); }); });
    connect(BitBtn_BuscarCodigo, &QPushButton::clicked, this,
            [this] { nuva::ejecutarProtegido([this] { BuscarCodigo(); }); });
    return panel;
}

void TFCobros::BuscarCodigo()
{
    // The next scan replaces this code, whatever it turns out to be.
    Edit_Codigo->selectAll();
    Label_ResultadoCodigo->clear();
    const nuva::ResultadoCodigoPago r =
        nuva::BuscadorCodigoPago(*FDM, QProspectosOrden->DatabaseName, ClientDataSet_DTSOXXO).buscar(Edit_Codigo->text());
    Label_ResultadoCodigo->setText(r.texto());
    if (r.filaLista >= 0)
        mostrarPago(r.filaLista);
}

void TFCobros::mostrarPago(int fila)
{
    PageControl1->setCurrentWidget(TabSheet_CargaOXXO);
    // The possible doubles' view shows another list: the payments are in every other view.
    if (vista_ == nuva::VistaPagos::Dobles)
        setRadioGroup1ItemIndex(0);
    if (cxGrid2->filaVista(fila) < 0)
        cxGrid2->quitarFiltro();
    ClientDataSet_DTSOXXO->setRecNo(fila);
    const int vista = cxGrid2->filaVista(fila);
    if (vista < 0)
        return;
    QTableView* tabla = cxGrid2->tabla();
    const QModelIndex indice = tabla->model()->index(vista, std::max(0, tabla->currentIndex().column()));
    tabla->selectionModel()->setCurrentIndex(indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tabla->scrollTo(indice);
    // The tab just shown lays its grid out when the event loop runs: scrolled again then, at its size.
    const QPersistentModelIndex persistente(indice);
    QMetaObject::invokeMethod(
        tabla,
        [tabla, persistente] {
            if (persistente.isValid())
                tabla->scrollTo(persistente);
        },
        Qt::QueuedConnection);
}

void TFCobros::FormClose()
{
    if (QProspectosOrden->Active())
        QProspectosOrden->Close();
    // The list empties and stays ready for the next load; its possible doubles go with it.
    cargaCobros->vaciar();
}

void TFCobros::closeEvent(QCloseEvent* evento)
{
    // A load in progress finishes first (the window repaints during it, and a close request from
    // the window manager could arrive then).
    if (cargaCobros->cargando()) {
        evento->ignore();
        return;
    }
    nuva::ejecutarProtegido([this] { FormClose(); });
    evento->accept();
}

bool TFCobros::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn && objeto == Edit_Grupo)
        Edit_GrupoEnter();
    // Only going to another control of this window is leaving an edit (see nuva::dejaElControl).
    if (evento->type() == QEvent::FocusOut && nuva::dejaElControl(static_cast<QWidget*>(objeto), evento)) {
        if (objeto == Edit_Grupo)
            Edit_GrupoExit();
        else if (objeto == Edit_NumeroPlantel)
            Edit_NumeroPlantelExit();
        else if (objeto == Edit_NombrePlantel)
            Edit_NombrePlantelExit();
    }
    return QWidget::eventFilter(objeto, evento);
}

// ---- "Cargar cobros OXXO" ----

QWidget* TFCobros::crearPestanaCargaOXXO()
{
    auto* hoja = new QWidget;
    hoja->setObjectName(QStringLiteral("TabSheet_CargaOXXO"));

    ProgressBar1 = new QProgressBar(hoja);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedSize(762, 8);
    ProgressBar1->setTextVisible(false);
    QSizePolicy politica = ProgressBar1->sizePolicy();
    politica.setRetainSizeWhenHidden(true); // the panel below does not jump when it shows
    ProgressBar1->setSizePolicy(politica);
    ProgressBar1->setVisible(false);

    RadioGroup1 = new QGroupBox(QStringLiteral("Ver"), hoja);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    grupoVer_ = new QButtonGroup(RadioGroup1);
    auto* radios = new QVBoxLayout(RadioGroup1);
    radios->setContentsMargins(6, 2, 6, 2);
    radios->setSpacing(0);
    const QStringList vistas{QStringLiteral("Vista Cobros"), QStringLiteral("Vista Exportación"),
                             QStringLiteral("Todos"), QStringLiteral("Posibles pagos dobles")};
    for (int i = 0; i < vistas.size(); ++i) {
        auto* r = new QRadioButton(vistas[i], RadioGroup1);
        r->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        grupoVer_->addButton(r, i);
        radios->addWidget(r);
    }
    grupoVer_->button(0)->setChecked(true);

    SpeedButton2 = botonGrande(hoja, "SpeedButton2", QStringLiteral("Cargar"), style()->standardIcon(QStyle::SP_DialogOpenButton));
    SpeedButton3 = botonGrande(hoja, "SpeedButton3", QStringLiteral("Revisar"),
                               style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BotonRevisarTodos = botonGrande(hoja, "BotonRevisarTodos", QStringLiteral("Revisar en todos los planteles"),
                                    style()->standardIcon(QStyle::SP_FileDialogListView));
    BotonRevisarTodos->setFixedWidth(
        std::max(74, BotonRevisarTodos->fontMetrics().horizontalAdvance(BotonRevisarTodos->text()) + 16));
    SpeedButton4 = botonGrande(hoja, "SpeedButton4", QStringLiteral("Registrar"),
                               style()->standardIcon(QStyle::SP_DialogApplyButton));
    SpeedButton4->setEnabled(false);
    SpeedButton_Resumen = botonGrande(hoja, "SpeedButton_Resumen", QStringLiteral("Resumen"),
                                      style()->standardIcon(QStyle::SP_FileDialogInfoView));

    auto* panel = new QHBoxLayout;
    panel->setSpacing(4);
    panel->addWidget(RadioGroup1);
    panel->addWidget(SpeedButton2, 0, Qt::AlignVCenter);
    panel->addWidget(SpeedButton3, 0, Qt::AlignVCenter);
    panel->addWidget(BotonRevisarTodos, 0, Qt::AlignVCenter);
    panel->addWidget(SpeedButton4, 0, Qt::AlignVCenter);
    panel->addWidget(SpeedButton_Resumen, 0, Qt::AlignVCenter);
    panel->addStretch(1);

    ToolBar2 = new QToolBar(hoja);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setIconSize({16, 16});
    ToolButton9 = accion(ToolBar2, "ToolButton9", style()->standardIcon(QStyle::SP_TrashIcon),
                         QStringLiteral("Eliminar registro actual"));
    ToolButton12 = accion(ToolBar2, "ToolButton12", style()->standardIcon(QStyle::SP_DialogDiscardButton),
                          QStringLiteral("Eliminar todo"));
    ToolButton5 = accion(ToolBar2, "ToolButton5", style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                         QStringLiteral("Copiar"));
    ToolBar2->addSeparator()->setObjectName(QStringLiteral("ToolButton10"));
    ToolButton6 = accion(ToolBar2, "ToolButton6", style()->standardIcon(QStyle::SP_DialogSaveButton),
                         QStringLiteral("Guardar"));
    ToolButton11 = accion(ToolBar2, "ToolButton11", style()->standardIcon(QStyle::SP_FileLinkIcon),
                          QStringLiteral("Exportar"));
    ToolBar2->addSeparator()->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton8 = accion(ToolBar2, "ToolButton8", style()->standardIcon(QStyle::SP_DialogYesButton),
                         QStringLiteral("Cobrar en NUVA"));
    ToolButton8->setEnabled(false);

    PopupMenu_OXXO = new QMenu(hoja);
    PopupMenu_OXXO->setObjectName(QStringLiteral("PopupMenu_OXXO"));
    Eilminarseleccionados1 = opcion(PopupMenu_OXXO, "Eilminarseleccionados1", QStringLiteral("Eilminar registro actual"));
    Eliminartodoslosregistros1 =
        opcion(PopupMenu_OXXO, "Eliminartodoslosregistros1", QStringLiteral("Eliminar todos los registros"));
    PopupMenu_OXXO->addSeparator()->setObjectName(QStringLiteral("N2"));
    MenuItem1 = opcion(PopupMenu_OXXO, "MenuItem1", QStringLiteral("Copiar"));
    Guardarvista2 = opcion(PopupMenu_OXXO, "Guardarvista2", QStringLiteral("Guardar"));
    PopupMenu_OXXO->addSeparator()->setObjectName(QStringLiteral("MenuItem4"));
    MenuItem5 = opcion(PopupMenu_OXXO, "MenuItem5", QStringLiteral("Generar Cobro en NUVA"));

    cxGrid2 = new nuva::Rejilla(hoja);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setDataSet(ClientDataSet_DTSOXXO);
    cxGrid2->setColumnas(columnasRejillaPagos());
    cxGrid2->setMenuContextual(PopupMenu_OXXO);
    cxGrid2->setEstiloFila([this](int fila) { return estiloPago(fila); });
    cxGrid2Dobles = new nuva::Rejilla(hoja);
    cxGrid2Dobles->setObjectName(QStringLiteral("cxGrid2Dobles"));
    cxGrid2Dobles->setDataSet(cargaCobros->ClientDataSet_Dobles);
    cxGrid2Dobles->setColumnas(nuva::NucleoCargaCobros::columnasDobles());
    cxGrid2Dobles->setMenuContextual(PopupMenu_OXXO);
    pilaPagos_ = new QStackedWidget(hoja);
    pilaPagos_->addWidget(cxGrid2);
    pilaPagos_->addWidget(cxGrid2Dobles);

    StatusBar2 = new QStatusBar(hoja);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    Leyenda = new nuva::LeyendaAvisos(hoja);

    auto* columna = new QVBoxLayout(hoja);
    columna->setContentsMargins(4, 2, 4, 0);
    columna->setSpacing(2);
    columna->addWidget(ProgressBar1, 0, Qt::AlignHCenter);
    columna->addLayout(panel);
    columna->addWidget(ToolBar2);
    columna->addWidget(pilaPagos_, 1);
    columna->addWidget(Leyenda);
    columna->addWidget(StatusBar2);

    connect(grupoVer_, &QButtonGroup::idClicked, this, [this] { nuva::ejecutarProtegido([this] { RadioGroup1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { nuva::ejecutarProtegido([this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { nuva::ejecutarProtegido([this] { SpeedButton3Click(); }); });
    connect(BotonRevisarTodos, &QToolButton::clicked, this,
            [this] { nuva::ejecutarProtegido([this] { RevisarTodosLosPlanteles(); }); });
    nuva::conectarAccion(ToolButton9, this, [this] { ToolButton9Click(); });
    nuva::conectarAccion(Eilminarseleccionados1, this, [this] { ToolButton9Click(); });
    nuva::conectarAccion(ToolButton12, this, [this] { ToolButton12Click(); });
    nuva::conectarAccion(Eliminartodoslosregistros1, this, [this] { ToolButton12Click(); });
    nuva::conectarAccion(ToolButton5, this, [this] { ToolButton5Click(); });
    nuva::conectarAccion(MenuItem1, this, [this] { ToolButton5Click(); });
    nuva::conectarAccion(ToolButton6, this, [this] { ToolButton6Click(); });
    nuva::conectarAccion(Guardarvista2, this, [this] { ToolButton6Click(); });
    nuva::conectarAccion(ToolButton11, this, [this] { ToolButton11Click(); });
    connect(SpeedButton_Resumen, &QToolButton::clicked, this, [this] { nuva::ejecutarProtegido([this] { ResumenClick(); }); });

    connect(cargaCobros, &nuva::NucleoCargaCobros::doblesCambiados, this,
            [this] { StatusBar2->showMessage(cargaCobros->textoDobles()); });
    connect(cargaCobros, &nuva::NucleoCargaCobros::avisosCambiados, cxGrid2, &nuva::Rejilla::actualizarEstilos);
    // "Ver solo no encontrados" filters by the marks: another review changes them.
    connect(cargaCobros, &nuva::NucleoCargaCobros::avisosCambiados, cxGrid2, &nuva::Rejilla::condicionCambiada);
    // The legend counts the marks again whenever they may have changed: a review, a removal, the list emptied.
    connect(cargaCobros, &nuva::NucleoCargaCobros::avisosCambiados, this, &TFCobros::actualizarLeyenda);
    connect(ClientDataSet_DTSOXXO->modelo(), &QAbstractItemModel::rowsRemoved, this, &TFCobros::actualizarLeyenda);
    connect(ClientDataSet_DTSOXXO->modelo(), &QAbstractItemModel::modelReset, this, &TFCobros::actualizarLeyenda);
    connect(Leyenda, &nuva::LeyendaAvisos::verNoEncontrados, this,
            [this] { nuva::ejecutarProtegido([this] { verNoEncontrados(); }); });
    return hoja;
}

int TFCobros::RadioGroup1ItemIndex() const { return grupoVer_->checkedId(); }

void TFCobros::setRadioGroup1ItemIndex(int indice)
{
    if (indice == RadioGroup1ItemIndex() || !grupoVer_->button(indice))
        return;
    grupoVer_->button(indice)->setChecked(true);
    RadioGroup1Click();
}

QVector<nuva::ColumnaRejilla> TFCobros::columnasRejillaPagos() const
{
    // The given widths (the grid widens one that would cut its caption: the fallback for Tahoma is
    // wider); the parts of the payment code as wide as their fourteen digits.
    QVector<nuva::ColumnaRejilla> columnas =
        nuva::NucleoCargaCobros::columnasVista(nuva::VistaPagos::Cobros);
    if (nombresEnRejilla_)
        columnas = cargaCobros->columnasVistaActual(nuva::VistaPagos::Cobros);
    const QFontMetrics medidas(font());
    for (nuva::ColumnaRejilla& c : columnas) {
        if (c.ancho <= 0 && (c.campo == QLatin1String("RPU") || c.campo == QLatin1String("Sin_uso") ||
                             c.campo == QLatin1String("Referencia")))
            c.ancho = medidas.horizontalAdvance(QStringLiteral("00000000000000")) + 12;
    }
    return columnas;
}

nuva::Rejilla* TFCobros::rejillaPagos() const { return vista_ == nuva::VistaPagos::Dobles ? cxGrid2Dobles : cxGrid2; }

void TFCobros::RadioGroup1Click()
{
    switch (RadioGroup1ItemIndex()) {
    case 0:
        VistaCobros();
        break;
    case 1:
        VistaExportacion();
        break;
    case 2:
        VistaTodos();
        break;
    case 3:
        VistaDobles();
        break;
    default:
        break;
    }
}

void TFCobros::aplicarVista(nuva::VistaPagos vista)
{
    vista_ = vista;
    if (vista != nuva::VistaPagos::Dobles) {
        // Visibility only: widths, order, sort, filter and selection stay as they are.
        const QVector<nuva::ColumnaRejilla> columnas = nuva::VistasPagos::columnasVista(vista, nombresEnRejilla_);
        for (int c = 0; c < columnas.size(); ++c)
            cxGrid2->setColumnaVisible(c, columnas[c].visible);
        cxGrid2->actualizarEstilos();
    }
    pilaPagos_->setCurrentWidget(rejillaPagos());
    actualizarLeyenda();
    // The list's current row is not on screen while the possible doubles are.
    const bool lista = vista != nuva::VistaPagos::Dobles;
    ToolButton9->setEnabled(lista);
    Eilminarseleccionados1->setEnabled(lista);
}

void TFCobros::VistaCobros() { aplicarVista(nuva::VistaPagos::Cobros); }

void TFCobros::VistaExportacion() { aplicarVista(nuva::VistaPagos::Exportacion); }

void TFCobros::VistaTodos() { aplicarVista(nuva::VistaPagos::Todos); }

void TFCobros::VistaDobles() { aplicarVista(nuva::VistaPagos::Dobles); }

nuva::EstiloFila TFCobros::estiloPago(int fila) const
{
    if (vista_ != nuva::VistaPagos::Cobros)
        return {};
    const auto aviso = cargaCobros->aviso(fila);
    if (aviso == nuva::AvisoCobro::Ninguno)
        return {};
    return {QBrush(QColor::fromRgb(nuva::ColoresAviso::fondo(aviso))), cargaCobros->motivoAviso(fila, aviso)};
}

void TFCobros::actualizarLeyenda()
{
    // Only "Vista Cobros" colours rows.
    Leyenda->mostrar(vista_ == nuva::VistaPagos::Cobros ? cargaCobros->resumenAvisos() : nuva::ResumenAvisos());
}

void TFCobros::verNoEncontrados()
{
    setRadioGroup1ItemIndex(0);
    cxGrid2->setFiltroFilas(QStringLiteral("No encontrado en NUVA"), [this](int fila) {
        return cargaCobros->aviso(fila) == nuva::AvisoCobro::NoEncontrado;
    });
}

void TFCobros::SpeedButton2Click() { CargarDatosOXXO(); }

void TFCobros::CargarDatosOXXO()
{
    const auto archivo = nuva::dialogos().abrirArchivo(QString());
    if (!archivo)
        return;
    CargarArchivoOXXO(*archivo, false);
}

void TFCobros::CargarArchivoOXXO(const QString& V_ArchivoOXXO, bool IncluyeEncabezados)
{
    nuva::ProgresoBarra progreso(ProgressBar1);
    cargaCobros->CargarArchivoOXXO(V_ArchivoOXXO, IncluyeEncabezados, &progreso);
}

bool TFCobros::AltaCobroOXXO(TCobrosOXXO V_CobrosOXXO) { return cargaCobros->AltaCobroOXXO(std::move(V_CobrosOXXO)); }

void TFCobros::limpiarPagosOXXO(TCobrosOXXO& V_PagosOXXO) { nuva::NucleoCargaCobros::limpiarPagosOXXO(V_PagosOXXO); }

void TFCobros::SpeedButton3Click() { RevisarCobrosCargados(); }

void TFCobros::RevisarCobrosCargados()
{
    // The bar of the load shows the review's progress as well.
    nuva::ProgresoBarra progreso(ProgressBar1);
    cargaCobros->numeroPlantel = FDM->G_NumeroPlantel;
    cargaCobros->RevisarCobrosCargados(&progreso);
}

void TFCobros::RevisarTodosLosPlanteles()
{
    nuva::ResultadoTodosPlanteles r;
    {
        // The bar and the status line say which campus is being reviewed; both are back as they
        // were before the message at the end.
        nuva::ProgresoBarra progreso(ProgressBar1, StatusBar2);
        cargaCobros->numeroPlantel = FDM->G_NumeroPlantel;
        r = cargaCobros->RevisarTodosLosPlanteles(FDM->G_PathDBServidor, &progreso);
    }
    if (cargaCobros->nombresPlantel() && !nombresEnRejilla_) {
        // The campus's name joins the grid beside its number, the view as it was.
        nombresEnRejilla_ = true;
        cxGrid2->setColumnas(columnasRejillaPagos());
        aplicarVista(vista_);
    }
    if (!r.mensaje.isEmpty())
        nuva::dialogos().pregunta(nuva::Dialogos::Tipo::Advertencia, r.mensaje, nuva::Dialogos::Botones::Ok);
}

QString TFCobros::RegistrosProspectos() { return cargaCobros->RegistrosProspectos(); }

void TFCobros::ComplementarDatosProspectos() { cargaCobros->ComplementarDatosProspectos(); }

void TFCobros::ToolButton9Click()
{
    // Rows that a filter hides all: no current row the operator sees, so nothing is asked or
    // removed. (An empty list is refused by the list itself, after the question.)
    if (cxGrid2->filaActual() < 0 && ClientDataSet_DTSOXXO->RecordCount() > 0)
        throw nuva::NuvaError(nuva::MemTable::textoSinFilaActual());
    // The grid's focused row; the other selected rows stay.
    const int vista = cxGrid2->filaActual();
    const QString pregunta = cargaCobros->preguntaEliminarFila(vista >= 0 ? cxGrid2->filaFuente(vista) : -1,
                                                               int(cxGrid2->filasSeleccionadas().size()));
    if (nuva::dialogos().pregunta(nuva::Dialogos::Tipo::Advertencia, pregunta, nuva::Dialogos::Botones::YesNo)
        != nuva::Dialogos::Respuesta::Yes)
        return;
    cargaCobros->eliminarFila(vista >= 0 ? cxGrid2->filaFuente(vista) : -1);
}

void TFCobros::ToolButton12Click()
{
    const int ocultas = ClientDataSet_DTSOXXO->RecordCount() - cxGrid2->filasVista();
    if (nuva::dialogos().pregunta(nuva::Dialogos::Tipo::Advertencia, cargaCobros->preguntaEliminarTodo(ocultas),
                                  nuva::Dialogos::Botones::YesNo) != nuva::Dialogos::Respuesta::Yes)
        return;
    cargaCobros->eliminarTodo();
}

void TFCobros::ToolButton5Click()
{
    rejillaPagos()->copiar();
    if (rejillaPagos()->filasSeleccionadas().isEmpty())
        StatusBar2->showMessage(nuva::textoCopiaSoloTitulos());
}

void TFCobros::ToolButton6Click()
{
    GuardarRegistrosDxDbGrid(rejillaPagos(), nuva::NucleoCargaCobros::nombreGuardar(), true);
}

void TFCobros::ResumenClick()
{
    // Every row of the list, whatever the grid's view, filter or selection.
    ClientDataSet_DTSOXXO->Post();
    auto resumir = [this] {
        // A million rows take a while: the bar of the load shows the way.
        nuva::ProgresoBarra progreso(ProgressBar1);
        return nuva::ResumenCobros(*ClientDataSet_DTSOXXO, &cargaCobros->revision(), cargaCobros->posiblesDobles(),
                                   cargaCobros->archivosCargados(), &progreso);
    };
    auto* ventana = new nuva::VentanaResumenCobros(resumir(), this);
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->open();
}

void TFCobros::ToolButton11Click()
{
    setRadioGroup1ItemIndex(1);
    SaveDialog1.filtro = QStringLiteral("Texto (separado por comas)|*.CSV|");
    SaveDialog1.indiceFiltro = 1;
    SaveDialog1.nombre = cargaCobros->nombreExportar();
    SaveDialog1.alCambiarTipo = nullptr;
    const auto elegido = nuva::dialogos().guardarArchivo(SaveDialog1);
    if (!elegido)
        return;
    SaveDialog1.nombre = elegido->nombre;
    // The rows the operator selected (highlighted), or every row of the view when none is.
    const auto tabla = cxGrid2->vista(false);
    const QString ruta = nuva::NucleoCargaCobros::exportarCsv(elegido->nombre, *tabla);
    StatusBar2->showMessage(nuva::textoGuardado(ruta, tabla->filas()));
}
