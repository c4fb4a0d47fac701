#pragma once

#include "RevisionCobros.h"
#include "TablaVista.h"

#include <memory>

namespace nuva {

class MemTable;

// A view of the payment list with the marks the grid shows after a review: each row with a warning
// gets the grid's background and the warning's text as its note. The rows are the list's, in its
// order, or, with filasLista, the list rows a grid shows (its sort and filter), one per view row.
class TablaCobrosRevisada : public TablaVista {
public:
    TablaCobrosRevisada(std::unique_ptr<TablaVista> tabla, const RevisionCobros& revision,
                        QVector<int> filasLista = {});

    // The grid's background for a warning, 0xRRGGBB (ColoresAviso).
    static quint32 fondoAviso(AvisoCobro aviso);

    QVector<Columna> columnas() const override { return tabla_->columnas(); }
    qsizetype filas() const override { return tabla_->filas(); }
    QVariant valor(qsizetype fila, int columna) const override { return tabla_->valor(fila, columna); }
    QString texto(qsizetype fila, int columna) const override { return tabla_->texto(fila, columna); }
    void leerTexto(qsizetype fila, int columna, QString& destino) const override
    {
        tabla_->leerTexto(fila, columna, destino);
    }
    qsizetype largoTexto(qsizetype fila, int columna) const override { return tabla_->largoTexto(fila, columna); }
    std::unique_ptr<LectorTexto> lectorTexto(int columna) const override { return tabla_->lectorTexto(columna); }
    std::vector<std::unique_ptr<LectorTexto>> lectoresPorFila(int columnas) const override
    {
        return tabla_->lectoresPorFila(columnas);
    }
    std::optional<Marca> marca(qsizetype fila) const override;
    QVector<quint32> fondosMarca() const override { return fondos_; }

private:
    int filaLista(qsizetype fila) const { return filasLista_.isEmpty() ? int(fila) : filasLista_.value(fila, -1); }

    std::unique_ptr<TablaVista> tabla_;
    const RevisionCobros& revision_;
    QVector<int> filasLista_;
    QVector<quint32> fondos_;
};

} // namespace nuva
