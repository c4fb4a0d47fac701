#include "MotivoSistema.h"

#include <cerrno>
#include <cstring>
#include <locale.h>
#include <utility>

namespace nuva {

namespace {

struct Motivo {
    int error;
    const char* texto;
};

// What an operator meets when a file cannot be opened, read or written.
constexpr Motivo kMotivos[] = {
    {ENOENT, "No existe el archivo o la carpeta"},
    {EACCES, "Permiso denegado"},
    {EPERM, "Operación no permitida"},
    {EISDIR, "Es una carpeta"},
    {ENOTDIR, "Una parte de la ruta no es una carpeta"},
    {ENOSPC, "No queda espacio en el dispositivo"},
#ifdef EDQUOT
    {EDQUOT, "Se agotó la cuota de disco"},
#endif
    {EROFS, "El sistema de archivos es de solo lectura"},
    {EEXIST, "El archivo ya existe"},
    {ELOOP, "Demasiados niveles de enlaces simbólicos"},
    {ENAMETOOLONG, "El nombre del archivo es demasiado largo"},
    {EMFILE, "Demasiados archivos abiertos"},
    {ENFILE, "Demasiados archivos abiertos en el sistema"},
    {EIO, "Error de entrada o salida"},
    {EBUSY, "El dispositivo o recurso está ocupado"},
    {ETXTBSY, "El archivo está ocupado"},
    {EFBIG, "El archivo es demasiado grande"},
    {ENXIO, "No existe el dispositivo o la dirección"},
    {ENODEV, "No existe el dispositivo"},
    {EINVAL, "Argumento no válido"},
    {EPIPE, "La tubería está rota"},
    {EAGAIN, "El recurso no está disponible por ahora"},
    {EXDEV, "Enlace entre dispositivos no válido"},
    {ENOTEMPTY, "La carpeta no está vacía"},
    {ENOMEM, "No hay memoria suficiente"},
    {EINTR, "Llamada al sistema interrumpida"},
    {EBADF, "Descriptor de archivo no válido"},
};

// Qt's own texts for files that reach the operator.
constexpr std::pair<const char*, const char*> kTextosQt[] = {
    {"Unknown error", "Error desconocido"},
    {"Writing canceled by application", "La aplicación canceló la escritura"},
    {"Partial write. Partition full?", "Escritura incompleta: ¿está lleno el disco?"},
    {"No file engine available or engine does not support UnMapExtension", "No se pudo liberar el archivo"},
};

// The system's text in English, as Qt reports it whatever the locale.
QString enIngles(int error)
{
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (!c)
        return {};
    return QString::fromLocal8Bit(::strerror_l(error, c));
}

} // namespace

QString motivoSistema(int error)
{
    for (const Motivo& m : kMotivos)
        if (m.error == error)
            return QString::fromUtf8(m.texto);
    return QString::fromLocal8Bit(std::strerror(error));
}

QString motivoEnEspanol(const QString& texto)
{
    // In English, or in the words of the machine's translation: one wording either way.
    for (const Motivo& m : kMotivos)
        if (texto == enIngles(m.error) || texto == QString::fromLocal8Bit(std::strerror(m.error)))
            return QString::fromUtf8(m.texto);
    for (const auto& [ingles, espanol] : kTextosQt)
        if (texto == QLatin1String(ingles))
            return QString::fromUtf8(espanol);
    // The system's words for a rarer cause: Spanish when the machine has its translations.
    for (int error = 1; error < 134; ++error)
        if (texto == enIngles(error))
            return motivoSistema(error);
    return texto;
}

} // namespace nuva
