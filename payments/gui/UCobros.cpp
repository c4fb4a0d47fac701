#include "UCobros.h"

#include "Formato.h"
#include "GuardarRejilla.h"
#include "Controles.h"
#include "Rejilla.h"
#include "Reloj.h"
#include "UDM.h"
#include "UImpresionOXXO.h"

#include <QAction>
#include <QCloseEvent>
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
#include <QVBoxLayout>

TFCobros* FCobros = nullptr;

TFCobros::TFCobros(QWidget* parent) : QWidget(parent, nuva::banderasVentanaFija())
{
    setObjectName(QStringLiteral("FCobros"));
    setWindowTitle(QStringLiteral("FCobros"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(793, 407);
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setPointSize(8);
    setFont(fuente);

    nucleo = new nuva::NucleoCobros(*FDM, this);
    QProspectosOrden = nucleo->QProspectosOrden;
    QRevisar = nucleo->QRevisar;

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet_OrdenPago = crearPestanaOrdenPago();
    TabSheet_CargaOXXO = new QWidget;
    TabSheet_CargaOXXO->setObjectName(QStringLiteral("TabSheet_CargaOXXO"));
    PageControl1->addTab(TabSheet_OrdenPago, QStringLiteral("Orden de Pago"));
    PageControl1->addTab(TabSheet_CargaOXXO, QStringLiteral("Cargar cobros OXXO"));
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(PageControl1);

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

    PopupMenu_cobros = new QMenu(hoja);
    PopupMenu_cobros->setObjectName(QStringLiteral("PopupMenu_cobros"));
    Copiar1 = PopupMenu_cobros->addAction(QStringLiteral("Copiar"));
    Copiar1->setObjectName(QStringLiteral("Copiar1"));
    Guardarvista1 = PopupMenu_cobros->addAction(QStringLiteral("Guardar"));
    Guardarvista1->setObjectName(QStringLiteral("Guardarvista1"));
    PopupMenu_cobros->addSeparator()->setObjectName(QStringLiteral("N1"));
    GenerarOrdendepago1 = PopupMenu_cobros->addAction(QStringLiteral("Generar Orden de pago"));
    GenerarOrdendepago1->setObjectName(QStringLiteral("GenerarOrdendepago1"));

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

void TFCobros::ToolButton1Click() { cxGrid1->copiar(); }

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
    nuva::guardarEntradaCobros(elegido->indiceFiltro, elegido->nombre, *V_Grid->vista(V_todos));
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

void TFCobros::FormClose()
{
    if (QProspectosOrden->Active())
        QProspectosOrden->Close();
}

void TFCobros::closeEvent(QCloseEvent* evento)
{
    nuva::ejecutarProtegido([this] { FormClose(); });
    evento->accept();
}

void TFCobros::keyPressEvent(QKeyEvent* evento)
{
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && BitBtn_BuscarGrupo->isDefault()) {
        BitBtn_BuscarGrupo->click();
        return;
    }
    QWidget::keyPressEvent(evento);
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
