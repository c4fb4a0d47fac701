#pragma once

#include <QString>

namespace nuva {

// A column of a grid as its window defines it.
struct ColumnaRejilla {
    QString campo;  // field name, looked up without regard to case
    QString titulo; // caption; empty: the field name
    int ancho = 0;  // pixels; 0: the grid's default
    bool visible = true;
};

} // namespace nuva
