#include "LienzoDisenador.h"

#include "DocumentoReporte.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace nuva {

namespace {
constexpr double kRejilla = 0.5; // mm: positions snap to it
constexpr int kAsa = 7;          // pixels

double ajustar(double mm)
{
    return std::round(mm / kRejilla) * kRejilla;
}
} // namespace

LienzoDisenador::LienzoDisenador(QWidget* padre) : QWidget(padre)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setObjectName(QStringLiteral("lienzo"));
}

void LienzoDisenador::fijarPlantilla(PlantillaReporte* plantilla)
{
    plantilla_ = plantilla;
    seleccion_ = {};
    refrescar();
}

void LienzoDisenador::fijarZoom(int porcentaje)
{
    zoom_ = std::clamp(porcentaje, 25, 400);
    refrescar();
}

double LienzoDisenador::pixelesPorMm() const
{
    return logicalDpiX() * zoom_ / 100.0 / 25.4;
}

QPointF LienzoDisenador::aPixeles(const QPointF& mm) const
{
    return mm * pixelesPorMm();
}

QPointF LienzoDisenador::aMm(const QPointF& pixeles) const
{
    return pixeles / pixelesPorMm();
}

QSize LienzoDisenador::sizeHint() const
{
    if (!plantilla_)
        return {400, 500};
    const QPointF p =
        aPixeles(QPointF(plantilla_->tamanoPaginaMm().width(), plantilla_->tamanoPaginaMm().height()));
    return QSize(int(std::ceil(p.x())), int(std::ceil(p.y())));
}

void LienzoDisenador::refrescar()
{
    if (plantilla_)
        muestra_ = DocumentoReporte::muestra(*plantilla_).imagenPagina(0, logicalDpiX() * zoom_ / 100.0);
    if (seleccion_.valido() && !elemento(seleccion_))
        seleccion_ = {};
    if (size() != sizeHint() || minimumSize() != sizeHint())
        setFixedSize(sizeHint());
    update();
}

void LienzoDisenador::seleccionar(Ref ref)
{
    if (ref.valido() && !elemento(ref))
        ref = {};
    if (ref == seleccion_)
        return;
    seleccion_ = ref;
    update();
    emit seleccionCambiada();
}

ElementoReporte* LienzoDisenador::elemento(Ref ref) const
{
    if (!plantilla_ || !ref.valido())
        return nullptr;
    QList<ElementoReporte>& lista = ref.banda ? plantilla_->banda.elementos : plantilla_->encabezado;
    if (ref.banda && !plantilla_->banda.activa)
        return nullptr;
    return ref.indice < lista.size() ? &lista[ref.indice] : nullptr;
}

QRectF LienzoDisenador::cajaEnPagina(Ref ref) const
{
    const ElementoReporte* e = elemento(ref);
    if (!e)
        return {};
    return ref.banda ? e->caja.translated(plantilla_->banda.celda.topLeft()) : e->caja;
}

LienzoDisenador::Ref LienzoDisenador::elementoEn(const QPointF& mm) const
{
    if (!plantilla_)
        return {};
    const double holgura = 1.0; // mm around thin items such as lines
    auto buscar = [&](bool banda) -> Ref {
        const QList<ElementoReporte>& lista = banda ? plantilla_->banda.elementos : plantilla_->encabezado;
        for (int i = int(lista.size()) - 1; i >= 0; --i) {
            const QRectF caja =
                cajaEnPagina({banda, i}).normalized().adjusted(-holgura, -holgura, holgura, holgura);
            if (caja.contains(mm))
                return {banda, i};
        }
        return {};
    };
    if (plantilla_->banda.activa && plantilla_->banda.celda.contains(mm))
        if (const Ref r = buscar(true); r.valido())
            return r;
    return buscar(false);
}

QList<QPointF> LienzoDisenador::asas(Ref ref) const
{
    const ElementoReporte* e = elemento(ref);
    if (!e)
        return {};
    const QRectF c = cajaEnPagina(ref);
    // A line is moved by its two ends; a box by its four corners.
    if (e->tipo == TipoElemento::Linea)
        return {c.topLeft(), QPointF(c.x() + c.width(), c.y() + c.height())};
    return {c.topLeft(), c.topRight(), c.bottomRight(), c.bottomLeft()};
}

int LienzoDisenador::asaEn(const QPointF& pixeles) const
{
    const QList<QPointF> puntos = asas(seleccion_);
    for (int i = 0; i < puntos.size(); ++i) {
        const QPointF p = aPixeles(puntos.at(i));
        if (std::abs(p.x() - pixeles.x()) <= kAsa && std::abs(p.y() - pixeles.y()) <= kAsa)
            return i;
    }
    return -1;
}

void LienzoDisenador::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!plantilla_)
        return;
    p.drawImage(QPointF(0, 0), muestra_);
    const double s = pixelesPorMm();
    auto px = [s](const QRectF& mm) {
        return QRectF(mm.x() * s, mm.y() * s, mm.width() * s, mm.height() * s);
    };

    const QSizeF pagina = plantilla_->tamanoPaginaMm();
    p.setPen(QPen(QColor(180, 180, 180), 1, Qt::DashLine));
    p.drawRect(px(QRectF(QPointF(0, 0), pagina).marginsRemoved(plantilla_->margenes)));

    if (plantilla_->banda.activa) {
        const int celdas = plantilla_->celdasPorPagina();
        p.setPen(QPen(QColor(200, 200, 230), 1, Qt::DotLine));
        for (int i = 1; i < celdas; ++i)
            p.drawRect(px(plantilla_->celdaBanda(i)));
        p.setPen(QPen(QColor(60, 90, 200), 1, Qt::DashLine));
        p.drawRect(px(plantilla_->banda.celda));
        p.drawText(px(plantilla_->banda.celda).topLeft() + QPointF(2, -3),
                   QStringLiteral("Banda: %1").arg(plantilla_->banda.conexion));
    }

    // Faint outlines so that empty or white items can still be found.
    p.setPen(QPen(QColor(0, 0, 0, 40), 1, Qt::DotLine));
    for (int i = 0; i < plantilla_->encabezado.size(); ++i)
        p.drawRect(px(cajaEnPagina({false, i}).normalized()));
    if (plantilla_->banda.activa)
        for (int i = 0; i < plantilla_->banda.elementos.size(); ++i)
            p.drawRect(px(cajaEnPagina({true, i}).normalized()));

    if (seleccion_.valido() && elemento(seleccion_)) {
        p.setPen(QPen(QColor(0, 120, 215), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(px(cajaEnPagina(seleccion_).normalized()));
        p.setBrush(QColor(0, 120, 215));
        for (const QPointF& a : asas(seleccion_)) {
            const QPointF c = a * s;
            p.drawRect(QRectF(c.x() - kAsa / 2.0, c.y() - kAsa / 2.0, kAsa, kAsa));
        }
    }
}

void LienzoDisenador::mousePressEvent(QMouseEvent* evento)
{
    if (evento->button() != Qt::LeftButton || !plantilla_)
        return;
    setFocus();
    const QPointF mm = aMm(evento->position());
    asa_ = asaEn(evento->position());
    if (asa_ < 0) {
        seleccionar(elementoEn(mm));
        arrastre_ = seleccion_.valido() ? Arrastre::Mover : Arrastre::Ninguno;
    } else {
        arrastre_ = Arrastre::Redimensionar;
    }
    if (ElementoReporte* e = elemento(seleccion_)) {
        inicioMm_ = mm;
        cajaInicial_ = e->caja;
        movido_ = false;
    }
}

void LienzoDisenador::mouseMoveEvent(QMouseEvent* evento)
{
    if (arrastre_ == Arrastre::Ninguno) {
        const int asa = asaEn(evento->position());
        setCursor(asa < 0 ? Qt::ArrowCursor : (asa % 2 == 0 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor));
        return;
    }
    ElementoReporte* e = elemento(seleccion_);
    if (!e)
        return;
    const QPointF d = aMm(evento->position()) - inicioMm_;
    const double dx = ajustar(d.x());
    const double dy = ajustar(d.y());
    QRectF c = cajaInicial_;
    if (arrastre_ == Arrastre::Mover) {
        c.moveTo(ajustar(c.x() + dx), ajustar(c.y() + dy));
    } else if (e->tipo == TipoElemento::Linea) {
        if (asa_ == 0)
            c = QRectF(c.x() + dx, c.y() + dy, c.width() - dx, c.height() - dy);
        else
            c = QRectF(c.x(), c.y(), c.width() + dx, c.height() + dy);
    } else {
        // Corners: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left. The box never turns inside out.
        const double minimo = 1.0;
        double izq = c.left(), arr = c.top(), der = c.right(), aba = c.bottom();
        if (asa_ == 0 || asa_ == 3)
            izq = std::min(izq + dx, der - minimo);
        else
            der = std::max(der + dx, izq + minimo);
        if (asa_ == 0 || asa_ == 1)
            arr = std::min(arr + dy, aba - minimo);
        else
            aba = std::max(aba + dy, arr + minimo);
        c = QRectF(QPointF(izq, arr), QPointF(der, aba));
    }
    if (c != e->caja) {
        e->caja = c;
        movido_ = true;
        update();
    }
}

void LienzoDisenador::mouseReleaseEvent(QMouseEvent*)
{
    const bool movido = movido_;
    arrastre_ = Arrastre::Ninguno;
    asa_ = -1;
    movido_ = false;
    if (movido) {
        refrescar();
        emit elementoModificado();
    }
}

void LienzoDisenador::desplazar(double dx, double dy)
{
    ElementoReporte* e = elemento(seleccion_);
    if (!e)
        return;
    e->caja.translate(dx, dy);
    refrescar();
    emit elementoModificado();
}

void LienzoDisenador::keyPressEvent(QKeyEvent* evento)
{
    const double paso = evento->modifiers() & Qt::ShiftModifier ? 5.0 : kRejilla;
    switch (evento->key()) {
    case Qt::Key_Left: desplazar(-paso, 0); break;
    case Qt::Key_Right: desplazar(paso, 0); break;
    case Qt::Key_Up: desplazar(0, -paso); break;
    case Qt::Key_Down: desplazar(0, paso); break;
    case Qt::Key_Delete: emit eliminacionPedida(); break;
    case Qt::Key_Escape: seleccionar({}); break;
    default: QWidget::keyPressEvent(evento); return;
    }
}

} // namespace nuva
