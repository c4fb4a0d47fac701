#pragma once

#include <QElapsedTimer>
#include <QString>

namespace nuva::banco {

// Bytes the heap holds in use now (glibc's count of allocated bytes).
qint64 heapEnUso();
// Resident memory now and at its peak (VmRSS and VmHWM of /proc/self/status), in bytes.
qint64 residente();
qint64 picoResidente();
// Sets the peak back to the resident memory now, so that a stage's own peak can be read.
void reiniciarPico();

// Prints one timed stage: "name   123 ms".
class Cronometro {
public:
    Cronometro() { reloj_.start(); }
    qint64 marca(const char* que);

private:
    QElapsedTimer reloj_;
};

QString megas(qint64 bytes);

} // namespace nuva::banco
