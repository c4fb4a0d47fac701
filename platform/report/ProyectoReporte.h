#pragma once

#include "DocumentoReporte.h"
#include "PlantillaReporte.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace nuva {

class ConexionDatos;
class DocumentoReporte;
class SistemaReporte;

// A report project: a template file read once and kept, named text parameters, the data connections
// published to it, and the engine that runs it.
class ProyectoReporte {
public:
    explicit ProyectoReporte(SistemaReporte* engine = nullptr);

    QString ProjectFile() const { return archivo_; }
    void setProjectFile(const QString& ruta) { archivo_ = ruta; }
    SistemaReporte* Engine() const { return engine_; }
    void setEngine(SistemaReporte* engine) { engine_ = engine; }
    // Name of the designer, for the message when there is none to open.
    QString DLLFile;

    // Reads the template on first use and keeps it: later Opens of the same file reuse it (a change on
    // disk is not seen). A missing file raises NuvaError "The following reporting project does not
    // exist:" + line break + the full path in double quotes; a faulty file names its fault.
    void Open();
    // Forgets the loaded template; the next Open reads the file again.
    void Close();
    bool Active() const { return plantilla_.has_value(); }
    // The loaded template (Open first).
    const PlantillaReporte& plantilla() const;
    // Replaces the loaded template in memory, as the designer's changes do (Open first).
    void reemplazarPlantilla(const PlantillaReporte& plantilla);
    int lecturas() const { return lecturas_; } // times a template file was read
    // The loaded template now stands for the file at 'ruta' (the designer saved it elsewhere): later
    // Opens of that file keep it instead of reading it.
    void reubicar(const QString& ruta);

    // Named text parameters; names without regard to case. They stay set for later runs.
    void SetParam(const QString& nombre, const QString& valor);
    QString GetParam(const QString& nombre) const;
    void ClearParams() { parametros_.clear(); }

    // Publishes a data connection to the templates of this project (the caller keeps it alive).
    void agregarConexion(const ConexionDatos* conexion);
    void quitarConexion(const ConexionDatos* conexion);

    // Opens and lays out the report with the current parameters and rows.
    DocumentoReporte componer();
    // Lays out another template (the designer's working copy) with this project's parameters and rows,
    // without touching the loaded one. A parameter that was never set prints its name in brackets, as
    // the designer shows it.
    DocumentoReporte componerPlantilla(const PlantillaReporte& plantilla) const;
    // Opens, lays out and runs the report through the engine. False when the operator cancelled,
    // here or in antesDeImprimir.
    bool Execute();
    // Runs the template 'corridas' times as one job, the i-th run with the parameters parametros(i)
    // (set parameters are not used), through the engine's one output choice. Pages are laid out as
    // they are drawn (DocumentoReporte::serie). False when the operator cancelled.
    bool ejecutarSerie(int corridas, std::function<QHash<QString, QString>(int)> parametros);
    // What the last Execute's report has to tell the operator (barcodes printed as words, cells
    // off the sheet).
    const AvisosReporte& avisos() const { return avisos_; }
    // Asked with those notices once the report is laid out, before the output options, the preview
    // or the printer: what would go wrong is said before paper is spent. False prints nothing.
    std::function<bool(const AvisosReporte&)> antesDeImprimir;
    // Opens the designer on the template (the designer first, then the template, as the engine does),
    // handing it this project for its preview; when the operator changed it, the change replaces the
    // template in memory. True when changed.
    bool Design();

private:
    QString rutaCompleta() const;

    QString archivo_;
    SistemaReporte* engine_;
    std::optional<PlantillaReporte> plantilla_;
    QString archivoLeido_; // full path the loaded template came from
    int lecturas_ = 0;
    QHash<QString, std::pair<QString, QString>> parametros_; // lower-case name -> (name, value)
    QList<const ConexionDatos*> conexiones_;
    AvisosReporte avisos_;
};

} // namespace nuva
