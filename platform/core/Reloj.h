#pragma once

#include <QDateTime>

namespace nuva {

// The program's clock; tests set it for rules that depend on today.
class Reloj {
public:
    static QDateTime ahora();
    static QDate hoy() { return ahora().date(); }
    // A fixed moment for tests; an invalid one returns to the system clock.
    static void fijar(const QDateTime& momento);
};

} // namespace nuva
