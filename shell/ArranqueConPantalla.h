#pragma once

namespace nuva {

// Guards the making of the desktop program's application object. Qt aborts (SIGABRT, English
// text) when its display platform cannot start: no DISPLAY in an SSH session, Wayland without a
// compositor. While the guard lives, that fatal error instead ends the program with a Spanish
// message and status 1; Qt's other messages of that time wait and come out when the guard ends.
class ArranqueConPantalla {
public:
    ArranqueConPantalla();
    ~ArranqueConPantalla();
    ArranqueConPantalla(const ArranqueConPantalla&) = delete;
    ArranqueConPantalla& operator=(const ArranqueConPantalla&) = delete;
};

} // namespace nuva
