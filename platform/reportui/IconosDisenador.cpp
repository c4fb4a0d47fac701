/*
 * Builds each designer tool icon by painting vector shapes with QPainter, so no image files are
 * needed. iconoDisenador makes four transparent pixmaps, scales each painter so that a 24-unit
 * grid fills the pixmap, and lets dibujar paint the named icon onto it. dibujar compares the name
 * against a fixed set of strings and draws that icon with three shared colours and a few helper
 * lambdas. An unknown name matches no branch, so the icon is still built but every pixmap stays
 * fully transparent.
 */
#include "IconosDisenador.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace nuva {

namespace {

// Ink for outlines, accent for filled bars and highlights, and red for guide lines and warning
// marks; every icon uses these three plus a few colours of its own.
const QColor kTinta(0x33, 0x3a, 0x44);
const QColor kAcento(0x1c, 0x6f, 0xc9);
const QColor kRojo(0xc6, 0x28, 0x28);

// Drawn on a 24 x 24 grid.
void dibujar(QPainter& p, const QString& n)
{
    // Pen widths are in grid units, so they scale with the pixmap: 1.6 units is about 1.07 px at
    // 16 px and 3.2 px at 48 px.
    const QPen tinta(kTinta, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen fina(kTinta, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen guia(kRojo, 1.4, Qt::SolidLine, Qt::FlatCap);
    p.setPen(tinta);
    p.setBrush(Qt::NoBrush);
    // Fills an accent rectangle with no outline, then clears the brush so later shapes are drawn
    // as outlines again.
    auto barra = [&](double x, double y, double w, double h) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAcento);
        p.drawRect(QRectF(x, y, w, h));
        p.setBrush(Qt::NoBrush);
    };
    // 'dir' must have length 1: the base of the head sits 4 units behind the tip and reaches 3
    // units to each side along the perpendicular n. For tip (3,8) and dir (-1,0), n is (0,-1) and
    // the triangle is (3,8), (7,5), (7,11).
    auto flecha = [&](QPointF punta, QPointF dir) { // small head at 'punta' pointing along 'dir'
        const QPointF n(-dir.y(), dir.x());
        QPolygonF t{punta, punta - dir * 4 + n * 3, punta - dir * 4 - n * 3};
        // Both the pen and the brush are put back afterwards, because the calling branch goes on
        // drawing outlines with the ink pen.
        p.setPen(Qt::NoPen);
        p.setBrush(kTinta);
        p.drawPolygon(t);
        p.setBrush(Qt::NoBrush);
        p.setPen(tinta);
    };
    // Draws the lens as a circle of radius r and the handle from 0.7 r to 1.6 r along the
    // down-right diagonal, then restores the ink pen.
    auto lupa = [&](QPointF c, double r) {
        p.setPen(QPen(kTinta, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(c, r, r);
        p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.6, r * 1.6));
        p.setPen(tinta);
    };

    if (n == QLatin1String("deshacer") || n == QLatin1String("rehacer")) {
        if (n == QLatin1String("rehacer")) {
            // Mirrors the grid about x = 12, since x becomes 24 - x. Redo is therefore the undo
            // arrow turned to point right, drawn by the same path.
            p.translate(24, 0);
            p.scale(-1, 1);
        }
        QPainterPath c;
        // The curve runs from the lower right to (7,8), and the arrow head's base starts at x = 7,
        // so the head closes the curve.
        c.moveTo(19, 18);
        c.cubicTo(19, 10, 14, 8, 7, 8);
        p.setPen(QPen(kTinta, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(c);
        flecha(QPointF(3, 8), QPointF(-1, 0));
    } else if (n == QLatin1String("cortar")) {
        p.drawEllipse(QPointF(7, 18), 3, 3);
        p.drawEllipse(QPointF(17, 18), 3, 3);
        p.drawLine(QPointF(9, 15.5), QPointF(17, 3));
        p.drawLine(QPointF(15, 15.5), QPointF(7, 3));
    } else if (n == QLatin1String("copiar") || n == QLatin1String("duplicar")) {
        p.setPen(fina);
        // Both branches draw the same two offset sheets. Duplicate fills the back sheet with the
        // accent colour and adds a plus sign on the front sheet.
        p.setBrush(n == QLatin1String("duplicar") ? QBrush(kAcento) : QBrush(Qt::white));
        // Coordinates ending in .5 put 1-unit outlines on pixel centres at the 24 px size, which
        // keeps them sharp there.
        p.drawRect(QRectF(3.5, 3.5, 11, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9.5, 7.5, 11, 13));
        if (n == QLatin1String("duplicar")) {
            p.setPen(QPen(kAcento, 1.8));
            p.drawLine(QPointF(15, 11), QPointF(15, 17));
            p.drawLine(QPointF(12, 14), QPointF(18, 14));
        }
    } else if (n == QLatin1String("pegar")) {
        p.setPen(fina);
        p.setBrush(QColor(0xd9, 0xb3, 0x7a));
        // A brown board with a dark clip at its top and a white sheet overlapping its lower right.
        p.drawRoundedRect(QRectF(3.5, 4.5, 13, 16), 1.5, 1.5);
        p.setBrush(kTinta);
        p.drawRect(QRectF(7, 3, 6, 3));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10.5, 9.5, 10, 12));
    } else if (n == QLatin1String("eliminar")) {
        p.setPen(fina);
        p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        p.drawRect(QRectF(9.5, 3.5, 5, 3));
        p.drawPolygon(QPolygonF{QPointF(6, 6.5), QPointF(18, 6.5), QPointF(17, 21), QPointF(7, 21)});
        p.setPen(QPen(kRojo, 1.4));
        p.drawLine(QPointF(10, 10), QPointF(10.5, 18));
        p.drawLine(QPointF(14, 10), QPointF(13.5, 18));
    } else if (n == QLatin1String("alFrente") || n == QLatin1String("alFondo")) {
        const bool frente = n == QLatin1String("alFrente");
        p.setPen(fina);
        // Both branches draw the same two squares. The brushes swap so that the accent colour
        // always marks the square that is in front.
        p.setBrush(frente ? QBrush(Qt::white) : QBrush(kAcento));
        p.drawRect(QRectF(3.5, 3.5, 11, 11));
        p.setBrush(frente ? QBrush(kAcento) : QBrush(Qt::white));
        if (frente) {
            p.drawRect(QRectF(9.5, 9.5, 11, 11));
        } else {
            // Behind: only the part the front square leaves visible.
            p.drawRect(QRectF(9.5, 9.5, 11, 11));
            // The top-left square is painted again over the back square, and a dotted outline then
            // shows the edges of the back square that are now hidden.
            p.setBrush(kAcento);
            p.drawRect(QRectF(3.5, 3.5, 11, 11));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kTinta, 1.2, Qt::DotLine));
            p.drawRect(QRectF(9.5, 9.5, 11, 11));
        }
    } else if (n == QLatin1String("alinearIzquierda")) {
        // The six alignment icons share one pattern: two accent bars of different lengths, and a
        // red guide line at the edge or centre they line up on.
        barra(5, 6, 15, 4);
        barra(5, 14, 9, 4);
        p.setPen(guia);
        p.drawLine(QPointF(4, 3), QPointF(4, 21));
    } else if (n == QLatin1String("centrarHorizontal")) {
        barra(4.5, 6, 15, 4);
        barra(7.5, 14, 9, 4);
        p.setPen(guia);
        p.drawLine(QPointF(12, 3), QPointF(12, 21));
    } else if (n == QLatin1String("alinearDerecha")) {
        barra(4, 6, 15, 4);
        barra(10, 14, 9, 4);
        p.setPen(guia);
        p.drawLine(QPointF(20, 3), QPointF(20, 21));
    } else if (n == QLatin1String("alinearArriba")) {
        barra(6, 5, 4, 15);
        barra(14, 5, 4, 9);
        p.setPen(guia);
        p.drawLine(QPointF(3, 4), QPointF(21, 4));
    } else if (n == QLatin1String("centrarVertical")) {
        barra(6, 4.5, 4, 15);
        barra(14, 7.5, 4, 9);
        p.setPen(guia);
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
    } else if (n == QLatin1String("alinearAbajo")) {
        barra(6, 4, 4, 15);
        barra(14, 10, 4, 9);
        p.setPen(guia);
        p.drawLine(QPointF(3, 20), QPointF(21, 20));
    } else if (n == QLatin1String("igualarAncho")) {
        // Two bars of equal width under a double-headed arrow that spans their width. The height
        // icon below is the same picture turned on its side.
        barra(4, 10, 16, 4);
        barra(4, 17, 16, 4);
        p.setPen(tinta);
        p.drawLine(QPointF(6, 5), QPointF(18, 5));
        flecha(QPointF(3, 5), QPointF(-1, 0));
        flecha(QPointF(21, 5), QPointF(1, 0));
    } else if (n == QLatin1String("igualarAlto")) {
        barra(10, 4, 4, 16);
        barra(17, 4, 4, 16);
        p.setPen(tinta);
        p.drawLine(QPointF(5, 6), QPointF(5, 18));
        flecha(QPointF(5, 3), QPointF(0, -1));
        flecha(QPointF(5, 21), QPointF(0, 1));
    } else if (n == QLatin1String("distribuirHorizontal")) {
        // Three equal bars with equal gaps. The short marks below or beside the bars sit in the
        // gaps to show that the gaps are equal.
        barra(3, 6, 4, 12);
        barra(10, 6, 4, 12);
        barra(17, 6, 4, 12);
        p.setPen(QPen(kTinta, 1.2));
        p.drawLine(QPointF(7.5, 20.5), QPointF(9.5, 20.5));
        p.drawLine(QPointF(14.5, 20.5), QPointF(16.5, 20.5));
    } else if (n == QLatin1String("distribuirVertical")) {
        barra(6, 3, 12, 4);
        barra(6, 10, 12, 4);
        barra(6, 17, 12, 4);
        p.setPen(QPen(kTinta, 1.2));
        p.drawLine(QPointF(20.5, 7.5), QPointF(20.5, 9.5));
        p.drawLine(QPointF(20.5, 14.5), QPointF(20.5, 16.5));
    } else if (n == QLatin1String("texto")) {
        p.setPen(QPen(kTinta, 2.6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(5, 5), QPointF(19, 5));
        p.drawLine(QPointF(12, 5), QPointF(12, 20));
        p.setPen(QPen(kTinta, 1.6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(9, 20), QPointF(15, 20));
    } else if (n == QLatin1String("codigo")) {
        p.setPen(Qt::NoPen);
        p.setBrush(kTinta);
        // Each pair is the x position and width of one bar, and all bars are 13 units tall
        // starting at y = 4. An accent strip is drawn underneath them.
        const double barras[][2] = {{3, 1.2}, {5.5, 2.4}, {9, 1}, {11, 1.2}, {13.5, 2.6}, {17, 1}, {19, 2}};
        for (const auto& b : barras)
            p.drawRect(QRectF(b[0], 4, b[1], 13));
        p.setBrush(kAcento);
        p.drawRect(QRectF(3, 19, 18, 2));
    } else if (n == QLatin1String("linea")) {
        p.setPen(QPen(kTinta, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 19), QPointF(19, 5));
        p.setPen(Qt::NoPen);
        p.setBrush(kAcento);
        // Dots at both ends of the line, matching the canvas, where a line is resized by its two
        // end handles.
        p.drawEllipse(QPointF(5, 19), 2.3, 2.3);
        p.drawEllipse(QPointF(19, 5), 2.3, 2.3);
    } else if (n == QLatin1String("rectangulo")) {
        p.setPen(QPen(kTinta, 1.8));
        // The same blue as the accent colour, with alpha 60, so the fill shows as a pale tint.
        p.setBrush(QColor(0x1c, 0x6f, 0xc9, 60));
        p.drawRoundedRect(QRectF(3.5, 6, 17, 12), 2, 2);
    } else if (n == QLatin1String("imagen")) {
        p.setPen(fina);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 5.5, 17, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe0, 0xa8, 0x1c));
        p.drawEllipse(QPointF(16, 9.5), 1.8, 1.8);
        p.setBrush(QColor(0x3f, 0x8f, 0x4a));
        p.drawPolygon(QPolygonF{QPointF(4, 18), QPointF(9.5, 11), QPointF(13, 15), QPointF(15, 13), QPointF(20, 18)});
    } else if (n == QLatin1String("acercar") || n == QLatin1String("alejar")) {
        lupa(QPointF(10, 10), 6);
        p.setPen(QPen(kTinta, 1.8));
        p.drawLine(QPointF(7, 10), QPointF(13, 10));
        // Zoom in and zoom out share the lens and its horizontal stroke. Only zoom in adds the
        // vertical stroke that makes it a plus.
        if (n == QLatin1String("acercar"))
            p.drawLine(QPointF(10, 7), QPointF(10, 13));
    } else if (n == QLatin1String("tamanoReal")) {
        // The text box is the whole 24-unit grid, so the label is centred at every size because
        // the painter is already scaled.
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kTinta);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("1:1"));
    } else if (n == QLatin1String("ajustarPagina")) {
        p.setPen(fina);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7.5, 5.5, 9, 13));
        p.setPen(QPen(kAcento, 1.6));
        for (const QPointF& c : {QPointF(3, 3), QPointF(21, 3), QPointF(21, 21), QPointF(3, 21)}) {
            // Each corner's short strokes point back into the icon. At (3,3) they end at (7,3) and
            // (3,7); at (21,21) they end at (17,21) and (21,17).
            const double sx = c.x() < 12 ? 1 : -1, sy = c.y() < 12 ? 1 : -1;
            p.drawLine(c, c + QPointF(4 * sx, 0));
            p.drawLine(c, c + QPointF(0, 4 * sy));
        }
    } else if (n == QLatin1String("cuadricula")) {
        p.setPen(Qt::NoPen);
        p.setBrush(kTinta);
        // A 4 × 4 grid of dots, 5 units apart, starting at (4.5, 4.5).
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                p.drawEllipse(QPointF(4.5 + 5 * i, 4.5 + 5 * j), 1.1, 1.1);
    } else if (n == QLatin1String("imantar")) {
        p.setPen(Qt::NoPen);
        p.setBrush(kTinta);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                p.drawEllipse(QPointF(4 + 5 * i, 4 + 5 * j), 0.9, 0.9);
        // A magnet pulling to the grid.
        QPainterPath u;
        // A U open at the top: down the left side, then the lower half of the 10-unit circle
        // through its bottom point, then up the right side. Qt measures arc angles
        // counter-clockwise from 3 o'clock, so 180° plus 180° passes through 6 o'clock.
        u.moveTo(11, 13);
        u.lineTo(11, 18);
        u.arcTo(QRectF(11, 13, 10, 10), 180, 180);
        u.lineTo(21, 13);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kRojo, 2.6, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(u);
        // Grey caps above both arms of the red U.
        p.setPen(QPen(QColor(0x9a, 0xa0, 0xa8), 2.6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(11, 11), QPointF(11, 13.5));
        p.drawLine(QPointF(21, 11), QPointF(21, 13.5));
    } else if (n == QLatin1String("guardar")) {
        p.setPen(fina);
        p.setBrush(kAcento);
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3.5, 10, 6));
        p.drawRect(QRectF(6.5, 13, 11, 7.5));
    } else if (n == QLatin1String("vistaPrevia")) {
        p.setPen(fina);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 2.5, 12, 16));
        p.drawLine(QPointF(6, 6.5), QPointF(13, 6.5));
        p.drawLine(QPointF(6, 9.5), QPointF(11, 9.5));
        p.setBrush(QColor(255, 255, 255, 200));
        // The lens is drawn over the page with a mostly opaque white brush, so the text lines
        // behind it look faded.
        lupa(QPointF(14.5, 14.5), 4.2);
    }
}

} // namespace

QIcon iconoDisenador(const QString& nombre)
{
    // One pixmap per common icon size. QIcon then uses the stored pixmap that best fits each
    // requested size instead of scaling a single image.
    QIcon icono;
    for (int lado : {16, 24, 32, 48}) {
        QPixmap pm(lado, lado);
        // The pixmap has no defined content until it is filled, and transparency keeps the area
        // around each shape see-through.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaling by lado/24 maps the 24-unit grid onto the pixmap: 0.667 at 16 px and 2 at 48 px.
        p.scale(lado / 24.0, lado / 24.0);
        dibujar(p, nombre);
        // The painter has to finish before the pixmap is copied into the icon, because a pixmap
        // that is still being painted cannot be used.
        p.end();
        icono.addPixmap(pm);
    }
    return icono;
}

} // namespace nuva
