#pragma once

#include <QString>

class DialogosConsola;

// nuvarix-cli credenciales: opens the campus of 'pathNuva' as "Credenciales" does, searches the
// authorization, moves all its students into the print list in the grid's order with the director's
// name, and prints the credentials to the PDF file through the installed template. Returns the exit
// status: 1 when the search found nobody or the move was refused (its message on standard error), and
// when credentials fell off the sheet (the PDF is written; the message on standard error).
int comandoCredenciales(const QString& pathNuva, const QString& autorizacion, const QString& director,
                        const QString& pdf, DialogosConsola& dialogos);
