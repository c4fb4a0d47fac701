#include "ImagenReporte.h"

#include "ArchivosLeidos.h"

#include <QBuffer>
#include <QCache>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace nuva {

namespace {

QString demasiadoGrande(const QSize& s)
{
    return QStringLiteral("es demasiado grande (%1 × %2 píxeles)").arg(s.width()).arg(s.height());
}

// The size to decode at: the box at the print resolution, never more than the picture has.
QSize tamanoDeImpresion(const QSize& original, const QSizeF& cajaMm, bool mantenerProporcion)
{
    if (!original.isValid() || !(cajaMm.width() > 0) || !(cajaMm.height() > 0))
        return original;
    const QSizeF caja = cajaMm / 25.4 * kPuntosPorPulgadaImagen;
    const QSizeF s = mantenerProporcion ? QSizeF(original).scaled(caja, Qt::KeepAspectRatio) : caja;
    // Compared as doubles: a box of absurd size must not reach an int.
    auto lado = [](double pedido, int propio) {
        const double redondo = std::ceil(pedido);
        return redondo < propio ? std::max(1, int(redondo)) : propio;
    };
    return QSize(lado(s.width(), original.width()), lado(s.height(), original.height()));
}

// Reduces a picture to 'destino' (no larger on either side), each target pixel the average of the
// pixels that fall on it. It goes a strip of rows at a time, so a picture of a few bits per pixel
// is never held whole at 32.
QImage reducir(const QImage& origen, const QSize& destino)
{
    const int ancho = origen.width();
    const int alto = origen.height();
    const int anchoDestino = destino.width();
    const int altoDestino = destino.height();
    QImage r(destino, QImage::Format_ARGB32_Premultiplied);
    if (r.isNull())
        return r;
    std::vector<int> columna(static_cast<size_t>(ancho)); // target column of each source column
    for (int x = 0; x < ancho; ++x)
        columna[size_t(x)] = int(qint64(x) * anchoDestino / ancho);
    std::vector<quint64> suma(static_cast<size_t>(anchoDestino) * 4);
    std::vector<quint64> cuenta(static_cast<size_t>(anchoDestino));
    int filaDestino = 0;
    auto volcar = [&] {
        auto* linea = reinterpret_cast<QRgb*>(r.scanLine(filaDestino));
        for (size_t x = 0; x < size_t(anchoDestino); ++x) {
            const quint64 n = std::max<quint64>(1, cuenta[x]);
            const quint64* s = &suma[x * 4];
            linea[x] = qRgba(int((s[0] + n / 2) / n), int((s[1] + n / 2) / n), int((s[2] + n / 2) / n),
                             int((s[3] + n / 2) / n));
        }
        std::fill(suma.begin(), suma.end(), 0);
        std::fill(cuenta.begin(), cuenta.end(), 0);
    };
    constexpr int kFranja = 64;
    for (int y0 = 0; y0 < alto; y0 += kFranja) {
        const int filas = std::min(kFranja, alto - y0);
        const QImage franja =
            origen.copy(0, y0, ancho, filas).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (franja.isNull())
            return QImage();
        for (int i = 0; i < filas; ++i) {
            const int fila = int(qint64(y0 + i) * altoDestino / alto);
            if (fila != filaDestino) {
                volcar();
                filaDestino = fila;
            }
            const auto* linea = reinterpret_cast<const QRgb*>(franja.constScanLine(i));
            for (int x = 0; x < ancho; ++x) {
                const size_t c = size_t(columna[size_t(x)]);
                const QRgb p = linea[x];
                quint64* s = &suma[c * 4];
                s[0] += quint64(qRed(p));
                s[1] += quint64(qGreen(p));
                s[2] += quint64(qBlue(p));
                s[3] += quint64(qAlpha(p));
                ++cuenta[c];
            }
        }
    }
    volcar();
    return r;
}

} // namespace

ImagenReporte leerImagenReporte(QIODevice& datos, const QSizeF& cajaMm, bool mantenerProporcion)
{
    ImagenReporte r;
    const qint64 inicio = datos.pos();
    QImageReader lector(&datos);
    lector.setDecideFormatFromContent(true);
    if (!lector.canRead()) {
        r.motivo = QStringLiteral("no es una imagen");
        return r;
    }
    const QSize original = lector.size();
    const int bitsPropios = QImage::toPixelFormat(lector.imageFormat()).bitsPerPixel();
    if (original.isValid() && qint64(original.width()) * original.height() > kMaxPixelesImagen) {
        r.motivo = demasiadoGrande(original);
        return r;
    }
    const QSize destino = tamanoDeImpresion(original, cajaMm, mantenerProporcion);
    if (destino != original)
        lector.setScaledSize(destino);
    if (lector.read(&r.imagen) && !r.imagen.isNull())
        return r;
    r.imagen = QImage();
    // A picture with a palette or few bits per pixel (a scanned logo) is decoded whole, and Qt
    // measures its memory limit as if at 32 bits a pixel. What it takes at its own depth is what
    // counts: within the usual limit it is decoded so, the limit raised for this decode alone, and
    // reduced here. A larger one (a decompression bomb) is still refused.
    const int limiteMb = QImageReader::allocationLimit();
    const qint64 bytesPropios = original.isValid() ? qint64(original.width()) * original.height() * bitsPropios / 8 : 0;
    if (destino != original && bitsPropios > 0 && bitsPropios < 32 && limiteMb > 0 &&
        bytesPropios <= qint64(limiteMb) * 1024 * 1024 && !datos.isSequential() && datos.seek(inicio)) {
        QImageReader entera(&datos, lector.format());
        QImage propia;
        {
            // The limit is the process's: pictures are decoded on one thread only (the one that
            // lays out the report), so no other decode sees it raised.
            const qint64 a32Bits = qint64(original.width()) * original.height() * 4;
            QImageReader::setAllocationLimit(int(std::min<qint64>(a32Bits / (1024 * 1024) + 1, INT_MAX)));
            const bool leida = entera.read(&propia);
            QImageReader::setAllocationLimit(limiteMb);
            if (!leida)
                propia = QImage();
        }
        if (!propia.isNull()) {
            r.imagen = reducir(propia, destino);
            if (!r.imagen.isNull())
                return r;
        }
    }
    // Formats that cannot decode straight to a smaller size meet Qt's memory limit at full size.
    const qint64 bytes = original.isValid() ? qint64(original.width()) * original.height() * 4 : 0;
    if (limiteMb > 0 && bytes > qint64(limiteMb) * 1024 * 1024)
        r.motivo = demasiadoGrande(original);
    else
        r.motivo = QStringLiteral("está dañada");
    return r;
}

ImagenReporte leerImagenReporte(const QByteArray& datos, const QSizeF& cajaMm, bool mantenerProporcion)
{
    // The designer lays its sample out again at every change; a phone photo takes a second or two
    // to decode, so the last pictures decoded are kept (64 MB at most).
    static QCache<QString, QImage> decodificadas(64 * 1024); // cost in KB
    const QString clave = QStringLiteral("%1:%2:%3x%4:%5")
                              .arg(qHash(datos))
                              .arg(datos.size())
                              .arg(cajaMm.width())
                              .arg(cajaMm.height())
                              .arg(int(mantenerProporcion));
    if (const QImage* guardada = decodificadas.object(clave))
        return ImagenReporte{*guardada, {}};
    QBuffer buffer;
    buffer.setData(datos);
    buffer.open(QIODevice::ReadOnly);
    ImagenReporte r = leerImagenReporte(buffer, cajaMm, mantenerProporcion);
    if (!r.imagen.isNull())
        decodificadas.insert(clave, new QImage(r.imagen), std::max<qsizetype>(1, r.imagen.sizeInBytes() / 1024));
    return r;
}

ImagenReporte leerImagenReporte(const QString& ruta, const QSizeF& cajaMm, bool mantenerProporcion)
{
    QFile archivo(ruta);
    if (const QString motivo = abrirParaLeer(archivo, ArchivoLeido::Imagen); !motivo.isEmpty()) {
        ImagenReporte r;
        if (!archivo.exists())
            r.motivo = QStringLiteral("el archivo no existe");
        else if (especieNoRegular(ruta).isEmpty())
            r.motivo = QStringLiteral("no se puede abrir: %1").arg(motivo);
        else
            r.motivo = motivo;
        return r;
    }
    return leerImagenReporte(archivo, cajaMm, mantenerProporcion);
}

} // namespace nuva
