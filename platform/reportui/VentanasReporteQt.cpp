/*
 * Implements the report windows for the desktop by forwarding each request to its dialog class.
 * Every dialog is parented to whichever window is active at the moment of the call.
 */
#include "VentanasReporteQt.h"

#include "DialogoOpcionesSalida.h"
#include "DisenadorReporte.h"
#include "VentanaEstadoReporte.h"
#include "VistaPreviaReporte.h"

#include <QApplication>

namespace nuva {

namespace {

// QApplication::activeWindow returns nullptr when none of the application's windows has focus, and
// the dialogs then open without a parent.
QWidget* ventanaActiva() { return QApplication::activeWindow(); }

} // namespace

std::optional<OpcionesSalida> VentanasReporteQt::opcionesSalida(const OpcionesSalida& propuestas)
{
    return DialogoOpcionesSalida::pedir(ventanaActiva(), propuestas);
}

void VentanasReporteQt::vistaPrevia(DocumentoReporte& documento)
{
    VistaPreviaReporte::mostrar(ventanaActiva(), documento);
}

void VentanasReporteQt::estadoReporte(const QString& titulo, const QString& texto)
{
    VentanaEstadoReporte::mostrar(ventanaActiva(), titulo, texto);
}

void VentanasReporteQt::cerrarEstadoReporte()
{
    VentanaEstadoReporte::cerrar();
}

bool VentanasReporteQt::disenarReporte(PlantillaReporte& plantilla, const QString& archivo,
                                       const ProyectoReporte* datos)
{
    // The designer's result is passed back unchanged to the caller.
    return DisenadorReporte::disenar(ventanaActiva(), plantilla, archivo, datos);
}

} // namespace nuva
