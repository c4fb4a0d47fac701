#pragma once

#include "Dialogos.h"

class QWidget;

namespace nuva {

// The desktop program's dialogs: Qt message boxes and file dialogs, owned by the active window.
// The report windows are VentanasReporteQt's (platform/reportui).
class DialogosQt : public Dialogos {
public:
    void mensaje(const QString& texto) override;
    Respuesta pregunta(Tipo tipo, const QString& texto, Botones botones) override;
    void error(const QString& texto) override;
    std::optional<QString> abrirArchivo(const QString& filtro) override;
    std::optional<Archivo> guardarArchivo(const PeticionGuardar& peticion) override;
    std::optional<QString> elegirCarpeta(const QString& titulo, const QString& inicio) override;
    // A progress dialog that appears once the job has run for half a second.
    std::unique_ptr<Progreso> progreso(const QString& titulo, qint64 total) override;

    // After how long a job shows its dialog, and how often the dialog is brought up to date.
    static constexpr int kEsperaProgresoMs = 500;
    static constexpr int kRefrescoProgresoMs = 40;
};

// "Caption|*.ext|Caption|*.ext" as Qt name filters ("Caption (*.ext)").
QStringList filtrosQt(const QString& filtro);

} // namespace nuva
