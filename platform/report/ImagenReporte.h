#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

class QIODevice;

namespace nuva {

// Pictures of a template are decoded at the size they print, never larger than they are: a photo
// from a phone (6000 × 6000 and more) takes no more memory than its box on the card.
inline constexpr double kPuntosPorPulgadaImagen = 300;
// Pictures with more pixels than this are not decoded at all: reading them would take too long.
inline constexpr qint64 kMaxPixelesImagen = qint64(20000) * 20000;

struct ImagenReporte {
    QImage imagen;  // null when it could not be decoded
    QString motivo; // then why, in words for the operator ("no es una imagen")
};

// Decodes an image from 'datos' for a box of 'cajaMm' (millimetres; an empty box: its own size).
// With 'mantenerProporcion' the picture keeps its shape inside the box, as it is drawn.
ImagenReporte leerImagenReporte(QIODevice& datos, const QSizeF& cajaMm, bool mantenerProporcion = true);
ImagenReporte leerImagenReporte(const QByteArray& datos, const QSizeF& cajaMm, bool mantenerProporcion = true);
ImagenReporte leerImagenReporte(const QString& ruta, const QSizeF& cajaMm, bool mantenerProporcion = true);

} // namespace nuva
