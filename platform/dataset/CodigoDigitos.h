#pragma once

#include "AgregarTexto.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstring>

namespace nuva {

// A text of up to 18 decimal digits as one number: each of 18 places holds a digit plus one
// (0: no more digits), in base 11, below 2^63. The length and the leading zeros survive, no two
// such texts share a number, and the numbers sort as the texts collate (digits have no accents
// or case, and a shorter text sorts before a longer one that begins with it). The in-memory
// table stores and indexes such texts by it, the grid sorts them by it.
inline constexpr int kMaxDigitosCodigo = 18;

// The number of a text of digits; false (codigo untouched) for any other text.
inline bool codigoDigitos(QStringView texto, quint64* codigo)
{
    if (texto.size() > kMaxDigitosCodigo)
        return false;
    quint64 v = 0;
    for (int i = 0; i < kMaxDigitosCodigo; ++i) {
        quint64 d = 0;
        if (i < texto.size()) {
            const char16_t c = texto[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            d = quint64(c - u'0') + 1;
        }
        v = v * 11 + d;
    }
    *codigo = v;
    return true;
}

namespace detalle {

// Three places of a code at once: their characters (a place of 0 gives no character, so what is
// written for it is never kept) and how many of them hold digits before the first empty one.
struct TresLugares {
    char16_t c[3];
    quint16 digitos;
};
inline constexpr quint32 k11a3 = 11 * 11 * 11;
inline constexpr quint32 k11a6 = k11a3 * k11a3;
inline constexpr quint64 k11a9 = quint64(k11a6) * k11a3;
inline constexpr auto kTresLugares = [] {
    std::array<TresLugares, k11a3> t{};
    for (quint32 v = 0; v < k11a3; ++v) {
        const quint32 lugar[3] = {v / 121, v / 11 % 11, v % 11};
        quint16 n = 0;
        while (n < 3 && lugar[n] != 0)
            ++n;
        for (int i = 0; i < 3; ++i)
            t[v].c[i] = lugar[i] ? char16_t(u'0' + lugar[i] - 1) : u'0';
        t[v].digitos = n;
    }
    return t;
}();

} // namespace detalle

// Appends the text of digits a code stands for: the digits up to the first empty place. The code
// is split once into two halves of nine places, each read three places at a time, so the
// divisions do not wait on one another.
inline void agregarCodigo(QString& destino, quint64 codigo)
{
    using namespace detalle;
    const auto alto = quint32(codigo / k11a9 % k11a9);
    const auto bajo = quint32(codigo % k11a9);
    const TresLugares& g0 = kTresLugares[alto / k11a6];
    const TresLugares& g1 = kTresLugares[alto / k11a3 % k11a3];
    const TresLugares& g2 = kTresLugares[alto % k11a3];
    const TresLugares& g3 = kTresLugares[bajo / k11a6];
    const TresLugares& g4 = kTresLugares[bajo / k11a3 % k11a3];
    const TresLugares& g5 = kTresLugares[bajo % k11a3];
    agregarEscrito<kMaxDigitosCodigo + 2>(destino, [&](char16_t* a) {
        // Four characters a group: the fourth is overwritten by the next group or left past the end.
        std::memcpy(a, &g0, sizeof(TresLugares));
        std::memcpy(a + 3, &g1, sizeof(TresLugares));
        std::memcpy(a + 6, &g2, sizeof(TresLugares));
        std::memcpy(a + 9, &g3, sizeof(TresLugares));
        std::memcpy(a + 12, &g4, sizeof(TresLugares));
        std::memcpy(a + 15, &g5, sizeof(TresLugares));
        if (g0.digitos < 3)
            return qsizetype(g0.digitos);
        if (g1.digitos < 3)
            return qsizetype(3 + g1.digitos);
        if (g2.digitos < 3)
            return qsizetype(6 + g2.digitos);
        if (g3.digitos < 3)
            return qsizetype(9 + g3.digitos);
        if (g4.digitos < 3)
            return qsizetype(12 + g4.digitos);
        return qsizetype(15 + g5.digitos);
    });
}

// The text a code stands for (an empty text, not a missing one, for the code of none).
inline QString textoDeCodigo(quint64 codigo)
{
    QString r = QStringLiteral("");
    agregarCodigo(r, codigo);
    return r;
}

// How many digits the text of a code has: the places after the last digit hold zeros.
inline int largoCodigo(quint64 codigo)
{
    int vacias = 0;
    while (vacias < kMaxDigitosCodigo && codigo % 11 == 0) {
        codigo /= 11;
        ++vacias;
    }
    return kMaxDigitosCodigo - vacias;
}

} // namespace nuva
