#pragma once

#include <QString>

#include <cstring>

namespace nuva {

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
        std::memcpy(fin, p, size_t(n) * sizeof(char16_t));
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

} // namespace nuva
