/*
 * Writes a table as aligned text in chunks. A first pass through the column readers measures each
 * column's widest text. A second pass appends the titles and rows, padding every cell to that
 * width plus two blanks, and hands the text to salida after about every 16K characters.
 */
#include "TextoAlineado.h"

#include <algorithm>

namespace nuva {

void escribirAlineado(const TablaVista& tabla, const std::function<void(QStringView)>& salida)
{
    const QVector<TablaVista::Columna> cols = tabla.columnas();
    const qsizetype filas = tabla.filas();
    const auto lectores = lectoresTexto(tabla, cols.size());
    QVector<qsizetype> ancho(cols.size());
    for (int c = 0; c < cols.size(); ++c)
        ancho[c] = cols[c].titulo.size();
    for (qsizetype f = 0; f < filas; ++f)
        for (int c = 0; c < cols.size(); ++c)
            ancho[c] = std::max(ancho[c], lectores[size_t(c)]->largo(f));
    QString r;
    r.reserve(1 << 15);
    auto linea = [&](auto celda) {
        for (int c = 0; c < cols.size(); ++c) {
            const qsizetype antes = r.size();
            celda(c);
            // The cell is appended first and then padded by resize; a cell longer than the width
            // is kept whole. For example, with width 5, "abc" becomes 7 characters.
            r.resize(antes + std::max(r.size() - antes, ancho[c] + 2), QLatin1Char(' '));
        }
        r += QLatin1Char('\n');
    };
    linea([&](int c) { r += cols[c].titulo; });
    for (qsizetype f = 0; f < filas; ++f) {
        linea([&](int c) { lectores[size_t(c)]->leer(f, r); });
        // The check runs only after whole rows, so each chunk ends on a complete line.
        if (r.size() >= (1 << 14)) {
            salida(r);
            r.resize(0); // keeps its room
        }
    }
    if (!r.isEmpty())
        salida(r);
}

QString textoAlineado(const TablaVista& tabla)
{
    QString r;
    escribirAlineado(tabla, [&](QStringView parte) { r += parte; });
    return r;
}

} // namespace nuva
