/*
 * Shows chosen fields of a DataSet as a TablaVista, with each column mapped to the field index
 * found once in the constructor. Also lays out any table as padded plain text.
 */
#include "TablaDeDataSet.h"

#include "NuvaError.h"

namespace nuva {

TablaDeDataSet::TablaDeDataSet(DataSet& ds, const QStringList& campos) : ds_(ds)
{
    for (const QString& c : campos) {
        const int i = ds.indiceCampo(c);
        // An unknown field name fails the whole construction before any row is read.
        if (i < 0)
            throw NuvaError(QStringLiteral("Field '%1' not found").arg(c));
        indices_ << i;
        const TipoCampo t = ds.campo(i).tipo;
        // Integer and float fields become numeric columns; no column is marked as a date.
        columnas_.append({ds.campo(i).nombre, t == TipoCampo::Entero || t == TipoCampo::Flotante});
    }
}

QVector<TablaVista::Columna> TablaDeDataSet::columnas() const { return columnas_; }

QVariant TablaDeDataSet::valor(qsizetype fila, int columna) const
{
    return ds_.valor(int(fila), indices_.at(columna));
}

QString TablaDeDataSet::texto(qsizetype fila, int columna) const
{
    return ds_.textoCampo(int(fila), indices_.at(columna));
}

QString textoAlineado(const TablaVista& tabla)
{
    const QVector<TablaVista::Columna> cols = tabla.columnas();
    QVector<qsizetype> ancho(cols.size());
    for (int c = 0; c < cols.size(); ++c)
        ancho[c] = cols[c].titulo.size();
    for (qsizetype f = 0; f < tabla.filas(); ++f)
        for (int c = 0; c < cols.size(); ++c)
            ancho[c] = std::max(ancho[c], tabla.texto(f, c).size());
    QString r;
    auto linea = [&](auto celda) {
        for (int c = 0; c < cols.size(); ++c)
            r += celda(c).leftJustified(ancho[c] + 2, QLatin1Char(' '));
        r += QLatin1Char('\n');
    };
    linea([&](int c) { return cols[c].titulo; });
    for (qsizetype f = 0; f < tabla.filas(); ++f)
        linea([&](int c) { return tabla.texto(f, c); });
    return r;
}

} // namespace nuva
