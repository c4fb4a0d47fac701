#include "Programa.h"

#include "ArchivoIni.h"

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
    const QByteArray env = qgetenv("NUVARIX_DB_PASSWORD");
    if (!env.isNull())
        return QString::fromLocal8Bit(env);
    return ArchivoIni(carpetaPrograma() + QStringLiteral("nuvarix.ini")).leer(QStringLiteral("BaseDatos"), QStringLiteral("clave"));
}

} // namespace nuva
