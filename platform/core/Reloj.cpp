/*
 * A replaceable clock: a valid moment set with fijar is returned instead of the system time.
 */
#include "Reloj.h"

namespace nuva {

namespace {
QDateTime g_fijo;
}

QDateTime Reloj::ahora()
{
    return g_fijo.isValid() ? g_fijo : QDateTime::currentDateTime();
}

void Reloj::fijar(const QDateTime& momento)
{
    g_fijo = momento;
}

} // namespace nuva
