#pragma once

#include <QString>

namespace nuva {

class DataSet;

// Publishes a dataset to report templates under a name; a template's band reads its rows in
// order, by field name. The report reads the rows where they stand and leaves the current row alone.
class ConexionDatos {
public:
    explicit ConexionDatos(const QString& nombre = {}, nuva::DataSet* dataset = nullptr)
        : nombre_(nombre), dataset_(dataset)
    {
    }

    QString Name() const { return nombre_; }
    void setName(const QString& nombre) { nombre_ = nombre; }
    nuva::DataSet* DataSet() const { return dataset_; }
    void setDataSet(nuva::DataSet* dataset) { dataset_ = dataset; }

private:
    QString nombre_;
    nuva::DataSet* dataset_;
};

} // namespace nuva
