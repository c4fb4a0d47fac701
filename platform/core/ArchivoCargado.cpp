#include "ArchivoCargado.h"

#include "MotivoSistema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <limits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace nuva {

namespace {

QString noSeAbre(const QString& ruta, const QString& motivo)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(ruta, motivo);
}

QString noSeLee(const QString& ruta, const QString& motivo)
{
    return QStringLiteral("Cannot read file \"%1\". %2").arg(ruta, motivo);
}

// A whole file read at once. A large one goes into memory laid out in 2 MiB pages where the
// system offers them: tens of megabytes then take a few dozen page faults, not thousands.
QByteArray leerTodo(QFile& archivo)
{
    const qint64 tamano = archivo.size();
    if (tamano <= 0 || tamano >= std::numeric_limits<qsizetype>::max() / 2 || archivo.isSequential())
        return archivo.readAll();
    QByteArray datos(qsizetype(tamano), Qt::Uninitialized);
#if defined(MADV_HUGEPAGE)
    constexpr quintptr kPagina = quintptr(2) << 20;
    const auto inicio = (quintptr(datos.data()) + kPagina - 1) & ~(kPagina - 1);
    const auto fin = (quintptr(datos.data()) + quintptr(tamano)) & ~(kPagina - 1);
    if (fin > inicio)
        madvise(reinterpret_cast<void*>(inicio), fin - inicio, MADV_HUGEPAGE);
#endif
    qint64 leidos = 0;
    while (leidos < tamano) {
        const qint64 n = archivo.read(datos.data() + leidos, tamano - leidos);
        if (n <= 0)
            break;
        leidos += n;
    }
    datos.truncate(qsizetype(leidos)); // a file that shrank meanwhile
    if (leidos == tamano && archivo.error() == QFileDevice::NoError)
        datos += archivo.readAll(); // and one that grew
    return datos;
}

QString leerNormal(const QString& ruta, ArchivoLeido clase, QByteArray& datos)
{
    QFile archivo(ruta);
    if (const QString motivo = abrirParaLeer(archivo, clase, QIODevice::ReadOnly | QIODevice::Unbuffered);
        !motivo.isEmpty())
        return noSeAbre(ruta, motivo);
    datos = leerTodo(archivo);
    if (archivo.error() != QFileDevice::NoError)
        return noSeLee(ruta, motivoEnEspanol(archivo.errorString()));
    return {};
}

QString tamano(qint64 bytes)
{
    if (bytes % (1 << 20) == 0)
        return QStringLiteral("%1 MiB").arg(bytes >> 20);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString segundos(int ms)
{
    return QLocale().toString(ms / 1000.0, 'g', 6);
}

#ifdef Q_OS_UNIX
// A pipe this process already holds (standard input, a process substitution's /dev/fd/63) is read
// through a copy of its own descriptor: opened again by name, a pipe whose writer has already gone
// would look like a FIFO nobody has opened yet. -1 when `ruta` names no such descriptor.
int descriptorPropio(const QString& ruta, int& banderas)
{
    static const QRegularExpression forma(QStringLiteral("^/(?:dev/fd|proc/self/fd)/(\\d+)$"));
    int n = -1;
    if (ruta == QLatin1String("/dev/stdin"))
        n = 0;
    else if (const QRegularExpressionMatch m = forma.match(ruta); m.hasMatch())
        n = m.captured(1).toInt();
    if (n < 0)
        return -1;
    banderas = ::fcntl(n, F_GETFL);
    struct stat st {};
    if (banderas < 0 || (banderas & O_ACCMODE) == O_WRONLY || ::fstat(n, &st) != 0 || !S_ISFIFO(st.st_mode))
        return -1;
#ifdef O_PATH
    if (banderas & O_PATH)
        return -1;
#endif
    return ::fcntl(n, F_DUPFD_CLOEXEC, 3);
}

// A stream, read without ever blocking: the descriptor is non-blocking and every wait is a poll
// bounded by the silence allowed. A read of 0 bytes means no writer holds the pipe: the end, once a
// writer has been seen or data came; before that, a FIFO nobody has opened yet.
QString leerFlujo(const QString& ruta, ArchivoLeido clase, QByteArray& datos, const LimitesFlujo& limites)
{
    int banderas = 0;
    int fd = descriptorPropio(ruta, banderas);
    const bool propio = fd >= 0;
    if (propio)
        ::fcntl(fd, F_SETFL, banderas | O_NONBLOCK);
    else
        fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return noSeAbre(ruta, motivoSistema(errno));
    // The copy shares its state with the original: it is left as it was found.
    struct Cierre {
        int fd;
        int banderas;
        ~Cierre()
        {
            if (banderas >= 0)
                ::fcntl(fd, F_SETFL, banderas);
            ::close(fd);
        }
    } cierre{fd, propio ? banderas : -1};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) // it changed since it was looked at
        return noSeAbre(ruta, QStringLiteral("No es una tubería; cambió mientras se abría."));
    registrarLeido(ruta, clase);

    datos.clear();
    bool escritor = false;
    QElapsedTimer silencio;
    silencio.start();
    constexpr qsizetype kBloque = 1 << 16;
    for (;;) {
        const qsizetype antes = datos.size();
        const qint64 cabe = std::min<qint64>(kBloque, limites.bytes + 1 - antes);
        datos.resize(antes + qsizetype(cabe));
        const ssize_t n = ::read(fd, datos.data() + antes, size_t(cabe));
        datos.resize(antes + std::max<qsizetype>(n, 0));
        if (n > 0) {
            escritor = true;
            if (datos.size() > limites.bytes) {
                datos.clear();
                return noSeLee(ruta, QStringLiteral("Por la tubería llegan más de %1, lo más que se lee de una "
                                                    "tubería; no se cargó nada.")
                                         .arg(tamano(limites.bytes)));
            }
            silencio.restart();
            continue;
        }
        if (n == 0 && escritor)
            return {};
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            datos.clear();
            return noSeLee(ruta, motivoSistema(errno));
        }
        if (n < 0 && errno != EINTR)
            escritor = true; // a writer holds it open and sends nothing yet
        const qint64 resta = limites.silencioMs - silencio.elapsed();
        pollfd espera{fd, POLLIN, 0};
        const int r = resta > 0 ? ::poll(&espera, 1, int(resta)) : 0;
        if (r == 0) {
            datos.clear();
            return noSeLee(ruta, escritor ? QStringLiteral("La tubería no envió nada durante %1 s; se dejó de "
                                                           "esperar.")
                                                .arg(segundos(limites.silencioMs))
                                          : QStringLiteral("Nadie escribió en la tubería durante %1 s; se dejó de "
                                                           "esperar.")
                                                .arg(segundos(limites.silencioMs)));
        }
        // A writer that came and went without sending anything: an empty stream.
        if (r > 0 && !escritor && (espera.revents & POLLHUP) && !(espera.revents & POLLIN))
            return {};
    }
}
#endif

} // namespace

LimitesFlujo limitesFlujo()
{
    LimitesFlujo l;
    bool ok = false;
    const double s = qEnvironmentVariable("NUVARIX_ESPERA_TUBERIA").toDouble(&ok);
    if (ok && s > 0 && s < 24 * 3600)
        l.silencioMs = std::max(1, int(s * 1000));
    return l;
}

QString leerArchivoCargado(const QString& ruta, ArchivoLeido clase, QByteArray& datos, const LimitesFlujo& limites)
{
    datos.clear();
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) == 0 && S_ISFIFO(st.st_mode))
        return leerFlujo(ruta, clase, datos, limites);
#else
    Q_UNUSED(limites);
#endif
    if (const QString especie = especieNoRegular(ruta); !especie.isEmpty())
        return noSeAbre(ruta, QStringLiteral("No es un archivo normal sino %1; solo se cargan archivos normales y "
                                             "tuberías.")
                                  .arg(especie));
    return leerNormal(ruta, clase, datos);
}

} // namespace nuva
