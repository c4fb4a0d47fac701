#pragma once

#include "NucleoCobros.h"

#include <QList>
#include <QString>
#include <QVector>

#include <optional>

class TFImpresionOXXO;

namespace nuva {

// A prospect of a batch that got no order, and why.
struct ProspectoOmitido {
    QString registro;
    QString nombre;
    QString motivo;
};

// The orders of a batch, in the grid's order, and the prospects left out.
struct LoteOrdenes {
    QList<OrdenPago> ordenes;
    QList<ProspectoOmitido> omitidos; // refused by a check: no cost, already paid, over $9,999.00
    QList<ProspectoOmitido> fallidos; // their code could not be composed (a code input that is no digit)
    int impresas = 0;                 // orders the job printed: all of them, or none
};

// "Imprimir órdenes de los seleccionados": one payment order per highlighted prospect, printed as
// one job through the single order's template and engine. The batch asks the due-date questions once
// and needs the campus record, as the single order does; each prospect is then checked on its own:
// no cost (none, zero or negative), a cost over $9,999.00, or a cost already paid (the Pagado of all
// its rows in the list, summed in cents, reaching the cost) leave it out. The list repeats a prospect
// once per payment row: only its first highlighted row counts. Codes come from
// the single order's own composition, so each is the one the single command prints for that row.
class LoteOrdenesPago {
public:
    explicit LoteOrdenesPago(NucleoCobros& nucleo) : nucleo_(nucleo) {}

    // The orders of the highlighted rows (dataset rows, top to bottom as the grid shows them), all
    // printed at the same moment. nullopt, with its message shown, when no row is highlighted, the
    // operator answered No to a due-date question, or no campus is loaded.
    std::optional<LoteOrdenes> preparar(const QVector<int>& filas, const QString& nombrePlantel) const;

    // The whole command: prepares the batch, prints its orders as one job (to the PDF file 'pdf'
    // when given, else through the engine's output choice) and shows one message with the count
    // printed and every prospect left out. With no order to print it prints nothing and lists them;
    // when the operator cancels the engine's choice nothing more is said. nullopt as preparar.
    std::optional<LoteOrdenes> imprimir(const QVector<int>& filas, const QString& nombrePlantel,
                                        TFImpresionOXXO& impresion, const QString& pdf = {}) const;

    // The message after the job (\r between lines).
    static QString resumen(const LoteOrdenes& lote);

private:
    NucleoCobros& nucleo_;
};

} // namespace nuva
