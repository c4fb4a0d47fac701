/*
 * Holds the template being edited together with the current selection and its principal item, and
 * records each change as a snapshot step on a QUndoStack. Most editing methods share one pattern:
 * they return early while a drag is under way, take estado(), change plantilla_ directly, and then
 * call registrar(). That call pushes a Paso holding the states before and after. A drag works in
 * stages: comenzarArrastre keeps a snapshot, the arrastrar calls change boxes live and only emit
 * cambiada, and terminarArrastre records one step while cancelarArrastre restores the snapshot.
 * Copy and paste turn a fragment template into JSON under a private MIME type, and each repeated
 * paste is shifted by one more offset step.
 */
#include "EdicionPlantilla.h"

#include "FormatoPlantilla.h"
#include "NuvaError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

namespace nuva {

// One step of the undo stack: the whole state before and after. Templates are small and their lists
// share data, so a snapshot costs little and makes every change undo exactly.
class EdicionPlantilla::Paso : public QUndoCommand {
public:
    // An empty clave means the step never merges with its neighbours.
    Paso(EdicionPlantilla* edicion, Estado antes, Estado despues, const QString& texto, QString clave)
        : QUndoCommand(texto), edicion_(edicion), antes_(std::move(antes)), despues_(std::move(despues)),
          clave_(std::move(clave))
    {
    }

    // Undo and redo both swap in a whole snapshot through restaurar, which emits cambiada and
    // seleccionCambiada, so the views redraw either way.
    void undo() override { edicion_->restaurar(antes_); }
    void redo() override { edicion_->restaurar(despues_); }
    // QUndoStack only calls mergeWith when the new command and the top command report the same id
    // other than -1. All keyed steps share id 1, and the key comparison below then decides whether
    // they merge.
    int id() const override { return clave_.isEmpty() ? -1 : 1; }

    bool mergeWith(const QUndoCommand* otro) override
    {
        // The cast assumes that every id-1 command on this stack is a Paso.
        const auto* o = static_cast<const Paso*>(otro);
        if (o->clave_ != clave_)
            return false;
        // The merged step keeps its original before-state and takes the newer after-state, so a
        // run of arrow-key nudges is undone in a single step.
        despues_ = o->despues_;
        // Back where it started (up, then down again): no step at all.
        setObsolete(despues_.plantilla == antes_.plantilla);
        return true;
    }

private:
    EdicionPlantilla* edicion_;
    Estado antes_;
    Estado despues_;
    QString clave_;
};

EdicionPlantilla::EdicionPlantilla(const PlantillaReporte& plantilla, QObject* padre)
    : QObject(padre), plantilla_(plantilla), pila_(new QUndoStack(this))
{
}

EdicionPlantilla::~EdicionPlantilla() = default;

// Builds the count used in step texts, for example 1 gives "1 elemento" and 3 gives "3 elementos".
QString EdicionPlantilla::cantidad(int n)
{
    return n == 1 ? QStringLiteral("1 elemento") : QStringLiteral("%1 elementos").arg(n);
}

QString EdicionPlantilla::tipoMime()
{
    return QStringLiteral("application/x-nuva-reporte-elementos");
}

// Lists header items first and band items after them, and lists band items only when the band is
// active. This order matches the one seleccionOrdenada sorts into.
QList<RefElemento> EdicionPlantilla::todos() const
{
    QList<RefElemento> r;
    for (int i = 0; i < plantilla_.encabezado.size(); ++i)
        r.append({false, i});
    if (plantilla_.banda.activa)
        for (int i = 0; i < plantilla_.banda.elementos.size(); ++i)
            r.append({true, i});
    return r;
}

const ElementoReporte* EdicionPlantilla::elemento(RefElemento ref) const
{
    // Returns null for an invalid ref, for a band ref while the band is inactive, or for an index
    // past the end. The other accessors rely on this check.
    if (!ref.valido() || (ref.banda && !plantilla_.banda.activa))
        return nullptr;
    const QList<ElementoReporte>& l = ref.banda ? plantilla_.banda.elementos : plantilla_.encabezado;
    return ref.indice < l.size() ? &l.at(ref.indice) : nullptr;
}

ElementoReporte* EdicionPlantilla::editable(RefElemento ref)
{
    // Repeats elemento's checks before handing out a mutable pointer. The pointer is only good
    // until the list is next resized.
    if (!elemento(ref))
        return nullptr;
    return &lista(ref.banda)[ref.indice];
}

QPointF EdicionPlantilla::origen(bool banda) const
{
    // Band item boxes are relative to the band cell, while header boxes are already in page
    // coordinates. For example, with the cell at (10,50), a band box (5,5,20,10) lies at
    // (15,55,20,10) on the page.
    return banda && plantilla_.banda.activa ? plantilla_.banda.celda.topLeft() : QPointF();
}

QRectF EdicionPlantilla::cajaEnPagina(RefElemento ref) const
{
    const ElementoReporte* e = elemento(ref);
    return e ? e->caja.translated(origen(ref.banda)) : QRectF();
}

QList<RefElemento> EdicionPlantilla::validos(const QList<RefElemento>& refs) const
{
    QList<RefElemento> r;
    for (const RefElemento& ref : refs)
        if (elemento(ref) && !r.contains(ref))
            r.append(ref);
    return r;
}

QList<RefElemento> EdicionPlantilla::seleccionOrdenada() const
{
    QList<RefElemento> r = seleccion_;
    std::sort(r.begin(), r.end(), [](const RefElemento& a, const RefElemento& b) {
        // Header refs come before band refs, and within a list refs are ordered by index.
        return a.banda != b.banda ? !a.banda : a.indice < b.indice;
    });
    return r;
}

void EdicionPlantilla::seleccionar(const QList<RefElemento>& refs, RefElemento principal)
{
    const QList<RefElemento> nueva = validos(refs);
    // The principal is the requested one if it is still selected, otherwise the current one if it
    // is still selected, otherwise the last selected ref, or none when the selection is empty.
    RefElemento p = nueva.contains(principal)    ? principal
                    : nueva.contains(principal_) ? principal_
                    : nueva.isEmpty()            ? RefElemento{}
                                                 : nueva.last();
    // Avoids emitting a signal when neither the selection nor the principal changed.
    if (nueva == seleccion_ && p == principal_)
        return;
    seleccion_ = nueva;
    principal_ = p;
    emit seleccionCambiada();
}

void EdicionPlantilla::seleccionarTodo()
{
    seleccionar(todos(), principal_);
}

QRectF EdicionPlantilla::cajaSeleccion() const
{
    QRectF r;
    for (const RefElemento& ref : seleccion_)
        r = r.isNull() ? cajaEnPagina(ref).normalized() : r.united(cajaEnPagina(ref).normalized());
    return r;
}

void EdicionPlantilla::restaurar(const Estado& e)
{
    plantilla_ = e.plantilla;
    // The restored template may lack some of the saved indices, so the selection is checked again
    // against it.
    seleccion_ = validos(e.seleccion);
    principal_ = seleccion_.contains(e.principal) ? e.principal
                 : seleccion_.isEmpty()           ? RefElemento{}
                                                  : seleccion_.last();
    emit cambiada();
    emit seleccionCambiada();
}

void EdicionPlantilla::registrar(const Estado& antes, const QString& accion, const QString& claveFusion)
{
    // When the template did not change, no undo step is recorded and only a selection change is
    // reported.
    if (plantilla_ == antes.plantilla) {
        if (seleccion_ != antes.seleccion || principal_ != antes.principal)
            emit seleccionCambiada();
        return;
    }
    QString clave;
    if (!claveFusion.isEmpty()) {
        // The key holds the caller's key, the current serieFusion_ value and every selected ref,
        // for example "mover|3|p0|b2". Two steps therefore merge only when all three match.
        clave = claveFusion + QLatin1Char('|') + QString::number(serieFusion_);
        for (const RefElemento& r : antes.seleccion)
            clave += QStringLiteral("|%1%2").arg(r.banda ? 'b' : 'p').arg(r.indice);
    }
    // The state is already the new one; the step's first redo only tells the views.
    pila_->push(new Paso(this, antes, estado(), accion, clave));
}

void EdicionPlantilla::mover(QPointF delta, const QString& claveFusion)
{
    // Every editing method refuses to act during a drag, so no step is recorded between
    // comenzarArrastre's snapshot and the step terminarArrastre records.
    if (arrastre_)
        return;
    if (seleccion_.isEmpty() || delta.isNull())
        return;
    const Estado antes = estado();
    for (const RefElemento& ref : seleccion_)
        editable(ref)->caja.translate(delta);
    registrar(antes, QStringLiteral("mover ") + cantidad(int(seleccion_.size())), claveFusion);
}

void EdicionPlantilla::modificar(const QString& accion, const std::function<void(ElementoReporte&)>& cambio,
                                 const QString& claveFusion)
{
    if (arrastre_)
        return;
    if (seleccion_.isEmpty())
        return;
    const Estado antes = estado();
    for (const RefElemento& ref : seleccion_)
        cambio(*editable(ref));
    registrar(antes, accion, claveFusion);
}

void EdicionPlantilla::alinear(Alineacion alineacion)
{
    if (arrastre_)
        return;
    if (seleccion_.isEmpty())
        return;
    // Several items line up within the box around them; a single one within its area: the band's cell,
    // or the page inside its margins.
    QRectF marco = cajaSeleccion();
    if (seleccion_.size() == 1) {
        const RefElemento ref = seleccion_.first();
        // A lone header item aligns within the page minus its margins. For example, on a 210 mm
        // wide page with 15 mm margins, Derecha puts its right edge at 195.
        marco = ref.banda ? plantilla_.banda.celda
                          : QRectF(QPointF(), plantilla_.tamanoPaginaMm()).marginsRemoved(plantilla_.margenes);
    }
    const Estado antes = estado();
    for (const RefElemento& ref : seleccion_) {
        // Each offset is worked out in page coordinates and then applied to the stored box. A
        // plain translation gives the same result whether the box is relative to the cell or to
        // the page.
        const QRectF c = cajaEnPagina(ref).normalized();
        QPointF d;
        switch (alineacion) {
        // For example, with marco.left() at 20 and the item's left edge at 35, the item moves by
        // -15 in x.
        case Alineacion::Izquierda: d.setX(marco.left() - c.left()); break;
        case Alineacion::CentroH: d.setX(marco.center().x() - c.center().x()); break;
        case Alineacion::Derecha: d.setX(marco.right() - c.right()); break;
        case Alineacion::Arriba: d.setY(marco.top() - c.top()); break;
        case Alineacion::CentroV: d.setY(marco.center().y() - c.center().y()); break;
        case Alineacion::Abajo: d.setY(marco.bottom() - c.bottom()); break;
        }
        editable(ref)->caja.translate(d);
    }
    QString accion;
    switch (alineacion) {
    case Alineacion::Izquierda: accion = QStringLiteral("alinear a la izquierda"); break;
    case Alineacion::CentroH: accion = QStringLiteral("centrar horizontalmente"); break;
    case Alineacion::Derecha: accion = QStringLiteral("alinear a la derecha"); break;
    case Alineacion::Arriba: accion = QStringLiteral("alinear arriba"); break;
    case Alineacion::CentroV: accion = QStringLiteral("centrar verticalmente"); break;
    case Alineacion::Abajo: accion = QStringLiteral("alinear abajo"); break;
    }
    registrar(antes, accion);
}

namespace {
// A line keeps its direction when it takes another's length.
double medidaConSigno(const ElementoReporte& e, double actual, double nueva)
{
    // For example, a line with width -30 that takes a width of 50 becomes -50, while other items
    // always get the positive value.
    return e.tipo == TipoElemento::Linea && actual < 0 ? -std::abs(nueva) : std::abs(nueva);
}
} // namespace

void EdicionPlantilla::igualarAncho()
{
    if (arrastre_)
        return;
    const ElementoReporte* modelo = elemento(principal_);
    // At least two items must be selected and the principal must resolve, because the principal
    // supplies the model size.
    if (seleccion_.size() < 2 || !modelo)
        return;
    const double ancho = modelo->caja.width();
    modificar(QStringLiteral("igualar el ancho"),
              [ancho](ElementoReporte& e) { e.caja.setWidth(medidaConSigno(e, e.caja.width(), ancho)); });
}

void EdicionPlantilla::igualarAlto()
{
    if (arrastre_)
        return;
    const ElementoReporte* modelo = elemento(principal_);
    if (seleccion_.size() < 2 || !modelo)
        return;
    const double alto = modelo->caja.height();
    modificar(QStringLiteral("igualar el alto"),
              [alto](ElementoReporte& e) { e.caja.setHeight(medidaConSigno(e, e.caja.height(), alto)); });
}

void EdicionPlantilla::distribuir(Qt::Orientation orientacion)
{
    if (arrastre_)
        return;
    // Three items are the fewest that can be spread out, because the first and last items stay
    // where they are.
    if (seleccion_.size() < 3)
        return;
    const bool h = orientacion == Qt::Horizontal;
    auto inicio = [h](const QRectF& c) { return h ? c.left() : c.top(); };
    auto largo = [h](const QRectF& c) { return h ? c.width() : c.height(); };
    QList<std::pair<RefElemento, QRectF>> items;
    for (const RefElemento& ref : seleccion_)
        items.append({ref, cajaEnPagina(ref).normalized()});
    // Sorting is by centre. The stable sort keeps the selection order for items whose centres tie.
    std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
        return inicio(a.second) + largo(a.second) / 2 < inicio(b.second) + largo(b.second) / 2;
    });
    const QRectF& primera = items.first().second;
    const QRectF& ultima = items.last().second;
    double total = 0;
    for (const auto& it : items)
        total += largo(it.second);
    // The gap equals the span from the first item's start to the last item's end, minus the summed
    // lengths, divided by n-1. For boxes at 0–10, 15–20 and 40–50 this gives (50-25)/2 = 12.5, so
    // the boxes start at 0, 22.5 and 40.
    const double hueco = (inicio(ultima) + largo(ultima) - inicio(primera) - total) / double(items.size() - 1);

    const Estado antes = estado();
    double pos = inicio(primera);
    for (const auto& [ref, caja] : items) {
        const double d = pos - inicio(caja);
        editable(ref)->caja.translate(h ? QPointF(d, 0) : QPointF(0, d));
        pos += largo(caja) + hueco;
    }
    registrar(antes, h ? QStringLiteral("distribuir horizontalmente") : QStringLiteral("distribuir verticalmente"));
}

void EdicionPlantilla::quitarSeleccionados()
{
    QList<RefElemento> refs = seleccionOrdenada();
    std::reverse(refs.begin(), refs.end()); // highest index first, so the others keep theirs
    for (const RefElemento& ref : refs)
        lista(ref.banda).removeAt(ref.indice);
    seleccion_.clear();
    // Only the template and the selection change here. The caller takes the snapshot before
    // calling and registers the step afterwards.
    principal_ = {};
}

void EdicionPlantilla::eliminar()
{
    if (arrastre_)
        return;
    if (seleccion_.isEmpty())
        return;
    const Estado antes = estado();
    const int n = int(seleccion_.size());
    quitarSeleccionados();
    registrar(antes, QStringLiteral("eliminar ") + cantidad(n));
}

void EdicionPlantilla::duplicar()
{
    if (arrastre_)
        return;
    if (seleccion_.isEmpty())
        return;
    // Pastes a serialized copy of the selection one offset step away, without touching the
    // clipboard.
    pegar(copiarSeleccion(), QPointF(kDesplazamientoPegado, kDesplazamientoPegado),
          QStringLiteral("duplicar ") + cantidad(int(seleccion_.size())));
}

void EdicionPlantilla::traerAlFrente()
{
    moverAlExtremo(true, QStringLiteral("traer al frente"));
}

void EdicionPlantilla::enviarAlFondo()
{
    moverAlExtremo(false, QStringLiteral("enviar al fondo"));
}

void EdicionPlantilla::moverAlExtremo(bool alFrente, const QString& accion)
{
    if (arrastre_)
        return;
    if (seleccion_.isEmpty())
        return;
    const Estado antes = estado();
    QList<RefElemento> nueva;
    RefElemento nuevaPrincipal;
    // In each list the selected items keep their relative order and move to the end of the list or
    // to its start. For example, with [A,B,C,D] and B and D selected, traerAlFrente gives
    // [A,C,B,D] and selects indices 2 and 3.
    for (bool banda : {false, true}) {
        QList<ElementoReporte>& l = lista(banda);
        QList<ElementoReporte> resto, elegidos;
        QList<int> origenes;
        for (int i = 0; i < l.size(); ++i) {
            if (seleccion_.contains(RefElemento{banda, i})) {
                elegidos.append(l.at(i));
                origenes.append(i);
            } else {
                resto.append(l.at(i));
            }
        }
        const int primero = alFrente ? int(resto.size()) : 0;
        for (int k = 0; k < elegidos.size(); ++k) {
            const RefElemento r{banda, primero + k};
            nueva.append(r);
            // The principal follows its item to that item's new index.
            if (principal_ == RefElemento{banda, origenes.at(k)})
                nuevaPrincipal = r;
        }
        l = alFrente ? resto + elegidos : elegidos + resto;
    }
    seleccion_ = nueva;
    principal_ = nuevaPrincipal;
    registrar(antes, accion);
}

RefElemento EdicionPlantilla::agregar(const ElementoReporte& elemento, bool banda, const QString& accion)
{
    if (arrastre_)
        return {};
    // When the band is inactive, a new band item goes into the header instead.
    banda = banda && plantilla_.banda.activa;
    const Estado antes = estado();
    lista(banda).append(elemento);
    const RefElemento ref{banda, int(lista(banda).size()) - 1};
    seleccion_ = {ref};
    principal_ = ref;
    registrar(antes, accion);
    return ref;
}

void EdicionPlantilla::comenzarArrastre()
{
    antesArrastre_ = estado();
    arrastre_ = true;
}

void EdicionPlantilla::arrastrarSeleccion(QPointF delta)
{
    if (!arrastre_)
        return;
    // The delta is measured from where the drag started and is applied to the boxes as they were
    // at that moment. Repeated calls therefore replace the offset rather than add to it, and none
    // of them records a step.
    for (const RefElemento& ref : seleccion_) {
        const QList<ElementoReporte>& inicial =
            ref.banda ? antesArrastre_.plantilla.banda.elementos : antesArrastre_.plantilla.encabezado;
        if (ElementoReporte* e = editable(ref); e && ref.indice < inicial.size())
            e->caja = inicial.at(ref.indice).caja.translated(delta);
    }
    emit cambiada();
}

void EdicionPlantilla::arrastrarCaja(RefElemento ref, const QRectF& caja)
{
    // Replaces one box during a resize drag, and only emits cambiada when the box actually
    // differs.
    if (ElementoReporte* e = editable(ref); arrastre_ && e && e->caja != caja) {
        e->caja = caja;
        emit cambiada();
    }
}

void EdicionPlantilla::terminarArrastre(const QString& accion)
{
    if (!arrastre_)
        return;
    arrastre_ = false;
    // Records the whole drag as a single step measured from its start. A drag that ended where it
    // began records nothing, because registrar sees the same template.
    registrar(antesArrastre_, accion);
}

void EdicionPlantilla::cancelarArrastre()
{
    if (!arrastre_)
        return;
    arrastre_ = false;
    // Puts back the state from before the drag, and no undo step is recorded.
    restaurar(antesArrastre_);
}

QByteArray EdicionPlantilla::copiarSeleccion() const
{
    if (seleccion_.isEmpty())
        return {};
    PlantillaReporte fragmento;
    // The fragment carries the page settings alongside the items. The band, with its cell, is
    // copied once and its item list is emptied before the selected band items are appended.
    fragmento.nombre = plantilla_.nombre;
    fragmento.tamano = plantilla_.tamano;
    fragmento.orientacion = plantilla_.orientacion;
    fragmento.margenes = plantilla_.margenes;
    for (const RefElemento& ref : seleccionOrdenada()) {
        if (ref.banda) {
            if (!fragmento.banda.activa) {
                fragmento.banda = plantilla_.banda;
                fragmento.banda.elementos.clear();
            }
            fragmento.banda.elementos.append(*elemento(ref));
        } else {
            fragmento.encabezado.append(*elemento(ref));
        }
    }
    return plantillaAJson(fragmento);
}

bool EdicionPlantilla::pegar(const QByteArray& datos, QPointF desplazamiento, const QString& accion)
{
    if (datos.isEmpty() || arrastre_)
        return false;
    PlantillaReporte fragmento;
    try {
        fragmento = plantillaDesdeJson(datos, QStringLiteral("portapapeles"), plantilla_.carpeta);
    } catch (const NuvaError&) {
        return false;
    }
    const int n = int(fragmento.encabezado.size() + fragmento.banda.elementos.size());
    if (n == 0)
        return false;
    const Estado antes = estado();
    QList<RefElemento> nuevos;
    // Pasted items are appended at the end of their list, which gives them new indices after every
    // existing item.
    auto poner = [&](ElementoReporte e, bool banda, QPointF d) {
        e.caja.translate(d);
        lista(banda).append(e);
        nuevos.append({banda, int(lista(banda).size()) - 1});
    };
    for (const ElementoReporte& e : std::as_const(fragmento.encabezado))
        poner(e, false, desplazamiento);
    // Band items keep their place in the cell; without a band they keep their place on the page.
    const bool aBanda = plantilla_.banda.activa;
    for (const ElementoReporte& e : std::as_const(fragmento.banda.elementos))
        poner(e, aBanda, aBanda ? desplazamiento : desplazamiento + fragmento.banda.celda.topLeft());
    seleccion_ = nuevos;
    // nuevos cannot be empty here, because n was checked to be above zero.
    principal_ = nuevos.last();
    registrar(antes, accion.isEmpty() ? QStringLiteral("pegar ") + cantidad(n) : accion);
    return true;
}

void EdicionPlantilla::copiar()
{
    const QByteArray datos = copiarSeleccion();
    if (datos.isEmpty())
        return;
    auto* mime = new QMimeData;
    mime->setData(tipoMime(), datos);
    // The clipboard takes ownership of the QMimeData object.
    QGuiApplication::clipboard()->setMimeData(mime);
    // Remembering the data and resetting the counter makes the next paste the first of a fresh
    // series, shifted by one offset step.
    ultimoPegado_ = datos;
    pegados_ = 0;
}

void EdicionPlantilla::cortar()
{
    if (arrastre_)
        return;
    if (seleccion_.isEmpty())
        return;
    copiar();
    // copiar has just set the counter to 0.
    pegados_ = -1; // the first paste puts them back where they were
    const Estado antes = estado();
    const int n = int(seleccion_.size());
    quitarSeleccionados();
    registrar(antes, QStringLiteral("cortar ") + cantidad(n));
}

bool EdicionPlantilla::portapapelesTieneElementos()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(tipoMime());
}

bool EdicionPlantilla::pegarDelPortapapeles()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(tipoMime()))
        return false;
    const QByteArray datos = mime->data(tipoMime());
    if (datos != ultimoPegado_) { // copied elsewhere (another designer): the first paste moves
        ultimoPegado_ = datos;
        pegados_ = 0;
    }
    ++pegados_;
    // For example, after a copy the first paste is shifted by one offset step and the second by
    // two. After a cut, the first paste is shifted by zero, so the items return to where they
    // were.
    return pegar(datos, QPointF(kDesplazamientoPegado, kDesplazamientoPegado) * pegados_);
}

} // namespace nuva
