#include "Portapapeles.h"

#include "AgregarTexto.h"


namespace nuva {

QString textoPortapapeles(const TablaVista& tabla)
{
    const QVector<TablaVista::Columna> columnas = tabla.columnas();
    QString r;
    for (int c = 0; c < columnas.size(); ++c) {
        if (c > 0)
            r += QLatin1Char('\t');
        r += columnas[c].titulo;
    }
    const qsizetype filas = tabla.filas();
    const auto lectores = lectoresTexto(tabla, columnas.size());
    for (qsizetype f = 0; f < filas; ++f) {
        // Room for all rows, guessed from the first thousand, saves copying a long text over and
        // over as it grows.
        if (f == 1000 && filas > 2000)
            r.reserve(qsizetype(double(r.size()) / 1000 * double(filas) * 1.1));
        agregarTexto(r, u'\r');
        agregarTexto(r, u'\n');
        for (int c = 0; c < columnas.size(); ++c) {
            if (c > 0)
                agregarTexto(r, u'\t');
            lectores[size_t(c)]->leer(f, r);
        }
    }
    return r;
}

} // namespace nuva
