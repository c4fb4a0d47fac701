#pragma once

#include "DatosBanco.h"

namespace nuva::banco {

struct OpcionesBase {
    Campus campus;
    QString clave;          // table password (the program's setting when empty)
    double cobrados = 0.3;  // share of prospects with a payment taken at the school
};

struct ResumenBase {
    qint64 prospectos = 0;
    qint64 grupos = 0;
    qint64 cobros = 0;
};

// Writes a new campus database file (the eight campus tables, SQLCipher, encrypted with the table
// password) holding the campus's prospects, groups, courses and school payments, in one
// transaction. Refuses an existing file; raises NuvaError and leaves no file behind on failure.
ResumenBase escribirBaseCampus(const OpcionesBase& opciones, const QString& archivo);

// A whole NUVA folder around that campus, as the program opens it: dir/nuva.ini, the server
// database dir/servidor/nuva.db with the campus in `planteles` and the campus database
// dir/servidor/<claveCorta>/nuva.db. Refuses a folder that already holds any of them.
ResumenBase escribirCarpetaNuva(const OpcionesBase& opciones, const QString& dir,
                                const QString& claveCorta = QStringLiteral("banco"));

} // namespace nuva::banco
