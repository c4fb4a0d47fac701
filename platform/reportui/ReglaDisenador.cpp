/*
 * Draws a millimetre ruler along one edge of the designer's canvas. It converts between its own
 * pixels and page millimetres by first mapping its origin into canvas coordinates, then going
 * through the canvas's own converters. That keeps it aligned with zoom and scrolling without
 * storing either. The canvas's view and mouse signals trigger repaints; each paint recomputes
 * everything from the canvas's current state. The drawing order is background, page extent,
 * selection band, ticks and numbers, edge line, mouse marker.
 */
#include "ReglaDisenador.h"

#include "LienzoDisenador.h"

#include <QPainter>

#include <cmath>

namespace nuva {

ReglaDisenador::ReglaDisenador(Qt::Orientation orientacion, LienzoDisenador* lienzo, QWidget* padre)
    : QWidget(padre), orientacion_(orientacion), lienzo_(lienzo)
{
    setObjectName(orientacion == Qt::Horizontal ? QStringLiteral("reglaSuperior")
                                                : QStringLiteral("reglaIzquierda"));
    // paintEvent fills the whole rectangle before drawing anything, so Qt can skip clearing the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (orientacion == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(lienzo, &LienzoDisenador::vistaCambiada, this, qOverload<>(&QWidget::update));
    // Only the coordinate along this ruler's axis is kept; the red mouse marker is drawn from it
    // on the next paint.
    connect(lienzo, &LienzoDisenador::posicionRaton, this, [this](QPointF mm, bool dentro) {
        raton_ = orientacion_ == Qt::Horizontal ? mm.x() : mm.y();
        ratonDentro_ = dentro;
        update();
    });
}

QSize ReglaDisenador::sizeHint() const
{
    return orientacion_ == Qt::Horizontal ? QSize(100, kGrosor) : QSize(kGrosor, 100);
}

double ReglaDisenador::desplazamiento() const
{
    if (!lienzo_)
        return 0;
    // Going through global coordinates gives the ruler's first pixel in canvas pixels, so a ruler
    // beside the canvas scrolls in step with it.
    const QPoint o = lienzo_->mapFromGlobal(mapToGlobal(QPoint(0, 0)));
    return orientacion_ == Qt::Horizontal ? o.x() : o.y();
}

double ReglaDisenador::mmEn(double pixel) const
{
    if (!lienzo_)
        return 0;
    // Both axes get the same value, and only the one for this orientation is read back.
    const QPointF mm = lienzo_->aMm(QPointF(pixel + desplazamiento(), pixel + desplazamiento()));
    return orientacion_ == Qt::Horizontal ? mm.x() : mm.y();
}

double ReglaDisenador::pixelDe(double mm) const
{
    if (!lienzo_)
        return 0;
    const QPointF px = lienzo_->aPixeles(QPointF(mm, mm));
    // Subtracting the offset turns a canvas pixel back into a pixel of this ruler, the inverse of
    // mmEn.
    return (orientacion_ == Qt::Horizontal ? px.x() : px.y()) - desplazamiento();
}

void ReglaDisenador::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor fondo(0xe4, 0xe6, 0xea);
    p.fillRect(rect(), fondo);
    if (!lienzo_ || !lienzo_->edicion())
        return;
    const bool h = orientacion_ == Qt::Horizontal;
    const int largo = h ? width() : height();
    auto franja = [&](double desde, double hasta) {
        return h ? QRectF(desde, 0, hasta - desde, height()) : QRectF(0, desde, width(), hasta - desde);
    };

    // The page's extent white, the selection's shaded.
    const QSizeF pagina = lienzo_->edicion()->plantilla().tamanoPaginaMm();
    p.fillRect(franja(pixelDe(0), pixelDe(h ? pagina.width() : pagina.height())), Qt::white);
    const QRectF sel = lienzo_->edicion()->cajaSeleccion();
    // The band's end is kept at least one pixel past its start, so a selection of zero width still
    // shows.
    if (!lienzo_->edicion()->seleccion().isEmpty())
        p.fillRect(franja(pixelDe(h ? sel.left() : sel.top()), std::max(pixelDe(h ? sel.right() : sel.bottom()),
                                                                        pixelDe(h ? sel.left() : sel.top()) + 1)),
                   QColor(0, 120, 215, 60));

    // Ticks at least 4 pixels apart; numbers at least 36 apart.
    const double s = lienzo_->pixelesPorMm();
    // At 3 pixels per mm, 1 mm gives 3 px and fails, so 2 mm is chosen. The fallbacks of 50 and
    // 500 apply when even the largest step is too tight.
    double menor = 50;
    for (double d : {1.0, 2.0, 5.0, 10.0, 20.0})
        if (d * s >= 4) {
            menor = d;
            break;
        }
    // At 3 pixels per mm, steps of 5 and 10 give 15 and 30 px, so 20 is chosen and half-length
    // ticks fall every 10 mm.
    double numerado = 500;
    for (double d : {5.0, 10.0, 20.0, 50.0, 100.0, 200.0})
        if (d * s >= 36) {
            numerado = d;
            break;
        }
    const double medio = numerado / 2;

    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    const QFontMetrics fm(f);
    p.setPen(QColor(70, 70, 70));
    // The first tick starts on a multiple of the step at or before the ruler's left or top edge,
    // so ticks line up with the page origin.
    const double desde = std::floor(mmEn(0) / menor) * menor;
    const double hasta = mmEn(largo);
    for (double mm = desde; mm <= hasta + menor; mm += menor) {
        // Rounding to thousandths removes the drift of repeated additions, e.g. 0.1 summed many
        // times.
        const double v = std::round(mm * 1000) / 1000;
        // Half-pixel centring keeps one-pixel lines crisp.
        const double x = std::round(pixelDe(v)) + 0.5;
        // Nudging by 1e-6 makes a value like 19.9999999 land just past 20, so its remainder is
        // tiny rather than nearly 20.
        const bool conNumero = std::fmod(std::abs(v) + 1e-6, numerado) < 1e-3;
        const bool esMedio = !conNumero && std::fmod(std::abs(v) + 1e-6, medio) < 1e-3;
        const double marca = conNumero ? kGrosor - 2 : esMedio ? kGrosor / 2.0 : kGrosor / 4.0;
        if (h)
            p.drawLine(QPointF(x, kGrosor - marca), QPointF(x, kGrosor));
        else
            p.drawLine(QPointF(kGrosor - marca, x), QPointF(kGrosor, x));
        if (!conNumero)
            continue;
        const QString texto = QString::number(qRound(v));
        if (h) {
            p.drawText(QPointF(x + 2, fm.ascent()), texto);
        } else {
            // Read from the bottom up, just below the tick.
            p.save();
            // After the -90° rotation the text runs upward. Starting it one text width below the
            // tick puts its end 2 px below the tick.
            p.translate(fm.ascent(), x + 2 + fm.horizontalAdvance(texto));
            p.rotate(-90);
            p.drawText(QPointF(0, 0), texto);
            p.restore();
        }
    }

    p.setPen(QColor(160, 163, 170));
    if (h)
        p.drawLine(0, height() - 1, width(), height() - 1);
    else
        p.drawLine(width() - 1, 0, width() - 1, height());

    if (ratonDentro_) {
        p.setPen(QPen(QColor(200, 30, 30), 1));
        const double x = std::round(pixelDe(raton_)) + 0.5;
        if (h)
            p.drawLine(QPointF(x, 0), QPointF(x, height()));
        else
            p.drawLine(QPointF(0, x), QPointF(width(), x));
    }
}

} // namespace nuva
