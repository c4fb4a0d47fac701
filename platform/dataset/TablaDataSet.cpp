#include "TablaDataSet.h"

namespace nuva {

TablaDataSet::TablaDataSet(const DataSet& ds, QVector<Columna> columnas, std::vector<int> filas)
    : ds_(ds), columnas_(std::move(columnas)), filas_(std::move(filas))
{
}

TablaDataSet::TablaDataSet(const DataSet& ds, QVector<Columna> columnas) : ds_(ds), columnas_(std::move(columnas))
{
}

TablaDataSet::TablaDataSet(const DataSet& ds) : ds_(ds)
{
    if (ds.Active())
        for (int c = 0; c < ds.FieldCount(); ++c)
            columnas_ << Columna{c, ds.campo(c).nombre};
}

QVector<TablaVista::Columna> TablaDataSet::columnas() const
{
    QVector<TablaVista::Columna> r;
    r.reserve(columnas_.size());
    for (const Columna& c : columnas_) {
        bool numerica = false;
        bool fecha = false;
        if (c.campo >= 0 && ds_.Active() && c.campo < ds_.FieldCount()) {
            const TipoCampo t = ds_.campo(c.campo).tipo;
            numerica = t == TipoCampo::Entero || t == TipoCampo::Flotante;
            fecha = t == TipoCampo::Fecha || t == TipoCampo::FechaHora;
        }
        r << TablaVista::Columna{c.titulo, numerica, fecha};
    }
    return r;
}

qsizetype TablaDataSet::filas() const
{
    if (filas_)
        return qsizetype(filas_->size());
    return ds_.Active() ? ds_.RecordCount() : 0;
}

int TablaDataSet::filaDataSet(qsizetype fila) const
{
    // Every cell comes through here: a closed dataset counts no rows, so one count suffices.
    if (fila < 0 || (filas_ && fila >= qsizetype(filas_->size())))
        return -1;
    const qsizetype f = filas_ ? (*filas_)[size_t(fila)] : fila;
    return f < ds_.RecordCount() ? int(f) : -1;
}

QVariant TablaDataSet::valor(qsizetype fila, int columna) const
{
    const int f = filaDataSet(fila);
    if (f < 0 || columna < 0 || columna >= columnas_.size() || columnas_[columna].campo < 0)
        return {};
    return ds_.valor(f, columnas_[columna].campo);
}

QString TablaDataSet::texto(qsizetype fila, int columna) const
{
    QString r;
    leerTexto(fila, columna, r);
    return r;
}

void TablaDataSet::leerTexto(qsizetype fila, int columna, QString& destino) const
{
    const int f = filaDataSet(fila);
    if (f < 0 || columna < 0 || columna >= columnas_.size() || columnas_[columna].campo < 0)
        return;
    ds_.leerTextoCampo(f, columnas_[columna].campo, destino);
}

qsizetype TablaDataSet::largoTexto(qsizetype fila, int columna) const
{
    const int f = filaDataSet(fila);
    if (f < 0 || columna < 0 || columna >= columnas_.size() || columnas_[columna].campo < 0)
        return 0;
    return ds_.largoTextoCampo(f, columnas_[columna].campo);
}

namespace {

class LectorVacio : public LectorTexto {
public:
    void leer(qsizetype, QString&) const override {}
    qsizetype largo(qsizetype) const override { return 0; }
};

} // namespace

std::unique_ptr<LectorTexto> TablaDataSet::lectorTexto(int columna) const
{
    if (columna < 0 || columna >= columnas_.size() || columnas_[columna].campo < 0 || !ds_.Active()
        || columnas_[columna].campo >= ds_.FieldCount())
        return std::make_unique<LectorVacio>();
    return ds_.lectorTextoCampo(columnas_[columna].campo, filas_ ? &*filas_ : nullptr);
}

} // namespace nuva
