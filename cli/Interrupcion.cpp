/*
 * The signal handler only stores the signal's number in g_senal, and the rest of the code reads
 * it. ProgresoInterrumpible asks a save to stop once the number is nonzero. terminarPorSenal turns
 * it into the exit message and status. instalarInterrupcion must run before a save starts, or the
 * signal keeps its default action.
 */
#include "Interrupcion.h"

#include "EscrituraConsola.h"

#include <csignal>

namespace {

// A volatile sig_atomic_t is the kind of value a handler may write and the main code may read.
volatile std::sig_atomic_t g_senal = 0;

extern "C" void alRecibirSenal(int senal)
{
    g_senal = senal;
}

class ProgresoInterrumpible : public nuva::Progreso {
public:
    // Returning false asks the save to stop at its next row; the count is ignored.
    bool avanzar(qint64) override { return g_senal == 0; }
    bool cancelado() const override { return g_senal != 0; }
};

QString nombreSenal(int senal)
{
    switch (senal) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    }
    // Any other signal is named by its number.
    return QString::number(senal);
}

} // namespace

void instalarInterrupcion()
{
    for (const int senal : {SIGINT, SIGTERM}) {
        struct sigaction actual {};
        // A signal the caller ignores (a job started in the background with nohup) stays ignored.
        if (::sigaction(senal, nullptr, &actual) == 0 && actual.sa_handler == SIG_IGN)
            continue;
        struct sigaction accion {};
        accion.sa_handler = alRecibirSenal;
        sigemptyset(&accion.sa_mask);
        // Reads and writes under way go on (no EINTR to handle everywhere); the next signal kills.
        accion.sa_flags = SA_RESTART | SA_RESETHAND;
        ::sigaction(senal, &accion, nullptr);
    }
}

int senalRecibida()
{
    return g_senal;
}

int terminarPorSenal(bool guardadoCancelado)
{
    const int senal = g_senal;
    // No signal arrived, so the cancel came from elsewhere and is reported as a plain cancel with
    // status 1.
    if (senal == 0) {
        escribirConsola(stderr, QStringLiteral("Orden cancelada.\n"));
        return 1;
    }
    const QString nombre = nombreSenal(senal);
    escribirConsola(stderr, guardadoCancelado
                                ? QStringLiteral("Orden interrumpida por la señal %1: no se guardó nada y el archivo "
                                                 "de destino quedó como estaba.\n")
                                      .arg(nombre)
                                : QStringLiteral("Se recibió la señal %1 mientras la orden terminaba: se completó antes "
                                                 "de poder detenerse.\n")
                                      .arg(nombre));
    // The shell convention: SIGINT (2) gives 130 and SIGTERM (15) gives 143.
    return 128 + senal;
}

std::unique_ptr<nuva::Progreso> progresoInterrumpible()
{
    return std::make_unique<ProgresoInterrumpible>();
}
