/*
 * Stores the user's window geometry and last dialog folder in an INI file. Each call opens a fresh
 * QSettings on archivo(), so nothing is cached, and a value written is seen by the next read.
 */
#include "PreferenciasUsuario.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace nuva {

namespace {

// QSettings writes pending changes when it is destroyed, which for the setters is at the end of
// their statement.
QSettings abrir() { return QSettings(PreferenciasUsuario::archivo(), QSettings::IniFormat); }

} // namespace

QString PreferenciasUsuario::archivo()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, and so is an unset one, because an empty string is
    // not absolute.
    const QString base = QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/nuvarix/preferencias.ini"));
}

QByteArray PreferenciasUsuario::geometria(const QString& ventana)
{
    return abrir().value(QStringLiteral("Ventanas/") + ventana).toByteArray();
}

void PreferenciasUsuario::guardarGeometria(const QString& ventana, const QByteArray& geometria)
{
    abrir().setValue(QStringLiteral("Ventanas/") + ventana, geometria);
}

namespace {

QString carpetaInicial(bool paraGuardar)
{
    const QString ultima = abrir().value(QStringLiteral("Dialogos/carpeta")).toString();
    // For a save, the last folder must also be writable; otherwise the documents folder is used,
    // then home.
    if (!ultima.isEmpty() && QFileInfo(ultima).isDir() && (!paraGuardar || QFileInfo(ultima).isWritable()))
        return ultima;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documentos.isEmpty() && QFileInfo(documentos).isDir())
        return documentos;
    return QDir::homePath();
}

} // namespace

QString PreferenciasUsuario::carpetaDialogos() { return carpetaInicial(false); }

QString PreferenciasUsuario::carpetaParaGuardar() { return carpetaInicial(true); }

void PreferenciasUsuario::recordarArchivoElegido(const QString& archivo)
{
    const QString carpeta = QFileInfo(archivo).absolutePath();
    // An empty name records nothing, and neither does a folder that no longer exists.
    if (!archivo.isEmpty() && QFileInfo(carpeta).isDir())
        abrir().setValue(QStringLiteral("Dialogos/carpeta"), carpeta);
}

} // namespace nuva
