#include "TextoAlineado.h"

#include <algorithm>

namespace nuva {

QString textoAlineado(const TablaVista& tabla)
{
    const QVector<TablaVista::Columna> cols = tabla.columnas();
    QVector<qsizetype> ancho(cols.size());
    for (int c = 0; c < cols.size(); ++c)
        ancho[c] = cols[c].titulo.size();
    for (qsizetype f = 0; f < tabla.filas(); ++f)
        for (int c = 0; c < cols.size(); ++c)
            ancho[c] = std::max(ancho[c], tabla.texto(f, c).size());
    QString r;
    auto linea = [&](auto celda) {
        for (int c = 0; c < cols.size(); ++c)
            r += celda(c).leftJustified(ancho[c] + 2, QLatin1Char(' '));
        r += QLatin1Char('\n');
    };
    linea([&](int c) { return cols[c].titulo; });
    for (qsizetype f = 0; f < tabla.filas(); ++f)
        linea([&](int c) { return tabla.texto(f, c); });
    return r;
}

} // namespace nuva
