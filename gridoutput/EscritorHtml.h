#pragma once

#include "EscritorGrid.h"

namespace nuva {

// An HTML5 document in UTF-8 holding one table: a header row of captions (th) and one row per
// table row (td); cells of numeric columns are right-aligned.
class EscritorHtml : public EscritorGrid {
public:
    explicit EscritorHtml(QString titulo = {}) : titulo_(std::move(titulo)) {}
    bool escribir(const TablaVista& tabla, QIODevice& destino) override;

private:
    QString titulo_;
};

} // namespace nuva
