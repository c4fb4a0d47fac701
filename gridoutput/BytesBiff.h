#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cstring>

// Little-endian values and records of an Excel 97 (BIFF8) stream, appended to a byte buffer.
namespace nuva::biff {

// A record's body holds at most this many bytes; a longer one goes on in CONTINUE records.
constexpr qsizetype maxDatosRegistro = 8224;
constexpr quint16 kContinue = 0x003C;

inline void u8(QByteArray& b, quint8 v) { b.append(char(v)); }
inline void u16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
inline void u32(QByteArray& b, quint32 v)
{
    u16(b, quint16(v & 0xFFFF));
    u16(b, quint16(v >> 16));
}
inline void f64(QByteArray& b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(b, quint32(bits & 0xFFFFFFFFu));
    u32(b, quint32(bits >> 32));
}
inline void poner32(QByteArray& b, qsizetype pos, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[pos + i] = char((v >> (8 * i)) & 0xFF);
}

// A record whose body fits in one record.
inline void registro(QByteArray& b, quint16 tipo, const QByteArray& datos)
{
    u16(b, tipo);
    u16(b, quint16(datos.size()));
    b += datos;
}

// A record of any length: the body's first 8224 bytes under its own type, the rest in CONTINUE
// records, cut where the byte count falls (for bodies that readers join before parsing).
inline void registroLargo(QByteArray& b, quint16 tipo, const QByteArray& datos)
{
    qsizetype hecho = 0;
    do {
        const qsizetype parte = std::min(maxDatosRegistro, datos.size() - hecho);
        u16(b, hecho == 0 ? tipo : kContinue);
        u16(b, quint16(parte));
        b.append(datos.constData() + hecho, parte);
        hecho += parte;
    } while (hecho < datos.size());
}

} // namespace nuva::biff
