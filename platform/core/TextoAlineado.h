#pragma once

#include "TablaVista.h"

namespace nuva {

// Columns padded to their widest text plus two blanks, lines ending in "\n"; for terminals.
QString textoAlineado(const TablaVista& tabla);

} // namespace nuva
