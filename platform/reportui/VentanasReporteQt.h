/*
 * Binds the abstract report windows to the Qt dialogs of this module. Here the designer is always
 * reported as available.
 */
#pragma once

#include "VentanasReporte.h"

namespace nuva {

// The desktop program's report windows, owned by the active window.
class VentanasReporteQt : public VentanasReporte {
public:
    std::optional<OpcionesSalida> opcionesSalida(const OpcionesSalida& propuestas) override;
    void vistaPrevia(DocumentoReporte& documento) override;
    void estadoReporte(const QString& titulo, const QString& texto) override;
    void cerrarEstadoReporte() override;
    bool disenadorDisponible() const override { return true; }
    bool disenarReporte(PlantillaReporte& plantilla, const QString& archivo,
                        const ProyectoReporte* datos = nullptr) override;
};

} // namespace nuva
