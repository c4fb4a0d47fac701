#pragma once

#include <QString>

namespace nuva {
class ResumenCobros;
}

// The summary of a payment list as console text: what it covers, then each of its tables under
// its title, columns aligned, in the order the window shows them. Before a review the totals say
// that the comparison needs "Revisar", and the review's table is left out.
QString textoResumenConsola(const nuva::ResumenCobros& resumen);
