#include "RevisarZip.h"

#include <QFile>

#include <cctype>

#include <zlib.h>

namespace nuva {

namespace {

quint32 u16(const uchar* p) { return quint32(p[0]) | quint32(p[1]) << 8; }
quint32 u32(const uchar* p) { return u16(p) | u16(p + 2) << 16; }

// The name of the document's root element, from its first bytes.
QByteArray raiz(const QByteArray& cabeza)
{
    qsizetype i = cabeza.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (i < cabeza.size() && std::isspace(uchar(cabeza[i])))
            ++i;
        if (cabeza.mid(i, 2) == "<?" || cabeza.mid(i, 4) == "<!--") {
            const bool pi = cabeza.mid(i, 2) == "<?";
            const qsizetype fin = cabeza.indexOf(pi ? "?>" : "-->", i);
            if (fin < 0)
                return {};
            i = fin + (pi ? 2 : 3);
            continue;
        }
        break;
    }
    if (i >= cabeza.size() || cabeza[i] != '<')
        return {};
    qsizetype j = ++i;
    while (j < cabeza.size() && !std::isspace(uchar(cabeza[j])) && cabeza[j] != '>' && cabeza[j] != '/')
        ++j;
    return cabeza.mid(i, j - i);
}

// Inflates one part, keeping its first and last bytes; false when the data does not inflate to
// the size the directory gives.
bool inflar(const uchar* datos, quint32 tamComprimido, quint32 metodo, quint32 tamReal, QByteArray& cabeza,
            QByteArray& cola)
{
    constexpr qsizetype kCabeza = 512, kCola = 256;
    auto guardar = [&](const char* p, qsizetype n) {
        if (cabeza.size() < kCabeza)
            cabeza.append(p, std::min(n, kCabeza - cabeza.size()));
        cola.append(p, n);
        if (cola.size() > kCola)
            cola.remove(0, cola.size() - kCola);
    };
    if (metodo == 0) {
        if (tamComprimido != tamReal)
            return false;
        guardar(reinterpret_cast<const char*>(datos), tamReal);
        return true;
    }
    if (metodo != 8)
        return false;
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(datos);
    z.avail_in = tamComprimido;
    char bloque[1 << 16];
    quint64 total = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(bloque);
        z.avail_out = sizeof bloque;
        rc = inflate(&z, Z_NO_FLUSH);
        const qsizetype n = qsizetype(sizeof bloque - z.avail_out);
        total += quint64(n);
        guardar(bloque, n);
        if (rc == Z_OK && n == 0 && z.avail_in == 0)
            break; // the data ended before the stream did
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END && total == tamReal;
}

bool terminaEnRaiz(const QByteArray& cabeza, const QByteArray& cola)
{
    const QByteArray nombre = raiz(cabeza);
    if (nombre.isEmpty())
        return false;
    const QByteArray fin = cola.trimmed();
    return fin.endsWith("</" + nombre + ">") || (fin.endsWith("/>") && cabeza.trimmed() == fin);
}

} // namespace

std::optional<QString> parteXmlIncompleta(const QString& rutaZip)
{
    const QString archivo = QStringLiteral("(directorio del archivo ZIP)");
    QFile f(rutaZip);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 22)
        return archivo;
    const qint64 tam = f.size();
    const uchar* m = f.map(0, tam);
    if (!m)
        return archivo;

    qint64 fin = -1;
    for (qint64 p = tam - 22; p >= 0 && p >= tam - 22 - 0xFFFF; --p) {
        if (u32(m + p) == 0x06054b50) {
            fin = p;
            break;
        }
    }
    if (fin < 0)
        return archivo;
    const quint32 entradas = u16(m + fin + 10);
    const quint32 tamDirectorio = u32(m + fin + 12);
    const quint32 inicioDirectorio = u32(m + fin + 16);
    // ZIP64 archives keep their directory elsewhere; the library writes none without being asked.
    if (entradas == 0xFFFF || inicioDirectorio == 0xFFFFFFFF)
        return std::nullopt;
    if (quint64(inicioDirectorio) + tamDirectorio > quint64(fin))
        return archivo;

    qint64 p = inicioDirectorio;
    for (quint32 k = 0; k < entradas; ++k) {
        if (p + 46 > fin || u32(m + p) != 0x02014b50)
            return archivo;
        const quint32 metodo = u16(m + p + 10);
        const quint32 comprimido = u32(m + p + 20);
        const quint32 real = u32(m + p + 24);
        const quint32 largoNombre = u16(m + p + 28);
        const quint32 siguiente = 46 + largoNombre + u16(m + p + 30) + u16(m + p + 32);
        const quint32 local = u32(m + p + 42);
        if (p + siguiente > fin)
            return archivo;
        const QString nombre = QString::fromUtf8(reinterpret_cast<const char*>(m + p + 46), largoNombre);
        p += siguiente;
        if (!nombre.endsWith(QLatin1String(".xml")) && !nombre.endsWith(QLatin1String(".rels")))
            continue;
        if (quint64(local) + 30 > quint64(tam) || u32(m + local) != 0x04034b50)
            return nombre;
        const quint64 datos = quint64(local) + 30 + u16(m + local + 26) + u16(m + local + 28);
        if (datos + comprimido > quint64(tam))
            return nombre;
        QByteArray cabeza, cola;
        if (!inflar(m + datos, comprimido, metodo, real, cabeza, cola) || !terminaEnRaiz(cabeza, cola))
            return nombre;
    }
    return std::nullopt;
}

} // namespace nuva
