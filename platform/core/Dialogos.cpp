#include "Dialogos.h"

#include "NuvaError.h"

namespace nuva {

namespace {
Dialogos* g_servicio = nullptr;
}

Dialogos& Dialogos::instancia()
{
    if (!g_servicio)
        throw NuvaError(QStringLiteral("No hay servicio de diálogos instalado"));
    return *g_servicio;
}

Dialogos* Dialogos::instalar(Dialogos* servicio)
{
    Dialogos* anterior = g_servicio;
    g_servicio = servicio;
    return anterior;
}

} // namespace nuva
