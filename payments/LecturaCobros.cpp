#include "LecturaCobros.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace nuva {

namespace {

// 0x80 to 0x9F; the rest of the upper half is Latin-1.
constexpr char16_t kAlto1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

inline char16_t de1252(uchar b) { return b >= 0x80 && b < 0xA0 ? kAlto1252[b - 0x80] : char16_t(b); }

template <typename Ch>
int partir(const Ch* p, qsizetype n, Tramo* tramos, int maximo)
{
    int k = 0;
    qsizetype i = 0;
    while (i < n && k < maximo) {
        while (i < n && (p[i] == Ch(' ') || p[i] == Ch('\r') || p[i] == Ch('\n')))
            ++i;
        const qsizetype cabeza = i;
        Ch comilla = 0;
        while (i < n) {
            const Ch c = p[i];
            if (comilla) {
                if (c == comilla)
                    comilla = 0;
            } else if (c == Ch(',') || c == Ch('\r') || c == Ch('\n')) {
                break;
            } else if (c == Ch('\'') || c == Ch('"')) {
                comilla = c;
            }
            ++i;
        }
        if (i > cabeza)
            tramos[k++] = {cabeza, i - cabeza};
        if (i < n)
            ++i; // past the cut
    }
    return k;
}

// Line ends in p[0, n): every LF and every CR, except a CR right before an LF. Counted without
// branches, so that the compiler takes many characters at a time.
template <typename Ch>
qsizetype finesDeLinea(const Ch* p, qsizetype n)
{
    qsizetype lf = 0;
    qsizetype cr = 0;
    qsizetype crlf = 0;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const bool esCr = p[i] == Ch('\r');
        lf += p[i] == Ch('\n');
        cr += esCr;
        crlf += esCr & (p[i + 1] == Ch('\n'));
    }
    if (n > 0) {
        lf += p[n - 1] == Ch('\n');
        cr += p[n - 1] == Ch('\r');
    }
    return lf + cr - crlf;
}

// A last line without its break counts too.
template <typename Ch>
qsizetype conUltima(const Ch* p, qsizetype n, qsizetype fines)
{
    return n > 0 && p[n - 1] != Ch('\n') && p[n - 1] != Ch('\r') ? fines + 1 : fines;
}

template <typename Ch>
qsizetype contar(const Ch* p, qsizetype n)
{
    return conUltima(p, n, finesDeLinea(p, n));
}

// UTF-8 validity and the lines of 8-bit text in one pass, a piece at a time, so that the second
// look at each piece finds it in the cache. Pieces end before a byte that starts a character, so
// that no character is split between two (and a sequence that is broken stays broken).
bool validarYContar(const uchar* p, qsizetype n, qsizetype* lineas)
{
    constexpr qsizetype kTrozo = 64 * 1024;
    bool valido = true;
    qsizetype fines = 0;
    for (qsizetype desde = 0; desde < n;) {
        qsizetype hasta = std::min(n, desde + kTrozo);
        while (hasta < n && (p[hasta] & 0xC0) == 0x80)
            ++hasta;
        if (valido)
            valido = esUtf8Valido(QByteArrayView(p + desde, hasta - desde));
        fines += finesDeLinea(p + desde, hasta - desde);
        // A CR LF split between two pieces is one line end, not two.
        if (hasta < n && p[hasta - 1] == '\r' && p[hasta] == '\n')
            --fines;
        desde = hasta;
    }
    *lineas = conUltima(p, n, fines);
    return valido;
}

// Moves past one line starting at `desde`; returns where the next one starts.
template <typename Ch>
qsizetype finDeLinea(const Ch* p, qsizetype n, qsizetype desde, qsizetype* largo)
{
    qsizetype k = desde;
    while (k < n && p[k] != Ch('\n') && p[k] != Ch('\r'))
        ++k;
    *largo = k - desde;
    if (k < n && p[k] == Ch('\r'))
        ++k;
    if (k < n && p[k] == Ch('\n'))
        ++k;
    return k;
}

// The encoding a byte order mark names, and the mark's length; none without a mark.
std::optional<Codificacion> codificacionPorMarca(const uchar* p, qsizetype n, qsizetype* largo)
{
    *largo = 0;
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        *largo = 3;
        return Codificacion::Utf8ConBom;
    }
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        *largo = 2;
        return Codificacion::Utf16LE;
    }
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        *largo = 2;
        return Codificacion::Utf16BE;
    }
    return std::nullopt;
}

} // namespace

bool esUtf8Valido(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    auto continuacion = [&](qsizetype j) { return j < n && (p[j] & 0xC0) == 0x80; };
    while (i < n) {
        // Most of a store file is ASCII: 32 bytes at a time, then eight.
        while (i + 32 <= n) {
            quint64 v[4];
            std::memcpy(v, p + i, 32);
            if (((v[0] | v[1] | v[2] | v[3]) & 0x8080808080808080ULL) != 0)
                break;
            i += 32;
        }
        if (i == n)
            break;
        if (i + 8 <= n) {
            quint64 v;
            std::memcpy(&v, p + i, 8);
            if ((v & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (!continuacion(i + 1))
                return false;
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (i + 1 >= n)
                return false;
            const uchar d = p[i + 1];
            // No overlong forms and no surrogates.
            if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || !continuacion(i + 1) || !continuacion(i + 2))
                return false;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (i + 1 >= n)
                return false;
            const uchar d = p[i + 1];
            // Nothing overlong and nothing above U+10FFFF.
            if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F) || !continuacion(i + 1) || !continuacion(i + 2) ||
                !continuacion(i + 3))
                return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

Codificacion detectarCodificacion(QByteArrayView bytes, qsizetype* inicio)
{
    qsizetype marca = 0;
    const std::optional<Codificacion> c =
        codificacionPorMarca(reinterpret_cast<const uchar*>(bytes.data()), bytes.size(), &marca);
    if (inicio)
        *inicio = marca;
    return c ? *c : esUtf8Valido(bytes) ? Codificacion::Utf8 : Codificacion::Windows1252;
}

QString desdeWindows1252(QByteArrayView bytes)
{
    QString r(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(r.data());
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = de1252(p[i]);
    return r;
}

int partirTramos(const uchar* p, qsizetype n, Tramo* tramos, int maximo) { return partir(p, n, tramos, maximo); }

int partirTramos(const char16_t* p, qsizetype n, Tramo* tramos, int maximo) { return partir(p, n, tramos, maximo); }

QStringList partirLinea(QStringView linea)
{
    // Every item takes at least one character and one cut.
    std::vector<Tramo> tramos(size_t(linea.size() / 2 + 1));
    const int n = partirTramos(linea.utf16(), linea.size(), tramos.data(), int(tramos.size()));
    QStringList r;
    r.reserve(n);
    for (int i = 0; i < n; ++i)
        r << linea.mid(tramos[i].inicio, tramos[i].largo).toString();
    return r;
}

CursorLineas::CursorLineas(QByteArray datos) : datos_(std::move(datos))
{
    const auto* p = reinterpret_cast<const uchar*>(datos_.constData());
    const qsizetype n = datos_.size();
    const std::optional<Codificacion> marca = codificacionPorMarca(p, n, &desde_);
    if (!marca) {
        // The whole file is looked at anyway to tell UTF-8 from Windows-1252: its lines are
        // counted on the way.
        codificacion_ = validarYContar(p, n, &lineas_) ? Codificacion::Utf8 : Codificacion::Windows1252;
        unidades_ = n;
        return;
    }
    codificacion_ = *marca;
    dieciseis_ = codificacion_ == Codificacion::Utf16LE || codificacion_ == Codificacion::Utf16BE;
    if (!dieciseis_) {
        unidades_ = datos_.size() - desde_;
        return;
    }
    // An odd last byte is half a character: it is left out.
    unidades_ = (datos_.size() - desde_) / 2;
    const bool alineado = (quintptr(datos_.constData() + desde_) % alignof(char16_t)) == 0;
    const bool girar = (codificacion_ == Codificacion::Utf16BE) == (QSysInfo::ByteOrder == QSysInfo::LittleEndian);
    if (!alineado || girar)
        datos_.detach();
    if (quintptr(datos_.constData() + desde_) % alignof(char16_t) != 0)
        datos_ = QByteArray(datos_.constData(), datos_.size()); // a fresh block is aligned
    if (girar) {
        char* p = datos_.data() + desde_;
        for (qsizetype i = 0; i < unidades_; ++i)
            std::swap(p[2 * i], p[2 * i + 1]);
    }
}

qsizetype CursorLineas::contarLineas() const
{
    if (lineas_ < 0)
        lineas_ = dieciseis_ ? contar(b16(), unidades_) : contar(b8(), unidades_);
    return lineas_;
}

bool CursorLineas::siguiente()
{
    if (siguiente_ >= unidades_)
        return false;
    inicio_ = siguiente_;
    siguiente_ = dieciseis_ ? finDeLinea(b16(), unidades_, inicio_, &largo_) : finDeLinea(b8(), unidades_, inicio_, &largo_);
    // Files joined one after another (cat) bring their marks to the start of a line: never a
    // character of the store's data.
    if (dieciseis_) {
        while (largo_ > 0 && b16()[inicio_] == char16_t(0xFEFF)) {
            ++inicio_;
            --largo_;
        }
    } else {
        while (largo_ >= 3 && std::memcmp(b8() + inicio_, "\xEF\xBB\xBF", 3) == 0) {
            inicio_ += 3;
            largo_ -= 3;
        }
    }
    ++numero_;
    return true;
}

bool CursorLineas::es(QLatin1StringView texto) const
{
    if (largo_ != texto.size())
        return false;
    const auto* t = reinterpret_cast<const uchar*>(texto.data());
    if (dieciseis_) {
        const char16_t* p = b16() + inicio_;
        for (qsizetype i = 0; i < largo_; ++i)
            if (p[i] != t[i])
                return false;
        return true;
    }
    return std::memcmp(b8() + inicio_, t, size_t(largo_)) == 0;
}

int CursorLineas::partir(Tramo* tramos, int maximo) const
{
    return dieciseis_ ? partirTramos(b16() + inicio_, largo_, tramos, maximo)
                      : partirTramos(b8() + inicio_, largo_, tramos, maximo);
}

QString CursorLineas::texto(const Tramo& t) const
{
    const qsizetype desde = inicio_ + t.inicio;
    switch (codificacion_) {
    case Codificacion::Utf16LE:
    case Codificacion::Utf16BE:
        return QString(reinterpret_cast<const QChar*>(b16() + desde), t.largo);
    case Codificacion::Windows1252:
        return desdeWindows1252(QByteArrayView(b8() + desde, t.largo));
    case Codificacion::Utf8:
    case Codificacion::Utf8ConBom:
        break;
    }
    const char* p = reinterpret_cast<const char*>(b8() + desde);
    // fromUtf8 drops a mark at the start of what it is given; inside the file a mark is a
    // character (U+FEFF) like any other, and an item keeps it wherever it stands.
    if (t.largo >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
        QStringDecoder d(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return d.decode(QByteArrayView(p, t.largo));
    }
    return QString::fromUtf8(p, t.largo);
}

QStringView CursorLineas::vista(const Tramo& t, QString& espacio) const
{
    const qsizetype desde = inicio_ + t.inicio;
    if (dieciseis_)
        return QStringView(b16() + desde, t.largo);
    const uchar* p = b8() + desde;
    bool ascii = true;
    for (qsizetype i = 0; ascii && i < t.largo; ++i)
        ascii = p[i] < 0x80;
    if (!ascii) {
        espacio = texto(t);
        return espacio;
    }
    // ASCII is the same in UTF-8 and in Windows-1252: each byte is its character.
    espacio.resize(t.largo);
    char16_t* d = reinterpret_cast<char16_t*>(espacio.data());
    for (qsizetype i = 0; i < t.largo; ++i)
        d[i] = p[i];
    return QStringView(espacio).first(t.largo);
}

QByteArrayView CursorLineas::crudo(const Tramo& t) const
{
    const qsizetype desde = inicio_ + t.inicio;
    if (dieciseis_)
        return QByteArrayView(reinterpret_cast<const char*>(b16() + desde), t.largo * 2);
    return QByteArrayView(b8() + desde, t.largo);
}

QString CursorLineas::linea() const { return texto(Tramo{0, largo_}); }

} // namespace nuva
