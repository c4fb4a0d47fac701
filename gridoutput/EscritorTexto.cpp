#include "EscritorTexto.h"

#include <QStringEncoder>

namespace nuva {

bool EscritorTexto::escribir(const TablaVista& tabla, QIODevice& destino)
{
    const QVector<TablaVista::Columna> columnas = tabla.columnas();
    const int ncol = columnas.size();
    const qsizetype nfilas = tabla.filas();
    const bool alineado = opciones_.separador.isEmpty();

    QVector<qsizetype> anchos(ncol, 0);
    if (alineado) {
        for (int c = 0; c < ncol; ++c)
            anchos[c] = columnas[c].titulo.size();
        for (qsizetype f = 0; f < nfilas; ++f)
            for (int c = 0; c < ncol; ++c)
                anchos[c] = std::max(anchos[c], tabla.texto(f, c).size());
    }

    QStringEncoder utf16(QStringEncoder::Utf16LE);
    QByteArray pendiente("\xFF\xFE", 2);
    QString linea;
    auto agregarLinea = [&](auto textoDe) {
        linea.clear();
        for (int c = 0; c < ncol; ++c) {
            const QString texto = textoDe(c);
            if (c > 0)
                linea += opciones_.separador;
            linea += opciones_.inicio;
            linea += texto;
            linea += opciones_.fin;
            if (alineado)
                linea += QString(anchos[c] - texto.size() + 2, QLatin1Char(' '));
        }
        linea += QLatin1String("\r\n");
        pendiente += utf16.encode(linea);
    };

    agregarLinea([&](int c) { return columnas[c].titulo; });
    for (qsizetype f = 0; f < nfilas; ++f) {
        agregarLinea([&](int c) { return tabla.texto(f, c); });
        if (pendiente.size() >= (1 << 16)) {
            if (!escribirBytes(destino, pendiente))
                return false;
            pendiente.clear();
        }
    }
    return escribirBytes(destino, pendiente);
}

} // namespace nuva
