#pragma once

#include <QString>

namespace nuva {

// The folder of the running program, with its trailing separator; Report/ and nuvarix.ini live there.
QString carpetaPrograma();
// Tests point the program folder at the build tree's bin folder.
void fijarCarpetaPrograma(const QString& carpeta);

// The table password: NUVARIX_DB_PASSWORD when set, else [BaseDatos] clave of nuvarix.ini
// beside the program. Never logged or shown. An empty variable, a missing file, key or value raise
// NuvaError saying in Spanish that the password is not set and where it is set.
QString claveBaseDatos();

} // namespace nuva
