#include "CamposPagos.h"

namespace nuva::pagos {

const QVector<DefCampo>& camposPagos()
{
    static const QVector<DefCampo> campos = {
        {QStringLiteral("Plaza"), TipoCampo::Texto, 50},
        {QStringLiteral("Tienda"), TipoCampo::Texto, 20},
        {QStringLiteral("Fecha"), TipoCampo::Texto, 8},
        {QStringLiteral("Hora"), TipoCampo::Texto, 5},
        {QStringLiteral("RPU"), TipoCampo::Texto, 25},
        {QStringLiteral("Sin_uso"), TipoCampo::Texto, 25},
        {QStringLiteral("Referencia"), TipoCampo::Texto, 50},
        {QStringLiteral("Importe"), TipoCampo::Texto, 16},
        {QStringLiteral("Plantel"), TipoCampo::Texto, 3},
        {QStringLiteral("CGrupo"), TipoCampo::Entero, 0},
        {QStringLiteral("RegistroProspecto"), TipoCampo::Entero, 0},
        {QStringLiteral("ImporteNUVA"), TipoCampo::Flotante, 0},
        {QStringLiteral("Nombres"), TipoCampo::Texto, 20},
        {QStringLiteral("ApellidoPaterno"), TipoCampo::Texto, 20},
        {QStringLiteral("ApellidoMaterno"), TipoCampo::Texto, 20},
        {QStringLiteral("NombrePlantel"), TipoCampo::Texto, 60},
    };
    return campos;
}

QStringView fechaGuardada(QStringView leida, char16_t (&espacio)[8])
{
    if (leida.size() != 10)
        return leida;
    for (qsizetype i = 0; i < 10; ++i) {
        const char16_t c = leida[i].unicode();
        const bool esperaBarra = i == 2 || i == 5;
        if (esperaBarra ? c != u'/' : (c < u'0' || c > u'9'))
            return leida;
    }
    for (qsizetype i = 0; i < 6; ++i)
        espacio[i] = leida[i].unicode();
    espacio[6] = leida[8].unicode();
    espacio[7] = leida[9].unicode();
    return QStringView(espacio, 8);
}

} // namespace nuva::pagos
