#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace nuva {

// The progress of a long job that the operator may stop (saving or copying a large grid). It shows
// while the object lives; the job reports what it has done and gives up when told.
class Progreso {
public:
    virtual ~Progreso() = default;
    // n more rows done; false once the operator has asked to stop.
    virtual bool avanzar(qint64 n = 1) = 0;
    virtual bool cancelado() const = 0;
};

// Every message box, question and file dialog of the program goes through this service:
// Qt dialogs in the desktop program, scripted answers in tests, the console in nuvarix-cli. The
// report engine's own windows are a service of their own (VentanasReporte, beside the engine).
class Dialogos {
public:
    enum class Tipo { Advertencia, Informacion, Confirmacion, Error };
    enum class Botones { Ok, OkCancel, YesNo };
    enum class Respuesta { Ok, Cancel, Yes, No };

    struct Archivo {
        QString nombre;     // file name chosen (or proposed)
        int indiceFiltro = 1; // 1-based entry of the filter
    };

    struct PeticionGuardar {
        QString filtro;      // "Caption|*.ext|Caption|*.ext"
        int indiceFiltro = 1;
        QString nombre;      // proposed name
        // Called when the operator picks another entry; returns the name to propose instead.
        std::function<QString(int indice, const QString& nombreActual)> alCambiarTipo;
    };

    virtual ~Dialogos() = default;

    // A plain message box with an OK button.
    virtual void mensaje(const QString& texto) = 0;
    // A typed dialog: icon, text and buttons; returns the button pressed (Esc or close: Cancel / No).
    virtual Respuesta pregunta(Tipo tipo, const QString& texto, Botones botones) = 0;
    // The error box of the application-level handler.
    virtual void error(const QString& texto) = 0;
    // Open-file dialog; nullopt when cancelled.
    virtual std::optional<QString> abrirArchivo(const QString& filtro) = 0;
    // Save-file dialog; nullopt when cancelled.
    virtual std::optional<Archivo> guardarArchivo(const PeticionGuardar& peticion) = 0;
    // Folder dialog opened at `inicio`; nullopt when cancelled. Default: none chosen, for services
    // without windows (the command line never asks for a folder).
    virtual std::optional<QString> elegirCarpeta(const QString& titulo, const QString& inicio);

    // A job of `total` rows begins; `titulo` says what it does ("Guardando"). Where there are
    // windows, a long job shows "Guardando 120,000 de 1,000,000 registros…" with a "Cancelar"
    // button. Default: nothing shown, never cancelled.
    virtual std::unique_ptr<Progreso> progreso(const QString& titulo, qint64 total);
    // The text of that progress, numbers in the user's locale.
    static QString textoProgreso(const QString& titulo, qint64 hechos, qint64 total);

    static Dialogos& instancia();
    // Installs the service; the caller keeps ownership. Returns the previous one.
    static Dialogos* instalar(Dialogos* servicio);
};

inline Dialogos& dialogos() { return Dialogos::instancia(); }

// The installed service's progress; one that shows nothing when no service is installed (the
// writers also run in tools and tests that install none).
std::unique_ptr<Progreso> iniciarProgreso(const QString& titulo, qint64 total);

} // namespace nuva
