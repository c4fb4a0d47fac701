#pragma once

#include "NucleoCargaCobros.h"

#include <QElapsedTimer>

class QProgressBar;

namespace nuva {

// The load's progress on a bar: a few dozen repaints a second at most, and the window repaints
// meanwhile. Input waits until the load ends, so that no other command starts during it.
class ProgresoBarra : public ProgresoCarga {
public:
    explicit ProgresoBarra(QProgressBar* barra);

    void rango(int maximo) override;
    void posicion(int linea) override;
    // Times the bar was painted anew.
    int repintados() const { return repintados_; }
    // The longest time between two repaints, in milliseconds.
    qint64 mayorPausa() const { return mayorPausa_; }

private:
    void repintar();

    QProgressBar* barra_;
    QElapsedTimer reloj_;
    int repintados_ = 0;
    qint64 mayorPausa_ = 0;
};

} // namespace nuva
