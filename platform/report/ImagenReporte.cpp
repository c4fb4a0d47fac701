#include "ImagenReporte.h"

#include "ArchivosLeidos.h"

#include <QBuffer>
#include <QCache>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>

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

} // namespace

ImagenReporte leerImagenReporte(QIODevice& datos, const QSizeF& cajaMm, bool mantenerProporcion)
{
    ImagenReporte r;
    QImageReader lector(&datos);
    lector.setDecideFormatFromContent(true);
    if (!lector.canRead()) {
        r.motivo = QStringLiteral("no es una imagen");
        return r;
    }
    const QSize original = lector.size();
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
    // Formats that cannot decode straight to a smaller size meet Qt's memory limit at full size.
    const qint64 bytes = original.isValid() ? qint64(original.width()) * original.height() * 4 : 0;
    const int limiteMb = QImageReader::allocationLimit();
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
