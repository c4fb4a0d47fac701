#include "UCredencial.h"

#include "GuardarRejilla.h"
#include "ListasCredencial.h"
#include "Controles.h"
#include "Rejilla.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFCredencial* FCredencial = nullptr;

namespace {

QAction* accion(QMenu* menu, const char* nombre, const QString& texto)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nombre));
    return a;
}

QToolButton* botonGuardar(QToolBar* barra, const char* nombre, QMenu* menu)
{
    auto* b = new QToolButton(barra);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setIcon(barra->style()->standardIcon(QStyle::SP_DialogSaveButton));
    b->setToolTip(QStringLiteral("Guardar"));
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    barra->addWidget(b);
    return b;
}

} // namespace

TFCredencial::TFCredencial(QWidget* parent) : QWidget(parent, nuva::banderasVentanaFija())
{
    setObjectName(QStringLiteral("FCredencial"));
    setWindowTitle(QStringLiteral("Credencial"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(742, 418);

    QAlumnos = new nuva::Query(this);
    QAlumnos->setObjectName(QStringLiteral("QAlumnos"));
    ClientDataSet_impresion = new nuva::MemTable(nuva::camposListaImpresion(), this);
    ClientDataSet_impresion->setObjectName(QStringLiteral("ClientDataSet_impresion"));
    ClientDataSet_impresion->CreateDataSet();

    SaveDialog1.filtro = nuva::filtroGuardarCredencial();
    SaveDialog1.indiceFiltro = 1;

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet_Busqueda = crearBusqueda();
    TabSheet_Impresion = crearImpresion();
    PageControl1->addTab(TabSheet_Busqueda, QStringLiteral("Busqueda"));
    PageControl1->addTab(TabSheet_Impresion, QStringLiteral("Impresión"));

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(PageControl1);
}

QWidget* TFCredencial::crearBusqueda()
{
    auto* hoja = new QWidget;
    hoja->setObjectName(QStringLiteral("TabSheet_Busqueda"));
    auto* campos = new QGridLayout;
    Edit_Autorizacion = new QLineEdit(hoja);
    Edit_Autorizacion->setObjectName(QStringLiteral("Edit_Autorizacion"));
    BitBtn_BuscarAutorizacion = new QPushButton(QStringLiteral("Buscar"), hoja);
    BitBtn_BuscarAutorizacion->setObjectName(QStringLiteral("BitBtn_BuscarAutorizacion"));
    BitBtn_BuscarAutorizacion->setAutoDefault(false);
    Edit_Director = new QLineEdit(hoja);
    Edit_Director->setObjectName(QStringLiteral("Edit_Director"));
    campos->addWidget(new QLabel(QStringLiteral("Autorización"), hoja), 0, 0);
    campos->addWidget(Edit_Autorizacion, 0, 1);
    campos->addWidget(BitBtn_BuscarAutorizacion, 0, 2);
    campos->addWidget(new QLabel(QStringLiteral("F. Inicio"), hoja), 0, 3);
    campos->addWidget(nuva::crearEditSoloLectura(hoja, "DBEdit4"), 0, 4);
    campos->addWidget(new QLabel(QStringLiteral("Curso"), hoja), 1, 0);
    campos->addWidget(nuva::crearEditSoloLectura(hoja, "DBEdit1"), 1, 1);
    campos->addWidget(nuva::crearEditSoloLectura(hoja, "DBEdit2"), 1, 2);
    campos->addWidget(new QLabel(QStringLiteral("F. Termino"), hoja), 1, 3);
    campos->addWidget(nuva::crearEditSoloLectura(hoja, "DBEdit5"), 1, 4);
    campos->addWidget(new QLabel(QStringLiteral("Instructor"), hoja), 2, 0);
    campos->addWidget(nuva::crearEditSoloLectura(hoja, "DBEdit3"), 2, 1, 1, 2);
    campos->addWidget(new QLabel(QStringLiteral("Director"), hoja), 3, 0);
    campos->addWidget(Edit_Director, 3, 1, 1, 2);

    PopupMenuXLS_Busqueda = new QMenu(hoja);
    PopupMenuXLS_Busqueda->setObjectName(QStringLiteral("PopupMenuXLS_Busqueda"));
    nuva::conectarAccion(accion(PopupMenuXLS_Busqueda, "Guardarvista1", QStringLiteral("Guardar &vista")), this,
             [this] { Guardarvista1Click(); });
    nuva::conectarAccion(accion(PopupMenuXLS_Busqueda, "GuardarSeleccin1", QStringLiteral("Guardar &selección")), this,
             [this] { GuardarSeleccin1Click(); });

    ToolBar1 = new QToolBar(hoja);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton1 = ToolBar1->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Copiar"));
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton2 = botonGuardar(ToolBar1, "ToolButton2", PopupMenuXLS_Busqueda);
    ToolBar1->addSeparator();
    ToolButton4 = ToolBar1->addAction(style()->standardIcon(QStyle::SP_ArrowRight), QStringLiteral("Agregar a impresión"));
    ToolButton4->setObjectName(QStringLiteral("ToolButton4"));
    nuva::conectarAccion(ToolButton1, this, [this] { ToolButton1Click(); });

    PopupMenu_busqueda = new QMenu(hoja);
    PopupMenu_busqueda->setObjectName(QStringLiteral("PopupMenu_busqueda"));
    nuva::conectarAccion(accion(PopupMenu_busqueda, "Copiar1", QStringLiteral("Copiar")), this, [this] { ToolButton1Click(); });
    nuva::conectarAccion(accion(PopupMenu_busqueda, "Guardarvista2", QStringLiteral("Guardar &vista")), this,
             [this] { Guardarvista1Click(); });
    nuva::conectarAccion(accion(PopupMenu_busqueda, "GuardarSeleccin2", QStringLiteral("Guardar &selección")), this,
             [this] { GuardarSeleccin1Click(); });
    PopupMenu_busqueda->addSeparator();
    accion(PopupMenu_busqueda, "Agregaraimpresin1", QStringLiteral("Agregar a impresión"));

    cxGrid1 = new nuva::Rejilla(hoja);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataSet(QAlumnos);
    cxGrid1->setColumnas(nuva::columnasBusqueda());
    cxGrid1->setMenuContextual(PopupMenu_busqueda);

    StatusBar1 = new QStatusBar(hoja);
    StatusBar1->setSizeGripEnabled(false);
    auto* v = new QVBoxLayout(hoja);
    v->setContentsMargins(4, 4, 4, 0);
    v->addLayout(campos);
    v->addWidget(ToolBar1);
    v->addWidget(cxGrid1, 1);
    v->addWidget(StatusBar1);
    return hoja;
}

QWidget* TFCredencial::crearImpresion()
{
    auto* hoja = new QWidget;
    hoja->setObjectName(QStringLiteral("TabSheet_Impresion"));
    auto* arriba = new QHBoxLayout;
    ComboBox1 = new QComboBox(hoja);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(322);
    arriba->addWidget(new QLabel(QStringLiteral("Impresora"), hoja));
    arriba->addWidget(ComboBox1);
    arriba->addStretch();

    PopupMenuXLS_Impresion = new QMenu(hoja);
    PopupMenuXLS_Impresion->setObjectName(QStringLiteral("PopupMenuXLS_Impresion"));
    nuva::conectarAccion(accion(PopupMenuXLS_Impresion, "MenuItem6", QStringLiteral("Guardar &vista")), this,
             [this] { MenuItem6Click(); });
    nuva::conectarAccion(accion(PopupMenuXLS_Impresion, "MenuItem7", QStringLiteral("Guardar &selección")), this,
             [this] { MenuItem7Click(); });

    ToolBar2 = new QToolBar(hoja);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolButton5 = ToolBar2->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Copiar"));
    ToolButton5->setObjectName(QStringLiteral("ToolButton5"));
    ToolButton6 = botonGuardar(ToolBar2, "ToolButton6", PopupMenuXLS_Impresion);
    ToolBar2->addSeparator();
    ToolButton8 = ToolBar2->addAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Imprimir Credenciales"));
    ToolButton8->setObjectName(QStringLiteral("ToolButton8"));
    ToolButton10 = ToolBar2->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                       QStringLiteral("Editar formato de credencial"));
    ToolButton10->setObjectName(QStringLiteral("ToolButton10"));
    nuva::conectarAccion(ToolButton5, this, [this] { ToolButton5Click(); });

    PopupMenu_Impresion = new QMenu(hoja);
    PopupMenu_Impresion->setObjectName(QStringLiteral("PopupMenu_Impresion"));
    nuva::conectarAccion(accion(PopupMenu_Impresion, "MenuItem1", QStringLiteral("Copiar")), this, [this] { ToolButton5Click(); });
    nuva::conectarAccion(accion(PopupMenu_Impresion, "MenuItem2", QStringLiteral("Guardar &vista")), this, [this] { MenuItem6Click(); });
    nuva::conectarAccion(accion(PopupMenu_Impresion, "MenuItem3", QStringLiteral("Guardar &selección")), this,
             [this] { MenuItem7Click(); });
    PopupMenu_Impresion->addSeparator();
    accion(PopupMenu_Impresion, "GenerarCredenciales1", QStringLiteral("Generar Credenciales"));

    cxGrid2 = new nuva::Rejilla(hoja);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setDataSet(ClientDataSet_impresion);
    cxGrid2->setColumnas(nuva::columnasImpresion());
    cxGrid2->setMenuContextual(PopupMenu_Impresion);

    StatusBar2 = new QStatusBar(hoja);
    StatusBar2->setSizeGripEnabled(false);
    auto* v = new QVBoxLayout(hoja);
    v->setContentsMargins(4, 4, 4, 0);
    v->addLayout(arriba);
    v->addWidget(ToolBar2);
    v->addWidget(cxGrid2, 1);
    v->addWidget(StatusBar2);
    return hoja;
}

void TFCredencial::CargarImpresoras()
{
    ComboBox1->clear();
    ComboBox1->addItems(QPrinterInfo::availablePrinterNames());
    // With no printer installed the window still opens; printing then reports the missing printer.
    const QString actual = QPrinterInfo::defaultPrinterName();
    ComboBox1->setCurrentIndex(actual.isEmpty() ? -1 : ComboBox1->findText(actual));
}

void TFCredencial::ExportarGrid(const QString& V_Archivo, int V_tipo, bool V_Todos, nuva::Rejilla* V_Grid)
{
    nuva::guardarEntradaCredencial(V_tipo, V_Archivo, *V_Grid->vista(V_Todos));
}

void TFCredencial::guardarConDialogo(nuva::Rejilla* rejilla, bool todas)
{
    const auto elegido = nuva::dialogos().guardarArchivo(SaveDialog1);
    if (!elegido)
        return;
    SaveDialog1.nombre = elegido->nombre;
    SaveDialog1.indiceFiltro = elegido->indiceFiltro;
    ExportarGrid(elegido->nombre, elegido->indiceFiltro, todas, rejilla);
}

void TFCredencial::ToolButton1Click() { cxGrid1->copiar(); }
void TFCredencial::ToolButton5Click() { cxGrid2->copiar(); }
void TFCredencial::Guardarvista1Click() { guardarConDialogo(cxGrid1, true); }
void TFCredencial::GuardarSeleccin1Click() { guardarConDialogo(cxGrid1, false); }
void TFCredencial::MenuItem6Click() { guardarConDialogo(cxGrid2, true); }
void TFCredencial::MenuItem7Click() { guardarConDialogo(cxGrid2, false); }
