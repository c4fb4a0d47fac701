#pragma once

#include "ProgresoCarga.h"

#include <QElapsedTimer>

#include <algorithm>

namespace nuva::banco {

// A progress that keeps the longest time between two of its calls: the longest a window painted
// from it would go unpainted. Started by its first call.
class ProgresoPausas : public ProgresoCarga {
public:
    void rango(int) override { marcar(); }
    void posicion(int) override { marcar(); }
    void etapa(const QString&) override { marcar(); }
    qint64 mayorPausa() const { return mayor_; }

private:
    void marcar()
    {
        if (reloj_.isValid())
            mayor_ = std::max(mayor_, reloj_.restart());
        else
            reloj_.start();
    }

    QElapsedTimer reloj_;
    qint64 mayor_ = 0;
};

} // namespace nuva::banco
