#pragma once

#include <QBrush>
#include <QString>

#include <functional>

namespace nuva {

// How a grid row looks beyond its texts: a background and a tooltip that say why it stands out.
struct EstiloFila {
    QBrush fondo;  // Qt::NoBrush: as the data says
    QString ayuda; // empty: as the data says
};

// The style of a row, by its number in the dataset (the source row, whatever the sort or filter).
using FuncionEstilo = std::function<EstiloFila(int filaFuente)>;

} // namespace nuva
