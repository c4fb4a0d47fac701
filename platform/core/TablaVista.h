#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace nuva {

// What a grid shows, as the exporters and the clipboard copy see it: the visible columns in
// their order and the rows to write in the view's order (after the operator's sort and filter).
class TablaVista {
public:
    struct Columna {
        QString titulo;
        bool numerica = false; // numbers are written as number cells, everything else as text
        bool fecha = false;    // dates (QDate/QDateTime values) are written as date cells by spreadsheets
    };

    virtual ~TablaVista() = default;
    virtual QVector<Columna> columnas() const = 0;
    virtual qsizetype filas() const = 0;
    // Raw value: a double/int for numeric columns, a QDate/QDateTime for date columns (a text
    // there is a stored value that is no date), a null QVariant when the cell has no value.
    virtual QVariant valor(qsizetype fila, int columna) const = 0;
    // The text the grid displays for the cell.
    virtual QString texto(qsizetype fila, int columna) const = 0;
    // Appends that text to destino; writers that build lines read cells this way, so that a table
    // over a dataset hands them over straight from its storage.
    virtual void leerTexto(qsizetype fila, int columna, QString& destino) const { destino += texto(fila, columna); }
    // The length of that text.
    virtual qsizetype largoTexto(qsizetype fila, int columna) const { return texto(fila, columna).size(); }
};

} // namespace nuva
