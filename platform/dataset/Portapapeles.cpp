#include "Portapapeles.h"

#include <QStringList>

namespace nuva {

QString textoPortapapeles(const TablaVista& tabla)
{
    const QVector<TablaVista::Columna> columnas = tabla.columnas();
    QStringList celdas;
    for (const TablaVista::Columna& c : columnas)
        celdas << c.titulo;
    QString r = celdas.join(QLatin1Char('\t'));
    const qsizetype filas = tabla.filas();
    for (qsizetype f = 0; f < filas; ++f) {
        celdas.clear();
        for (int c = 0; c < columnas.size(); ++c)
            celdas << tabla.texto(f, c);
        r += QLatin1String("\r\n");
        r += celdas.join(QLatin1Char('\t'));
    }
    return r;
}

} // namespace nuva
