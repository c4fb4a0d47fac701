#pragma once

#include <QStringList>

namespace nuva {

// Creates the program's ten windows, in order, and keeps them until destruirVentanas().
// The launcher is created first and is the only one shown.
void crearVentanas(const QStringList& argumentos);
void destruirVentanas();

// Spanish (Mexico) month names and separators unless the user chose a locale.
void elegirIdioma();

} // namespace nuva
