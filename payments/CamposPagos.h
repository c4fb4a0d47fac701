#pragma once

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
    kCampos
};

} // namespace nuva::pagos
