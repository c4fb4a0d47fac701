#pragma once

#include <QString>

namespace nuva {

// The folder of the running program's real file (links to it, as in /usr/bin, are followed), with its
// trailing separator; Report/ and, in a build tree, nuvarix.ini live there.
QString carpetaPrograma();
// Tests point the program folder at the build tree's bin folder.
void fijarCarpetaPrograma(const QString& carpeta);

// The system's configuration folder, /etc/nuvarix/, with its trailing separator.
QString carpetaConfiguracion();
// Tests point it at a folder of their own.
void fijarCarpetaConfiguracion(const QString& carpeta);

// The table password: NUVARIX_DB_PASSWORD when set, else [BaseDatos] clave of the first nuvarix.ini
// that exists, beside the program (a build tree) or in the configuration folder. Never logged or shown.
// An empty variable, no file, a file that cannot be read (its group is nuvarix), a missing key or value
// raise NuvaError saying in Spanish that the password is not set, where it is set or what to do.
QString claveBaseDatos();

} // namespace nuva
