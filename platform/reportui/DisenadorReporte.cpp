/*
 * Modal report designer that edits a copy of a template. An EdicionPlantilla built from the
 * template carries the edit and its undo stack. LienzoDisenador shows and manipulates the page
 * between two rulers, and PanelPropiedades edits the selection. Every command is a QAction created
 * once in crearAcciones() and looked up by object name when the menus, toolbars and context menu
 * are built, so crearAcciones() has to run before them. Signals from the edit refresh the title,
 * the enabled commands and the status bar. Each save records the written template in guardada_,
 * which disenar() hands back even when the designer is cancelled.
 */
#include "DisenadorReporte.h"

#include "ArchivosLeidos.h"
#include "Dialogos.h"
#include "DocumentoReporte.h"
#include "FormatoPlantilla.h"
#include "IconosDisenador.h"
#include "ImagenReporte.h"
#include "MotivoSistema.h"
#include "NuvaError.h"
#include "PanelPropiedades.h"
#include "Plantillas.h"
#include "ProyectoReporte.h"
#include "ReglaDisenador.h"
#include "VentanasReporte.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <cmath>

namespace nuva {

namespace {

// Millimetres as the status bar shows them: two decimals at most, the user's decimal separator.
QString mm(double v)
{
    // The value is rounded to hundredths, then shown with one decimal when the hundredths digit is
    // zero and with two otherwise. Examples: 12.3049 becomes 12.30 and shows '12.3'; 12.347
    // becomes 12.35 and shows '12.35'; 5 shows '5.0'. QLocale() supplies the decimal separator.
    const double r = std::round(v * 100) / 100;
    return QLocale().toString(r, 'f', std::abs(r * 10 - std::round(r * 10)) < 1e-6 ? 1 : 2);
}

// Display names used in the status bar; the final empty return is reached only for a value outside
// the listed cases.
QString nombreTipo(TipoElemento t)
{
    switch (t) {
    case TipoElemento::Texto: return QStringLiteral("Texto");
    case TipoElemento::CodigoBarras: return QStringLiteral("Código de barras");
    case TipoElemento::Linea: return QStringLiteral("Línea");
    case TipoElemento::Rectangulo: return QStringLiteral("Rectángulo");
    case TipoElemento::Imagen: return QStringLiteral("Imagen");
    }
    return {};
}

// Widens a side scroll area without a horizontal scroll bar to what its content needs, so that no
// row is cut at the right; it never narrows it again, so the page beside it does not jump.
class AnchoDelContenido : public QObject {
public:
    // The filter is parented to the scroll area, so it is deleted with it. It watches both the
    // area's widget and the content inside it, because a layout request in either can change the
    // width needed. ajustar() runs once at once for the starting width.
    AnchoDelContenido(QScrollArea* area, QWidget* contenido) : QObject(area), area_(area)
    {
        area->widget()->installEventFilter(this);
        contenido->installEventFilter(this);
        ajustar();
    }

    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::LayoutRequest)
            ajustar();
        // Returning false lets every event still reach the watched widget.
        return false;
    }

private:
    void ajustar()
    {
        // The width needed is the content's minimum size hint, plus a vertical scroll bar, plus
        // the frame on both sides. Example: a 330 px hint, a 17 px bar and no frame give 347 px.
        const int ancho = area_->widget()->minimumSizeHint().width() + area_->verticalScrollBar()->sizeHint().width() +
                          2 * area_->frameWidth();
        // The area only ever grows. The maximum is raised first when needed, so the new minimum
        // never exceeds it; a smaller need leaves both limits alone.
        if (ancho > area_->minimumWidth()) {
            area_->setMaximumWidth(std::max(area_->maximumWidth(), ancho));
            area_->setMinimumWidth(ancho);
        }
    }

    QScrollArea* area_;
};

} // namespace

// The edit object is parented to the dialog. datos may be null, and then the preview command stays
// disabled.
DisenadorReporte::DisenadorReporte(const PlantillaReporte& plantilla, const QString& archivo,
                                   const ProyectoReporte* datos, QWidget* padre)
    : QDialog(padre), edicion_(new EdicionPlantilla(plantilla, this)), original_(plantilla), archivo_(archivo),
      datos_(datos)
{
    setObjectName(QStringLiteral("DisenadorReporte"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // The page with its rulers.
    lienzo_ = new LienzoDisenador;
    // The canvas is created without a parent; setWidget below hands it to the scroll area, which
    // then owns it.
    lienzo_->fijarEdicion(edicion_);
    desplazamiento_ = new QScrollArea(this);
    desplazamiento_->setObjectName(QStringLiteral("pagina"));
    desplazamiento_->setFrameShape(QFrame::NoFrame);
    desplazamiento_->setAlignment(Qt::AlignCenter);
    // The Dark role is recoloured and used as the background, so the space around the page stands
    // apart from it.
    QPalette escritorio = desplazamiento_->palette();
    escritorio.setColor(QPalette::Dark, QColor(0x8a, 0x8f, 0x96));
    desplazamiento_->setPalette(escritorio);
    desplazamiento_->setBackgroundRole(QPalette::Dark);
    desplazamiento_->setWidget(lienzo_);
    // The rulers read their scale and offset from the canvas. They sit in the grid beside the
    // scroll area, not inside it, so they stay in place while the page scrolls.
    reglaSuperior_ = new ReglaDisenador(Qt::Horizontal, lienzo_, this);
    reglaIzquierda_ = new ReglaDisenador(Qt::Vertical, lienzo_, this);
    auto* esquina = new QLabel(QStringLiteral("mm"), this);
    esquina->setAlignment(Qt::AlignCenter);
    esquina->setFixedSize(ReglaDisenador::kGrosor, ReglaDisenador::kGrosor);
    QFont chica = esquina->font();
    chica.setPixelSize(9);
    esquina->setFont(chica);
    esquina->setToolTip(QStringLiteral("Las reglas miden en milímetros desde la esquina de la página"));
    auto* hoja = new QGridLayout;
    hoja->setSpacing(0);
    hoja->addWidget(esquina, 0, 0);
    hoja->addWidget(reglaSuperior_, 0, 1);
    hoja->addWidget(reglaIzquierda_, 1, 0);
    hoja->addWidget(desplazamiento_, 1, 1);
    // The rulers repaint on every scroll so their marks follow the visible part of the page;
    // qOverload selects the update() that takes no arguments.
    connect(desplazamiento_->horizontalScrollBar(), &QScrollBar::valueChanged, reglaSuperior_,
            qOverload<>(&QWidget::update));
    connect(desplazamiento_->verticalScrollBar(), &QScrollBar::valueChanged, reglaIzquierda_,
            qOverload<>(&QWidget::update));

    // Properties, scrolled when the window is short.
    panel_ = new PanelPropiedades(edicion_);
    auto* grupo = new QGroupBox(QStringLiteral("Propiedades"));
    auto* capaGrupo = new QVBoxLayout(grupo);
    capaGrupo->addWidget(panel_);
    auto* lateral = new QScrollArea(this);
    lateral->setObjectName(QStringLiteral("panelPropiedades"));
    lateral->setWidget(grupo);
    // The group stretches to the area's width, and with the horizontal bar off, any extra width
    // has to come from AnchoDelContenido.
    lateral->setWidgetResizable(true);
    lateral->setFrameShape(QFrame::NoFrame);
    lateral->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 310 to 380 px is only the starting range; AnchoDelContenido may raise both limits.
    lateral->setMinimumWidth(310);
    lateral->setMaximumWidth(380);
    // The helper is owned by the scroll area, which it takes as its parent.
    new AnchoDelContenido(lateral, panel_);

    // crearAcciones() must come before any menu or toolbar, because they fetch commands through
    // accion(), which returns null for a name not created yet.
    crearAcciones();

    // Menus.
    auto* menus = new QMenuBar(this);
    QMenu* archivoMenu = menus->addMenu(QStringLiteral("&Archivo"));
    archivoMenu->addAction(accion(QStringLiteral("guardar")));
    archivoMenu->addAction(accion(QStringLiteral("vistaPrevia")));
    archivoMenu->addAction(accion(QStringLiteral("restaurarOriginal")));
    archivoMenu->addSeparator();
    archivoMenu->addAction(accion(QStringLiteral("cerrar")));
    QMenu* edicionMenu = menus->addMenu(QStringLiteral("&Edición"));
    edicionMenu->setObjectName(QStringLiteral("menuEdicion"));
    // An empty name in these lists stands for a separator.
    for (const char* n : {"deshacer", "rehacer", "", "cortar", "copiar", "pegar", "duplicar", "eliminar", "",
                          "seleccionarTodo"}) {
        if (*n)
            edicionMenu->addAction(accion(QString::fromLatin1(n)));
        else
            edicionMenu->addSeparator();
    }
    QMenu* insertarMenu = menus->addMenu(QStringLiteral("&Insertar"));
    for (const char* n : {"agregarTexto", "agregarCodigo", "agregarLinea", "agregarRectangulo", "agregarImagen"})
        insertarMenu->addAction(accion(QString::fromLatin1(n)));
    QMenu* organizarMenu = menus->addMenu(QStringLiteral("&Organizar"));
    const QList<const char*> organizar = {"alinearIzquierda",
                                          "centrarHorizontal",
                                          "alinearDerecha",
                                          "alinearArriba",
                                          "centrarVertical",
                                          "alinearAbajo",
                                          "",
                                          "igualarAncho",
                                          "igualarAlto",
                                          "distribuirHorizontal",
                                          "distribuirVertical",
                                          "",
                                          "alFrente",
                                          "alFondo"};
    for (const char* n : organizar) {
        if (*n)
            organizarMenu->addAction(accion(QString::fromLatin1(n)));
        else
            organizarMenu->addSeparator();
    }
    QMenu* verMenu = menus->addMenu(QStringLiteral("&Ver"));
    for (const char* n : {"acercar", "alejar", "tamanoReal", "ajustarPagina", "", "mostrarCuadricula",
                          "ajustarCuadricula"}) {
        if (*n)
            verMenu->addAction(accion(QString::fromLatin1(n)));
        else
            verMenu->addSeparator();
    }
    // This submenu shares the checkable step actions with the toolbar's step box; fijarPaso keeps
    // the two in step.
    verMenu->addMenu(QStringLiteral("Paso de la cuadrícula"))->addActions(pasos_->actions());

    // The context menu reuses the same action objects, so the enabling done in actualizarEstado
    // applies here too.
    menuContextual_ = new QMenu(this);
    for (const char* n : {"cortar", "copiar", "pegar", "duplicar", "eliminar", "", "alFrente", "alFondo"}) {
        if (*n)
            menuContextual_->addAction(accion(QString::fromLatin1(n)));
        else
            menuContextual_->addSeparator();
    }
    QMenu* alinearMenu = menuContextual_->addMenu(QStringLiteral("Alinear"));
    // mid(0, 11) keeps the six alignments, the separator and the four size and distribution
    // commands; it drops the trailing separator and the ordering pair, which this menu already
    // lists above.
    for (const char* n : organizar.mid(0, 11)) {
        if (*n)
            alinearMenu->addAction(accion(QString::fromLatin1(n)));
        else
            alinearMenu->addSeparator();
    }

    // Buttons: "Guardar" apart on the left, the dialog's own answers on the right.
    auto* guardar = new QPushButton(QStringLiteral("Guardar"), this);
    guardar->setObjectName(QStringLiteral("guardar"));
    guardar->setToolTip(QStringLiteral("Guarda el formato en su archivo (Ctrl+S)"));
    auto* botones = new QDialogButtonBox(this);
    auto* aceptar = botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    aceptar->setObjectName(QStringLiteral("aceptar"));
    aceptar->setToolTip(QStringLiteral("Cierra el diseñador; las próximas impresiones usan el formato editado"));
    auto* cancelar = botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setToolTip(QStringLiteral("Cierra el diseñador sin aplicar los cambios"));
    // Enter confirms a property being typed; it must not close the designer.
    guardar->setAutoDefault(false);
    for (QAbstractButton* b : botones->buttons())
        if (auto* p = qobject_cast<QPushButton*>(b))
            p->setAutoDefault(false);
    connect(guardar, &QPushButton::clicked, this, &DisenadorReporte::guardar);
    // Aceptar goes straight to QDialog::accept: nothing is saved, and disenar() reads the edited
    // template afterwards. Cancelar goes through the overridden reject(), which asks about pending
    // changes.
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &DisenadorReporte::reject);
    auto* filaBotones = new QHBoxLayout;
    filaBotones->addWidget(guardar);
    filaBotones->addStretch(1);
    filaBotones->addWidget(botones);

    // Status bar: where the mouse is and where the selection lies.
    auto* estado = new QStatusBar(this);
    estado->setObjectName(QStringLiteral("barraEstado"));
    seleccion_ = new QLabel(estado);
    seleccion_->setObjectName(QStringLiteral("estadoSeleccion"));
    posicion_ = new QLabel(estado);
    posicion_->setObjectName(QStringLiteral("estadoPosicion"));
    // The label is sized for a three-digit reading, so it does not resize as the mouse moves.
    posicion_->setMinimumWidth(posicion_->fontMetrics().horizontalAdvance(QStringLiteral("X: 000.0 mm   Y: 000.0 mm")));
    estado->addWidget(seleccion_, 1);
    // As a permanent widget, the position stays at the right-hand end of the bar.
    estado->addPermanentWidget(posicion_);

    auto* cuerpo = new QHBoxLayout;
    cuerpo->addLayout(hoja, 1);
    cuerpo->addWidget(lateral);
    auto* centro = new QVBoxLayout;
    centro->setContentsMargins(6, 0, 6, 0);
    centro->addLayout(cuerpo, 1);
    centro->addLayout(filaBotones);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(4);
    capa->setMenuBar(menus);
    capa->addWidget(crearBarras());
    capa->addLayout(centro, 1);
    capa->addWidget(estado);

    // cambiada feeds two slots: the title's modified mark and restore command, and the enabled
    // commands together with the selection text.
    connect(edicion_, &EdicionPlantilla::cambiada, this, &DisenadorReporte::actualizarTitulo);
    connect(edicion_, &EdicionPlantilla::cambiada, this, &DisenadorReporte::actualizarEstado);
    connect(edicion_, &EdicionPlantilla::seleccionCambiada, this, &DisenadorReporte::actualizarEstado);
    connect(lienzo_, &LienzoDisenador::posicionRaton, this, &DisenadorReporte::mostrarPosicion);
    connect(lienzo_, &LienzoDisenador::zoomCambiado, this, &DisenadorReporte::mostrarZoom);
    connect(lienzo_, &LienzoDisenador::menuPedido, this, [this](QPoint global) { menuContextual_->popup(global); });
    connect(lienzo_, &LienzoDisenador::edicionPedida, panel_, &PanelPropiedades::editarValor);
    // Pegar is enabled by what the clipboard holds, so it is refreshed whenever the clipboard
    // changes.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &DisenadorReporte::actualizarEstado);

    // Without a screen, a 1280×800 area is assumed. The window takes 96 % of the available width
    // and 94 % of the height, capped at 1280×900. Example: a 1920×1040 area gives 1280×900, and a
    // 1024×728 area gives 983×684.
    const QRect pantalla = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    resize(std::min(1280, int(pantalla.width() * 0.96)), std::min(900, int(pantalla.height() * 0.94)));
    // These calls fill the title, the enabled commands, the status texts and the zoom box once,
    // since no signal has fired yet.
    actualizarTitulo();
    actualizarEstado();
    mostrarPosicion({}, false);
    mostrarZoom(lienzo_->zoom());
    lienzo_->setFocus(Qt::OtherFocusReason);
}

// This is a linear search by object name over every action crearAccion made; it returns null when
// no name matches.
QAction* DisenadorReporte::accion(const QString& nombre) const
{
    for (QAction* a : acciones_)
        if (a->objectName() == nombre)
            return a;
    return nullptr;
}

QAction* DisenadorReporte::crearAccion(const QString& nombre, const QString& texto, const QString& icono,
                                       const QString& ayuda, const QList<QKeySequence>& atajos)
{
    // The action is parented to the dialog. With no shortcuts the tooltip is the help text alone;
    // otherwise the first shortcut is appended in the platform's notation, as in 'Guarda el
    // formato en su archivo (Ctrl+S)'.
    auto* a = new QAction(texto, this);
    a->setObjectName(nombre);
    if (!icono.isEmpty())
        a->setIcon(iconoDisenador(icono));
    a->setShortcuts(atajos);
    a->setToolTip(atajos.isEmpty() ? ayuda
                                   : QStringLiteral("%1 (%2)").arg(ayuda, atajos.first().toString(QKeySequence::NativeText)));
    a->setStatusTip(ayuda);
    addAction(a); // shortcuts work wherever the focus is in the window
    acciones_.append(a);
    return a;
}

void DisenadorReporte::crearAcciones()
{
    // Each connection uses the dialog as context, so it ends when the dialog is destroyed.
    auto cuando = [this](QAction* a, auto&& hacer) { connect(a, &QAction::triggered, this, hacer); };

    cuando(crearAccion(QStringLiteral("guardar"), QStringLiteral("Guardar"), QStringLiteral("guardar"),
                       QStringLiteral("Guarda el formato en su archivo"), {QKeySequence::Save}),
           [this] { guardar(); });
    cuando(crearAccion(QStringLiteral("vistaPrevia"), QStringLiteral("Vista previa"), QStringLiteral("vistaPrevia"),
                       QStringLiteral("Muestra el reporte con el formato editado y los datos actuales"),
                       {QKeySequence(Qt::Key_F5)}),
           [this] { vistaPrevia(); });
    cuando(crearAccion(QStringLiteral("cerrar"), QStringLiteral("Cerrar"), {}, QStringLiteral("Cierra el diseñador")),
           [this] { reject(); });
    cuando(crearAccion(QStringLiteral("restaurarOriginal"), QStringLiteral("Restaurar plantilla original"), {},
                       QStringLiteral("Borra su copia del formato y vuelve al que se instaló con el programa")),
           [this] { restaurarOriginal(); });

    // The undo and redo actions take their text, tooltip and enabled state from this stack's
    // signals below.
    QUndoStack* pila = edicion_->pila();
    QAction* deshacer = crearAccion(QStringLiteral("deshacer"), QStringLiteral("Deshacer"), QStringLiteral("deshacer"),
                                    QStringLiteral("Deshace el último cambio"), {QKeySequence::Undo});
    QAction* rehacer = crearAccion(QStringLiteral("rehacer"), QStringLiteral("Rehacer"), QStringLiteral("rehacer"),
                                   QStringLiteral("Rehace el cambio deshecho"),
                                   {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Not in the middle of a drag: the drag's own step comes when the mouse is released.
    cuando(deshacer, [this, pila] {
        if (!edicion_->arrastrando())
            pila->undo();
    });
    cuando(rehacer, [this, pila] {
        if (!edicion_->arrastrando())
            pila->redo();
    });
    // The commands name what they will undo or redo: "Deshacer mover 2 elementos".
    auto nombrar = [](QAction* a, const QString& verbo, const QString& que) {
        const QString texto = que.isEmpty() ? verbo : verbo + QLatin1Char(' ') + que;
        a->setText(texto);
        // shortcut() returns the first of the action's shortcuts, shown in native text.
        a->setToolTip(QStringLiteral("%1 (%2)").arg(texto, a->shortcut().toString(QKeySequence::NativeText)));
    };
    connect(pila, &QUndoStack::undoTextChanged, deshacer,
            [=](const QString& t) { nombrar(deshacer, QStringLiteral("Deshacer"), t); });
    connect(pila, &QUndoStack::redoTextChanged, rehacer,
            [=](const QString& t) { nombrar(rehacer, QStringLiteral("Rehacer"), t); });
    connect(pila, &QUndoStack::canUndoChanged, deshacer, &QAction::setEnabled);
    connect(pila, &QUndoStack::canRedoChanged, rehacer, &QAction::setEnabled);
    // These are set once by hand because the stack signals fire only on a change; both commands
    // start disabled, showing the bare verb.
    nombrar(deshacer, QStringLiteral("Deshacer"), {});
    nombrar(rehacer, QStringLiteral("Rehacer"), {});
    deshacer->setEnabled(false);
    rehacer->setEnabled(false);

    cuando(crearAccion(QStringLiteral("cortar"), QStringLiteral("Cortar"), QStringLiteral("cortar"),
                       QStringLiteral("Quita los elementos seleccionados y los lleva al portapapeles"), {QKeySequence::Cut}),
           [this] { edicion_->cortar(); });
    cuando(crearAccion(QStringLiteral("copiar"), QStringLiteral("Copiar"), QStringLiteral("copiar"),
                       QStringLiteral("Copia los elementos seleccionados al portapapeles"), {QKeySequence::Copy}),
           [this] { edicion_->copiar(); });
    cuando(crearAccion(QStringLiteral("pegar"), QStringLiteral("Pegar"), QStringLiteral("pegar"),
                       QStringLiteral("Pega los elementos del portapapeles en la banda o en la página, de donde vinieron"),
                       {QKeySequence::Paste}),
           [this] { edicion_->pegarDelPortapapeles(); });
    cuando(crearAccion(QStringLiteral("duplicar"), QStringLiteral("Duplicar"), QStringLiteral("duplicar"),
                       QStringLiteral("Hace una copia de los elementos seleccionados junto a ellos"),
                       {QKeySequence(Qt::CTRL | Qt::Key_D)}),
           [this] { edicion_->duplicar(); });
    // The page takes Delete itself, so that the key stays with a text box that has the focus. The
    // program loads no translation of Qt's key names, so the menu names the key as Spanish keyboards do.
    QAction* eliminar = crearAccion(QStringLiteral("eliminar"), QStringLiteral("Eliminar\tSupr"),
                                    QStringLiteral("eliminar"), QStringLiteral("Elimina los elementos seleccionados"));
    // The tooltip is written out because the action was created without shortcuts, so crearAccion
    // added no key to it.
    eliminar->setToolTip(QStringLiteral("Elimina los elementos seleccionados (Supr)"));
    cuando(eliminar, [this] { eliminarSeleccion(); });
    cuando(crearAccion(QStringLiteral("seleccionarTodo"), QStringLiteral("Seleccionar todo"), {},
                       QStringLiteral("Selecciona todos los elementos"), {QKeySequence::SelectAll}),
           [this] { edicion_->seleccionarTodo(); });

    // This is a table of the arrangement commands; each name is also used as its icon name.
    struct Orden {
        const char* nombre;
        const char* texto;
        const char* ayuda;
        std::function<void()> hacer;
    };
    const QList<Orden> ordenes = {
        {"alinearIzquierda", "Alinear a la izquierda",
         "Alinea los bordes izquierdos (un solo elemento: al margen o a la celda)",
         [this] { edicion_->alinear(Alineacion::Izquierda); }},
        {"centrarHorizontal", "Centrar horizontalmente", "Centra los elementos en sentido horizontal",
         [this] { edicion_->alinear(Alineacion::CentroH); }},
        {"alinearDerecha", "Alinear a la derecha", "Alinea los bordes derechos",
         [this] { edicion_->alinear(Alineacion::Derecha); }},
        {"alinearArriba", "Alinear arriba", "Alinea los bordes superiores",
         [this] { edicion_->alinear(Alineacion::Arriba); }},
        {"centrarVertical", "Centrar verticalmente", "Centra los elementos en sentido vertical",
         [this] { edicion_->alinear(Alineacion::CentroV); }},
        {"alinearAbajo", "Alinear abajo", "Alinea los bordes inferiores",
         [this] { edicion_->alinear(Alineacion::Abajo); }},
        {"igualarAncho", "Igualar el ancho", "Da a los seleccionados el ancho del elemento principal",
         [this] { edicion_->igualarAncho(); }},
        {"igualarAlto", "Igualar el alto", "Da a los seleccionados el alto del elemento principal",
         [this] { edicion_->igualarAlto(); }},
        {"distribuirHorizontal", "Distribuir horizontalmente", "Deja espacios iguales entre tres o más elementos",
         [this] { edicion_->distribuir(Qt::Horizontal); }},
        {"distribuirVertical", "Distribuir verticalmente",
         "Deja espacios iguales, de arriba abajo, entre tres o más elementos",
         [this] { edicion_->distribuir(Qt::Vertical); }},
        {"alFrente", "Traer al frente", "Dibuja los seleccionados encima de los demás",
         [this] { edicion_->traerAlFrente(); }},
        {"alFondo", "Enviar al fondo", "Dibuja los seleccionados debajo de los demás",
         [this] { edicion_->enviarAlFondo(); }},
    };
    // Texts and help go through fromUtf8 because some contain accented letters, while the names
    // are plain Latin-1.
    for (const Orden& o : ordenes)
        cuando(crearAccion(QString::fromLatin1(o.nombre), QString::fromUtf8(o.texto), QString::fromLatin1(o.nombre),
                           QString::fromUtf8(o.ayuda)),
               o.hacer);

    cuando(crearAccion(QStringLiteral("agregarTexto"), QStringLiteral("Texto"), QStringLiteral("texto"),
                       QStringLiteral("Agrega un texto: fijo, un parámetro o un campo de los datos")),
           [this] { agregar(TipoElemento::Texto); });
    cuando(crearAccion(QStringLiteral("agregarCodigo"), QStringLiteral("Código de barras"), QStringLiteral("codigo"),
                       QStringLiteral("Agrega un código de barras Code 128")),
           [this] { agregar(TipoElemento::CodigoBarras); });
    cuando(crearAccion(QStringLiteral("agregarLinea"), QStringLiteral("Línea"), QStringLiteral("linea"),
                       QStringLiteral("Agrega una línea")),
           [this] { agregar(TipoElemento::Linea); });
    cuando(crearAccion(QStringLiteral("agregarRectangulo"), QStringLiteral("Rectángulo"), QStringLiteral("rectangulo"),
                       QStringLiteral("Agrega un rectángulo")),
           [this] { agregar(TipoElemento::Rectangulo); });
    cuando(crearAccion(QStringLiteral("agregarImagen"), QStringLiteral("Imagen…"), QStringLiteral("imagen"),
                       QStringLiteral("Agrega una imagen de un archivo; queda guardada dentro del formato")),
           [this] { agregarImagen(); });

    cuando(crearAccion(QStringLiteral("acercar"), QStringLiteral("Acercar"), QStringLiteral("acercar"),
                       QStringLiteral("Aumenta el zoom (también Ctrl + rueda del ratón)"),
                       {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
           [this] { lienzo_->acercar(); });
    cuando(crearAccion(QStringLiteral("alejar"), QStringLiteral("Alejar"), QStringLiteral("alejar"),
                       QStringLiteral("Reduce el zoom (también Ctrl + rueda del ratón)"), {QKeySequence::ZoomOut}),
           [this] { lienzo_->alejar(); });
    cuando(crearAccion(QStringLiteral("tamanoReal"), QStringLiteral("Tamaño real (100 %)"), QStringLiteral("tamanoReal"),
                       QStringLiteral("Muestra la página a su tamaño real"), {QKeySequence(Qt::CTRL | Qt::Key_0)}),
           [this] { lienzo_->fijarZoom(100); });
    cuando(crearAccion(QStringLiteral("ajustarPagina"), QStringLiteral("Página completa"), QStringLiteral("ajustarPagina"),
                       QStringLiteral("Ajusta el zoom para ver la página completa")),
           [this] { lienzo_->ajustarPagina(); });
    QAction* mostrar = crearAccion(QStringLiteral("mostrarCuadricula"), QStringLiteral("Mostrar la cuadrícula"),
                                   QStringLiteral("cuadricula"), QStringLiteral("Muestra u oculta la cuadrícula"),
                                   {QKeySequence(Qt::CTRL | Qt::Key_G)});
    mostrar->setCheckable(true);
    mostrar->setChecked(lienzo_->cuadriculaVisible());
    connect(mostrar, &QAction::toggled, lienzo_, &LienzoDisenador::fijarCuadriculaVisible);
    QAction* imantar = crearAccion(QStringLiteral("ajustarCuadricula"), QStringLiteral("Ajustar a la cuadrícula"),
                                   QStringLiteral("imantar"),
                                   QStringLiteral("Mueve y redimensiona en pasos de la cuadrícula"));
    imantar->setCheckable(true);
    imantar->setChecked(lienzo_->ajustaACuadricula());
    connect(imantar, &QAction::toggled, lienzo_, &LienzoDisenador::fijarAjustarACuadricula);

    // These are four exclusive, checkable step actions; each stores its step in data() so
    // fijarPaso can check the one that matches. The starting check needs the canvas's step to
    // equal one of these values exactly.
    pasos_ = new QActionGroup(this);
    for (double p : {0.5, 1.0, 2.0, 5.0}) {
        auto* a = new QAction(QStringLiteral("%1 mm").arg(QLocale().toString(p)), pasos_);
        a->setCheckable(true);
        a->setData(p);
        a->setChecked(p == lienzo_->pasoCuadricula());
        connect(a, &QAction::triggered, this, [this, p] { fijarPaso(p); });
    }
}

// This is the single path for a step change, from the menu or from the box. Setting the box's
// index calls back here, and the second call finds the box already matching, so the loop stops
// after one round. If findData finds no match, it gives -1 and the box is left without an item.
void DisenadorReporte::fijarPaso(double mm)
{
    lienzo_->fijarPasoCuadricula(mm);
    for (QAction* a : pasos_->actions())
        a->setChecked(a->data().toDouble() == mm);
    if (paso_->currentData().toDouble() != mm)
        paso_->setCurrentIndex(paso_->findData(mm));
}

// Builds two fixed toolbars, stacked, from the actions already created, with the band checkbox,
// zoom box and step box placed among them. It returns the container that the dialog's layout
// takes.
QWidget* DisenadorReporte::crearBarras()
{
    auto* barras = new QWidget(this);
    auto* capa = new QVBoxLayout(barras);
    capa->setContentsMargins(4, 2, 4, 0);
    capa->setSpacing(0);
    auto barra = [&](const QString& nombre) {
        auto* b = new QToolBar(barras);
        b->setObjectName(nombre);
        b->setIconSize(QSize(22, 22));
        b->setFloatable(false);
        b->setMovable(false);
        capa->addWidget(b);
        return b;
    };
    // Each tool button takes its command's name, so tests and scripts can find it.
    auto poner = [this](QToolBar* b, const QString& nombre, bool conTexto = false) {
        QAction* a = accion(nombre);
        b->addAction(a);
        // widgetForAction returns the tool button the toolbar made for the action, which is then
        // renamed after the command.
        auto* boton = qobject_cast<QToolButton*>(b->widgetForAction(a));
        boton->setObjectName(nombre);
        if (conTexto)
            boton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    };

    QToolBar* edicion = barra(QStringLiteral("barraEdicion"));
    poner(edicion, QStringLiteral("vistaPrevia"), true);
    edicion->addSeparator();
    for (const char* n : {"deshacer", "rehacer"})
        poner(edicion, QString::fromLatin1(n));
    edicion->addSeparator();
    for (const char* n : {"cortar", "copiar", "pegar", "duplicar", "eliminar"})
        poner(edicion, QString::fromLatin1(n));
    edicion->addSeparator();
    for (const char* n : {"alFrente", "alFondo"})
        poner(edicion, QString::fromLatin1(n));
    edicion->addSeparator();
    for (const char* n : {"alinearIzquierda", "centrarHorizontal", "alinearDerecha", "alinearArriba",
                          "centrarVertical", "alinearAbajo"})
        poner(edicion, QString::fromLatin1(n));
    edicion->addSeparator();
    for (const char* n : {"igualarAncho", "igualarAlto", "distribuirHorizontal", "distribuirVertical"})
        poner(edicion, QString::fromLatin1(n));

    QToolBar* insertar = barra(QStringLiteral("barraInsertar"));
    for (const char* n : {"agregarTexto", "agregarCodigo", "agregarLinea", "agregarRectangulo", "agregarImagen"})
        poner(insertar, QString::fromLatin1(n), true);
    enBanda_ = new QCheckBox(QStringLiteral("Agregar en la banda"), insertar);
    enBanda_->setObjectName(QStringLiteral("enBanda"));
    enBanda_->setToolTip(
        QStringLiteral("Los elementos nuevos van a la banda (se repiten por cada fila de datos) o a la página"));
    // When the template has no active band, the box is disabled and unchecked and new items go to
    // the page; with a band, new items go to it by default.
    enBanda_->setEnabled(plantilla().banda.activa);
    enBanda_->setChecked(plantilla().banda.activa);
    insertar->addWidget(enBanda_);
    insertar->addSeparator();
    poner(insertar, QStringLiteral("alejar"));
    zoom_ = new QComboBox(insertar);
    zoom_->setObjectName(QStringLiteral("zoom"));
    zoom_->setToolTip(QStringLiteral("Zoom de la página"));
    // The box is editable with NoInsert, so typed values are applied but not added as items. The
    // validator takes one to three digits with an optional space and percent sign, such as '150 %'
    // or '75'.
    zoom_->setEditable(true);
    zoom_->setInsertPolicy(QComboBox::NoInsert);
    zoom_->lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{1,3} ?%?")), zoom_));
    for (int z : {25, 50, 75, 100, 150, 200, 300, 400})
        zoom_->addItem(QStringLiteral("%1 %").arg(z), z);
    zoom_->setMinimumContentsLength(6);
    // Picking an item applies the integer percent stored with it.
    connect(zoom_, &QComboBox::activated, this, [this](int i) { lienzo_->fijarZoom(zoom_->itemData(i).toInt()); });
    // When editing ends, the percent sign is removed and the rest parsed; text that does not parse
    // is ignored. Either way the box is rewritten with the canvas's own zoom value.
    connect(zoom_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        QString t = zoom_->currentText();
        t.remove(QLatin1Char('%'));
        bool ok = false;
        const int z = t.trimmed().toInt(&ok);
        if (ok)
            lienzo_->fijarZoom(z);
        mostrarZoom(lienzo_->zoom());
    });
    insertar->addWidget(zoom_);
    for (const char* n : {"acercar", "tamanoReal", "ajustarPagina"})
        poner(insertar, QString::fromLatin1(n));
    insertar->addSeparator();
    poner(insertar, QStringLiteral("mostrarCuadricula"));
    poner(insertar, QStringLiteral("ajustarCuadricula"));
    paso_ = new QComboBox(insertar);
    paso_->setObjectName(QStringLiteral("pasoCuadricula"));
    paso_->setToolTip(QStringLiteral("Paso de la cuadrícula: lo que avanzan el ratón y las flechas al ajustar"));
    for (double p : {0.5, 1.0, 2.0, 5.0})
        paso_->addItem(QStringLiteral("%1 mm").arg(QLocale().toString(p)), p);
    // findData gives -1 when the canvas step is not one of the four values, and the box then shows
    // no item.
    paso_->setCurrentIndex(paso_->findData(lienzo_->pasoCuadricula()));
    // The connection comes after the starting index is set, so building the box calls no
    // fijarPaso.
    connect(paso_, &QComboBox::currentIndexChanged, this, [this](int i) { fijarPaso(paso_->itemData(i).toDouble()); });
    auto* etiqueta = new QLabel(QStringLiteral(" Paso: "), insertar);
    insertar->addWidget(etiqueta);
    insertar->addWidget(paso_);
    return barras;
}

// Enables commands by selection size. One or more items enable the clipboard, ordering and
// alignment commands, two or more the equal-size commands, and three or more distribution. Paste
// follows the clipboard, select-all needs at least one element, and preview needs project data.
// The status bar then shows the selection's kind and bounding box.
void DisenadorReporte::actualizarEstado()
{
    const QList<RefElemento>& sel = edicion_->seleccion();
    const int n = int(sel.size());
    for (const char* a : {"cortar", "copiar", "duplicar", "eliminar", "alFrente", "alFondo", "alinearIzquierda",
                          "centrarHorizontal", "alinearDerecha", "alinearArriba", "centrarVertical", "alinearAbajo"})
        accion(QString::fromLatin1(a))->setEnabled(n > 0);
    accion(QStringLiteral("igualarAncho"))->setEnabled(n > 1);
    accion(QStringLiteral("igualarAlto"))->setEnabled(n > 1);
    accion(QStringLiteral("distribuirHorizontal"))->setEnabled(n > 2);
    accion(QStringLiteral("distribuirVertical"))->setEnabled(n > 2);
    accion(QStringLiteral("pegar"))->setEnabled(EdicionPlantilla::portapapelesTieneElementos());
    accion(QStringLiteral("seleccionarTodo"))->setEnabled(!edicion_->todos().isEmpty());
    accion(QStringLiteral("vistaPrevia"))->setEnabled(datos_ != nullptr);

    if (n == 0) {
        seleccion_->setText(QStringLiteral("Sin selección"));
        return;
    }
    const QRectF c = edicion_->cajaSeleccion();
    // A single item shows its type, marked when it is in the band; several items show the edit's
    // count text. All four box values are formatted with mm().
    const QString que = n == 1 ? nombreTipo(edicion_->elemento(sel.first())->tipo) +
                                     (sel.first().banda ? QStringLiteral(" (banda)") : QString())
                               : EdicionPlantilla::cantidad(n);
    seleccion_->setText(QStringLiteral("%1 — X: %2 mm  Y: %3 mm  ·  %4 × %5 mm en la página")
                            .arg(que, mm(c.x()), mm(c.y()), mm(c.width()), mm(c.height())));
}

void DisenadorReporte::mostrarPosicion(QPointF p, bool dentro)
{
    // Off the page the label is emptied rather than hidden; its minimum width keeps the bar's
    // layout.
    posicion_->setText(dentro ? QStringLiteral("X: %1 mm   Y: %2 mm").arg(mm(p.x()), mm(p.y())) : QString());
}

void DisenadorReporte::mostrarZoom(int porcentaje)
{
    // Only the edit text changes; the list of zoom items is left as it is.
    zoom_->setEditText(QStringLiteral("%1 %").arg(porcentaje));
}

// After any save, pending means differing from the last saved template; before any save it falls
// back to modificada().
bool DisenadorReporte::pendiente() const
{
    return guardada_ ? !(plantilla() == *guardada_) : modificada();
}

void DisenadorReporte::actualizarTitulo()
{
    // '[*]' is Qt's placeholder, which shows the modified mark only while setWindowModified(true)
    // is in effect.
    setWindowTitle(QStringLiteral("Diseñador de reportes — %1[*]").arg(QFileInfo(archivo_).fileName()));
    setWindowModified(pendiente());
    // Restoring is offered only when the edited file is the user's copy and the installed original
    // exists as a file. It is recomputed on every change because guardar() can switch archivo_ to
    // the copy.
    accion(QStringLiteral("restaurarOriginal"))
        ->setEnabled(esCopiaUsuario(archivo_) && QFileInfo(plantillaOriginal(archivo_)).isFile());
}

// Builds an element of the given type with a default size in millimetres and fixed defaults. It
// places the element with origenNuevo and hands it to the edit together with the step's name.
void DisenadorReporte::agregar(TipoElemento tipo)
{
    // The band is used only when the box is checked and the template's band is active.
    const bool banda = enBanda_->isChecked() && plantilla().banda.activa;
    ElementoReporte e;
    e.tipo = tipo;
    QString accion;
    switch (tipo) {
    case TipoElemento::Texto:
        e.caja = QRectF(QPointF(), QSizeF(40, 6));
        e.valor = QStringLiteral("Texto");
        accion = QStringLiteral("agregar texto");
        break;
    case TipoElemento::CodigoBarras:
        e.caja = QRectF(QPointF(), QSizeF(60, 15));
        // In the band the barcode reads a field for each row; on the page it reads a parameter,
        // and it gets a different module width.
        e.origen = banda ? OrigenTexto::Campo : OrigenTexto::Parametro;
        e.valor = banda ? QStringLiteral("RegistroAlumno") : QStringLiteral("P_CodigoBarras");
        e.alineacion = AlineacionH::Centro;
        e.fuente.familia = QStringLiteral("DejaVu Sans Mono");
        e.modulo = banda ? 0.25 : 0.33;
        accion = QStringLiteral("agregar código de barras");
        break;
    case TipoElemento::Linea:
        e.caja = QRectF(QPointF(), QSizeF(40, 0));
        accion = QStringLiteral("agregar línea");
        break;
    case TipoElemento::Rectangulo:
        e.caja = QRectF(QPointF(), QSizeF(40, 20));
        accion = QStringLiteral("agregar rectángulo");
        break;
    case TipoElemento::Imagen:
        e.caja = QRectF(QPointF(), QSizeF(30, 30));
        accion = QStringLiteral("agregar imagen");
        break;
    }
    // The size is set first because origenNuevo needs it to keep the whole element inside its
    // area.
    e.caja.moveTopLeft(origenNuevo(banda, e.caja.size()));
    edicion_->agregar(e, banda, accion);
    // Focus goes back to the page after the toolbar click.
    lienzo_->setFocus(Qt::OtherFocusReason);
}

QPointF DisenadorReporte::origenNuevo(bool banda, QSizeF tamano) const
{
    // A new item starts where the operator last clicked on the page (or in the middle of what is in
    // view), kept whole inside its area: the band's first cell, or the page within its margins.
    const PlantillaReporte& pl = plantilla();
    // Band positions are relative to the band cell's top-left corner, and page positions to the
    // page corner. The page area is the page size minus its margins.
    const QRectF area = banda ? pl.banda.celda : QRectF(QPointF(), pl.tamanoPaginaMm()).marginsRemoved(pl.margenes);
    const QPointF origenArea = banda ? area.topLeft() : QPointF(); // where the grid starts
    QPointF p = lienzo_->puntoInsercion() - origenArea;
    if (lienzo_->ajustaACuadricula() && lienzo_->pasoCuadricula() > 0) {
        const double paso = lienzo_->pasoCuadricula();
        // Snaps to the nearest grid step from the area's origin; for example, 13.3 mm with a 2 mm
        // step becomes 14 mm.
        p = QPointF(std::round(p.x() / paso) * paso, std::round(p.y() / paso) * paso);
    }
    const QRectF dentro = area.translated(-origenArea);
    // The point is clamped so the element fits; when the element is larger than the area, the
    // upper bound falls back to the left or top edge. Example: a page area from 10 to 200 mm, a 60
    // mm item and a click at 180 mm give x = 140 mm.
    p.setX(std::clamp(p.x(), dentro.left(), std::max(dentro.left(), dentro.right() - tamano.width())));
    p.setY(std::clamp(p.y(), dentro.top(), std::max(dentro.top(), dentro.bottom() - tamano.height())));
    return p;
}

// Reads the chosen file and checks that it decodes at the 30×30 mm size it will get. Only then
// does it add an Imagen element carrying the file's bytes.
void DisenadorReporte::agregarImagen()
{
    const std::optional<QString> ruta = dialogos().abrirArchivo(QStringLiteral("Imágenes|*.png;*.jpg;*.jpeg;*.bmp"));
    // Nothing happens on cancel or on an empty path.
    if (!ruta || ruta->isEmpty())
        return;
    QFile f(*ruta);
    const QString motivo = abrirParaLeer(f, ArchivoLeido::Imagen);
    // When opening fails, the bytes stay empty and the reason reported is the opening error, not
    // the decoding one.
    const QByteArray datos = motivo.isEmpty() ? f.readAll() : QByteArray();
    // Tried at the size it lands with, as it will print: a phone photo is fine, a broken file is not.
    const ImagenReporte leida = leerImagenReporte(datos, QSizeF(30, 30));
    if (leida.imagen.isNull()) {
        dialogos().error(QStringLiteral("No se pudo leer la imagen \"%1\": %2")
                             .arg(QDir::toNativeSeparators(*ruta), motivo.isEmpty() ? leida.motivo : motivo));
        return;
    }
    const bool banda = enBanda_->isChecked() && plantilla().banda.activa;
    ElementoReporte e;
    e.tipo = TipoElemento::Imagen;
    // The position uses the same band rule and clamping as agregar().
    e.caja = QRectF(origenNuevo(banda, QSizeF(30, 30)), QSizeF(30, 30));
    e.imagenIncrustada = datos; // embedded, so that the template travels as one file
    edicion_->agregar(e, banda, QStringLiteral("agregar imagen"));
}

void DisenadorReporte::eliminarSeleccion()
{
    edicion_->eliminar();
}

// Writes the template where destinoGuardadoPlantilla places archivo_. When that place differs, the
// folder is created first, and after a successful write archivo_ becomes the copy and the operator
// is told once. A failure from mkpath or guardarPlantilla shows the error and returns false,
// leaving guardada_ as it was.
bool DisenadorReporte::guardar()
{
    const QString destino = destinoGuardadoPlantilla(archivo_);
    // The destination is compared with archivo_ in native separators, so only a different place
    // counts as saving apart.
    const bool aparte = destino != QDir::toNativeSeparators(archivo_);
    try {
        const QString carpeta = QFileInfo(destino).absolutePath();
        if (aparte && !QDir().mkpath(carpeta))
            throw NuvaError(QStringLiteral("No se puede crear la carpeta \"%1\" para guardar el formato")
                                .arg(QDir::toNativeSeparators(carpeta)));
        guardarPlantilla(plantilla(), destino);
    } catch (const NuvaError& e) {
        dialogos().error(e.mensaje());
        return false;
    }
    // guardada_ is recorded only after a successful write; pendiente() and disenar() both rely on
    // it.
    guardada_ = plantilla();
    if (aparte) {
        // From now on the copy is the file, so this is said once.
        archivo_ = destino;
        dialogos().mensaje(QStringLiteral("La plantilla instalada no se puede modificar; el formato se guardó en su "
                                          "carpeta personal:\r%1\rDesde ahora se imprime con esta copia. \"Restaurar "
                                          "plantilla original\", en el menú Archivo, la borra.")
                               .arg(destino));
    }
    actualizarTitulo();
    // This warning comes after the fact: the file is already written and true is still returned.
    // The parts out of the printable area are joined with '; '.
    const QStringList fuera = plantilla().fueraDeHoja();
    if (!fuera.isEmpty())
        dialogos().pregunta(Dialogos::Tipo::Advertencia,
                            QStringLiteral("El formato se guardó, pero esto queda fuera del área imprimible de la "
                                           "hoja y no se imprimirá completo: %1.")
                                .arg(fuera.join(QStringLiteral("; "))),
                            Dialogos::Botones::Ok);
    return true;
}

// Deletes the user's copy and returns to the installed original, then closes the designer.
void DisenadorReporte::restaurarOriginal()
{
    const QString original = plantillaOriginal(archivo_);
    // This repeats the check that enables the command, so in any other case the method does
    // nothing.
    if (!esCopiaUsuario(archivo_) || !QFileInfo(original).isFile())
        return;
    if (dialogos().pregunta(Dialogos::Tipo::Confirmacion,
                            QStringLiteral("¿Desea borrar su copia del formato (\"%1\") y volver a la plantilla "
                                           "original? Los cambios que guardó en ella se perderán y el diseñador se "
                                           "cerrará.")
                                .arg(QDir::toNativeSeparators(archivo_)),
                            Dialogos::Botones::YesNo) != Dialogos::Respuesta::Yes)
        return;
    // The original is read first: a copy is never removed in favour of a template that cannot be read.
    PlantillaReporte leida;
    try {
        leida = leerPlantilla(original);
    } catch (const NuvaError& e) {
        dialogos().error(e.mensaje());
        return;
    }
    QFile copia(archivo_);
    // A failed delete is reported and leaves archivo_, guardada_ and the dialog as they were.
    if (!copia.remove()) {
        dialogos().error(QStringLiteral("No se puede borrar el archivo \"%1\": %2")
                             .arg(QDir::toNativeSeparators(archivo_), motivoEnEspanol(copia.errorString())));
        return;
    }
    // archivo_ and guardada_ now refer to the original. QDialog::reject skips the pending-changes
    // question, and disenar() then hands the original back through guardada().
    archivo_ = original;
    guardada_ = leida; // what the project takes back on closing
    QDialog::reject();
}

// Composes the edited template with the project's data and passes it to the installed preview
// window, which does nothing when no windows are installed. Errors from composing are shown as
// messages. The command is disabled without data, and the guard repeats that check.
void DisenadorReporte::vistaPrevia()
{
    if (!datos_)
        return;
    try {
        DocumentoReporte documento = datos_->componerPlantilla(plantilla());
        ventanasReporte().vistaPrevia(documento);
    } catch (const NuvaError& e) {
        dialogos().error(e.mensaje());
    }
}

void DisenadorReporte::keyPressEvent(QKeyEvent* evento)
{
    // Enter confirms a property being typed (the editor has done so when it gets here); it must not
    // close the designer through the default button.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Cancelar, the Cerrar command and Escape, which QDialog sends to reject(), all end here. With
// pending changes, only a Yes answer closes the designer.
void DisenadorReporte::reject()
{
    if (pendiente() &&
        dialogos().pregunta(
            Dialogos::Tipo::Confirmacion,
            QStringLiteral("El formato tiene cambios sin aplicar. ¿Desea cerrar el diseñador y descartarlos?"),
            Dialogos::Botones::YesNo) != Dialogos::Respuesta::Yes)
        return;
    QDialog::reject();
}

// Runs the designer modally on a copy and writes into 'plantilla' only when something changed.
// Accepted: if the edit differs from the input, it is copied back and true is returned. Cancelled:
// if a save or a restore left a guardada template, that template is copied back and true is
// returned, since it is what the file now holds; otherwise false.
bool DisenadorReporte::disenar(QWidget* padre, PlantillaReporte& plantilla, const QString& archivo,
                               const ProyectoReporte* datos)
{
    DisenadorReporte d(plantilla, archivo, datos, padre);
    if (d.exec() == QDialog::Accepted) {
        // Accepting a template equal to the input reports no change.
        if (d.plantilla() == plantilla)
            return false;
        plantilla = d.plantilla();
        return true;
    }
    if (d.guardada()) {
        plantilla = *d.guardada();
        return true;
    }
    return false;
}

} // namespace nuva
