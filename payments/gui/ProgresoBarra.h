#pragma once

#include "NucleoCargaCobros.h"

#include <QElapsedTimer>

class QProgressBar;
class QStatusBar;

namespace nuva {

// The load's progress on a bar: a few dozen repaints a second at most, and the window repaints
// meanwhile. Input waits until the load ends, so that no other command starts during it. The bar
// shows while this lives and is hidden again after, if it was.
class ProgresoBarra : public ProgresoCarga {
public:
    // estado, when given, shows the stage's text (the bar may be too thin for text of its own)
    // and gets its message back at the end.
    explicit ProgresoBarra(QProgressBar* barra, QStatusBar* estado = nullptr);
    ~ProgresoBarra() override;
    ProgresoBarra(const ProgresoBarra&) = delete;
    ProgresoBarra& operator=(const ProgresoBarra&) = delete;

    void rango(int maximo) override;
    void posicion(int linea) override;
    // The stage's text goes before the percentage on the bar and on the status line, until the
    // next stage or the end.
    void etapa(const QString& texto) override;
    // Times the bar was painted anew.
    int repintados() const { return repintados_; }
    // The longest time between two repaints, in milliseconds.
    qint64 mayorPausa() const { return mayorPausa_; }

private:
    void repintar();

    QProgressBar* barra_;
    QStatusBar* estado_;
    QString formato_; // the bar's own, given back at the end
    QString mensaje_; // the status line's, given back at the end
    bool oculta_;     // the bar's visibility, given back at the end
    QElapsedTimer reloj_;
    int repintados_ = 0;
    qint64 mayorPausa_ = 0;
};

} // namespace nuva
