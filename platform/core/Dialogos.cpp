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

std::optional<OpcionesSalida> Dialogos::opcionesSalida(const OpcionesSalida& propuestas) { return propuestas; }

void Dialogos::vistaPrevia(DocumentoReporte&) {}

void Dialogos::estadoReporte(const QString&, const QString&) {}

void Dialogos::cerrarEstadoReporte() {}

bool Dialogos::disenadorDisponible() const { return false; }

bool Dialogos::disenarReporte(PlantillaReporte&, const QString&, const ProyectoReporte*) { return false; }

Dialogos* Dialogos::instalar(Dialogos* servicio)
{
    Dialogos* anterior = g_servicio;
    g_servicio = servicio;
    return anterior;
}

} // namespace nuva
