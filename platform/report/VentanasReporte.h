#pragma once

#include "OpcionesSalida.h"

#include <QString>
#include <optional>

namespace nuva {

class DocumentoReporte;
class ProyectoReporte;
struct PlantillaReporte;

// The report engine's windows: "Output Options", "Report Preview", "Report Status" and the
// designer. The desktop program installs its Qt windows (platform/reportui), tests a scripted
// double; where none is installed (the command line) none shows, and each call answers as
// written below.
class VentanasReporte {
public:
    virtual ~VentanasReporte() = default;

    // "Output Options": where a report goes; nullopt when cancelled. Default: the proposal as it stands.
    virtual std::optional<OpcionesSalida> opcionesSalida(const OpcionesSalida& propuestas);
    // The modal "Report Preview" of a laid-out report (it may print or save from there). Default: nothing.
    virtual void vistaPrevia(DocumentoReporte& documento);
    // The "Report Status" window: shows one text ("Printing page 2"), until cerrarEstadoReporte.
    virtual void estadoReporte(const QString& titulo, const QString& texto);
    virtual void cerrarEstadoReporte();
    // The report designer on a template loaded from 'archivo'; true when the operator changed it,
    // 'plantilla' then holding the change. 'datos', when given, is the project whose parameters and
    // data connections the designer's preview uses. disenadorDisponible() is false where there is none
    // (default).
    virtual bool disenadorDisponible() const;
    virtual bool disenarReporte(PlantillaReporte& plantilla, const QString& archivo,
                                const ProyectoReporte* datos = nullptr);

    // The installed windows; without any, the windowless defaults.
    static VentanasReporte& instancia();
    // Installs the windows; the caller keeps ownership. Returns the previous ones.
    static VentanasReporte* instalar(VentanasReporte* servicio);
};

inline VentanasReporte& ventanasReporte() { return VentanasReporte::instancia(); }

} // namespace nuva
