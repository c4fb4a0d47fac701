/*
 * Locates the program's folder and the system configuration folder, each of which tests can
 * override through a global, and finds the table password. claveBaseDatos tries the environment
 * variable first, then the nuvarix.ini beside the program, then the one in the configuration
 * folder. Each way that lookup can fail becomes a NuvaError in Spanish that names the file
 * involved and what to do.
 */
#include "Programa.h"

#include "ArchivoIni.h"
#include "NuvaError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nuva {

namespace {
// Empty means the running executable's real folder; only fijarCarpetaPrograma sets it.
QString g_carpeta;
// Empty means /etc/nuvarix.
QString g_configuracion;

QString conSeparador(QString c)
{
    c = QDir::toNativeSeparators(c);
    if (!c.endsWith(QDir::separator()))
        c += QDir::separator();
    return c;
}

QString nombreUsuario()
{
    // USER is used when it is set, LOGNAME only when USER is unset; the result only fills the
    // group message.
    const QString u = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    return u.isEmpty() ? QStringLiteral("USUARIO") : u;
}
} // namespace

QString carpetaPrograma()
{
    if (!g_carpeta.isEmpty())
        return conSeparador(g_carpeta);
    // Through the links: /usr/bin/nuvarix is a link to the program in its folder.
    const QString real = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // The canonical path is empty when the executable's file cannot be resolved, and then Qt's
    // applicationDirPath is used.
    return conSeparador(real.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(real).absolutePath());
}

void fijarCarpetaPrograma(const QString& carpeta) { g_carpeta = carpeta; }

QString carpetaConfiguracion()
{
    return conSeparador(g_configuracion.isEmpty() ? QStringLiteral("/etc/nuvarix") : g_configuracion);
}

void fijarCarpetaConfiguracion(const QString& carpeta) { g_configuracion = carpeta; }

QString claveBaseDatos()
{
    const QString junto = QDir::toNativeSeparators(carpetaPrograma() + QStringLiteral("nuvarix.ini"));
    const QString sistema = QDir::toNativeSeparators(carpetaConfiguracion() + QStringLiteral("nuvarix.ini"));
    const QString falta = QStringLiteral("No está configurada la contraseña de las tablas: ");
    // A variable that is set but empty is an error, not a fallback to the file, even when an INI
    // holds a password.
    if (qEnvironmentVariableIsSet("NUVARIX_DB_PASSWORD")) {
        const QByteArray env = qgetenv("NUVARIX_DB_PASSWORD");
        if (!env.isEmpty())
            return QString::fromLocal8Bit(env);
        throw NuvaError(falta + QStringLiteral("la variable de entorno NUVARIX_DB_PASSWORD está vacía. Asígnele la "
                                               "contraseña, o quítela para que se use la clave \"clave\" de la "
                                               "sección [BaseDatos] del archivo \"%1\".")
                                    .arg(QFileInfo::exists(junto) ? junto : sistema));
    }
    // The build tree's file beside the program first, then the installed one.
    const QString ini = QFileInfo::exists(junto) || !QFileInfo::exists(sistema) ? junto : sistema;
    // ini is junto when junto exists or when neither file exists, so with neither file present
    // this check fails and the message names both. For example, with only /etc/nuvarix/nuvarix.ini
    // present, ini is that file.
    if (!QFileInfo::exists(ini))
        throw NuvaError(falta + QStringLiteral("no se encuentra el archivo \"%1\" ni el archivo \"%2\" y la variable "
                                               "de entorno NUVARIX_DB_PASSWORD no está definida. Escriba la contraseña "
                                               "en la clave \"clave\" de la sección [BaseDatos] de uno de esos archivos "
                                               "o en esa variable.")
                                    .arg(junto, sistema));
    // The open only tests readability, so that an unreadable file gets the message about the
    // nuvarix group rather than the one about a missing value.
    QFile prueba(ini);
    // A folder named nuvarix.ini passes the exists check, so it is refused here too.
    if (QFileInfo(ini).isDir() || !prueba.open(QIODevice::ReadOnly))
        throw NuvaError(QStringLiteral("No se puede leer el archivo de configuración \"%1\", que guarda la contraseña "
                                       "de las tablas: sólo lo leen los usuarios del grupo nuvarix. Pida al "
                                       "administrador que agregue su usuario al grupo con la orden\r"
                                       "adduser USUARIO nuvarix\r"
                                       "(USUARIO: %2) y vuelva a iniciar su sesión.")
                            .arg(ini, nombreUsuario()));
    prueba.close();
    const ArchivoIni archivo(ini);
    const QString clave = archivo.leer(QStringLiteral("BaseDatos"), QStringLiteral("clave"));
    // An empty value counts as missing.
    if (clave.isEmpty())
        throw NuvaError(falta + QStringLiteral("la clave \"clave\" de la sección [BaseDatos] del archivo \"%1\" no "
                                               "tiene valor y la variable de entorno NUVARIX_DB_PASSWORD no está "
                                               "definida. Escriba la contraseña en una de las dos.")
                                    .arg(ini));
    return clave;
}

} // namespace nuva
