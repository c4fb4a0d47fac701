#include "TablaCobrosRevisada.h"

#include "ColoresAviso.h"

namespace nuva {

TablaCobrosRevisada::TablaCobrosRevisada(std::unique_ptr<TablaVista> tabla, const RevisionCobros& revision,
                                         QVector<int> filasLista)
    : tabla_(std::move(tabla)), revision_(revision), filasLista_(std::move(filasLista))
{
    // Only the backgrounds that occur: a list without warnings is written as an unmarked one.
    for (qsizetype f = 0, n = tabla_->filas(); f < n; ++f) {
        const AvisoCobro a = revision_.aviso(filaLista(f));
        if (a != AvisoCobro::Ninguno && !fondos_.contains(fondoAviso(a)))
            fondos_.append(fondoAviso(a));
    }
}

quint32 TablaCobrosRevisada::fondoAviso(AvisoCobro aviso) { return ColoresAviso::fondo(aviso); }

std::optional<TablaVista::Marca> TablaCobrosRevisada::marca(qsizetype fila) const
{
    const int f = filaLista(fila);
    const AvisoCobro a = revision_.aviso(f);
    if (a == AvisoCobro::Ninguno)
        return std::nullopt;
    return Marca{fondoAviso(a), revision_.motivoAviso(f, a)};
}

} // namespace nuva
