#pragma once

#include "ColumnaRejilla.h"
#include "DataSet.h"

#include <QVector>

namespace nuva {

// The print list's fields: sizes are the limits a written text is cut to.
QVector<DefCampo> camposListaImpresion();

// The columns of the credentials window's grids, in order.
const QVector<ColumnaRejilla>& columnasBusqueda();
const QVector<ColumnaRejilla>& columnasImpresion();

} // namespace nuva
