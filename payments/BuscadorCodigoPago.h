#pragma once

#include "LectorCodigoPago.h"

#include <QString>

class TFDM;

namespace nuva {

class DataSet;

// What "Buscar código" found for a code.
struct ResultadoCodigoPago {
    LecturaCodigoPago lectura;  // the code's parts, or why it is not a code
    bool sinPlantel = false;    // no campus open: neither the prospect nor the campus is looked up
    bool sinLista = false;      // no payments list to search
    bool deOtroPlantel = false; // its campus number is not this program's campus
    QString nombreOtroPlantel;  // that campus's name in planteles, when there is one
    bool prospectoEncontrado = false;
    QString nombre;             // names and surnames, blank-separated
    QString grupo;
    QString costo;              // as the prospect list shows it
    int filaLista = -1;         // the loaded payments list's row of this payment; -1 when none
    bool mismoCodigo = false;   // that row carries this very code (else another of the same prospect)
    bool vencido = false;       // the due date is before today
    bool venceHoy = false;

    bool valido() const { return lectura.codigo.has_value(); }
    // All of it in lines for the operator (\n between them): the error, or the code's parts, the
    // prospect, the loaded list and the due date.
    QString texto() const;
};

// "Buscar código": from a payment code to the prospect and the payment. The prospect is looked up in
// this program's campus database only (a code of another campus says which one, by number and by
// its name in the server's planteles when it is there); the loaded payments list is searched for a
// row whose RPU and Sin_uso make this code, or else one with the same reference (the same prospect
// of the same campus); today comes from the program's clock.
class BuscadorCodigoPago {
public:
    // carpetaCampus: the campus database folder (empty: no campus open); pagos: the loaded payments
    // list (null: none).
    BuscadorCodigoPago(const TFDM& dm, const QString& carpetaCampus, const DataSet* pagos)
        : dm_(dm), carpetaCampus_(carpetaCampus), pagos_(pagos)
    {
    }

    // Errors of the campus database go through; the server's campus names are a courtesy, and a
    // failure to read them only leaves the name out.
    ResultadoCodigoPago buscar(const QString& tecleado) const;

private:
    void buscarProspecto(ResultadoCodigoPago& r) const;
    void buscarPlantel(ResultadoCodigoPago& r) const;
    void buscarEnLista(ResultadoCodigoPago& r) const;

    const TFDM& dm_;
    QString carpetaCampus_;
    const DataSet* pagos_;
};

} // namespace nuva
