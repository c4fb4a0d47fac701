#include "TablaCobrosRevisada.h"

namespace nuva {

TablaCobrosRevisada::TablaCobrosRevisada(std::unique_ptr<TablaVista> tabla, const RevisionCobros& revision)
    : tabla_(std::move(tabla)), revision_(revision)
{
    // Only the backgrounds that occur: a list without warnings is written as an unmarked one.
    for (qsizetype f = 0, n = tabla_->filas(); f < n; ++f) {
        const AvisoCobro a = revision_.aviso(int(f));
        if (a != AvisoCobro::Ninguno && !fondos_.contains(fondoAviso(a)))
            fondos_.append(fondoAviso(a));
    }
}

quint32 TablaCobrosRevisada::fondoAviso(AvisoCobro aviso)
{
    // The same as the payments grid.
    switch (aviso) {
    case AvisoCobro::Ninguno:
        return 0;
    case AvisoCobro::NoEncontrado:
        return 0xFFCDD2;
    case AvisoCobro::Importe:
        return 0xFFECB3;
    case AvisoCobro::OtroPlantel:
        return 0xBBDEFB;
    case AvisoCobro::PlantelSinRevisar:
        return 0xE0E0E0;
    }
    return 0;
}

std::optional<TablaVista::Marca> TablaCobrosRevisada::marca(qsizetype fila) const
{
    const AvisoCobro a = revision_.aviso(int(fila));
    if (a == AvisoCobro::Ninguno)
        return std::nullopt;
    return Marca{fondoAviso(a), revision_.motivoAviso(int(fila), a)};
}

} // namespace nuva
