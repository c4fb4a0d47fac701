#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace nuva {

// A Code 128 symbol as libzint lays it out: its bars in module units (x and width in modules,
// full height), without quiet zones; the caller leaves the white margin around it.
struct BarrasCode128 {
    QString texto;        // what was encoded
    int modulos = 0;      // width of the symbol
    QList<QRectF> barras; // x, width in modules; y 0, height 1

    double anchoMm(double moduloMm) const { return modulos * moduloMm; }
};

// Encodes a text (ISO 8859-1 characters; digits pairs go into set C on their own).
// Raises NuvaError with libzint's reason when the text cannot be encoded; an empty text gives no bars.
BarrasCode128 codificarCode128(const QString& texto);

} // namespace nuva
