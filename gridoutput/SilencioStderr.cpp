#include "SilencioStderr.h"

#include <QByteArray>

#include <algorithm>

#include <unistd.h>

namespace nuva {

SilencioStderr::SilencioStderr(QStringList propias) : propias_(std::move(propias))
{
    std::fflush(stderr);
    captura_ = std::tmpfile(); // already unlinked: nothing remains if the run is killed
    if (!captura_)
        return;
    original_ = ::dup(STDERR_FILENO);
    if (original_ < 0 || ::dup2(::fileno(captura_), STDERR_FILENO) < 0) {
        if (original_ >= 0)
            ::close(original_);
        original_ = -1;
        std::fclose(captura_);
        captura_ = nullptr;
    }
}

SilencioStderr::~SilencioStderr()
{
    if (!captura_)
        return;
    const QString capturado = texto();
    ::dup2(original_, STDERR_FILENO);
    ::close(original_);
    std::fclose(captura_);
    QByteArray ajenas;
    for (const QString& linea : capturado.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (std::none_of(propias_.cbegin(), propias_.cend(), [&](const QString& p) { return linea.startsWith(p); }))
            ajenas += linea.toLocal8Bit() + '\n';
    }
    if (!ajenas.isEmpty()) {
        std::fwrite(ajenas.constData(), 1, size_t(ajenas.size()), stderr);
        std::fflush(stderr);
    }
}

QString SilencioStderr::texto() const
{
    if (!captura_)
        return {};
    std::fflush(stderr);
    const int fd = ::fileno(captura_);
    QByteArray datos;
    char bloque[4096];
    for (off_t pos = 0;;) {
        const ssize_t n = ::pread(fd, bloque, sizeof bloque, pos);
        if (n <= 0)
            break;
        datos.append(bloque, n);
        pos += n;
    }
    return QString::fromLocal8Bit(datos);
}

} // namespace nuva
