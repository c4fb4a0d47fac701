/*
 * Wraps a TablaVista so that reading rows advances a progress. Each read method, and the wrapped
 * first-column reader, passes the row through leer, which counts a row only when it differs from
 * the last one read, so several cells of one row count once. alcanzar divides the reads by the
 * number of passes and advances the progress by the change, raising OperacionCancelada when the
 * progress reports a stop.
 */
#include "TablaConProgreso.h"

#include "NuvaError.h"

#include <algorithm>

namespace nuva {

// With a title the wrapper owns its progress, sized to the table's rows; the other constructor
// borrows one that must outlive the wrapper. Pass counts below 1 become 1.
TablaConProgreso::TablaConProgreso(const TablaVista& tabla, const QString& titulo, int pasadas)
    : tabla_(tabla), propio_(iniciarProgreso(titulo, tabla.filas())), progreso_(propio_.get()),
      pasadas_(std::max(1, pasadas))
{
}

TablaConProgreso::TablaConProgreso(const TablaVista& tabla, Progreso& progreso, int pasadas)
    : tabla_(tabla), progreso_(&progreso), pasadas_(std::max(1, pasadas))
{
}

void TablaConProgreso::alcanzar(qsizetype fila) const
{
    ultima_ = fila;
    // Example: two passes over 3 rows give 6 reads and hechas values 0,1,1,2,2,3, so the progress
    // moves every second row and ends at 3.
    const qint64 hechas = ++lecturas_ / pasadas_;
    if (hechas == informadas_)
        return;
    const qint64 nuevas = hechas - informadas_;
    informadas_ = hechas;
    // A false return from avanzar ends the job by exception, before the cell is read.
    if (!progreso_->avanzar(nuevas))
        throw OperacionCancelada();
}

QVariant TablaConProgreso::valor(qsizetype fila, int columna) const
{
    leer(fila);
    return tabla_.valor(fila, columna);
}

QString TablaConProgreso::texto(qsizetype fila, int columna) const
{
    leer(fila);
    return tabla_.texto(fila, columna);
}

void TablaConProgreso::leerTexto(qsizetype fila, int columna, QString& destino) const
{
    leer(fila);
    tabla_.leerTexto(fila, columna, destino);
}

qsizetype TablaConProgreso::largoTexto(qsizetype fila, int columna) const
{
    leer(fila);
    return tabla_.largoTexto(fila, columna);
}

class TablaConProgreso::Lector : public LectorTexto {
public:
    Lector(const TablaConProgreso& t, std::unique_ptr<LectorTexto> lector) : t_(t), lector_(std::move(lector)) {}
    void leer(qsizetype fila, QString& destino) const override
    {
        t_.leer(fila);
        lector_->leer(fila, destino);
    }
    qsizetype largo(qsizetype fila) const override
    {
        t_.leer(fila);
        return lector_->largo(fila);
    }

private:
    const TablaConProgreso& t_;
    std::unique_ptr<LectorTexto> lector_;
};

std::unique_ptr<LectorTexto> TablaConProgreso::lectorTexto(int columna) const
{
    return std::make_unique<Lector>(*this, tabla_.lectorTexto(columna));
}

std::vector<std::unique_ptr<LectorTexto>> TablaConProgreso::lectoresPorFila(int columnas) const
{
    std::vector<std::unique_ptr<LectorTexto>> r = tabla_.lectoresPorFila(columnas);
    // Only the first column's reader is wrapped, so a row is counted once, when its first cell is
    // read.
    if (!r.empty())
        r[0] = std::make_unique<Lector>(*this, std::move(r[0]));
    return r;
}

} // namespace nuva
