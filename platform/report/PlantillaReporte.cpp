/*
 * Works out where a template's band cells fall on the page and what would print off the sheet.
 * filasBanda fixes the rows per page, celdasPorPagina multiplies them by the columns, and
 * celdaBanda maps a 0-based index to its rectangle, row by row. fueraDeHoja shifts extensionCelda
 * onto each of those cells and tests it with enLaHoja, alongside each header item. lineasDeCorte
 * builds the crop-mark lines for one placed cell.
 */
#include "PlantillaReporte.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace nuva {

QSizeF PlantillaReporte::tamanoPaginaMm() const
{
    const QSizeF s = tamano.size(QPageSize::Millimeter);
    // Landscape swaps the sides, so Letter's 215.9 × 279.4 mm lies as 279.4 × 215.9.
    return orientacion == QPageLayout::Landscape ? s.transposed() : s;
}

QPageLayout PlantillaReporte::distribucion() const
{
    // The template's margenes are left out of this layout; here they only bound how many band rows
    // fit.
    return QPageLayout(tamano, orientacion, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

int PlantillaReporte::filasBanda() const
{
    if (!banda.activa)
        return 0;
    if (banda.filas > 0)
        return banda.filas;
    // Rows run from the first cell's top down to the bottom margin. n rows take n·h + (n−1)·gap,
    // hence the extra gap. Example: a page 279.4 high, bottom margin 10, cell y 10 gives 259.4;
    // with a cell 50 high and a gap of 5, (259.4 + 5) / 55 = 4.8, so 4 rows. The 1e-9 keeps an
    // exact fit such as 4.9999999999 from dropping to 4.
    const double disponible = tamanoPaginaMm().height() - margenes.bottom() - banda.celda.y();
    const double n = std::floor((disponible + banda.espacioY) / (banda.celda.height() + banda.espacioY) + 1e-9);
    // A hair-thin band would fit more rows than an int holds: no more than the most a template may ask for.
    if (!(n >= 1))
        return 1;
    return int(std::min(n, double(kMaxFilasBanda)));
}

int PlantillaReporte::celdasPorPagina() const
{
    // Columns below 1 count as 1, the same way celdaBanda counts them.
    return banda.activa ? std::max(banda.columnas, 1) * filasBanda() : 0;
}

QRectF PlantillaReporte::celdaBanda(int indice) const
{
    const int columnas = std::max(banda.columnas, 1);
    // Cells fill left to right, then down: with 3 columns, index 7 is row 2, column 1.
    const int fila = indice / columnas;
    const int columna = indice % columnas;
    return QRectF(banda.celda.x() + columna * (banda.celda.width() + banda.espacioX),
                  banda.celda.y() + fila * (banda.celda.height() + banda.espacioY), banda.celda.width(),
                  banda.celda.height());
}

QRectF PlantillaReporte::extensionCelda() const
{
    // Starts from the cell itself at (0,0), so the extent never comes out smaller than the cell.
    // Normalized boxes let a line drawn right to left count correctly.
    double izquierda = 0, arriba = 0;
    double derecha = banda.celda.width(), abajo = banda.celda.height();
    for (const ElementoReporte& e : banda.elementos) {
        const QRectF c = e.caja.normalized();
        izquierda = std::min(izquierda, c.left());
        arriba = std::min(arriba, c.top());
        derecha = std::max(derecha, c.right());
        abajo = std::max(abajo, c.bottom());
    }
    return QRectF(QPointF(izquierda, arriba), QPointF(derecha, abajo));
}

bool PlantillaReporte::enLaHoja(const QRectF& caja) const
{
    constexpr double holgura = 1e-6; // mm: the template's own rounding
    const QSizeF hoja = tamanoPaginaMm();
    const QRectF c = caja.normalized();
    // Any comparison with NaN is false and an infinite edge fails its bound, so boxes that are not
    // finite come out off the sheet.
    return c.left() >= -holgura && c.top() >= -holgura && c.right() <= hoja.width() + holgura &&
           c.bottom() <= hoja.height() + holgura;
}

QStringList PlantillaReporte::fueraDeHoja() const
{
    QStringList partes;
    for (qsizetype i = 0; i < encabezado.size(); ++i)
        if (!enLaHoja(encabezado.at(i).caja))
            partes << QStringLiteral("el elemento %1 del encabezado").arg(i + 1);
    if (banda.activa) {
        const QRectF extension = extensionCelda();
        const int celdas = celdasPorPagina();
        int fuera = 0;
        // Every cell is tested with the same extent. The band adds one line with a count rather
        // than one line per cell, and the numbers are formatted in the locale's style.
        for (int i = 0; i < celdas; ++i)
            fuera += !enLaHoja(extension.translated(celdaBanda(i).topLeft()));
        if (fuera > 0)
            partes << QStringLiteral("%1 de las %2 celdas de la banda en cada hoja")
                          .arg(QLocale().toString(fuera), QLocale().toString(celdas));
    }
    return partes;
}

QList<ElementoReporte> BandaReporte::lineasDeCorte(const QRectF& celda) const
{
    QList<ElementoReporte> lineas;
    // A largo of 0 or less gives no lines.
    if (!marcasCorte.activas())
        return lineas;
    const double d = marcasCorte.distancia;
    const double l = marcasCorte.largo;
    auto linea = [&](double x, double y, double ancho, double alto) {
        ElementoReporte e;
        e.tipo = TipoElemento::Linea;
        e.caja = QRectF(x, y, ancho, alto);
        e.grosor = marcasCorte.grosor;
        lineas << e;
    };
    // Each of the four corners gets one horizontal and one vertical line pointing outward, so 8
    // lines per cell. Example: with d 1.5 and l 5 at the top-left corner (x, y), the horizontal
    // line runs from x−6.5 to x−1.5 at height y, and the vertical line runs from y−6.5 to y−1.5 at
    // x.
    for (const double x : {celda.left(), celda.right()}) {
        for (const double y : {celda.top(), celda.bottom()}) {
            const bool izquierda = x == celda.left();
            const bool arriba = y == celda.top();
            linea(izquierda ? x - d - l : x + d, y, l, 0);
            linea(x, arriba ? y - d - l : y + d, 0, l);
        }
    }
    return lineas;
}

} // namespace nuva
