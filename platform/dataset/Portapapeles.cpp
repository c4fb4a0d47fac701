#include "Portapapeles.h"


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
    for (qsizetype f = 0; f < filas; ++f) {
        r += QLatin1String("\r\n");
        for (int c = 0; c < columnas.size(); ++c) {
            if (c > 0)
                r += QLatin1Char('\t');
            tabla.leerTexto(f, c, r);
        }
    }
    return r;
}

} // namespace nuva
