#pragma once

#include "OpcionesSalida.h"

#include <QString>

namespace nuva {

class DispositivoImpresora;
class DocumentoReporte;

// The report engine: offers the output options, then shows the preview, prints or writes a PDF file,
// with a status window while pages are produced. Settings carry the engine's usual names.
class SistemaReporte {
public:
    enum SystemSetup : unsigned {
        ssAllowSetup = 1u << 0, // show the "Output Options" dialog at all
        ssAllowCopies = 1u << 1,
        ssAllowCollate = 1u << 2,
        ssAllowDuplex = 1u << 3,
        ssAllowDestPreview = 1u << 4,
        ssAllowDestPrinter = 1u << 5,
        ssAllowDestFile = 1u << 6,
        ssAllowPrinterSetup = 1u << 7,
        ssAllowPreviewSetup = 1u << 8,
    };
    enum SystemOption : unsigned {
        soShowStatus = 1u << 0,
        soAllowPrintFromPreview = 1u << 1,
        soAllowSaveFromPreview = 1u << 2,
        soPreviewModal = 1u << 3, // the only kind of preview there is: it always blocks
    };
    enum ReportDest { rdPrinter, rdPreview, rdFile };

    struct Filer {
        QString StatusFormat = QStringLiteral("Generating page %p");
    };
    struct Printer {
        QString StatusFormat = QStringLiteral("Printing page %p");
        QString Title = QStringLiteral("Rave Report"); // print job title
        int ScaleX = 100;                              // percent
        int ScaleY = 100;
        double UnitsFactor = 1; // templates are in millimetres; kept for the setting's sake
        int Copies = 1;
        bool Collate = false;
        bool Duplex = false;
    };
    struct Preview {
        int ZoomFactor = 100;
    };

    SistemaReporte();

    QString TitleSetup = QStringLiteral("Output Options");
    QString TitleStatus = QStringLiteral("Report Status");
    QString TitlePreview = QStringLiteral("Report Preview");
    Filer SystemFiler;
    Printer SystemPrinter;
    Preview SystemPreview;
    unsigned SystemSetups = ssAllowSetup | ssAllowCopies | ssAllowCollate | ssAllowDuplex |
                            ssAllowDestPreview | ssAllowDestPrinter | ssAllowDestFile | ssAllowPrinterSetup |
                            ssAllowPreviewSetup;
    unsigned SystemOptions = soShowStatus | soAllowPrintFromPreview | soAllowSaveFromPreview | soPreviewModal;
    ReportDest DefaultDest = rdPreview;
    QString OutputFileName; // proposed PDF file for rdFile

    // The printer device it prints on (the program's one device unless a test gives another).
    DispositivoImpresora& dispositivo() const { return *dispositivo_; }
    void setDispositivo(DispositivoImpresora* d);

    // What the "Output Options" dialog is offered.
    OpcionesSalida propuestas() const;
    // Runs a laid-out report. False when the operator cancelled the options (or a file name); errors of
    // printing or writing are raised as NuvaError.
    bool ejecutar(DocumentoReporte& documento);

private:
    void prepararDocumento(DocumentoReporte& documento) const;
    void imprimir(DocumentoReporte& documento, const OpcionesSalida& opciones);

    DispositivoImpresora* dispositivo_;
};

} // namespace nuva
