#pragma once

#include <QString>

#include <array>
#include <bit>
#include <cstring>

namespace nuva {

namespace detalle {

// Copies a few characters with fixed-size moves (overlapping when the count is not a power of
// two): most cells and every separator are a handful of characters, which a call to memcpy would
// cost more than.
inline void copiarCorto(char16_t* a, const QChar* de, qsizetype n)
{
    const char* p = reinterpret_cast<const char*>(de);
    char* q = reinterpret_cast<char*>(a);
    const size_t b = size_t(n) * sizeof(char16_t);
    if (b >= 16) {
        if (b > 32) {
            std::memcpy(q, p, b);
            return;
        }
        char x[16], y[16];
        std::memcpy(x, p, 16);
        std::memcpy(y, p + b - 16, 16);
        std::memcpy(q, x, 16);
        std::memcpy(q + b - 16, y, 16);
    } else if (b >= 8) {
        quint64 x, y;
        std::memcpy(&x, p, 8);
        std::memcpy(&y, p + b - 8, 8);
        std::memcpy(q, &x, 8);
        std::memcpy(q + b - 8, &y, 8);
    } else if (b >= 4) {
        quint32 x, y;
        std::memcpy(&x, p, 4);
        std::memcpy(&y, p + b - 4, 4);
        std::memcpy(q, &x, 4);
        std::memcpy(q + b - 4, &y, 4);
    } else {
        std::memcpy(q, p, 2);
    }
}

// Pairs of decimal digits, "00" to "99", and the powers of ten up to 10^19.
inline constexpr auto kPares = [] {
    std::array<std::array<char16_t, 2>, 100> t{};
    for (int i = 0; i < 100; ++i)
        t[size_t(i)] = {char16_t(u'0' + i / 10), char16_t(u'0' + i % 10)};
    return t;
}();
inline constexpr auto kPotencias = [] {
    std::array<quint64, 20> t{};
    quint64 p = 1;
    for (auto& x : t) {
        x = p;
        p *= 10;
    }
    return t;
}();

} // namespace detalle

// Writes the decimal digits of u at a, two a step, and returns how many (1 to 20): the count
// comes from the bits, an estimate that is right or one short.
inline qsizetype escribirDigitos(char16_t* a, quint64 u)
{
    qsizetype n = qsizetype((std::bit_width(u | 1) * 1233) >> 12);
    n += n < 20 && (u | 1) >= detalle::kPotencias[size_t(n)]; // 0 has one digit
    char16_t* p = a + n;
    while (u >= 100) {
        const auto& par = detalle::kPares[size_t(u % 100)];
        u /= 100;
        p -= 2;
        p[0] = par[0];
        p[1] = par[1];
    }
    if (u >= 10) {
        p[-2] = detalle::kPares[size_t(u)][0];
        p[-1] = detalle::kPares[size_t(u)][1];
    } else {
        p[-1] = char16_t(u'0' + u);
    }
    return n;
}

// Appends to a text that has room for it without QString::append's call and checks: a long copy
// or save appends every cell and separator of a million rows this way. Without room (or shared)
// it is an ordinary append, which makes the room.
inline void agregarTexto(QString& s, const QChar* p, qsizetype n)
{
    if (n <= 0)
        return; // an empty view may have no data at all, which memcpy must not be given
    QString::DataPointer& d = s.data_ptr();
    if (!d.needsDetach() && d.freeSpaceAtEnd() > n) {
        char16_t* fin = d.data() + d.size;
        detalle::copiarCorto(fin, p, n);
        d.size += n;
        fin[n] = u'\0'; // a QString's text ends in a null
        return;
    }
    s.append(p, n);
}

inline void agregarTexto(QString& s, QStringView t) { agregarTexto(s, t.data(), t.size()); }

inline void agregarTexto(QString& s, char16_t c)
{
    QString::DataPointer& d = s.data_ptr();
    if (!d.needsDetach() && d.freeSpaceAtEnd() > 1) {
        char16_t* fin = d.data() + d.size;
        fin[0] = c;
        fin[1] = u'\0';
        ++d.size;
        return;
    }
    s.append(QChar(c));
}

// Appends a text of at most `maximo` characters that `escribir(char16_t* a)` writes and whose
// length it returns. It writes straight into the text's room when there is room for `maximo`
// characters (it may write past its length there, up to `maximo`), else into a buffer appended.
template <qsizetype maximo, typename Escribir>
inline void agregarEscrito(QString& s, Escribir&& escribir)
{
    QString::DataPointer& d = s.data_ptr();
    if (!d.needsDetach() && d.freeSpaceAtEnd() > maximo) {
        char16_t* fin = d.data() + d.size;
        const qsizetype n = escribir(fin);
        d.size += n;
        fin[n] = u'\0';
        return;
    }
    char16_t b[maximo];
    const qsizetype n = escribir(b);
    if (n > 0)
        s.append(reinterpret_cast<const QChar*>(b), n);
}

} // namespace nuva
