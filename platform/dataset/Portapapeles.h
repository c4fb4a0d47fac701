#pragma once

#include "TablaVista.h"

#include <QString>

namespace nuva {

// The plain text that a grid's copy puts on the clipboard: the captions separated by TAB, then
// one line per row with its display texts separated by TAB; lines separated by CR LF, without a
// line break after the last one.
QString textoPortapapeles(const TablaVista& tabla);

} // namespace nuva
