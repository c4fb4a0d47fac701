#pragma once

#include "DataSet.h"
#include "TablaVista.h"

#include <QStringList>

namespace nuva {

// A dataset's rows, in their own order, seen through a list of columns (fields by name).
// For writing a list without a grid on screen, as the command line does.
class TablaDeDataSet : public TablaVista {
public:
    TablaDeDataSet(DataSet& ds, const QStringList& campos);
    QVector<Columna> columnas() const override;
    qsizetype filas() const override { return ds_.RecordCount(); }
    QVariant valor(qsizetype fila, int columna) const override;
    QString texto(qsizetype fila, int columna) const override;

private:
    DataSet& ds_;
    QVector<int> indices_;
    QVector<Columna> columnas_;
};

// Columns padded to their widest text plus two blanks, lines ending in "\n"; for terminals.
QString textoAlineado(const TablaVista& tabla);

} // namespace nuva
