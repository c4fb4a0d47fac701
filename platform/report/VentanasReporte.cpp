/*
 * Holds the report engine's window service in one process-wide slot and gives windowless defaults
 * for every call. instancia() answers with the installed object, or with a default one while none
 * is installed, and instalar() swaps the slot and returns the previous pointer.
 */
#include "VentanasReporte.h"

namespace nuva {

namespace {

VentanasReporte* g_ventanas = nullptr;

} // namespace

std::optional<OpcionesSalida> VentanasReporte::opcionesSalida(const OpcionesSalida& propuestas) { return propuestas; }

void VentanasReporte::vistaPrevia(DocumentoReporte&) {}

void VentanasReporte::estadoReporte(const QString&, const QString&) {}

void VentanasReporte::cerrarEstadoReporte() {}

bool VentanasReporte::disenadorDisponible() const { return false; }

bool VentanasReporte::disenarReporte(PlantillaReporte&, const QString&, const ProyectoReporte*) { return false; }

VentanasReporte& VentanasReporte::instancia()
{
    // This static is built on the first call and is returned whenever the slot is null, including
    // after instalar(nullptr).
    static VentanasReporte sinVentanas;
    return g_ventanas ? *g_ventanas : sinVentanas;
}

VentanasReporte* VentanasReporte::instalar(VentanasReporte* servicio)
{
    VentanasReporte* anterior = g_ventanas;
    g_ventanas = servicio;
    return anterior;
}

} // namespace nuva
