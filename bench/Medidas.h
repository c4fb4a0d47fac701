#pragma once

#include <QElapsedTimer>
#include <QString>

namespace nuva::banco {

// Call first in main. Dates go through local time many times per row; with TZ unset the C library
// looks at /etc/localtime again every time.
void fijarZonaHoraria();

// Bytes the heap holds in use now (glibc's count of allocated bytes).
qint64 heapEnUso();
// Resident memory now and at its peak (VmRSS and VmHWM of /proc/self/status), in bytes.
qint64 residente();
qint64 picoResidente();
// Sets the peak back to the resident memory now, so that a stage's own peak can be read.
void reiniciarPico();

// Processor time of this process so far (user and system), in milliseconds.
qint64 cpuMs();

// Prints one timed stage: "name   123 ms  (cpu 120 ms)". The machine may be shared: the
// processor time is the steadier figure.
class Cronometro {
public:
    Cronometro() { reiniciar(); }
    qint64 marca(const char* que);
    // Starts the next stage now (after a measurement that should not count).
    void reiniciar()
    {
        reloj_.restart();
        cpu_ = cpuMs();
    }

private:
    QElapsedTimer reloj_;
    qint64 cpu_ = 0;
};

QString megas(qint64 bytes);

} // namespace nuva::banco
