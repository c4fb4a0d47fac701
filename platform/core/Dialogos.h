#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace nuva {

// Every message box, question and file dialog of the program goes through this service:
// Qt dialogs in the desktop program, scripted answers in tests, the console in nuvarix-cli.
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

    static Dialogos& instancia();
    // Installs the service; the caller keeps ownership. Returns the previous one.
    static Dialogos* instalar(Dialogos* servicio);
};

inline Dialogos& dialogos() { return Dialogos::instancia(); }

} // namespace nuva
