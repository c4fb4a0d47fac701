#pragma once

#include <QString>

namespace nuva {

// How a load or a review tells its progress, without knowing who shows it.
class ProgresoCarga {
public:
    virtual ~ProgresoCarga() = default;
    // Before the first step: positions will run from 0 to maximo.
    virtual void rango(int maximo) = 0;
    // The step being taken. A load calls it for the first line, the last one and every few
    // hundred between.
    virtual void posicion(int linea) = 0;
    // What the positions are about now ("Plantel 2 de 5"); empty: nothing more than the positions.
    virtual void etapa(const QString& texto) { (void)texto; }
};

} // namespace nuva
