#pragma once

#include <QString>

struct sqlite3;

// Texts shared by the session and the queries. They name the folder as the caller gave it,
// never the password.
namespace nuva::bd {

QString rutaArchivo(const QString& carpeta); // <carpeta>/nuva.db, separator added only when missing
QString claveIncorrecta(const QString& carpeta);
// Raises NuvaError for an engine failure on <carpeta>: wrong password, missing table or column,
// or the engine's own text appended to a Spanish lead.
[[noreturn]] void fallaMotor(int codigo, const QString& textoMotor, const QString& carpeta);
[[noreturn]] void fallaMotor(sqlite3* db, int codigo, const QString& carpeta);

// Columns of the school database that hold dates as ISO text (YYYY-MM-DD) in columns declared
// TEXT; names compare without regard to case.
bool esColumnaFecha(const QString& tabla, const QString& columna);

} // namespace nuva::bd
