/*
 * Resolves where report templates are read and saved. A template is looked up first in the user's
 * data folder and then in the program's Report folder. A save goes back to the file it was read
 * from unless that file's folder counts as read-only, and then it goes to the user's folder under
 * the same name. Folders are compared after links are followed, with native separators and a
 * trailing separator, so that two spellings of one folder match.
 */
#include "Plantillas.h"

#include "Programa.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace nuva {

namespace {

// Empty until fijarCarpetaInstalada sets it; when set, that folder and everything under it count
// as read-only, as /usr does.
QString g_instalada;

QString conSeparador(QString carpeta)
{
    carpeta = QDir::toNativeSeparators(carpeta);
    if (!carpeta.endsWith(QDir::separator()))
        carpeta += QDir::separator();
    return carpeta;
}

QString carpetaDe(const QString& ruta)
{
    const QFileInfo info(ruta);
    // canonicalFilePath is empty when the folder does not exist, and then the absolute path is
    // used instead.
    const QString real = QFileInfo(info.absolutePath()).canonicalFilePath();
    return conSeparador(real.isEmpty() ? info.absolutePath() : real);
}

// Only a folder that is there and may not be written sends the copy elsewhere: a path that is not a
// folder fails on writing, and says so.
bool carpetaSoloLectura(const QString& carpeta)
{
    QString real = QFileInfo(carpeta).canonicalFilePath();
    if (real.isEmpty())
        real = QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath());
    // Checked before write permission, so root, who may write under /usr, is still sent to the
    // user's folder.
    if (real.startsWith(QLatin1String("/usr/")))
        return true;
    if (!g_instalada.isEmpty()) {
        const QString instalada = QFileInfo(g_instalada).canonicalFilePath();
        // The appended '/' keeps a sibling such as /opt/app2 from matching /opt/app.
        if (!instalada.isEmpty() && (real == instalada || real.startsWith(instalada + QLatin1Char('/'))))
            return true;
    }
    const QFileInfo info(carpeta);
    return info.isDir() && !info.isWritable();
}

} // namespace

QString carpetaPlantillasUsuario()
{
    const QString datos = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return conSeparador(conSeparador(datos) + QStringLiteral("nuvarix") + QDir::separator() + QStringLiteral("Report"));
}

QString carpetaPlantillasPrograma()
{
    return carpetaPrograma() + QStringLiteral("Report") + QDir::separator();
}

QString rutaPlantilla(const QString& nombre)
{
    const QString usuario = carpetaPlantillasUsuario() + nombre;
    if (QFileInfo(usuario).isFile())
        return usuario;
    return carpetaPlantillasPrograma() + nombre;
}

bool esCopiaUsuario(const QString& ruta)
{
    const QString usuario = QFileInfo(carpetaPlantillasUsuario()).canonicalFilePath();
    // An empty canonical path means the user folder does not exist yet, and then no path counts as
    // the user's copy.
    return !usuario.isEmpty() && carpetaDe(ruta) == conSeparador(usuario);
}

QString plantillaOriginal(const QString& ruta)
{
    return carpetaPlantillasPrograma() + QFileInfo(ruta).fileName();
}

QString destinoGuardadoPlantilla(const QString& ruta)
{
    if (!carpetaSoloLectura(QFileInfo(ruta).absolutePath()))
        return QDir::toNativeSeparators(ruta);
    return carpetaPlantillasUsuario() + QFileInfo(ruta).fileName();
}

void fijarCarpetaInstalada(const QString& carpeta) { g_instalada = carpeta; }

} // namespace nuva
