#include "Destino.h"

#include "NuvaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace nuva {

namespace {

// What stands at an existing path that is not a link: empty for a regular file.
QString especieNoRegular(const QString& ruta)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return {}; // vanished meanwhile: the save file reports whatever happens next
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("es una carpeta");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("es un dispositivo");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("es una tubería (FIFO)");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("es un socket");
    return QStringLiteral("es un archivo especial");
#else
    const QFileInfo info(ruta);
    if (info.isFile())
        return {};
    return info.isDir() ? QStringLiteral("es una carpeta") : QStringLiteral("es un archivo especial");
#endif
}

} // namespace

QString verificarDestino(const QString& ruta)
{
    const QString nombre = QDir::toNativeSeparators(ruta);
    QString actual = ruta;
    for (int saltos = 0;; ++saltos) {
        const QFileInfo info(actual);
        if (info.isSymbolicLink()) {
            // The kernel gives up after 40 links; so do we.
            if (saltos >= 40)
                throw NuvaError(QStringLiteral("No se puede guardar en \"%1\" porque sus enlaces simbólicos forman "
                                               "un ciclo. No se escribió nada.")
                                    .arg(nombre));
            actual = info.symLinkTarget();
            continue;
        }
        if (!info.exists())
            return actual;
        const QString especie = especieNoRegular(actual);
        if (especie.isEmpty())
            return actual;
        if (saltos == 0)
            throw NuvaError(QStringLiteral("No se puede guardar en \"%1\" porque %2, no un archivo normal. "
                                           "No se escribió nada.")
                                .arg(nombre, especie));
        throw NuvaError(QStringLiteral("No se puede guardar en \"%1\" porque es un enlace a \"%2\", que %3, no un "
                                       "archivo normal. No se escribió nada.")
                            .arg(nombre, QDir::toNativeSeparators(actual), especie));
    }
}

bool escribirTodo(QIODevice& destino, const QByteArray& datos)
{
    qsizetype hecho = 0;
    bool sinAvance = false;
    while (hecho < datos.size()) {
        // A short write carries no reason; the next attempt fails with the system's one.
        const qint64 n = destino.write(datos.constData() + hecho, datos.size() - hecho);
        if (n < 0 || (n == 0 && sinAvance))
            return false;
        sinAvance = n == 0;
        hecho += n;
    }
    return true;
}

QString confirmarArchivo(QSaveFile& archivo)
{
    if (!archivo.flush() || archivo.error() != QFileDevice::NoError) {
        const QString motivo = archivo.errorString();
        archivo.cancelWriting();
        return motivo;
    }
    if (!archivo.commit())
        return archivo.errorString();
    return {};
}

} // namespace nuva
