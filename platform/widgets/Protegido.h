#pragma once

#include <functional>

namespace nuva {

// Runs an event handler; an error it leaves uncaught ends the handler and is shown in the
// error box, and the program keeps running. A job the operator cancelled ends it silently.
// No exception crosses Qt's event loop.
void ejecutarProtegido(const std::function<void()>& manejador);

} // namespace nuva
