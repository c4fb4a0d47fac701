#include "ResumenAvisos.h"

#include <algorithm>

namespace nuva {

ResumenAvisos::ResumenAvisos(int filas, const std::function<AvisoCobro(int)>& aviso)
{
    // Calls aviso once per row and uses the returned warning as an index into the counts.
    for (int f = 0; f < filas; ++f)
        ++cuentas_[size_t(aviso(f))];
}

int ResumenAvisos::marcadas() const
{
    return cuenta(AvisoCobro::NoEncontrado) + cuenta(AvisoCobro::Importe) + cuenta(AvisoCobro::OtroPlantel) +
           cuenta(AvisoCobro::PlantelSinRevisar);
}

QString ResumenAvisos::textoNoEncontradas(const QStringList& primeras, qsizetype total)
{
    if (total <= 0)
        return {};
    QString texto = QStringLiteral("\r\rReferencias no encontradas:");
    // Named references are capped by the list given, by total and by kReferenciasNombradas.
    // Example: 25 given and total 30 name 20, then add "y 10 más".
    const qsizetype nombradas = std::min<qsizetype>({primeras.size(), total, qsizetype(kReferenciasNombradas)});
    for (qsizetype i = 0; i < nombradas; ++i)
        texto += QLatin1Char('\r') + primeras[i];
    if (total > nombradas)
        texto += QStringLiteral("\ry %1 más").arg(total - nombradas);
    return texto;
}

} // namespace nuva
