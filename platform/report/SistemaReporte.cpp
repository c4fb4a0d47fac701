/*
 * Takes a laid-out report to its destination. ejecutar copies the engine's titles, status formats,
 * zoom, scale and the device's paper into the document. It then reloads the printers, builds the
 * proposals with propuestas, lets the operator change them when ssAllowSetup is set, and previews,
 * writes a PDF or prints. imprimir checks the chosen printer by name through the device and
 * through QPrinter before making it current and applying copies, collation and duplex.
 */
#include "SistemaReporte.h"

#include "Dialogos.h"
#include "VentanasReporte.h"
#include "DispositivoImpresora.h"
#include "DocumentoReporte.h"
#include "NuvaError.h"

#include <QPrinter>

namespace nuva {

SistemaReporte::SistemaReporte() : dispositivo_(&DispositivoImpresora::global()) {}

void SistemaReporte::setDispositivo(DispositivoImpresora* d)
{
    // Null brings back the global device, so dispositivo_ is never null.
    dispositivo_ = d ? d : &DispositivoImpresora::global();
}

OpcionesSalida SistemaReporte::propuestas() const
{
    OpcionesSalida o;
    o.titulo = TitleSetup;
    // Each flag bit becomes a bool: any set bit is true.
    o.permitirImpresora = SystemSetups & ssAllowDestPrinter;
    o.permitirVistaPrevia = SystemSetups & ssAllowDestPreview;
    o.permitirArchivo = SystemSetups & ssAllowDestFile;
    o.permitirCopias = SystemSetups & ssAllowCopies;
    o.permitirIntercalar = SystemSetups & ssAllowCollate;
    o.permitirDuplex = SystemSetups & ssAllowDuplex;
    o.permitirConfigurarImpresora = SystemSetups & ssAllowPrinterSetup;
    // A DefaultDest outside the three leaves the preview, OpcionesSalida's own default.
    switch (DefaultDest) {
    case rdPrinter: o.destino = DestinoReporte::Impresora; break;
    case rdPreview: o.destino = DestinoReporte::VistaPrevia; break;
    case rdFile: o.destino = DestinoReporte::Archivo; break;
    }
    o.archivo = OutputFileName;
    o.impresoras = dispositivo_->Printers();
    o.impresora = dispositivo_->impresoraActual();
    // Copies of 0 or less are proposed as 1.
    o.copias = std::max(1, SystemPrinter.Copies);
    o.intercalar = SystemPrinter.Collate;
    o.duplex = SystemPrinter.Duplex;
    return o;
}

void SistemaReporte::prepararDocumento(DocumentoReporte& d) const
{
    AjustesDocumento& a = d.ajustes;
    a.tituloVista = TitlePreview;
    a.tituloEstado = TitleStatus;
    a.estadoArchivo = SystemFiler.StatusFormat;
    a.estadoImpresora = SystemPrinter.StatusFormat;
    a.tituloTrabajo = SystemPrinter.Title;
    a.zoom = SystemPreview.ZoomFactor;
    // soPreviewModal is not read here.
    a.mostrarEstado = SystemOptions & soShowStatus;
    a.permitirImprimir = SystemOptions & soAllowPrintFromPreview;
    a.permitirGuardar = SystemOptions & soAllowSaveFromPreview;
    a.escalaX = SystemPrinter.ScaleX;
    a.escalaY = SystemPrinter.ScaleY;
    a.papelImpresora = dispositivo_->papel();
    // The document reports its progress through these two callbacks, which forward to the report
    // windows.
    d.avisarEstado = [](const QString& titulo, const QString& texto) {
        ventanasReporte().estadoReporte(titulo, texto);
    };
    d.cerrarEstado = [] { ventanasReporte().cerrarEstadoReporte(); };
}

bool SistemaReporte::ejecutar(DocumentoReporte& documento)
{
    prepararDocumento(documento);
    // The options offer the printers installed now, not those of when the program started.
    dispositivo_->recargar();
    OpcionesSalida opciones = propuestas();
    // Without ssAllowSetup the proposals are used as they are, with no dialog.
    if (SystemSetups & ssAllowSetup) {
        const std::optional<OpcionesSalida> elegidas = ventanasReporte().opcionesSalida(opciones);
        // An empty result means the dialog was cancelled, and nothing is produced.
        if (!elegidas)
            return false;
        opciones = *elegidas;
    }
    // A destination the engine does not allow falls back to the preselected one.
    if (!opciones.destinoPermitido(opciones.destino))
        opciones.destino = propuestas().destino;

    switch (opciones.destino) {
    case DestinoReporte::VistaPrevia: ventanasReporte().vistaPrevia(documento); return true;
    case DestinoReporte::Archivo: {
        // A name made only of spaces counts as empty and brings up the save dialog. The filter is
        // written as "description|pattern".
        QString archivo = opciones.archivo.trimmed();
        if (archivo.isEmpty()) {
            Dialogos::PeticionGuardar peticion;
            peticion.filtro = QStringLiteral("Adobe Acrobat (PDF)|*.pdf");
            const auto elegido = dialogos().guardarArchivo(peticion);
            // Cancelling, or giving a blank name, returns false without writing anything.
            if (!elegido || elegido->nombre.trimmed().isEmpty())
                return false;
            archivo = elegido->nombre.trimmed();
        }
        documento.guardarPdf(archivo);
        return true;
    }
    case DestinoReporte::Impresora: imprimir(documento, opciones); return true;
    }
    // Reached only by a destination value outside the enum.
    return false;
}

void SistemaReporte::imprimir(DocumentoReporte& documento, const OpcionesSalida& opciones)
{
    // An empty choice falls back to the device's current printer.
    const QString nombre =
        opciones.impresora.isEmpty() ? dispositivo_->impresoraActual() : opciones.impresora;
    if (nombre.isEmpty())
        throw NuvaError(QStringLiteral("No hay una impresora predeterminada seleccionada"));
    // Looked up by name now: it may have been removed while the options were on screen.
    if (!dispositivo_->instalada(nombre))
        throw NuvaError(QStringLiteral("No se pudo encontrar la impresora seleccionada"));
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setPrinterName(nombre);
    // Qt quietly keeps another queue for a name the system does not have: the default one where there
    // is one, PDF output without a file where there is none. Refuse instead of printing elsewhere.
    if (!impresora.isValid() || impresora.outputFormat() != QPrinter::NativeFormat ||
        impresora.printerName() != nombre)
        throw NuvaError(QStringLiteral("La impresora \"%1\" no está disponible").arg(nombre));
    // The printer chosen in the options stays the device's current printer for later prints.
    dispositivo_->elegirImpresora(nombre);
    // The flags are checked again because the dialog's choices are taken as they come. Copies
    // below 1 become 1, and a forbidden setting falls back to one copy, uncollated, single-sided.
    impresora.setCopyCount(SystemSetups & ssAllowCopies ? std::max(1, opciones.copias) : 1);
    impresora.setCollateCopies(SystemSetups & ssAllowCollate ? opciones.intercalar : false);
    // Duplex needs both the flag and the operator's choice; DuplexAuto leaves the side to the
    // printer's default.
    impresora.setDuplex(SystemSetups & ssAllowDuplex && opciones.duplex ? QPrinter::DuplexAuto
                                                                        : QPrinter::DuplexNone);
    documento.imprimir(impresora);
}

} // namespace nuva
