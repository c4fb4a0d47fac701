#pragma once

#include "EscritorGrid.h"

namespace nuva {

// XML in UTF-8. Captions need not be valid element names, so the layout is fixed:
//
//   <tabla>
//     <columnas>
//       <columna numerica="no">Nombre</columna>
//       <columna numerica="si">Importe</columna>
//     </columnas>
//     <fila>
//       <celda columna="Nombre">Peña Muñoz</celda>
//       <celda columna="Importe" valor="850.75">$850.75</celda>
//     </fila>
//   </tabla>
//
// One <columna> per visible column and one <fila> per row, with one <celda> per column in the
// same order. A cell holds the displayed text; a numeric cell with a value also carries it in
// `valor` (decimal point, shortest exact form). An empty cell is <celda columna="..."/>.
class EscritorXml : public EscritorGrid {
public:
    bool escribir(const TablaVista& tabla, QIODevice& destino) override;
};

} // namespace nuva
