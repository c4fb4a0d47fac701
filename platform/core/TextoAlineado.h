#pragma once

#include "TablaVista.h"

#include <functional>

namespace nuva {

// Columns padded to their widest text plus two blanks, lines ending in "\n"; for terminals.
QString textoAlineado(const TablaVista& tabla);

// The same text handed to `salida` in pieces of whole lines, as it is made: a long listing never
// sits in memory whole.
void escribirAlineado(const TablaVista& tabla, const std::function<void(QStringView)>& salida);

} // namespace nuva
