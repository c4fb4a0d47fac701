/*
 * Keeps the installed dialog service in a file-level pointer and gives defaults for services
 * without windows. instalar swaps the pointer and returns the old one. instancia raises NuvaError
 * while none is installed, whereas iniciarProgreso falls back to a silent progress. textoProgreso
 * builds the progress line with numbers in the locale.
 */
#include "Dialogos.h"

#include "NuvaError.h"

#include <QLocale>

namespace nuva {

namespace {

Dialogos* g_servicio = nullptr;

// Shows nothing and never stops a job: every avanzar answers true.
class ProgresoMudo : public Progreso {
public:
    bool avanzar(qint64) override { return true; }
    bool cancelado() const override { return false; }
};

} // namespace

Dialogos& Dialogos::instancia()
{
    if (!g_servicio)
        throw NuvaError(QStringLiteral("No hay servicio de diálogos instalado"));
    return *g_servicio;
}

std::optional<QString> Dialogos::elegirCarpeta(const QString&, const QString&) { return std::nullopt; }

std::unique_ptr<Progreso> Dialogos::progreso(const QString&, qint64) { return std::make_unique<ProgresoMudo>(); }

QString Dialogos::textoProgreso(const QString& titulo, qint64 hechos, qint64 total)
{
    const QLocale l;
    return QStringLiteral("%1 %2 de %3 registros…").arg(titulo, l.toString(hechos), l.toString(total));
}

std::unique_ptr<Progreso> iniciarProgreso(const QString& titulo, qint64 total)
{
    if (!g_servicio)
        return std::make_unique<ProgresoMudo>();
    return g_servicio->progreso(titulo, total);
}

Dialogos* Dialogos::instalar(Dialogos* servicio)
{
    Dialogos* anterior = g_servicio;
    g_servicio = servicio;
    return anterior;
}

} // namespace nuva
