#pragma once

#include "DataSet.h"
#include "TablaVista.h"

#include <optional>
#include <vector>

namespace nuva {

// Some columns and rows of a dataset, as exporters and the clipboard copy read them. Reads the
// dataset directly, so it is meant to be used right away, while the dataset stays as it was.
class TablaDataSet : public TablaVista {
public:
    struct Columna {
        int campo = -1; // field of the dataset; -1: a column without values
        QString titulo;
    };

    // The given columns and rows (dataset row numbers, in the order to write them).
    TablaDataSet(const DataSet& ds, QVector<Columna> columnas, std::vector<int> filas);
    // The given columns and every row in the dataset's order.
    TablaDataSet(const DataSet& ds, QVector<Columna> columnas);
    // Every field, headed by its name, and every row.
    explicit TablaDataSet(const DataSet& ds);

    QVector<TablaVista::Columna> columnas() const override;
    qsizetype filas() const override;
    QVariant valor(qsizetype fila, int columna) const override;
    QString texto(qsizetype fila, int columna) const override;
    void leerTexto(qsizetype fila, int columna, QString& destino) const override;
    qsizetype largoTexto(qsizetype fila, int columna) const override;
    std::unique_ptr<LectorTexto> lectorTexto(int columna) const override;

private:
    int filaDataSet(qsizetype fila) const;

    const DataSet& ds_;
    QVector<Columna> columnas_;
    std::optional<std::vector<int>> filas_; // none: all rows
};

} // namespace nuva
