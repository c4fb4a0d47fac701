#include "ResultadoQuery.h"

#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <limits>

namespace nuva {

namespace {

constexpr qsizetype kBloqueTexto = 4 << 20;

inline void precargarEn(const void* p)
{
#if defined(__GNUC__) && defined(__x86_64__)
    // GCC 12 may drop __builtin_prefetch once the function is inlined.
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

} // namespace

void agregarUtf8(QString& destino, QByteArrayView texto)
{
    const qsizetype n = texto.size();
    const auto* b = reinterpret_cast<const uchar*>(texto.data());
    qsizetype i = 0;
    while (i < n && b[i] < 0x80)
        ++i;
    const qsizetype antes = destino.size();
    if (i < n) {
        // Decoded into the text's own room, as QString::fromUtf8 decodes (a leading byte-order
        // mark dropped, a broken sequence replaced), without a new text for each value.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        destino.resize(antes + utf8.requiredSpace(n));
        const QChar* fin = utf8.appendToBuffer(destino.data() + antes, texto);
        destino.resize(fin - destino.constData());
        return;
    }
    // Plain ASCII, the usual case, is widened in place.
    destino.resize(antes + n);
    QChar* p = destino.data() + antes;
    for (i = 0; i < n; ++i)
        p[i] = QChar(char16_t(b[i]));
}

// ---- Filling ----

ResultadoQuery::Celda& ResultadoQuery::nueva()
{
    if ((celdas_ & (kCeldasBloque - 1)) == 0) {
        auto bloque = std::make_unique_for_overwrite<Celda[]>(size_t(kCeldasBloque));
        std::unique_lock<std::mutex> bloqueo;
        if (publicando_)
            bloqueo = std::unique_lock<std::mutex>(bloquesCerrojo_);
        bloques_.push_back(std::move(bloque));
    }
    return bloques_.back()[celdas_++ & (kCeldasBloque - 1)];
}

void ResultadoQuery::entero(qint64 v)
{
    Celda& c = nueva();
    c = Celda{};
    c.v = v;
    c.tipo = kEntero;
}

void ResultadoQuery::real(double v)
{
    Celda& c = nueva();
    c = Celda{};
    c.v = std::bit_cast<qint64>(v);
    c.tipo = kReal;
}

void ResultadoQuery::bytes(const char* datos, qsizetype n, Tipo tipo)
{
    if (textos_.empty() || textos_.back().size() + n > textos_.back().capacity()) {
        textos_.emplace_back();
        textos_.back().reserve(std::max(kBloqueTexto, n));
    }
    QByteArray& b = textos_.back();
    Celda c;
    c.v = (qint64(textos_.size() - 1) << 32) | b.size();
    c.largo = quint32(n);
    c.tipo = tipo;
    b.append(datos, n);
    nueva() = c;
}

void ResultadoQuery::otro(const QVariant& v)
{
    Celda c;
    c.v = otros_.size();
    c.tipo = kOtro;
    otros_.append(v);
    nueva() = c;
}

void ResultadoQuery::finFila()
{
    ++filas_;
    if (publicando_)
        publicadas_.store(filas_, std::memory_order_release);
}

void ResultadoQuery::observar(const std::function<void(const FilasPublicadas&)>& observador, int desde,
                              const std::vector<QString>& nombres) const
{
    const int hasta = int(std::min<qsizetype>(publicadas(), std::numeric_limits<int>::max()));
    const std::lock_guard<std::mutex> bloqueo(bloquesCerrojo_);
    observador(FilasPublicadas(*this, nombres, std::min(desde, hasta), hasta));
}

// ---- Reading ----

bool ResultadoQuery::enteroEn(qsizetype fila, int col, qint64* v) const
{
    const Celda* c = celdaEn(fila, col);
    if (!c || c->tipo != kEntero)
        return false;
    *v = c->v;
    return true;
}

bool ResultadoQuery::realEn(qsizetype fila, int col, double* v) const
{
    const Celda* c = celdaEn(fila, col);
    if (!c || c->tipo != kReal)
        return false;
    *v = std::bit_cast<double>(c->v);
    return true;
}

bool ResultadoQuery::textoUtf8En(qsizetype fila, int col, QByteArrayView* v) const
{
    const Celda* c = celdaEn(fila, col);
    if (!c || c->tipo != kTexto)
        return false;
    *v = bytesDe(*c);
    return true;
}

bool ResultadoQuery::esNulo(qsizetype fila, int col) const
{
    const Celda* c = celdaEn(fila, col);
    return !c || c->tipo == kNulo;
}

bool ResultadoQuery::leerTexto(qsizetype fila, int col, QString& destino) const
{
    const Celda* c = celdaEn(fila, col);
    if (!c || c->tipo != kTexto)
        return false;
    agregarUtf8(destino, bytesDe(*c));
    return true;
}

QVariant ResultadoQuery::valor(qsizetype fila, int col) const
{
    const Celda* c = celdaEn(fila, col);
    if (!c)
        return {};
    switch (c->tipo) {
    case kEntero:
        return QVariant(qint64(c->v));
    case kReal:
        return QVariant(std::bit_cast<double>(c->v));
    case kTexto:
        return QVariant(QString::fromUtf8(bytesDe(*c)));
    case kBlob:
        // An empty blob comes from the engine as no bytes at all.
        return c->largo == 0 ? QVariant(QByteArray()) : QVariant(bytesDe(*c).toByteArray());
    case kOtro:
        return otros_.at(c->v);
    default:
        return QVariant();
    }
}

void ResultadoQuery::precargarFila(qsizetype fila) const
{
    if (fila < 0 || fila >= filas_ || columnas_ == 0)
        return;
    const qsizetype primera = fila * columnas_;
    precargarEn(&celda(primera));
    precargarEn(&celda(primera + columnas_ - 1));
}

void ResultadoQuery::precargarTexto(qsizetype fila, int col) const
{
    if (const Celda* c = celdaEn(fila, col); c && c->tipo == kTexto)
        precargarEn(bytesDe(*c).data());
}

// ---- What an observer sees ----

int FilasPublicadas::columna(const QString& nombre) const
{
    for (size_t c = 0; c < nombres_.size(); ++c)
        if (nombres_[c].compare(nombre, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

bool FilasPublicadas::entero(int fila, int col, qint64* v, bool* nulo) const
{
    if (fila < 0 || fila >= hasta_ || col < 0 || col >= r_.columnas_)
        return false;
    const ResultadoQuery::Celda& c = r_.celda(qsizetype(fila) * r_.columnas_ + col);
    if (nulo)
        *nulo = c.tipo == ResultadoQuery::kNulo;
    if (c.tipo != ResultadoQuery::kEntero)
        return false;
    *v = c.v;
    return true;
}

} // namespace nuva
