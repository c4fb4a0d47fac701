#pragma once

#include "Dialogos.h"
#include "TablaVista.h"

#include <memory>

namespace nuva {

// A table as a long writer reads it (a save, a clipboard copy): each row it reaches is reported
// to a progress, and when the operator stops the job the next read raises OperacionCancelada, so
// the writer gives up without writing anything further.
//
// `pasadas` is how many times the writer reads the rows from the first to the last (some
// measure the whole table before they write it); the progress counts rows of the whole job.
class TablaConProgreso : public TablaVista {
public:
    // Reports to a progress of the dialog service, titled as the job ("Guardando").
    TablaConProgreso(const TablaVista& tabla, const QString& titulo, int pasadas = 1);
    TablaConProgreso(const TablaVista& tabla, Progreso& progreso, int pasadas = 1);

    QVector<Columna> columnas() const override { return tabla_.columnas(); }
    qsizetype filas() const override { return tabla_.filas(); }
    QVariant valor(qsizetype fila, int columna) const override;
    QString texto(qsizetype fila, int columna) const override;
    void leerTexto(qsizetype fila, int columna, QString& destino) const override;
    qsizetype largoTexto(qsizetype fila, int columna) const override;
    std::unique_ptr<LectorTexto> lectorTexto(int columna) const override;
    // Only the first column's reader reports the rows: a row's other cells go straight to theirs.
    std::vector<std::unique_ptr<LectorTexto>> lectoresPorFila(int columnas) const override;
    std::optional<Marca> marca(qsizetype fila) const override { return tabla_.marca(fila); }
    QVector<quint32> fondosMarca() const override { return tabla_.fondosMarca(); }
    // The operator asked to stop, possibly after the last row was read.
    bool cancelado() const { return progreso_->cancelado(); }

private:
    class Lector;
    void leer(qsizetype fila) const
    {
        if (fila != ultima_)
            alcanzar(fila);
    }
    void alcanzar(qsizetype fila) const;

    const TablaVista& tabla_;
    std::unique_ptr<Progreso> propio_;
    Progreso* progreso_;
    int pasadas_;
    mutable qsizetype ultima_ = -1;
    mutable qint64 lecturas_ = 0; // rows reached, over all passes
    mutable qint64 informadas_ = 0;
};

} // namespace nuva
