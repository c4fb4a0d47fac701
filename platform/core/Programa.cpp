#include "Programa.h"

#include "ArchivoIni.h"
#include "NuvaError.h"

#include <QCoreApplication>
#include <QDir>

namespace nuva {

namespace {
QString g_carpeta;
}

QString carpetaPrograma()
{
    QString c = g_carpeta.isEmpty() ? QCoreApplication::applicationDirPath() : g_carpeta;
    c = QDir::toNativeSeparators(c);
    if (!c.endsWith(QDir::separator()))
        c += QDir::separator();
    return c;
}

void fijarCarpetaPrograma(const QString& carpeta) { g_carpeta = carpeta; }

QString claveBaseDatos()
{
    const QString ini = QDir::toNativeSeparators(carpetaPrograma() + QStringLiteral("nuvarix.ini"));
    const QString falta = QStringLiteral("No está configurada la contraseña de las tablas: ");
    if (qEnvironmentVariableIsSet("NUVARIX_DB_PASSWORD")) {
        const QByteArray env = qgetenv("NUVARIX_DB_PASSWORD");
        if (!env.isEmpty())
            return QString::fromLocal8Bit(env);
        throw NuvaError(falta + QStringLiteral("la variable de entorno NUVARIX_DB_PASSWORD está vacía. Asígnele la "
                                               "contraseña, o quítela para que se use la clave \"clave\" de la "
                                               "sección [BaseDatos] del archivo \"%1\".")
                                    .arg(ini));
    }
    const ArchivoIni archivo(ini);
    if (!archivo.existe())
        throw NuvaError(falta + QStringLiteral("no se encuentra el archivo \"%1\" y la variable de entorno "
                                               "NUVARIX_DB_PASSWORD no está definida. Escriba la contraseña en la clave "
                                               "\"clave\" de la sección [BaseDatos] de ese archivo o en esa variable.")
                                    .arg(ini));
    const QString clave = archivo.leer(QStringLiteral("BaseDatos"), QStringLiteral("clave"));
    if (clave.isEmpty())
        throw NuvaError(falta + QStringLiteral("la clave \"clave\" de la sección [BaseDatos] del archivo \"%1\" no "
                                               "tiene valor y la variable de entorno NUVARIX_DB_PASSWORD no está "
                                               "definida. Escriba la contraseña en una de las dos.")
                                    .arg(ini));
    return clave;
}

} // namespace nuva
