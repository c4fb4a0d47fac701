#pragma once

#include "RevisionCobros.h"

#include <QString>
#include <QVector>

namespace nuva {

// How a reviewed row's warning looks wherever it shows (the payments grid, its legend, the saves):
// one background and one short meaning per warning, defined here only.
struct ColorAviso {
    AvisoCobro aviso;
    quint32 fondo; // 0xRRGGBB
    QString significado;
};

class ColoresAviso {
public:
    // Every warning with its look, in the order the legend lists them.
    static const QVector<ColorAviso>& todos();
    // The background of a warning, 0xRRGGBB; 0 for none.
    static quint32 fondo(AvisoCobro aviso);
};

} // namespace nuva
