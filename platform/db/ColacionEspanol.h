#pragma once

struct sqlite3;

namespace nuva::bd {

// Name of the collation that orders text as a Spanish reader expects: without regard to accents
// first ("Ábrego" before "Mendoza"), Ñ after N and before O, small letters beside capitals.
// SQLite's own order is by bytes, which puts every accented capital after "Z".
inline constexpr char kColacionEspanol[] = "ESPANOL";

// Registers kColacionEspanol on a connection (statements use it with COLLATE ESPANOL).
// Returns SQLite's result code.
int registrarColacionEspanol(sqlite3* db);

} // namespace nuva::bd
