#include "DisenadorReporte.h"

#include "Dialogos.h"
#include "NuvaError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuva {

namespace {

QDoubleSpinBox* medida(QWidget* padre, const QString& nombre, double minimo, double maximo, double paso = 0.5)
{
    auto* s = new QDoubleSpinBox(padre);
    s->setObjectName(nombre);
    s->setRange(minimo, maximo);
    s->setDecimals(2);
    s->setSingleStep(paso);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

QString nombreTipo(TipoElemento t)
{
    switch (t) {
    case TipoElemento::Texto: return QStringLiteral("Texto");
    case TipoElemento::CodigoBarras: return QStringLiteral("Código de barras (Code 128)");
    case TipoElemento::Linea: return QStringLiteral("Línea");
    case TipoElemento::Rectangulo: return QStringLiteral("Rectángulo");
    case TipoElemento::Imagen: return QStringLiteral("Imagen");
    }
    return {};
}

QString textoColor(const QColor& c)
{
    return c.isValid() ? c.name() : QString();
}

} // namespace

DisenadorReporte::DisenadorReporte(const PlantillaReporte& plantilla, const QString& archivo, QWidget* padre)
    : QDialog(padre), plantilla_(plantilla), original_(plantilla), archivo_(archivo)
{
    setWindowTitle(QStringLiteral("Diseñador de reportes - %1").arg(QFileInfo(archivo).fileName()));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // Page
    lienzo_ = new LienzoDisenador(this);
    auto* desplazamiento = new QScrollArea(this);
    desplazamiento->setWidget(lienzo_);
    desplazamiento->setAlignment(Qt::AlignCenter);
    desplazamiento->setBackgroundRole(QPalette::Dark);

    // Tools
    auto* herramientas = new QHBoxLayout;
    auto boton = [&](const QString& texto, const QString& nombre) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        b->setAutoDefault(false);
        herramientas->addWidget(b);
        return b;
    };
    connect(boton(QStringLiteral("Texto"), QStringLiteral("agregarTexto")), &QPushButton::clicked, this,
            [this] { agregar(TipoElemento::Texto); });
    connect(boton(QStringLiteral("Código de barras"), QStringLiteral("agregarCodigo")), &QPushButton::clicked,
            this, [this] { agregar(TipoElemento::CodigoBarras); });
    connect(boton(QStringLiteral("Línea"), QStringLiteral("agregarLinea")), &QPushButton::clicked, this,
            [this] { agregar(TipoElemento::Linea); });
    connect(boton(QStringLiteral("Rectángulo"), QStringLiteral("agregarRectangulo")), &QPushButton::clicked,
            this, [this] { agregar(TipoElemento::Rectangulo); });
    connect(boton(QStringLiteral("Imagen..."), QStringLiteral("agregarImagen")), &QPushButton::clicked, this,
            &DisenadorReporte::agregarImagen);
    eliminar_ = boton(QStringLiteral("Eliminar"), QStringLiteral("eliminar"));
    connect(eliminar_, &QPushButton::clicked, this, &DisenadorReporte::eliminarSeleccion);
    enBanda_ = new QCheckBox(QStringLiteral("Agregar en la banda"), this);
    enBanda_->setObjectName(QStringLiteral("enBanda"));
    enBanda_->setEnabled(plantilla_.banda.activa);
    enBanda_->setChecked(plantilla_.banda.activa);
    herramientas->addWidget(enBanda_);
    herramientas->addStretch(1);
    auto* zoom = new QComboBox(this);
    for (int z : {50, 75, 100, 150, 200})
        zoom->addItem(QStringLiteral("%1%").arg(z), z);
    zoom->setCurrentIndex(2);
    connect(zoom, &QComboBox::activated, this,
            [this, zoom](int i) { lienzo_->fijarZoom(zoom->itemData(i).toInt()); });
    herramientas->addWidget(zoom);

    // Properties
    auto* panel = new QGroupBox(QStringLiteral("Propiedades"), this);
    panel->setMinimumWidth(300);
    propiedades_ = new QFormLayout(panel);
    tipo_ = new QLabel(panel);
    x_ = medida(panel, QStringLiteral("x"), -500, 1000);
    y_ = medida(panel, QStringLiteral("y"), -500, 1000);
    ancho_ = medida(panel, QStringLiteral("ancho"), -1000, 1000);
    alto_ = medida(panel, QStringLiteral("alto"), -1000, 1000);
    origen_ = new QComboBox(panel);
    origen_->setObjectName(QStringLiteral("origen"));
    origen_->addItem(QStringLiteral("Texto fijo"), int(OrigenTexto::Literal));
    origen_->addItem(QStringLiteral("Parámetro"), int(OrigenTexto::Parametro));
    origen_->addItem(QStringLiteral("Campo de la banda"), int(OrigenTexto::Campo));
    valor_ = new QLineEdit(panel);
    valor_->setObjectName(QStringLiteral("valor"));
    formato_ = new QLineEdit(panel);
    formato_->setObjectName(QStringLiteral("formato"));
    formato_->setPlaceholderText(QStringLiteral("dd/mm/yyyy"));
    conexion_ = new QLineEdit(panel);
    conexion_->setObjectName(QStringLiteral("conexion"));
    conexion_->setPlaceholderText(QStringLiteral("la de la banda"));
    familia_ = new QFontComboBox(panel);
    familia_->setObjectName(QStringLiteral("familia"));
    tamano_ = new QDoubleSpinBox(panel);
    tamano_->setObjectName(QStringLiteral("tamano"));
    tamano_->setRange(4, 96);
    tamano_->setDecimals(1);
    tamano_->setSuffix(QStringLiteral(" pt"));
    negrita_ = new QCheckBox(QStringLiteral("Negrita"), panel);
    negrita_->setObjectName(QStringLiteral("negrita"));
    cursiva_ = new QCheckBox(QStringLiteral("Cursiva"), panel);
    cursiva_->setObjectName(QStringLiteral("cursiva"));
    alineacion_ = new QComboBox(panel);
    alineacion_->setObjectName(QStringLiteral("alineacion"));
    alineacion_->addItem(QStringLiteral("Izquierda"), int(AlineacionH::Izquierda));
    alineacion_->addItem(QStringLiteral("Centro"), int(AlineacionH::Centro));
    alineacion_->addItem(QStringLiteral("Derecha"), int(AlineacionH::Derecha));
    alineacion_->addItem(QStringLiteral("Justificado"), int(AlineacionH::Justificado));
    vertical_ = new QComboBox(panel);
    vertical_->setObjectName(QStringLiteral("vertical"));
    vertical_->addItem(QStringLiteral("Arriba"), int(AlineacionV::Arriba));
    vertical_->addItem(QStringLiteral("Centro"), int(AlineacionV::Centro));
    vertical_->addItem(QStringLiteral("Abajo"), int(AlineacionV::Abajo));
    ajustar_ = new QCheckBox(QStringLiteral("Ajustar el texto al ancho"), panel);
    ajustar_->setObjectName(QStringLiteral("ajustar"));
    color_ = new QLineEdit(panel);
    color_->setObjectName(QStringLiteral("color"));
    color_->setPlaceholderText(QStringLiteral("#000000"));
    modulo_ = medida(panel, QStringLiteral("modulo"), 0.1, 5, 0.01);
    mostrarTexto_ = new QCheckBox(QStringLiteral("Texto bajo las barras"), panel);
    mostrarTexto_->setObjectName(QStringLiteral("mostrarTexto"));
    grosor_ = medida(panel, QStringLiteral("grosor"), 0, 10, 0.1);
    radio_ = medida(panel, QStringLiteral("radio"), 0, 50, 0.5);
    relleno_ = new QLineEdit(panel);
    relleno_->setObjectName(QStringLiteral("relleno"));
    relleno_->setPlaceholderText(QStringLiteral("sin relleno"));
    proporcion_ = new QCheckBox(QStringLiteral("Mantener la proporción"), panel);
    proporcion_->setObjectName(QStringLiteral("proporcion"));

    propiedades_->addRow(QStringLiteral("Tipo:"), tipo_);
    propiedades_->addRow(QStringLiteral("X:"), x_);
    propiedades_->addRow(QStringLiteral("Y:"), y_);
    propiedades_->addRow(QStringLiteral("Ancho:"), ancho_);
    propiedades_->addRow(QStringLiteral("Alto:"), alto_);
    propiedades_->addRow(QStringLiteral("Origen:"), origen_);
    propiedades_->addRow(QStringLiteral("Valor:"), valor_);
    propiedades_->addRow(QStringLiteral("Formato de fecha:"), formato_);
    propiedades_->addRow(QStringLiteral("Conexión:"), conexion_);
    propiedades_->addRow(QStringLiteral("Fuente:"), familia_);
    propiedades_->addRow(QStringLiteral("Tamaño:"), tamano_);
    propiedades_->addRow(QString(), negrita_);
    propiedades_->addRow(QString(), cursiva_);
    propiedades_->addRow(QStringLiteral("Alineación:"), alineacion_);
    propiedades_->addRow(QStringLiteral("Vertical:"), vertical_);
    propiedades_->addRow(QString(), ajustar_);
    propiedades_->addRow(QStringLiteral("Color:"), color_);
    propiedades_->addRow(QStringLiteral("Módulo:"), modulo_);
    propiedades_->addRow(QString(), mostrarTexto_);
    propiedades_->addRow(QStringLiteral("Grosor:"), grosor_);
    propiedades_->addRow(QStringLiteral("Radio:"), radio_);
    propiedades_->addRow(QStringLiteral("Relleno:"), relleno_);
    propiedades_->addRow(QString(), proporcion_);

    // Each editor writes only its own property, so that showing an item never changes it.
    auto alCambiar = [this](auto* editor, auto senal, auto aplicar) {
        connect(editor, senal, this, [this, editor, aplicar] {
            if (cargando_)
                return;
            if (ElementoReporte* e = lienzo_->elemento(lienzo_->seleccion())) {
                aplicar(*e, editor);
                cambiado();
            }
        });
    };
    // A line's box may be empty or negative (it runs corner to corner); other boxes may not.
    alCambiar(x_, &QDoubleSpinBox::valueChanged,
              [](ElementoReporte& e, QDoubleSpinBox* s) { e.caja.moveLeft(s->value()); });
    alCambiar(y_, &QDoubleSpinBox::valueChanged,
              [](ElementoReporte& e, QDoubleSpinBox* s) { e.caja.moveTop(s->value()); });
    alCambiar(ancho_, &QDoubleSpinBox::valueChanged, [](ElementoReporte& e, QDoubleSpinBox* s) {
        e.caja.setWidth(e.tipo == TipoElemento::Linea ? s->value() : std::max(s->value(), 0.0));
    });
    alCambiar(alto_, &QDoubleSpinBox::valueChanged, [](ElementoReporte& e, QDoubleSpinBox* s) {
        e.caja.setHeight(e.tipo == TipoElemento::Linea ? s->value() : std::max(s->value(), 0.0));
    });
    alCambiar(origen_, &QComboBox::currentIndexChanged,
              [](ElementoReporte& e, QComboBox* c) { e.origen = OrigenTexto(c->currentData().toInt()); });
    alCambiar(valor_, &QLineEdit::editingFinished, [](ElementoReporte& e, QLineEdit* l) {
        e.valor = e.origen == OrigenTexto::Literal ? l->text() : l->text().trimmed();
    });
    alCambiar(formato_, &QLineEdit::editingFinished,
              [](ElementoReporte& e, QLineEdit* l) { e.formato = l->text().trimmed(); });
    alCambiar(conexion_, &QLineEdit::editingFinished,
              [](ElementoReporte& e, QLineEdit* l) { e.conexion = l->text().trimmed(); });
    alCambiar(familia_, &QFontComboBox::currentFontChanged,
              [](ElementoReporte& e, QFontComboBox* f) { e.fuente.familia = f->currentFont().family(); });
    alCambiar(tamano_, &QDoubleSpinBox::valueChanged,
              [](ElementoReporte& e, QDoubleSpinBox* s) { e.fuente.tamano = s->value(); });
    alCambiar(negrita_, &QCheckBox::toggled,
              [](ElementoReporte& e, QCheckBox* c) { e.fuente.negrita = c->isChecked(); });
    alCambiar(cursiva_, &QCheckBox::toggled,
              [](ElementoReporte& e, QCheckBox* c) { e.fuente.cursiva = c->isChecked(); });
    alCambiar(alineacion_, &QComboBox::currentIndexChanged,
              [](ElementoReporte& e, QComboBox* c) { e.alineacion = AlineacionH(c->currentData().toInt()); });
    alCambiar(vertical_, &QComboBox::currentIndexChanged,
              [](ElementoReporte& e, QComboBox* c) { e.vertical = AlineacionV(c->currentData().toInt()); });
    alCambiar(ajustar_, &QCheckBox::toggled,
              [](ElementoReporte& e, QCheckBox* c) { e.ajustar = c->isChecked(); });
    alCambiar(color_, &QLineEdit::editingFinished, [](ElementoReporte& e, QLineEdit* l) {
        const QColor c = QColor::fromString(l->text().trimmed());
        e.color = c.isValid() ? c : QColor(Qt::black);
    });
    alCambiar(modulo_, &QDoubleSpinBox::valueChanged,
              [](ElementoReporte& e, QDoubleSpinBox* s) { e.modulo = s->value(); });
    alCambiar(mostrarTexto_, &QCheckBox::toggled,
              [](ElementoReporte& e, QCheckBox* c) { e.mostrarTexto = c->isChecked(); });
    alCambiar(grosor_, &QDoubleSpinBox::valueChanged,
              [](ElementoReporte& e, QDoubleSpinBox* s) { e.grosor = s->value(); });
    alCambiar(radio_, &QDoubleSpinBox::valueChanged,
              [](ElementoReporte& e, QDoubleSpinBox* s) { e.radio = s->value(); });
    alCambiar(relleno_, &QLineEdit::editingFinished, [](ElementoReporte& e, QLineEdit* l) {
        const QString t = l->text().trimmed();
        e.relleno = t.isEmpty() ? QColor() : QColor::fromString(t);
    });
    alCambiar(proporcion_, &QCheckBox::toggled,
              [](ElementoReporte& e, QCheckBox* c) { e.mantenerProporcion = c->isChecked(); });

    auto* botones = new QDialogButtonBox(this);
    auto* guardar = botones->addButton(QStringLiteral("Guardar"), QDialogButtonBox::ActionRole);
    guardar->setObjectName(QStringLiteral("guardar"));
    botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    // Enter confirms a property being typed; it must not close the designer.
    for (QAbstractButton* b : botones->buttons())
        if (auto* p = qobject_cast<QPushButton*>(b))
            p->setAutoDefault(false);
    connect(guardar, &QPushButton::clicked, this, &DisenadorReporte::guardar);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &DisenadorReporte::reject);

    auto* cuerpo = new QHBoxLayout;
    cuerpo->addWidget(desplazamiento, 1);
    auto* lateral = new QVBoxLayout;
    lateral->addWidget(panel);
    lateral->addStretch(1);
    cuerpo->addLayout(lateral);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(herramientas);
    capa->addLayout(cuerpo, 1);
    capa->addWidget(botones);
    resize(1200, 850);

    connect(lienzo_, &LienzoDisenador::seleccionCambiada, this, &DisenadorReporte::cargarPropiedades);
    connect(lienzo_, &LienzoDisenador::elementoModificado, this, &DisenadorReporte::cargarPropiedades);
    connect(lienzo_, &LienzoDisenador::eliminacionPedida, this, &DisenadorReporte::eliminarSeleccion);
    lienzo_->fijarPlantilla(&plantilla_);
    cargarPropiedades();
}

void DisenadorReporte::cargarPropiedades()
{
    const ElementoReporte* e = lienzo_->elemento(lienzo_->seleccion());
    eliminar_->setEnabled(e != nullptr);
    for (int fila = 0; fila < propiedades_->rowCount(); ++fila)
        propiedades_->setRowVisible(fila, e != nullptr);
    if (!e)
        return;

    cargando_ = true;
    const bool conTexto = e->tipo == TipoElemento::Texto || e->tipo == TipoElemento::CodigoBarras;
    const bool esTexto = e->tipo == TipoElemento::Texto;
    const bool esBarras = e->tipo == TipoElemento::CodigoBarras;
    const bool esTrazo = e->tipo == TipoElemento::Linea || e->tipo == TipoElemento::Rectangulo;
    const bool esCaja = e->tipo == TipoElemento::Rectangulo;
    const bool esImagen = e->tipo == TipoElemento::Imagen;
    tipo_->setText(nombreTipo(e->tipo) +
                   (lienzo_->seleccion().banda ? QStringLiteral(" (banda)") : QString()));
    x_->setValue(e->caja.x());
    y_->setValue(e->caja.y());
    ancho_->setValue(e->caja.width());
    alto_->setValue(e->caja.height());
    origen_->setCurrentIndex(origen_->findData(int(e->origen)));
    valor_->setText(e->valor);
    formato_->setText(e->formato);
    conexion_->setText(e->conexion);
    familia_->setCurrentFont(QFont(e->fuente.familia));
    tamano_->setValue(e->fuente.tamano);
    negrita_->setChecked(e->fuente.negrita);
    cursiva_->setChecked(e->fuente.cursiva);
    alineacion_->setCurrentIndex(alineacion_->findData(int(e->alineacion)));
    vertical_->setCurrentIndex(vertical_->findData(int(e->vertical)));
    ajustar_->setChecked(e->ajustar);
    color_->setText(textoColor(e->color));
    modulo_->setValue(e->modulo);
    mostrarTexto_->setChecked(e->mostrarTexto);
    grosor_->setValue(e->grosor);
    radio_->setValue(e->radio);
    relleno_->setText(textoColor(e->relleno));
    proporcion_->setChecked(e->mantenerProporcion);

    auto ver = [this](QWidget* w, bool visible) { propiedades_->setRowVisible(w, visible); };
    for (QWidget* w : std::initializer_list<QWidget*>{origen_, valor_, formato_, familia_, tamano_, negrita_,
                                                      cursiva_, alineacion_})
        ver(w, conTexto);
    // Fields outside the band read the current row of a connection.
    ver(conexion_, conTexto && !lienzo_->seleccion().banda);
    ver(vertical_, esTexto);
    ver(ajustar_, esTexto);
    ver(color_, conTexto || esTrazo);
    ver(modulo_, esBarras);
    ver(mostrarTexto_, esBarras);
    ver(grosor_, esTrazo);
    ver(radio_, esCaja);
    ver(relleno_, esCaja);
    ver(proporcion_, esImagen);
    cargando_ = false;
}

void DisenadorReporte::cambiado()
{
    lienzo_->refrescar();
}

void DisenadorReporte::agregar(TipoElemento tipo)
{
    const bool banda = enBanda_->isChecked() && plantilla_.banda.activa;
    ElementoReporte e;
    e.tipo = tipo;
    // New items start near the top-left of their area, where the operator can see them.
    const QPointF origen =
        banda ? QPointF(2, 2) : QPointF(plantilla_.margenes.left(), plantilla_.margenes.top());
    switch (tipo) {
    case TipoElemento::Texto:
        e.caja = QRectF(origen, QSizeF(40, 6));
        e.valor = QStringLiteral("Texto");
        break;
    case TipoElemento::CodigoBarras:
        e.caja = QRectF(origen, QSizeF(60, 15));
        e.origen = banda ? OrigenTexto::Campo : OrigenTexto::Parametro;
        e.valor = banda ? QStringLiteral("RegistroAlumno") : QStringLiteral("P_CodigoBarras");
        e.alineacion = AlineacionH::Centro;
        e.fuente.familia = QStringLiteral("DejaVu Sans Mono");
        e.modulo = banda ? 0.25 : 0.33;
        break;
    case TipoElemento::Linea: e.caja = QRectF(origen, QSizeF(40, 0)); break;
    case TipoElemento::Rectangulo: e.caja = QRectF(origen, QSizeF(40, 20)); break;
    case TipoElemento::Imagen: e.caja = QRectF(origen, QSizeF(30, 30)); break;
    }
    QList<ElementoReporte>& lista = banda ? plantilla_.banda.elementos : plantilla_.encabezado;
    lista.append(e);
    lienzo_->refrescar();
    lienzo_->seleccionar({banda, int(lista.size()) - 1});
    cargarPropiedades();
}

void DisenadorReporte::agregarImagen()
{
    const QString ruta = QFileDialog::getOpenFileName(this, QStringLiteral("Imagen"), plantilla_.carpeta,
                                                      QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.bmp)"));
    if (ruta.isEmpty())
        return;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly) || QImage::fromData(f.peek(f.size())).isNull()) {
        dialogos().error(
            QStringLiteral("No se pudo leer la imagen \"%1\"").arg(QDir::toNativeSeparators(ruta)));
        return;
    }
    // Embedded, so that the template travels as one file.
    agregar(TipoElemento::Imagen);
    if (ElementoReporte* e = lienzo_->elemento(lienzo_->seleccion())) {
        e->imagenIncrustada = f.readAll();
        lienzo_->refrescar();
    }
}

void DisenadorReporte::eliminarSeleccion()
{
    const LienzoDisenador::Ref ref = lienzo_->seleccion();
    if (!lienzo_->elemento(ref))
        return;
    QList<ElementoReporte>& lista = ref.banda ? plantilla_.banda.elementos : plantilla_.encabezado;
    lista.removeAt(ref.indice);
    lienzo_->seleccionar({});
    lienzo_->refrescar();
    cargarPropiedades();
}

bool DisenadorReporte::guardar()
{
    try {
        guardarPlantilla(plantilla_, archivo_);
    } catch (const NuvaError& e) {
        dialogos().error(e.mensaje());
        return false;
    }
    guardada_ = plantilla_;
    return true;
}

void DisenadorReporte::reject()
{
    const bool pendiente = guardada_ ? !(plantilla_ == *guardada_) : modificada();
    if (pendiente &&
        dialogos().pregunta(
            Dialogos::Tipo::Confirmacion,
            QStringLiteral(
                "El formato tiene cambios sin aplicar. ¿Desea cerrar el diseñador y descartarlos?"),
            Dialogos::Botones::YesNo) != Dialogos::Respuesta::Yes)
        return;
    QDialog::reject();
}

bool DisenadorReporte::disenar(QWidget* padre, PlantillaReporte& plantilla, const QString& archivo,
                               const ProyectoReporte*)
{
    DisenadorReporte d(plantilla, archivo, padre);
    if (d.exec() == QDialog::Accepted) {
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
