#pragma once

#include <QString>

struct sqlite3;

// Texts shared by the session and the queries. They name the folder as the caller gave it,
// never the password.
namespace nuva::bd {

QString rutaArchivo(const QString& carpeta); // <carpeta>/nuva.db, separator added only when missing
QString claveIncorrecta(const QString& carpeta);
// Raises NuvaError for an engine failure on <carpeta>: a damaged file or one that is no NUVA
// database, a file another program holds, a missing table or column, each said in Spanish for the
// operator with the engine's own text after it; any other failure with the engine's text after a
// Spanish lead. (A key that opens nothing is told apart where the connection is opened.)
[[noreturn]] void fallaMotor(int codigo, const QString& textoMotor, const QString& carpeta);
[[noreturn]] void fallaMotor(sqlite3* db, int codigo, const QString& carpeta);

// Columns of the school database that hold dates as ISO text (YYYY-MM-DD) in columns declared
// TEXT; names compare without regard to case.
bool esColumnaFecha(const QString& tabla, const QString& columna);

} // namespace nuva::bd
