/*
 * Shows a template page in millimetres at a percentage zoom. It draws the page, a grid, the
 * rendered sample, item outlines, the selection and its handles, and turns mouse, key and wheel
 * input into calls on the attached EdicionPlantilla. A left press chooses one of four drags:
 * resize by a handle, a rubber-band selection, a move that starts once the mouse travels 3 px, or
 * none at all. Mouse moves carry the chosen drag forward and the release closes it as one named
 * step. aPixeles and aMm convert between millimetres and widget pixels. When the widget sits in a
 * QScrollArea's viewport, zooming scrolls that area so the point under the anchor stays in place.
 */
#include "LienzoDisenador.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace nuva {

namespace {

// The drawn handle square is kAsa wide, centred on its point. asaEn accepts a press up to kAsa
// from the centre on each axis, so the area that can be hit is twice as wide as the drawn square.
constexpr int kAsa = 7; // pixels
constexpr double kMinimo = 1.0; // mm: a box never shrinks below this
// The preset steps used by acercar and alejar. The wheel and ajustarPagina can produce any value
// between kZoomMinimo and kZoomMaximo.
constexpr std::array kZooms{25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400};
const QColor kEscritorio(0x8a, 0x8f, 0x96);
const QColor kAzul(0, 120, 215);

// Projects p onto ab and clamps t to [0,1], so points past either end measure to that end. For
// a=(0,0), b=(10,0) and p=(15,3), t is clamped from 1.5 to 1 and the result is hypot(5,3) ≈ 5.83.
// A segment of zero length measures to a.
double distanciaASegmento(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double l2 = QPointF::dotProduct(ab, ab);
    const double t = l2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / l2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * ab;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

// Whether 'dentro' lies within 'fuera'; unlike QRectF::contains, a flat box (a line) can.
bool contiene(const QRectF& fuera, const QRectF& dentro)
{
    return fuera.left() <= dentro.left() && dentro.right() <= fuera.right() && fuera.top() <= dentro.top() &&
           dentro.bottom() <= fuera.bottom();
}

} // namespace

LienzoDisenador::LienzoDisenador(QWidget* padre) : QWidget(padre)
{
    // Strong focus lets arrow keys and Delete reach keyPressEvent. Mouse tracking delivers moves
    // with no button held, which the cursor shapes and posicionRaton depend on.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setObjectName(QStringLiteral("lienzo"));
}

void LienzoDisenador::fijarEdicion(EdicionPlantilla* edicion)
{
    // Drops every connection from the old object to this canvas, so the old object no longer
    // triggers repaints here.
    if (edicion_)
        disconnect(edicion_, nullptr, this, nullptr);
    edicion_ = edicion;
    if (edicion_) {
        connect(edicion_, &EdicionPlantilla::cambiada, this, &LienzoDisenador::refrescar);
        // A change of selection only needs a repaint. refrescar also rebuilds the sample, which is
        // needed only when the template itself changes.
        connect(edicion_, &EdicionPlantilla::seleccionCambiada, this, [this] {
            update();
            emit vistaCambiada();
        });
    }
    // Also runs when 'edicion' is null: the sample is kept, and sizeHint falls back to 400 × 500.
    refrescar();
}

// ----- Zoom and coordinates -----

double LienzoDisenador::pixelesPorMm() const
{
    // For example, at 96 dpi and 100 % this gives 3.78 px per mm, and 7.56 at 200 %.
    return logicalDpiX() * zoom_ / 100.0 / 25.4;
}

QPointF LienzoDisenador::aPixeles(const QPointF& mm) const
{
    // kMargen is a fixed pixel border of desktop around the page. aMm below undoes exactly this
    // mapping.
    return mm * pixelesPorMm() + QPointF(kMargen, kMargen);
}

QPointF LienzoDisenador::aMm(const QPointF& pixeles) const
{
    return (pixeles - QPointF(kMargen, kMargen)) / pixelesPorMm();
}

QSize LienzoDisenador::sizeHint() const
{
    if (!edicion_)
        return {400, 500};
    const QSizeF mm = edicion_->plantilla().tamanoPaginaMm();
    // ceil makes room for the page's last partial pixel: 210 mm at 3.78 px/mm is 793.7, so the
    // width is 794 plus both margins.
    return QSize(int(std::ceil(mm.width() * pixelesPorMm())) + 2 * kMargen,
                 int(std::ceil(mm.height() * pixelesPorMm())) + 2 * kMargen);
}

QScrollArea* LienzoDisenador::area() const
{
    // The canvas is expected to be the widget of a QScrollArea, whose viewport is its parent. In
    // any other placement this returns null, and zooming skips the scroll correction.
    QWidget* vista = parentWidget();
    return vista ? qobject_cast<QScrollArea*>(vista->parentWidget()) : nullptr;
}

void LienzoDisenador::actualizarTamano()
{
    const QSize s = sizeHint();
    // A fixed size stops the scroll area from stretching the canvas. The comparison skips a layout
    // pass when nothing would change.
    if (size() != s || minimumSize() != s)
        setFixedSize(s);
}

void LienzoDisenador::fijarZoom(int porcentaje)
{
    // The default anchor is the centre of what the viewport shows, in canvas coordinates. With no
    // scroll area it is the widget's centre.
    QPointF ancla = rect().center();
    if (QScrollArea* a = area())
        ancla = mapFrom(a->viewport(), QPointF(a->viewport()->rect().center()));
    fijarZoom(porcentaje, ancla);
}

void LienzoDisenador::fijarZoom(int porcentaje, QPointF ancla)
{
    // A zoom that clamps to the current value returns early, so no signals are sent.
    porcentaje = std::clamp(porcentaje, kZoomMinimo, kZoomMaximo);
    if (porcentaje == zoom_)
        return;
    QScrollArea* a = area();
    // The point in mm under the anchor, and where it appears in the viewport, are recorded before
    // the size changes. Afterwards the bars scroll by the distance that point moved: if it would
    // now appear 189 px further right, the horizontal bar advances by 189.
    const QPointF mm = aMm(ancla);
    const QPointF antes = a ? mapTo(a->viewport(), ancla) : QPointF();
    zoom_ = porcentaje;
    // Resizing a shown widget in a scroll area updates the scroll bars at once, so the anchor can be
    // put back under the mouse right away.
    actualizarTamano();
    if (a) {
        const QPointF despues = mapTo(a->viewport(), aPixeles(mm));
        a->horizontalScrollBar()->setValue(a->horizontalScrollBar()->value() + qRound(despues.x() - antes.x()));
        a->verticalScrollBar()->setValue(a->verticalScrollBar()->value() + qRound(despues.y() - antes.y()));
    }
    update();
    emit zoomCambiado(zoom_);
    emit vistaCambiada();
}

void LienzoDisenador::acercar()
{
    // Goes to the first preset above the current zoom, so 110 becomes 125. At or above the largest
    // preset nothing happens.
    for (int z : kZooms)
        if (z > zoom_) {
            fijarZoom(z);
            return;
        }
}

void LienzoDisenador::alejar()
{
    // Goes to the largest preset below the current zoom, so 110 becomes 100.
    for (auto it = kZooms.rbegin(); it != kZooms.rend(); ++it)
        if (*it < zoom_) {
            fijarZoom(*it);
            return;
        }
}

void LienzoDisenador::ajustarPagina()
{
    QScrollArea* a = area();
    if (!a || !edicion_)
        return;
    // Uses the viewport size with no scroll bars and keeps 2 px spare besides the margins. For
    // example, at 96 dpi an A4 page is about 1123 px tall at 100 %, so a usable height of 560 px
    // gives z ≈ 0.499, floored to 49 %.
    const QSize vista = a->maximumViewportSize();
    const QSizeF mm = edicion_->plantilla().tamanoPaginaMm();
    const double real = logicalDpiX() / 25.4; // pixels per mm at 100 %
    const double z = std::min((vista.width() - 2 * kMargen - 2) / (mm.width() * real),
                              (vista.height() - 2 * kMargen - 2) / (mm.height() * real));
    fijarZoom(int(std::floor(z * 100)));
}

// ----- Grid -----

void LienzoDisenador::fijarPasoCuadricula(double mm)
{
    // Zero or negative steps are ignored, because ajustar and the grid drawing divide by the step.
    if (mm > 0 && mm != pasoCuadricula_) {
        pasoCuadricula_ = mm;
        update();
    }
}

void LienzoDisenador::fijarCuadriculaVisible(bool visible)
{
    if (visible != cuadriculaVisible_) {
        cuadriculaVisible_ = visible;
        update();
    }
}

double LienzoDisenador::ajustar(double mm) const
{
    // Rounds to the nearest grid multiple: with a 2.5 mm step, 6.2 mm becomes 2 × 2.5 = 5.0.
    return ajustar_ ? std::round(mm / pasoCuadricula_) * pasoCuadricula_ : mm;
}

double LienzoDisenador::pasoTeclado(bool grande) const
{
    // Each arrow press moves 0.1 mm, or one grid step while snapping is on. Shift multiplies it by
    // ten, so a 5 mm grid moves 50 mm.
    return (ajustar_ ? pasoCuadricula_ : 0.1) * (grande ? 10 : 1);
}

// ----- Items -----

LienzoDisenador::Ref LienzoDisenador::seleccion() const
{
    // For code that handles one item, the selection is just the principal item.
    return edicion_ ? edicion_->principal() : Ref{};
}

void LienzoDisenador::seleccionar(Ref ref)
{
    if (edicion_)
        edicion_->seleccionar(ref.valido() ? QList<Ref>{ref} : QList<Ref>{}, ref);
}

const ElementoReporte* LienzoDisenador::elemento(Ref ref) const
{
    return edicion_ ? edicion_->elemento(ref) : nullptr;
}

QRectF LienzoDisenador::cajaEnPagina(Ref ref) const
{
    return edicion_ ? edicion_->cajaEnPagina(ref) : QRectF();
}

QPointF LienzoDisenador::puntoInsercion() const
{
    // Returns the last press inside the page, if there was one. Otherwise it uses the centre of
    // the visible part of the canvas, or of the whole widget when nothing is visible.
    if (clic_)
        return *clic_;
    const QRect visible = visibleRegion().boundingRect();
    return aMm(QPointF(visible.isEmpty() ? rect().center() : visible.center()));
}

LienzoDisenador::Ref LienzoDisenador::elementoEn(const QPointF& mm) const
{
    if (!edicion_)
        return {};
    const PlantillaReporte& pl = edicion_->plantilla();
    // The tolerance is at least 1 mm, or 4 screen pixels when those are wider: at 50 % and 96 dpi,
    // 4 px is about 2.1 mm.
    const double holgura = std::max(1.0, 4 / pixelesPorMm()); // mm around thin items
    auto toca = [&](Ref r) {
        const ElementoReporte* e = elemento(r);
        const QRectF c = cajaEnPagina(r);
        // A line goes from the box's top-left corner by its width and height, which may be
        // negative to give its direction. It is hit within the tolerance plus half its thickness.
        if (e->tipo == TipoElemento::Linea)
            return distanciaASegmento(mm, c.topLeft(), c.topLeft() + QPointF(c.width(), c.height())) <=
                   holgura + e->grosor / 2;
        const QRectF n = c.normalized();
        if (!n.adjusted(-holgura, -holgura, holgura, holgura).contains(mm))
            return false;
        // A rectangle with no valid fill is hollow: only a border band of the tolerance on each
        // side hits, so items behind it can be clicked through its middle. When the box is too
        // small for an inner area, the whole box hits.
        if (e->tipo == TipoElemento::Rectangulo && !e->relleno.isValid()) {
            const QRectF dentro = n.adjusted(holgura, holgura, -holgura, -holgura);
            return !(dentro.isValid() && dentro.contains(mm));
        }
        return true;
    };
    auto buscar = [&](bool banda) -> Ref {
        const QList<ElementoReporte>& lista = banda ? pl.banda.elementos : pl.encabezado;
        // Later items are drawn on top, so the list is searched from the end.
        for (int i = int(lista.size()) - 1; i >= 0; --i)
            if (toca({banda, i}))
                return {banda, i};
        return {};
    };
    // Band items win, but they are searched only when the point is near the band's cell.
    // Otherwise, or on a miss, the page header is searched.
    if (pl.banda.activa && pl.banda.celda.adjusted(-holgura, -holgura, holgura, holgura).contains(mm))
        if (const Ref r = buscar(true); r.valido())
            return r;
    return buscar(false);
}

QList<QPointF> LienzoDisenador::asas() const
{
    if (!edicion_ || edicion_->seleccion().size() != 1)
        return {};
    // Handles are shown only when exactly one item is selected.
    const Ref ref = edicion_->seleccion().first();
    const ElementoReporte* e = elemento(ref);
    const QRectF c = cajaEnPagina(ref);
    // A line is moved by its two ends; a box by its corners and the middles of its sides, clockwise
    // from the top-left corner.
    if (e->tipo == TipoElemento::Linea)
        return {c.topLeft(), c.topLeft() + QPointF(c.width(), c.height())};
    const QPointF m = c.center();
    return {c.topLeft(),     QPointF(m.x(), c.top()),    c.topRight(),  QPointF(c.right(), m.y()),
            c.bottomRight(), QPointF(m.x(), c.bottom()), c.bottomLeft(), QPointF(c.left(), m.y())};
}

int LienzoDisenador::asaEn(const QPointF& pixeles) const
{
    const QList<QPointF> puntos = asas();
    // Corners before the middles of the sides, where a small box puts them close together.
    for (int i : {0, 2, 4, 6, 1, 3, 5, 7}) {
        if (i >= puntos.size())
            continue;
        const QPointF p = aPixeles(puntos.at(i));
        // The comparison is in pixels, so handles are equally easy to hit at every zoom.
        if (std::abs(p.x() - pixeles.x()) <= kAsa && std::abs(p.y() - pixeles.y()) <= kAsa)
            return i;
    }
    return -1;
}

// ----- Drawing -----

void LienzoDisenador::refrescar()
{
    if (edicion_)
        muestra_ = DocumentoReporte::muestra(edicion_->plantilla());
    actualizarTamano();
    update();
    emit vistaCambiada();
}

void LienzoDisenador::pintarCuadricula(QPainter& p, const QRectF& zonaPx, QPointF origenMm) const
{
    const double s = pixelesPorMm();
    // Dots no closer than a few pixels: a fine grid shows every second, fifth... step.
    double paso = pasoCuadricula_;
    for (double f : {1, 2, 5, 10, 20, 50, 100})
        if (pasoCuadricula_ * f * s >= 7) {
            paso = pasoCuadricula_ * f;
            break;
        }
    // Only the part on screen is computed, so a zoomed-in page does not build dots for regions
    // scrolled out of view.
    const QRectF zona = zonaPx.intersected(QRectF(visibleRegion().boundingRect()));
    if (zona.isEmpty())
        return;
    const QPointF a = aMm(zona.topLeft());
    const QPointF b = aMm(zona.bottomRight());
    auto puntos = [&](double d) {
        QList<QPointF> r;
        // Finds the first grid position at or after the visible edge, counted from origenMm. The
        // 1e-9 stops a value lying exactly on a line from rounding up to the next one. For
        // example, origin 12.5, edge 20 and d 5 give ceil(1.5) = 2, which is 22.5.
        const double x0 = origenMm.x() + std::ceil((a.x() - origenMm.x()) / d - 1e-9) * d;
        const double y0 = origenMm.y() + std::ceil((a.y() - origenMm.y()) / d - 1e-9) * d;
        for (double y = y0; y <= b.y() + 1e-9; y += d)
            for (double x = x0; x <= b.x() + 1e-9; x += d)
                r.append(aPixeles(QPointF(x, y)));
        return r;
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QList<QPointF> finos = puntos(paso);
    p.setPen(QPen(QColor(170, 180, 200), 1));
    p.drawPoints(finos.constData(), int(finos.size()));
    // Every centimetre a little darker, to count by.
    if (paso < 10 && 10 * s >= 24) {
        const QList<QPointF> cm = puntos(10);
        p.setPen(QPen(QColor(90, 105, 140), 1.6));
        p.drawPoints(cm.constData(), int(cm.size()));
    }
    p.restore();
}

void LienzoDisenador::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kEscritorio);
    if (!edicion_)
        return;
    const PlantillaReporte& pl = edicion_->plantilla();
    auto px = [this](const QRectF& mm) {
        return QRectF(aPixeles(mm.topLeft()), aPixeles(mm.topLeft() + QPointF(mm.width(), mm.height())));
    };

    const QRectF hoja = px(QRectF(QPointF(), pl.tamanoPaginaMm()));
    // A translucent copy offset by 3 px, drawn under the page, acts as a drop shadow.
    p.fillRect(hoja.translated(3, 3), QColor(0, 0, 0, 70));
    p.fillRect(hoja, Qt::white);

    // The band's cell has a grid of its own, since band items are placed from its corner.
    if (cuadriculaVisible_) {
        if (pl.banda.activa) {
            const QRectF celda = px(pl.banda.celda).intersected(hoja);
            p.save();
            // Subtracting the cell from the page's clip region keeps the two grids from
            // overlapping.
            p.setClipRegion(QRegion(hoja.toAlignedRect()).subtracted(QRegion(celda.toAlignedRect())));
            pintarCuadricula(p, hoja, QPointF());
            p.restore();
            p.save();
            p.setClipRect(celda);
            pintarCuadricula(p, celda, pl.banda.celda.topLeft());
            p.restore();
        } else {
            pintarCuadricula(p, hoja, QPointF());
        }
    }

    p.save();
    p.setClipRect(hoja);
    // The sample is painted after moving to the page corner and scaling by the zoom factor alone,
    // without the mm-to-pixel factor that aPixeles applies.
    p.translate(kMargen, kMargen);
    p.scale(zoom_ / 100.0, zoom_ / 100.0);
    muestra_.pintarPagina(p, 0);
    p.restore();

    // Antialiasing is turned off so the 1 px dashed and dotted guides stay crisp.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(170, 170, 170), 1, Qt::DashLine));
    // A dashed frame marks the page margins.
    p.drawRect(px(QRectF(QPointF(), pl.tamanoPaginaMm()).marginsRemoved(pl.margenes)));

    if (pl.banda.activa) {
        const int celdas = pl.celdasPorPagina();
        p.setPen(QPen(QColor(190, 190, 225), 1, Qt::DotLine));
        // Cells from the second on are dotted. The first cell, where band items are edited, is
        // drawn next in a stronger dashed pen with a label.
        for (int i = 1; i < celdas; ++i)
            p.drawRect(px(pl.celdaBanda(i)));
        p.setPen(QPen(QColor(60, 90, 200), 1, Qt::DashLine));
        const QRectF celda = px(pl.banda.celda);
        p.drawRect(celda);
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        p.setFont(f);
        // The operator knows the rows as the print list; the stored connection name is the report's business.
        p.drawText(celda.topLeft() + QPointF(2, -3), QStringLiteral("Banda: lista de impresión"));
    }

    // Faint outlines, so that empty or white items can still be found.
    p.setPen(QPen(QColor(0, 0, 0, 45), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // Boxes are normalized because a line's box may have a negative width or height.
    for (const Ref& r : edicion_->todos())
        p.drawRect(px(cajaEnPagina(r)).normalized());

    const QList<Ref>& sel = edicion_->seleccion();
    for (const Ref& r : sel) {
        // The principal item gets a thicker frame only when several items are selected. With one
        // item the handles already mark it.
        const bool principal = sel.size() > 1 && r == edicion_->principal();
        p.setPen(QPen(kAzul, principal ? 2 : 1));
        p.drawRect(px(cajaEnPagina(r)).normalized());
    }
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(kAzul);
    for (const QPointF& a : asas()) {
        const QPointF c = aPixeles(a);
        p.drawRect(QRectF(c.x() - kAsa / 2.0, c.y() - kAsa / 2.0, kAsa, kAsa));
    }

    // The rubber band is drawn only while a band drag is active and has started.
    if (arrastre_ == Arrastre::Banda && !banda_.isNull()) {
        p.setPen(QPen(kAzul, 1, Qt::DashLine));
        p.setBrush(QColor(0, 120, 215, 40));
        p.drawRect(px(banda_).normalized());
    }
}

// ----- Mouse and keys -----

void LienzoDisenador::mousePressEvent(QMouseEvent* evento)
{
    if (!edicion_)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPointF pos = evento->position();
    const QPointF mm = aMm(pos);
    // Only presses on the page are recorded, so puntoInsercion never returns a point outside the
    // page.
    if (QRectF(QPointF(), edicion_->plantilla().tamanoPaginaMm()).contains(mm))
        clic_ = mm;
    if (evento->button() == Qt::RightButton) {
        const Ref r = elementoEn(mm);
        // A right press on an unselected item selects it alone. On an item that is already
        // selected, the group is kept so the menu acts on all of it.
        if (r.valido() && !edicion_->seleccionado(r))
            edicion_->seleccionar({r}, r);
        emit menuPedido(evento->globalPosition().toPoint());
        return;
    }
    if (evento->button() != Qt::LeftButton)
        return;
    // Closing the merge series keeps arrow-key moves made before and after a click as separate
    // undo steps.
    edicion_->cerrarFusion();
    inicioPx_ = pos;
    inicioMm_ = mm;
    const bool suma = evento->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // With Shift or Ctrl, handles are skipped so the press toggles an item instead.
    asa_ = suma ? -1 : asaEn(pos);
    if (asa_ >= 0) {
        // A resize starts at once, with no movement threshold, from the box of the only selected
        // item.
        cajaInicial_ = elemento(edicion_->seleccion().first())->caja;
        edicion_->comenzarArrastre();
        arrastre_ = Arrastre::Redimensionar;
        return;
    }
    const Ref r = elementoEn(mm);
    if (!r.valido()) {
        // A press on empty space starts a rubber band. With a modifier, the band adds to the
        // current selection; without one, the selection is cleared.
        seleccionInicial_ = suma ? edicion_->seleccion() : QList<Ref>{};
        if (!suma)
            edicion_->seleccionar({});
        banda_ = QRectF(mm, QSizeF(0, 0));
        arrastre_ = Arrastre::Banda;
        update();
        return;
    }
    if (suma) {
        QList<Ref> sel = edicion_->seleccion();
        // With a modifier, clicking a selected item removes it from the selection and starts no
        // drag.
        if (sel.contains(r)) {
            sel.removeAll(r);
            edicion_->seleccionar(sel);
            arrastre_ = Arrastre::Ninguno;
            return;
        }
        sel.append(r);
        edicion_->seleccionar(sel, r);
    } else {
        // A press on a selected item keeps the others selected, so that all of them can be dragged.
        edicion_->seleccionar(edicion_->seleccionado(r) ? edicion_->seleccion() : QList<Ref>{r}, r);
    }
    cajaInicial_ = elemento(r)->caja; // snapping follows the item under the mouse
    // No drag has started yet. mouseMoveEvent waits for 3 px of travel, so a click with a slight
    // jitter only selects.
    arrastre_ = Arrastre::Pendiente;
}

void LienzoDisenador::moverArrastrando(const QPointF& mm, Qt::KeyboardModifiers modificadores)
{
    // Shift keeps only the axis with the larger movement. Snapping then adjusts the delta so the
    // clicked item's top-left lands on the grid, and every selected item moves by that same delta.
    // For example, an item at x 12.3 on a 5 mm grid dragged 4.1 mm gives ajustar(16.4) = 15, so
    // d.x becomes 2.7.
    QPointF d = mm - inicioMm_;
    bool enX = true, enY = true;
    if (modificadores & Qt::ShiftModifier) { // along one axis only
        (std::abs(d.x()) >= std::abs(d.y()) ? enY : enX) = false;
        d = QPointF(enX ? d.x() : 0, enY ? d.y() : 0);
    }
    const QPointF o = cajaInicial_.topLeft();
    if (enX)
        d.setX(ajustar(o.x() + d.x()) - o.x());
    if (enY)
        d.setY(ajustar(o.y() + d.y()) - o.y());
    edicion_->arrastrarSeleccion(d);
}

void LienzoDisenador::redimensionar(const QPointF& mm, Qt::KeyboardModifiers modificadores)
{
    const Ref r = edicion_->seleccion().value(0);
    const ElementoReporte* e = elemento(r);
    if (!e)
        return;
    const QPointF d = mm - inicioMm_;
    QRectF c = cajaInicial_;
    if (e->tipo == TipoElemento::Linea) {
        QPointF a = c.topLeft();
        QPointF b = a + QPointF(c.width(), c.height());
        // Handle 0 moves the line's start and handle 1 its end. The other end stays fixed.
        QPointF& extremo = asa_ == 0 ? a : b;
        const QPointF fijo = asa_ == 0 ? b : a;
        extremo = QPointF(ajustar(extremo.x() + d.x()), ajustar(extremo.y() + d.y()));
        // Keeps whichever difference is larger: with the fixed end at (0,0) and the moved end at
        // (30,4), y is set to 0 and the line becomes horizontal.
        if (modificadores & Qt::ShiftModifier) { // level or plumb
            if (std::abs(extremo.x() - fijo.x()) >= std::abs(extremo.y() - fijo.y()))
                extremo.setY(fijo.y());
            else
                extremo.setX(fijo.x());
        }
        // The box is rebuilt from start to end, so its width or height may be negative and the
        // line keeps its direction.
        c = QRectF(a.x(), a.y(), b.x() - a.x(), b.y() - a.y());
    } else {
        // The box never turns inside out.
        double izq = c.left(), arr = c.top(), der = c.right(), aba = c.bottom();
        // Handles map to sides: left 0,6,7; right 2,3,4; top 0,1,2; bottom 4,5,6. Each moved side
        // stays at least kMinimo from the opposite one: for a box from 10 to 20 mm, dragging the
        // left side by +15 is limited to 19.
        if (asa_ == 0 || asa_ == 6 || asa_ == 7)
            izq = std::min(ajustar(izq + d.x()), der - kMinimo);
        if (asa_ == 2 || asa_ == 3 || asa_ == 4)
            der = std::max(ajustar(der + d.x()), izq + kMinimo);
        if (asa_ == 0 || asa_ == 1 || asa_ == 2)
            arr = std::min(ajustar(arr + d.y()), aba - kMinimo);
        if (asa_ == 4 || asa_ == 5 || asa_ == 6)
            aba = std::max(ajustar(aba + d.y()), arr + kMinimo);
        c = QRectF(QPointF(izq, arr), QPointF(der, aba));
    }
    edicion_->arrastrarCaja(r, c);
}

void LienzoDisenador::mouseMoveEvent(QMouseEvent* evento)
{
    const QPointF pos = evento->position();
    const QPointF mm = aMm(pos);
    // The position is reported even when no template is attached.
    emit posicionRaton(mm, true);
    if (!edicion_)
        return;
    switch (arrastre_) {
    case Arrastre::Ninguno: {
        // The cursors are indexed like the handles, clockwise from the top-left corner.
        static const Qt::CursorShape kCursores[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                    Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                    Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        const int asa = asaEn(pos);
        const Ref r = asa < 0 ? elementoEn(mm) : Ref{};
        // A line's two end handles use a cross cursor, because their direction is not fixed.
        setCursor(asa >= 0 ? (asas().size() == 2 ? Qt::CrossCursor : kCursores[asa])
                  : r.valido() && edicion_->seleccionado(r) ? Qt::SizeAllCursor
                                                             : Qt::ArrowCursor);
        return;
    }
    case Arrastre::Pendiente:
        // Moves of less than 3 px, measured as the sum of both axes, are ignored so that a click
        // does not become a drag.
        if ((pos - inicioPx_).manhattanLength() < 3)
            return;
        edicion_->comenzarArrastre();
        arrastre_ = Arrastre::Mover;
        // Falls through so the first move that passes the threshold already moves the items.
        [[fallthrough]];
    case Arrastre::Mover: moverArrastrando(mm, evento->modifiers()); return;
    case Arrastre::Redimensionar: redimensionar(mm, evento->modifiers()); return;
    case Arrastre::Banda: {
        // The selection is rebuilt from the starting selection on every move, so items the band
        // stops enclosing drop out again. Only items whose whole box lies inside the band are
        // added.
        banda_ = QRectF(inicioMm_, mm).normalized();
        QList<Ref> sel = seleccionInicial_;
        for (const Ref& r : edicion_->todos())
            if (!sel.contains(r) && contiene(banda_, cajaEnPagina(r).normalized()))
                sel.append(r);
        edicion_->seleccionar(sel);
        update();
        return;
    }
    }
}

void LienzoDisenador::mouseReleaseEvent(QMouseEvent* evento)
{
    if (evento->button() != Qt::LeftButton || !edicion_)
        return;
    // The drag state is reset before the step is recorded, so any calls made from the signals that
    // step sends see no drag in progress.
    const Arrastre arrastre = arrastre_;
    arrastre_ = Arrastre::Ninguno;
    asa_ = -1;
    switch (arrastre) {
    case Arrastre::Mover:
        // The step is named after the count, for example "mover 3 elementos".
        edicion_->terminarArrastre(QStringLiteral("mover ") +
                                   EdicionPlantilla::cantidad(int(edicion_->seleccion().size())));
        break;
    case Arrastre::Redimensionar: edicion_->terminarArrastre(QStringLiteral("cambiar tamaño")); break;
    case Arrastre::Banda:
        banda_ = QRectF();
        update();
        break;
    // A pending press that never moved ends here with nothing to record. The selection made on
    // press stays.
    default: break;
    }
}

void LienzoDisenador::mouseDoubleClickEvent(QMouseEvent* evento)
{
    if (evento->button() == Qt::LeftButton && edicion_ && elementoEn(aMm(evento->position())).valido())
        emit edicionPedida();
}

void LienzoDisenador::keyPressEvent(QKeyEvent* evento)
{
    if (!edicion_) {
        QWidget::keyPressEvent(evento);
        return;
    }
    const bool haySeleccion = !edicion_->seleccion().isEmpty();
    const double paso = pasoTeclado(evento->modifiers() & Qt::ShiftModifier);
    QPointF d;
    switch (evento->key()) {
    case Qt::Key_Left: d = {-paso, 0}; break;
    case Qt::Key_Right: d = {paso, 0}; break;
    case Qt::Key_Up: d = {0, -paso}; break;
    case Qt::Key_Down: d = {0, paso}; break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Delete is ignored during any drag, so the items being dragged cannot disappear mid-drag.
        if (haySeleccion && arrastre_ == Arrastre::Ninguno) {
            edicion_->eliminar();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape undoes one level at a time: first a drag, which restores the items; then a rubber
        // band, which restores the selection from before it; then the selection itself. Only after
        // that is the key passed on.
        if (edicion_->arrastrando()) {
            edicion_->cancelarArrastre();
            arrastre_ = Arrastre::Ninguno;
            return;
        }
        if (arrastre_ == Arrastre::Banda) {
            arrastre_ = Arrastre::Ninguno;
            edicion_->seleccionar(seleccionInicial_);
            update();
            return;
        }
        if (haySeleccion) {
            edicion_->seleccionar({});
            return;
        }
        break; // nothing to drop here: the window may close
    default: break;
    }
    // Arrow keys move only when items are selected and no drag is running. Otherwise the key goes
    // to the base class, which ignores it so a parent can use it.
    if (!d.isNull() && haySeleccion && arrastre_ == Arrastre::Ninguno) {
        // A run of presses is one step to undo.
        edicion_->mover(d, QStringLiteral("teclado"));
        return;
    }
    QWidget::keyPressEvent(evento);
}

void LienzoDisenador::zoomRueda(int angulo, QPointF ancla)
{
    // One wheel notch is 120 units and multiplies the zoom by 1.2: 100 becomes 120, two notches
    // 144, and a half notch (60) gives 109.5, rounded to 110.
    const double muescas = angulo / 120.0;
    int nuevo = int(std::lround(zoom_ * std::pow(1.2, muescas)));
    if (nuevo == zoom_) // a touchpad's small steps still zoom
        nuevo += muescas > 0 ? 1 : -1;
    fijarZoom(nuevo, ancla);
}

void LienzoDisenador::wheelEvent(QWheelEvent* evento)
{
    // Without Ctrl, ignoring the event lets it propagate to the scroll area.
    if (!(evento->modifiers() & Qt::ControlModifier) || evento->angleDelta().y() == 0) {
        evento->ignore(); // the scroll area scrolls
        return;
    }
    zoomRueda(evento->angleDelta().y(), evento->position());
    evento->accept();
}

bool LienzoDisenador::event(QEvent* evento)
{
    // After a reparent, the wheel filter moves to the new viewport. That catches Ctrl+wheel over
    // the parts of the viewport that the canvas does not cover.
    if (evento->type() == QEvent::ParentChange) {
        if (vista_)
            vista_->removeEventFilter(this);
        vista_ = area() ? area()->viewport() : nullptr;
        if (vista_)
            vista_->installEventFilter(this);
    }
    return QWidget::event(evento);
}

bool LienzoDisenador::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == vista_ && evento->type() == QEvent::Wheel) {
        auto* rueda = static_cast<QWheelEvent*>(evento);
        if ((rueda->modifiers() & Qt::ControlModifier) && rueda->angleDelta().y() != 0) {
            // The wheel position is mapped from the viewport into canvas coordinates, so the zoom
            // anchor stays under the mouse.
            zoomRueda(rueda->angleDelta().y(), mapFrom(vista_.data(), rueda->position()));
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void LienzoDisenador::leaveEvent(QEvent* evento)
{
    // Leaving the widget reports the position as invalid.
    emit posicionRaton({}, false);
    QWidget::leaveEvent(evento);
}

void LienzoDisenador::moveEvent(QMoveEvent* evento)
{
    QWidget::moveEvent(evento);
    // Moving or resizing changes which part of the page is in view, so listeners are told.
    emit vistaCambiada();
}

void LienzoDisenador::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    emit vistaCambiada();
}

} // namespace nuva
