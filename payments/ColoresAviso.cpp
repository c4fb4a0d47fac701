#include "ColoresAviso.h"

namespace nuva {

const QVector<ColorAviso>& ColoresAviso::todos()
{
    static const QVector<ColorAviso> colores{
        {AvisoCobro::Importe, 0xFFECB3, QStringLiteral("Importe distinto del costo")},
        {AvisoCobro::NoEncontrado, 0xFFCDD2, QStringLiteral("No encontrado en NUVA")},
        {AvisoCobro::OtroPlantel, 0xBBDEFB, QStringLiteral("Cobro de otro plantel")},
        {AvisoCobro::PlantelSinRevisar, 0xE0E0E0, QStringLiteral("Plantel sin revisar")},
    };
    return colores;
}

quint32 ColoresAviso::fondo(AvisoCobro aviso)
{
    for (const ColorAviso& c : todos())
        if (c.aviso == aviso)
            return c.fondo;
    return 0;
}

} // namespace nuva
