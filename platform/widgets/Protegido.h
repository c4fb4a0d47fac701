#pragma once

#include "NuvaError.h"

#include <exception>

namespace nuva {

// Shows the error being handled in the error box; a job the operator cancelled shows nothing.
// Only inside a catch block of OperacionCancelada or std::exception. Without a dialog service
// (a grid in a tool that installs none) the text goes to the log instead.
void mostrarErrorEnCurso() noexcept;

// Runs an event handler; an error it leaves uncaught ends the handler and is shown in the
// error box, and the program keeps running. A job the operator cancelled ends it silently.
// No exception crosses Qt's event loop. The one guard of every handler, the grid's and the
// application's last line of defence alike.
template <typename Manejador>
void ejecutarProtegido(Manejador&& manejador)
{
    try {
        manejador();
    } catch (const OperacionCancelada&) {
        mostrarErrorEnCurso();
    } catch (const std::exception&) {
        mostrarErrorEnCurso();
    }
}

} // namespace nuva
