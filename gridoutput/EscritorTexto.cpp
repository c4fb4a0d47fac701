#include "EscritorTexto.h"

#include "AgregarTexto.h"

#include <QStringEncoder>
#include <QSysInfo>

namespace nuva {

bool EscritorTexto::escribir(const TablaVista& tabla, QIODevice& destino)
{
    const QVector<TablaVista::Columna> columnas = tabla.columnas();
    const int ncol = columnas.size();
    const qsizetype nfilas = tabla.filas();
    const bool alineado = opciones_.separador.isEmpty();
    const auto lectores = lectoresTexto(tabla, ncol);

    QVector<qsizetype> anchos(ncol, 0);
    if (alineado) {
        for (int c = 0; c < ncol; ++c)
            anchos[c] = columnas[c].titulo.size();
        for (qsizetype f = 0; f < nfilas; ++f)
            for (int c = 0; c < ncol; ++c)
                anchos[c] = std::max(anchos[c], lectores[size_t(c)]->largo(f));
    }

    // The lines are built in one buffer that is handed over as it fills; on a little-endian
    // machine UTF-16LE is the buffer's own bytes, written as they are.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    QString lineas;
    lineas.reserve(1 << 15);
    auto vaciar = [&] {
        bool ok;
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            ok = escribirBytes(destino, QByteArray::fromRawData(reinterpret_cast<const char*>(lineas.constData()),
                                                                lineas.size() * 2));
        else
            ok = escribirBytes(destino, utf16.encode(lineas));
        lineas.resize(0); // keeps its room
        return ok;
    };
    if (!escribirBytes(destino, QByteArray("\xFF\xFE", 2)))
        return false;
    auto agregarLinea = [&](auto textoDe) {
        for (int c = 0; c < ncol; ++c) {
            if (c > 0)
                agregarTexto(lineas, opciones_.separador);
            agregarTexto(lineas, opciones_.inicio);
            const qsizetype antes = lineas.size();
            textoDe(c);
            const qsizetype largo = lineas.size() - antes;
            agregarTexto(lineas, opciones_.fin);
            if (alineado)
                lineas.resize(lineas.size() + anchos[c] - largo + 2, QLatin1Char(' '));
        }
        agregarTexto(lineas, u'\r');
        agregarTexto(lineas, u'\n');
    };

    agregarLinea([&](int c) { lineas += columnas[c].titulo; });
    if (!alineado && opciones_.inicio.isEmpty() && opciones_.fin.isEmpty() && opciones_.separador.size() == 1) {
        // The usual delimited text: a million rows go by with nothing but the cells and one
        // separator between them.
        const char16_t separador = opciones_.separador.front().unicode();
        for (qsizetype f = 0; f < nfilas; ++f) {
            for (int c = 0; c < ncol; ++c) {
                if (c > 0)
                    agregarTexto(lineas, separador);
                lectores[size_t(c)]->leer(f, lineas);
            }
            agregarTexto(lineas, u'\r');
            agregarTexto(lineas, u'\n');
            if (lineas.size() >= (1 << 15) && !vaciar())
                return false;
        }
        return vaciar();
    }
    for (qsizetype f = 0; f < nfilas; ++f) {
        agregarLinea([&](int c) { lectores[size_t(c)]->leer(f, lineas); });
        if (lineas.size() >= (1 << 15) && !vaciar())
            return false;
    }
    return vaciar();
}

} // namespace nuva
