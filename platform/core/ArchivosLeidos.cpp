#include "ArchivosLeidos.h"

#include "MotivoSistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QVector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace nuva {

namespace {

struct Identidad {
    bool valida = false;
#ifdef Q_OS_UNIX
    dev_t dispositivo = 0;
    ino_t nodo = 0;
#else
    QString canonica;
#endif
    bool operator==(const Identidad& o) const
    {
#ifdef Q_OS_UNIX
        return valida && o.valida && dispositivo == o.dispositivo && nodo == o.nodo;
#else
        return valida && o.valida && canonica.compare(o.canonica, Qt::CaseInsensitive) == 0;
#endif
    }
};

// The file a path leads to, links followed; not valid when there is none.
Identidad identidadDe(const QString& ruta)
{
    Identidad id;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) == 0) {
        id.valida = true;
        id.dispositivo = st.st_dev;
        id.nodo = st.st_ino;
    }
#else
    id.canonica = QFileInfo(ruta).canonicalFilePath();
    id.valida = !id.canonica.isEmpty();
#endif
    return id;
}

// Where a path leads, links followed, for a file that may not exist yet: its folder's real path
// and its own name.
QString caminoReal(const QString& ruta)
{
    const QFileInfo info(ruta);
    if (const QString real = info.canonicalFilePath(); !real.isEmpty())
        return real;
    const QString carpeta = info.absoluteDir().canonicalPath();
    return carpeta.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : carpeta + QLatin1Char('/') + info.fileName();
}

// The engine keeps a database's uncommitted and committed-but-not-yet-merged changes in files
// beside it, named after the file it opened (links followed): they are the database as much as the
// file itself, whether or not they exist at this moment.
constexpr const char* kLaterales[] = {"-wal", "-journal", "-shm"};

// The side file of the database at `base` that the target (at `camino`, as `destino`) is, by path
// or by identity; empty when none.
QString archivoLateral(const QString& base, const QString& camino, const Identidad& destino);

struct Registro {
    QString ruta; // absolute, as recorded
    ArchivoLeido clase;
    Identidad identidad; // at recording: the file still counts if the path is later renamed
};

QString archivoLateral(const QString& base, const QString& camino, const Identidad& destino)
{
    for (const QString& bd : {base, caminoReal(base)})
        for (const char* sufijo : kLaterales) {
            const QString lateral = bd + QLatin1String(sufijo);
            if (caminoReal(lateral) == camino || (destino.valida && identidadDe(lateral) == destino))
                return lateral;
        }
    return {};
}

QMutex g_mutex;
QVector<Registro> g_registros;

QString descripcion(ArchivoLeido clase)
{
    switch (clase) {
    case ArchivoLeido::BaseDatos:
        return QStringLiteral("la base de datos");
    case ArchivoLeido::Configuracion:
        return QStringLiteral("el archivo de configuración");
    case ArchivoLeido::Plantilla:
        return QStringLiteral("la plantilla del reporte");
    case ArchivoLeido::Imagen:
        return QStringLiteral("una imagen de la plantilla del reporte");
    case ArchivoLeido::Cobros:
        return QStringLiteral("el archivo de cobros cargado");
    }
    return {};
}

#ifdef Q_OS_UNIX
QString especieDeModo(mode_t modo)
{
    if (S_ISREG(modo))
        return {};
    if (S_ISDIR(modo))
        return QStringLiteral("una carpeta");
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return QStringLiteral("un dispositivo");
    if (S_ISFIFO(modo))
        return QStringLiteral("una tubería (FIFO)");
    if (S_ISSOCK(modo))
        return QStringLiteral("un socket");
    return QStringLiteral("un archivo especial");
}
#endif

QString noEsNormal(const QString& especie)
{
    return QStringLiteral("No es un archivo normal sino %1; solo se leen archivos normales.").arg(especie);
}

} // namespace

void registrarLeido(const QString& ruta, ArchivoLeido clase)
{
    if (ruta.isEmpty())
        return;
    Registro r{QDir::cleanPath(QFileInfo(ruta).absoluteFilePath()), clase, identidadDe(ruta)};
    const QMutexLocker bloqueo(&g_mutex);
    for (const Registro& x : std::as_const(g_registros))
        if (x.ruta == r.ruta && x.clase == r.clase && x.identidad == r.identidad)
            return;
    g_registros.append(std::move(r));
}

QString motivoArchivoLeido(const QString& ruta, const QString& nombre)
{
    const Identidad destino = identidadDe(ruta);
    const QString camino = caminoReal(ruta);
    const QMutexLocker bloqueo(&g_mutex);
    for (const Registro& r : std::as_const(g_registros)) {
        QString leido;
        if (destino.valida && (r.identidad == destino || identidadDe(r.ruta) == destino))
            leido = r.ruta;
        else if (r.clase == ArchivoLeido::BaseDatos)
            leido = archivoLateral(r.ruta, camino, destino);
        if (leido.isEmpty())
            continue;
        if (QDir::cleanPath(QFileInfo(nombre).absoluteFilePath()) == leido)
            return QStringLiteral("No se puede guardar en \"%1\" porque es %2 que el programa está leyendo. "
                                  "No se escribió nada.")
                .arg(nombre, descripcion(r.clase));
        return QStringLiteral("No se puede guardar en \"%1\" porque es el mismo archivo que %2 \"%3\", que el "
                              "programa está leyendo. No se escribió nada.")
            .arg(nombre, descripcion(r.clase), QDir::toNativeSeparators(leido));
    }
    return {};
}

void olvidarArchivosLeidos()
{
    const QMutexLocker bloqueo(&g_mutex);
    g_registros.clear();
}

QString especieNoRegular(const QString& ruta)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return {};
    return especieDeModo(st.st_mode);
#else
    const QFileInfo info(ruta);
    if (!info.exists() || info.isFile())
        return {};
    return info.isDir() ? QStringLiteral("una carpeta") : QStringLiteral("un archivo especial");
#endif
}

QString abrirParaLeer(QFile& archivo, ArchivoLeido clase, QIODevice::OpenMode modo)
{
    const QString ruta = archivo.fileName();
    // Looked at before opening: opening a pipe waits for a writer, opening a device can act.
    if (const QString especie = especieNoRegular(ruta); !especie.isEmpty())
        return noEsNormal(especie);
    if (!archivo.open(modo))
        return motivoEnEspanol(archivo.errorString());
#ifdef Q_OS_UNIX
    // Looked at again: the path may have changed in between.
    struct stat st {};
    if (::fstat(archivo.handle(), &st) != 0 || !S_ISREG(st.st_mode)) {
        archivo.close();
        const QString especie = especieDeModo(st.st_mode);
        return noEsNormal(especie.isEmpty() ? QStringLiteral("un archivo especial") : especie);
    }
#endif
    registrarLeido(ruta, clase);
    return {};
}

} // namespace nuva
