#pragma once

#include "DataSet.h"

#include <QStringView>
#include <QVector>

#include <array>

// What the payments core's files share about the payment list's fields.
namespace nuva::pagos {

// Fields of the payment list, in order.
enum Campo {
    kPlaza,
    kTienda,
    kFecha,
    kHora,
    kRPU,
    kSinUso,
    kReferencia,
    kImporte,
    kPlantel,
    kCGrupo,
    kRegistroProspecto,
    kImporteNUVA,
    kNombres,
    kApellidoPaterno,
    kApellidoMaterno,
    kNombrePlantel, // the campus's name, written only by the review across every campus
    kCampos
};

// The list's sixteen fields with their types and widths.
const QVector<DefCampo>& camposPagos();

// The first seven fields of a line of a store payments file, as read.
using CamposLinea = std::array<QStringView, 7>;

// A line's date as the list keeps it in its eight characters: dd/mm/aaaa becomes dd/mm/aa (the
// same day, where cutting the text would make it another year); any other text is left as read,
// for the field to cut. The short form is written into `espacio`.
QStringView fechaGuardada(QStringView leida, char16_t (&espacio)[8]);

} // namespace nuva::pagos
