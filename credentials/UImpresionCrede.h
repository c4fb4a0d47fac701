#pragma once

#include "DocumentoReporte.h"

#include <QObject>
#include <QString>

#include <memory>

namespace nuva {
class ConexionDatos;
class DataSet;
class ProyectoReporte;
class SistemaReporte;
} // namespace nuva

// Holder of the credential report: the project, its engine and the connection that publishes the
// credentials window's print list to the template. Never shown, so free of widgets: the command
// line prints through it too.
class TFImpresionCrede : public QObject {
    Q_OBJECT
public:
    // 'listaImpresion' is the print list the connection publishes; without one it publishes nothing.
    explicit TFImpresionCrede(nuva::DataSet* listaImpresion = nullptr, QObject* parent = nullptr);
    ~TFImpresionCrede() override;

    std::unique_ptr<nuva::SistemaReporte> RvSystem1;
    std::unique_ptr<nuva::ProyectoReporte> RvProjectCrede;
    std::unique_ptr<nuva::ConexionDatos> RvDataSetConnection1;

    // The template Imp_Crede.rav: the operator's copy when there is one, else Report/ of the program's folder.
    static QString rutaPlantilla();

    // Makes the first printer whose "name on port" contains the name (any case) the engine's
    // printer; false, and the printer unchanged, when none does (an empty name never matches).
    bool seleccionarimpresora(const QString& V_NomImpresora);
    // Chooses a paper of the engine's printer by part of its name.
    void seleccionarPapel(const QString& V_Papel);

    // The engine's print events: the template does all the work, so there is nothing to add.
    void RvSystem1Print() {}
    void RvSystem1BeforePrint() {}

    // Runs the template over the print list through the engine's output choice. First, when some
    // registers cannot go as barcodes (Code 128 cannot carry them), names them and asks whether to
    // print them as words (No prints nothing); once printed, tells how many credentials fell off the
    // sheet. Returns what the report noticed (nothing when the operator cancelled or said No).
    nuva::AvisosReporte imprimir(const QString& plantilla);
    // The same run straight to a PDF file (the command line's way).
    nuva::AvisosReporte imprimirEnArchivo(const QString& plantilla, const QString& pdf);
    // Opens the designer on the template; its changes replace the template held in memory, which from
    // then on stands for the file the designer left (the operator's copy, or the original restored).
    void disenar(const QString& plantilla);
};

extern TFImpresionCrede* FImpresionCrede;
