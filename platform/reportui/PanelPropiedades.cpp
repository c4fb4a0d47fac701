/*
 * Builds the report designer's properties panel as a form with one row per property. Each row
 * comes from a helper (numero, casilla, opciones, linea, familia) that pairs an editor widget with
 * a read function, a write function and a predicate saying which items the row applies to. When
 * the operator edits a widget, the change goes through aplicar to EdicionPlantilla::modificar
 * under a named action, so it can be undone, and then the panel reloads. cargar runs on the edit's
 * selection and change signals. It shows each row only when its predicate holds for every selected
 * item and fills the row from the principal item; the cargando_ flag keeps those refills from
 * writing back into the template.
 */
#include "PanelPropiedades.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace nuva {

namespace {

// Label for the Tipo row. A value outside the listed cases gives an empty string.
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

// An invalid colour gives empty text, so the line edit shows its placeholder instead, such as "sin
// relleno" for the fill.
QString textoColor(const QColor& c)
{
    return c.isValid() ? c.name() : QString();
}

} // namespace

// Row predicates of the Aplica shape: the item and whether it lies in the band. These ignore the
// band flag; the shape lets the conexion row combine one of them with its own band test.
bool PanelPropiedades::conTexto(const ElementoReporte& e, bool)
{
    return e.tipo == TipoElemento::Texto || e.tipo == TipoElemento::CodigoBarras;
}
bool PanelPropiedades::esTexto(const ElementoReporte& e, bool) { return e.tipo == TipoElemento::Texto; }
bool PanelPropiedades::esCodigo(const ElementoReporte& e, bool) { return e.tipo == TipoElemento::CodigoBarras; }
bool PanelPropiedades::esTrazo(const ElementoReporte& e, bool)
{
    return e.tipo == TipoElemento::Linea || e.tipo == TipoElemento::Rectangulo;
}
bool PanelPropiedades::esRectangulo(const ElementoReporte& e, bool) { return e.tipo == TipoElemento::Rectangulo; }
bool PanelPropiedades::esImagen(const ElementoReporte& e, bool) { return e.tipo == TipoElemento::Imagen; }

// The order of the calls below is the order of the rows in the form, after the Tipo row added
// first.
PanelPropiedades::PanelPropiedades(EdicionPlantilla* edicion, QWidget* padre) : QWidget(padre), edicion_(edicion)
{
    setObjectName(QStringLiteral("propiedades"));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    vacio_ = new QLabel(QStringLiteral("Seleccione un elemento de la página para ver y cambiar sus propiedades."),
                        this);
    vacio_->setWordWrap(true);
    vacio_->setObjectName(QStringLiteral("sinSeleccion"));
    capa->addWidget(vacio_);
    formulario_ = new QFormLayout;
    formulario_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    capa->addLayout(formulario_);
    capa->addStretch(1);
    tipo_ = new QLabel(this);
    tipo_->setObjectName(QStringLiteral("tipo"));
    tipo_->setWordWrap(true);
    formulario_->addRow(QStringLiteral("Tipo:"), tipo_);

    // A line runs corner to corner of its box, so its width or height may be zero or negative; any
    // other box keeps the least size a template may have.
    auto medida = [](double valor, const ElementoReporte& e) {
        // For example, a Texto box given a width of 0 gets kMinLadoElementoMm instead, while a
        // Linea keeps 0 or even -10 as entered.
        return e.tipo == TipoElemento::Linea ? valor : std::max(valor, kMinLadoElementoMm);
    };
    // X and Y move the box without changing its size, because moveLeft and moveTop keep the width
    // and height.
    numero(QStringLiteral("x"), QStringLiteral("X:"), QStringLiteral("cambiar X"), todos, -500, 1000, 0.5,
           QStringLiteral(" mm"), [](const ElementoReporte& e) { return e.caja.x(); },
           [](ElementoReporte& e, double v) { e.caja.moveLeft(v); });
    numero(QStringLiteral("y"), QStringLiteral("Y:"), QStringLiteral("cambiar Y"), todos, -500, 1000, 0.5,
           QStringLiteral(" mm"), [](const ElementoReporte& e) { return e.caja.y(); },
           [](ElementoReporte& e, double v) { e.caja.moveTop(v); });
    // The range reaches -1000 because a line's box may be negative; medida then raises the value
    // for every other type.
    numero(QStringLiteral("ancho"), QStringLiteral("Ancho:"), QStringLiteral("cambiar ancho"), todos, -1000, 1000,
           0.5, QStringLiteral(" mm"), [](const ElementoReporte& e) { return e.caja.width(); },
           [medida](ElementoReporte& e, double v) { e.caja.setWidth(medida(v, e)); });
    numero(QStringLiteral("alto"), QStringLiteral("Alto:"), QStringLiteral("cambiar alto"), todos, -1000, 1000, 0.5,
           QStringLiteral(" mm"), [](const ElementoReporte& e) { return e.caja.height(); },
           [medida](ElementoReporte& e, double v) { e.caja.setHeight(medida(v, e)); });
    opciones(QStringLiteral("origen"), QStringLiteral("Origen:"), QStringLiteral("cambiar origen"), conTexto,
             {{QStringLiteral("Texto fijo"), int(OrigenTexto::Literal)},
              {QStringLiteral("Parámetro"), int(OrigenTexto::Parametro)},
              {QStringLiteral("Campo de la banda"), int(OrigenTexto::Campo)}},
             [](const ElementoReporte& e) { return int(e.origen); },
             [](ElementoReporte& e, int v) { e.origen = OrigenTexto(v); });
    // The field is kept so that editarValor can focus it. Literal text is stored exactly as typed,
    // while a parameter or field name is trimmed; the choice follows the item's origin at the
    // moment the write runs.
    valor_ = linea(QStringLiteral("valor"), QStringLiteral("Valor:"), QStringLiteral("cambiar valor"), conTexto, {},
                   [](const ElementoReporte& e) { return e.valor; },
                   [](ElementoReporte& e, const QString& t) {
                       e.valor = e.origen == OrigenTexto::Literal ? t : t.trimmed();
                   });
    // The placeholder only shows an example pattern; an empty format is stored as empty.
    linea(QStringLiteral("formato"), QStringLiteral("Formato de fecha:"), QStringLiteral("cambiar formato de fecha"),
          conTexto, QStringLiteral("dd/mm/yyyy"), [](const ElementoReporte& e) { return e.formato; },
          [](ElementoReporte& e, const QString& t) { e.formato = t.trimmed(); });
    // Fields outside the band read the current row of a connection.
    linea(
        QStringLiteral("conexion"), QStringLiteral("Conexión:"), QStringLiteral("cambiar conexión"),
        [](const ElementoReporte& e, bool banda) { return conTexto(e, banda) && !banda; },
        QStringLiteral("la de la banda"), [](const ElementoReporte& e) { return e.conexion; },
        [](ElementoReporte& e, const QString& t) { e.conexion = t.trimmed(); });
    // The font family row uses its own helper so that the template's family name shows even when
    // it is not installed.
    familia(QStringLiteral("familia"), QStringLiteral("Fuente:"), QStringLiteral("cambiar fuente"), conTexto);
    // numero sets two decimals, and this row then narrows them to one for point sizes.
    numero(QStringLiteral("tamano"), QStringLiteral("Tamaño:"), QStringLiteral("cambiar tamaño de fuente"), conTexto,
           4, 96, 0.5, QStringLiteral(" pt"), [](const ElementoReporte& e) { return e.fuente.tamano; },
           [](ElementoReporte& e, double v) { e.fuente.tamano = v; })
        ->setDecimals(1);
    casilla(
        QStringLiteral("negrita"), QStringLiteral("Negrita"), QStringLiteral("cambiar negrita"), conTexto,
        [](const ElementoReporte& e) { return e.fuente.negrita; },
        [](ElementoReporte& e, bool v) { e.fuente.negrita = v; });
    casilla(
        QStringLiteral("cursiva"), QStringLiteral("Cursiva"), QStringLiteral("cambiar cursiva"), conTexto,
        [](const ElementoReporte& e) { return e.fuente.cursiva; },
        [](ElementoReporte& e, bool v) { e.fuente.cursiva = v; });
    opciones(QStringLiteral("alineacion"), QStringLiteral("Alineación:"), QStringLiteral("cambiar alineación"),
             conTexto,
             {{QStringLiteral("Izquierda"), int(AlineacionH::Izquierda)},
              {QStringLiteral("Centro"), int(AlineacionH::Centro)},
              {QStringLiteral("Derecha"), int(AlineacionH::Derecha)},
              {QStringLiteral("Justificado"), int(AlineacionH::Justificado)}},
             [](const ElementoReporte& e) { return int(e.alineacion); },
             [](ElementoReporte& e, int v) { e.alineacion = AlineacionH(v); });
    opciones(QStringLiteral("vertical"), QStringLiteral("Vertical:"), QStringLiteral("cambiar alineación vertical"),
             esTexto,
             {{QStringLiteral("Arriba"), int(AlineacionV::Arriba)},
              {QStringLiteral("Centro"), int(AlineacionV::Centro)},
              {QStringLiteral("Abajo"), int(AlineacionV::Abajo)}},
             [](const ElementoReporte& e) { return int(e.vertical); },
             [](ElementoReporte& e, int v) { e.vertical = AlineacionV(v); });
    // These rows use the pointer-to-member overload of casilla, which reads and writes the bool
    // member directly.
    casilla(QStringLiteral("ajustar"), QStringLiteral("Ajustar el texto al ancho"),
            QStringLiteral("cambiar ajuste del texto"), esTexto, &ElementoReporte::ajustar);
    casilla(QStringLiteral("encoger"), QStringLiteral("Reducir la fuente hasta que quepa"),
            QStringLiteral("cambiar reducción del texto"), esTexto, &ElementoReporte::encoger);
    // Colour is typed as text. Empty text resets the colour to black, and text QColor cannot parse
    // leaves the item unchanged, so the reload in aplicar puts the old colour back in the box.
    linea(
        QStringLiteral("color"), QStringLiteral("Color:"), QStringLiteral("cambiar color"),
        [](const ElementoReporte& e, bool b) { return conTexto(e, b) || esTrazo(e, b); }, QStringLiteral("#000000"),
        [](const ElementoReporte& e) { return textoColor(e.color); },
        [](ElementoReporte& e, const QString& t) {
            const QColor c = QColor::fromString(t.trimmed());
            if (t.trimmed().isEmpty())
                e.color = Qt::black;
            else if (c.isValid())
                e.color = c;
        });
    numero(QStringLiteral("modulo"), QStringLiteral("Módulo:"), QStringLiteral("cambiar módulo"), esCodigo, 0.1, 5,
           0.01, QStringLiteral(" mm"), [](const ElementoReporte& e) { return e.modulo; },
           [](ElementoReporte& e, double v) { e.modulo = v; });
    casilla(QStringLiteral("mostrarTexto"), QStringLiteral("Texto bajo las barras"),
            QStringLiteral("cambiar texto bajo las barras"), esCodigo, &ElementoReporte::mostrarTexto);
    numero(QStringLiteral("grosor"), QStringLiteral("Grosor:"), QStringLiteral("cambiar grosor"), esTrazo, 0, 10, 0.1,
           QStringLiteral(" mm"), [](const ElementoReporte& e) { return e.grosor; },
           [](ElementoReporte& e, double v) { e.grosor = v; });
    numero(QStringLiteral("radio"), QStringLiteral("Radio:"), QStringLiteral("cambiar radio"), esRectangulo, 0, 50,
           0.5, QStringLiteral(" mm"), [](const ElementoReporte& e) { return e.radio; },
           [](ElementoReporte& e, double v) { e.radio = v; });
    // Empty text stores an invalid QColor, which textoColor shows as empty and which stands for no
    // fill; unparsable text keeps the current fill.
    linea(QStringLiteral("relleno"), QStringLiteral("Relleno:"), QStringLiteral("cambiar relleno"), esRectangulo,
          QStringLiteral("sin relleno"), [](const ElementoReporte& e) { return textoColor(e.relleno); },
          [](ElementoReporte& e, const QString& t) {
              const QColor c = QColor::fromString(t.trimmed());
              if (t.trimmed().isEmpty())
                  e.relleno = QColor();
              else if (c.isValid())
                  e.relleno = c;
          });
    casilla(QStringLiteral("proporcion"), QStringLiteral("Mantener la proporción"),
            QStringLiteral("cambiar proporción"), esImagen, &ElementoReporte::mantenerProporcion);

    // Both signals reload the panel: a new selection changes which rows show, and any template
    // change, an undo included, refreshes their values.
    if (edicion_) {
        connect(edicion_, &EdicionPlantilla::seleccionCambiada, this, &PanelPropiedades::cargar);
        connect(edicion_, &EdicionPlantilla::cambiada, this, &PanelPropiedades::cargar);
    }
    // The first load hides every row until something is selected.
    cargar();
}

// The form row and the Propiedad entry are added together; cargar later finds the row by its
// editor widget to show or hide it.
void PanelPropiedades::agregarFila(const QString& etiqueta, QWidget* editor, Aplica aplica,
                                   std::function<void(const ElementoReporte&)> mostrar)
{
    formulario_->addRow(etiqueta, editor);
    propiedades_.append({editor, std::move(aplica), std::move(mostrar)});
}

// Loading sets widget values, which fires the same signals as the operator's edits; the cargando_
// guard stops those from turning into template changes. Only numero passes a merge key, so that
// steps on one spin box can join into a single undo step.
void PanelPropiedades::aplicar(const QString& accion, const std::function<void(ElementoReporte&)>& cambio,
                               const QString& claveFusion)
{
    if (cargando_ || !edicion_)
        return;
    edicion_->modificar(accion, cambio, claveFusion);
    // The reload also shows the item's value again after an entry the item refused.
    cargar(); // an entry the item refused shows the item's value again
}

QCheckBox* PanelPropiedades::casilla(const QString& nombre, const QString& texto, const QString& accion,
                                     Aplica aplica, bool ElementoReporte::*miembro)
{
    return casilla(
        nombre, texto, accion, std::move(aplica), [miembro](const ElementoReporte& e) { return e.*miembro; },
        [miembro](ElementoReporte& e, bool v) { e.*miembro = v; });
}

QCheckBox* PanelPropiedades::casilla(const QString& nombre, const QString& texto, const QString& accion,
                                     Aplica aplica, std::function<bool(const ElementoReporte&)> leer,
                                     std::function<void(ElementoReporte&, bool)> escribir)
{
    auto* c = new QCheckBox(texto, this);
    c->setObjectName(nombre);
    // toggled also fires on setChecked during loading, and aplicar drops it then.
    connect(c, &QCheckBox::toggled, this, [this, accion, escribir](bool v) {
        aplicar(accion, [escribir, v](ElementoReporte& e) { escribir(e, v); });
    });
    // An empty label, because the check box carries its own text.
    agregarFila(QString(), c, std::move(aplica), [c, leer](const ElementoReporte& e) {
        if (c->isChecked() != leer(e))
            c->setChecked(leer(e));
    });
    return c;
}

QDoubleSpinBox* PanelPropiedades::numero(const QString& nombre, const QString& etiqueta, const QString& accion,
                                         Aplica aplica, double minimo, double maximo, double paso,
                                         const QString& sufijo, std::function<double(const ElementoReporte&)> leer,
                                         std::function<void(ElementoReporte&, double)> escribir)
{
    auto* s = new QDoubleSpinBox(this);
    s->setObjectName(nombre);
    s->setRange(minimo, maximo);
    s->setDecimals(2);
    s->setSingleStep(paso);
    s->setSuffix(sufijo);
    s->setAccelerated(true);
    // The box's object name serves as the merge key, so steps on different boxes never share an
    // undo step.
    connect(s, &QDoubleSpinBox::valueChanged, this, [this, accion, escribir, nombre](double v) {
        aplicar(accion, [escribir, v](ElementoReporte& e) { escribir(e, v); }, nombre);
    });
    // Leaving the box ends its run of merged steps.
    connect(s, &QDoubleSpinBox::editingFinished, this, [this] {
        if (edicion_)
            edicion_->cerrarFusion();
    });
    // Only when it differs: rewriting the box would disturb the operator typing in it.
    agregarFila(etiqueta, s, std::move(aplica), [s, leer](const ElementoReporte& e) {
        // Only when it differs: rewriting the box would disturb the operator typing in it.
        const double v = leer(e);
        if (std::abs(s->value() - v) > 1e-9)
            s->setValue(v);
    });
    return s;
}

QComboBox* PanelPropiedades::opciones(const QString& nombre, const QString& etiqueta, const QString& accion,
                                      Aplica aplica, const QList<std::pair<QString, int>>& valores,
                                      std::function<int(const ElementoReporte&)> leer,
                                      std::function<void(ElementoReporte&, int)> escribir)
{
    auto* c = new QComboBox(this);
    c->setObjectName(nombre);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(10);
    for (const auto& [texto, valor] : valores)
        c->addItem(texto, valor);
    // The written value is the item's data, the enum value, not the row position in the list.
    connect(c, &QComboBox::currentIndexChanged, this, [this, c, accion, escribir](int) {
        const int v = c->currentData().toInt();
        aplicar(accion, [escribir, v](ElementoReporte& e) { escribir(e, v); });
    });
    agregarFila(etiqueta, c, std::move(aplica), [c, leer](const ElementoReporte& e) {
        // A value that is not in the list gives -1, which leaves the combo with no current entry.
        const int i = c->findData(leer(e));
        if (c->currentIndex() != i)
            c->setCurrentIndex(i);
    });
    return c;
}

QLineEdit* PanelPropiedades::linea(const QString& nombre, const QString& etiqueta, const QString& accion,
                                   Aplica aplica, const QString& indicacion,
                                   std::function<QString(const ElementoReporte&)> leer,
                                   std::function<void(ElementoReporte&, const QString&)> escribir)
{
    auto* l = new QLineEdit(this);
    l->setObjectName(nombre);
    l->setPlaceholderText(indicacion);
    // editingFinished fires on Return or when the field loses focus, so typing alone changes
    // nothing until then.
    connect(l, &QLineEdit::editingFinished, this, [this, l, accion, escribir] {
        const QString t = l->text();
        aplicar(accion, [escribir, t](ElementoReporte& e) { escribir(e, t); });
    });
    agregarFila(etiqueta, l, std::move(aplica), [l, leer](const ElementoReporte& e) {
        if (l->text() != leer(e))
            l->setText(leer(e));
    });
    return l;
}

QFontComboBox* PanelPropiedades::familia(const QString& nombre, const QString& etiqueta, const QString& accion,
                                         Aplica aplica)
{
    auto* f = new QFontComboBox(this);
    f->setObjectName(nombre);
    // Its natural width is the longest family name; the panel is narrow.
    f->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    f->setMinimumContentsLength(10);
    // The family name is taken from the chosen QFont and stored as text in the item's font.
    connect(f, &QFontComboBox::currentFontChanged, this, [this, accion](const QFont& fuente) {
        const QString familia = fuente.family();
        aplicar(accion, [familia](ElementoReporte& e) { e.fuente.familia = familia; });
    });
    agregarFila(etiqueta, f, std::move(aplica), [f](const ElementoReporte& e) {
        // The family as the template names it, also when this computer lacks it and draws another.
        if (f->currentText() != e.fuente.familia) {
            // setCurrentFont may pick a substitute family, so setEditText then shows the name the
            // template actually holds.
            f->setCurrentFont(QFont(e.fuente.familia));
            f->setEditText(e.fuente.familia);
        }
    });
    return f;
}

// Nothing to do without an edit. Without a principal item the hint label shows and every row is
// hidden.
void PanelPropiedades::cargar()
{
    if (!edicion_)
        return;
    const QList<RefElemento>& sel = edicion_->seleccion();
    const ElementoReporte* principal = edicion_->elemento(edicion_->principal());
    const bool hay = principal != nullptr;
    vacio_->setVisible(!hay);
    formulario_->setRowVisible(tipo_, hay);
    if (!hay) {
        for (const Propiedad& p : std::as_const(propiedades_))
            formulario_->setRowVisible(p.editor, false);
        return;
    }

    // mismoTipo stays true only when every selected item has the principal's type.
    bool mismoTipo = true;
    bool enBanda = false;
    for (const RefElemento& r : sel) {
        mismoTipo = mismoTipo && edicion_->elemento(r)->tipo == principal->tipo;
        enBanda = enBanda || r.banda;
    }
    // For example, one band Texto shows "Texto (banda)", and three rectangles show the count from
    // cantidad(3) followed by " (Rectángulo)".
    if (sel.size() == 1)
        tipo_->setText(nombreTipo(principal->tipo) +
                       (edicion_->principal().banda ? QStringLiteral(" (banda)") : QString()));
    else
        tipo_->setText(EdicionPlantilla::cantidad(int(sel.size())) +
                       (mismoTipo ? QStringLiteral(" (%1)").arg(nombreTipo(principal->tipo)) : QString()));

    cargando_ = true;
    // A row shows only if its predicate accepts every selected item. For example, a text together
    // with a line keeps X, Y, Ancho, Alto and Color and hides the font rows. Visible rows show the
    // principal's value even when the other items differ.
    for (const Propiedad& p : std::as_const(propiedades_)) {
        bool visible = true;
        for (const RefElemento& r : sel)
            visible = visible && p.aplica(*edicion_->elemento(r), r.banda);
        formulario_->setRowVisible(p.editor, visible);
        if (visible)
            p.mostrar(*principal);
    }
    cargando_ = false;
}

// Puts the cursor in the value field with its text selected, but only when that row is visible,
// which means every selected item is a text or barcode.
void PanelPropiedades::editarValor()
{
    if (valor_ && valor_->isVisible()) {
        valor_->setFocus(Qt::OtherFocusReason);
        valor_->selectAll();
    }
}

} // namespace nuva
