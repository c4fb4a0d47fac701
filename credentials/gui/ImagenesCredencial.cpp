/*
 * Paints each toolbar picture with QPainter on a transparent 32 x 32 pixmap. Each picture is
 * painted twice and packed into one icon: full colour for the normal state and greys for the
 * disabled state. The switch picks the shapes. The colours chosen at the top, plus the pencil and
 * magnifier fills chosen inline, are the only difference between the two drawings.
 */
#include "ImagenesCredencial.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Drawn on a 32 x 32 grid and shown at 16 x 16, so that the lines stay crisp at either density.
QPixmap dibujar(ImagenCredencial imagen, bool apagada)
{
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // In the disabled drawing every colour becomes a grey, so a disabled button keeps its outline
    // but loses its accent.
    const QColor borde = apagada ? QColor(150, 150, 150) : QColor(40, 60, 90);
    const QColor papel = apagada ? QColor(235, 235, 235) : QColor(255, 255, 255);
    const QColor acento = apagada ? QColor(170, 170, 170) : QColor(31, 78, 121);
    const QColor verde = apagada ? QColor(170, 170, 170) : QColor(46, 139, 60);
    g.setPen(QPen(borde, 2));
    // A value outside the enum draws nothing and returns the transparent pixmap.
    switch (imagen) {
    case ImagenCredencial::Copiar:
        g.setBrush(papel);
        g.drawRect(QRectF(4, 3, 16, 20));
        g.drawRect(QRectF(12, 9, 16, 20));
        g.setPen(QPen(acento, 2));
        for (int y : {15, 19, 23})
            g.drawLine(QPointF(16, y), QPointF(24, y));
        break;
    case ImagenCredencial::Guardar: {
        g.setBrush(acento);
        QPainterPath disco;
        disco.moveTo(4, 4);
        disco.lineTo(24, 4);
        disco.lineTo(28, 8);
        disco.lineTo(28, 28);
        disco.lineTo(4, 28);
        disco.closeSubpath();
        g.drawPath(disco);
        g.setBrush(papel);
        // The label and shutter are drawn with no outline, so they sit flush inside the disk's
        // body.
        g.setPen(Qt::NoPen);
        g.drawRect(QRectF(9, 5, 13, 8));
        g.drawRect(QRectF(8, 18, 16, 9));
        g.setBrush(acento);
        g.drawRect(QRectF(17, 6, 3, 6));
        break;
    }
    case ImagenCredencial::Agregar:
        g.setBrush(papel);
        g.drawRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
        // The plus sign uses width 4 with round caps; its centre is at (23, 21) and it reaches 7
        // units each way.
        g.setPen(QPen(verde, 4, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(23, 14), QPointF(23, 28));
        g.drawLine(QPointF(16, 21), QPointF(30, 21));
        break;
    case ImagenCredencial::Imprimir:
        g.setBrush(papel);
        g.drawRect(QRectF(9, 3, 14, 9));
        g.setBrush(acento);
        g.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
        g.setBrush(papel);
        g.drawRect(QRectF(9, 19, 14, 10));
        g.setPen(QPen(borde, 1.5));
        g.drawLine(QPointF(12, 23), QPointF(20, 23));
        g.drawLine(QPointF(12, 26), QPointF(20, 26));
        break;
    case ImagenCredencial::EditarFormato: {
        g.setBrush(papel);
        g.drawRoundedRect(QRectF(2, 6, 24, 16), 2, 2);
        // The title band is filled without a pen, inset one unit inside the card's outline.
        g.setPen(Qt::NoPen);
        g.setBrush(acento);
        g.drawRect(QRectF(3, 7, 22, 4));
        g.setPen(QPen(borde, 1.5));
        g.drawLine(QPointF(6, 15), QPointF(14, 15));
        g.drawLine(QPointF(6, 18), QPointF(12, 18));
        // the pencil
        g.setPen(QPen(borde, 1.5));
        g.setBrush(apagada ? QColor(200, 200, 200) : QColor(240, 180, 40));
        QPainterPath lapiz;
        lapiz.moveTo(16, 27);
        lapiz.lineTo(17, 22);
        lapiz.lineTo(27, 12);
        lapiz.lineTo(31, 16);
        lapiz.lineTo(21, 26);
        lapiz.closeSubpath();
        g.drawPath(lapiz);
        break;
    }
    case ImagenCredencial::Buscar:
        g.setBrush(apagada ? papel : QColor(220, 235, 250));
        g.setPen(QPen(borde, 3));
        g.drawEllipse(QRectF(4, 4, 16, 16));
        g.setPen(QPen(acento, 5, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(19, 19), QPointF(27, 27));
        break;
    }
    // Painting ends before the pixmap is returned, so the painter no longer holds it.
    g.end();
    return p;
}

} // namespace

QIcon imagenCredencial(ImagenCredencial imagen)
{
    QIcon icono;
    // Qt uses the Disabled pixmap for a disabled button; modes without a pixmap of their own are
    // drawn from Normal.
    icono.addPixmap(dibujar(imagen, false), QIcon::Normal);
    icono.addPixmap(dibujar(imagen, true), QIcon::Disabled);
    return icono;
}
