#pragma once

#include "EscritorGrid.h"

namespace nuva {

struct OpcionesTexto {
    QString separador; // empty: aligned columns
    QString inicio;    // written before every cell text
    QString fin;       // written after every cell text
};

// Delimited or aligned text: BOM FF FE, then UTF-16LE; a header line of captions and one line per
// row, each ending in CR LF. Cells are inicio + text + fin, joined by the separator; texts are
// written unchanged (no quoting). With an empty separator every cell is followed by two blanks
// and padded to the widest text of its column, so that all lines have the same length.
class EscritorTexto : public EscritorGrid {
public:
    explicit EscritorTexto(OpcionesTexto opciones = {}) : opciones_(std::move(opciones)) {}
    bool escribir(const TablaVista& tabla, QIODevice& destino) override;
    int pasadas() const override { return opciones_.separador.isEmpty() ? 2 : 1; } // aligned: widths first

private:
    OpcionesTexto opciones_;
};

} // namespace nuva
