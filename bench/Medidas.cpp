/*
 * Gathers process measurements on Linux for the benchmarks: heap use from glibc, resident memory
 * from /proc/self/status, processor time, and a stopwatch that prints wall and processor time per
 * stage.
 */
#include "Medidas.h"

#include <QFile>

#include <cstdio>
#include <ctime>
#include <malloc.h>

namespace nuva::banco {

void fijarZonaHoraria()
{
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

namespace {

qint64 campoEstado(const char* nombre)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefijo = QByteArray(nombre) + ':';
    // Values in status are in kB, hence the factor 1024; a missing field or an unreadable file
    // gives -1.
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(prefijo))
            return linea.mid(prefijo.size()).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

} // namespace

qint64 heapEnUso()
{
    const struct mallinfo2 m = mallinfo2();
    // Adds bytes in use from ordinary allocations to those held in separately mapped blocks.
    return qint64(m.uordblks + m.hblkhd);
}

qint64 residente() { return campoEstado("VmRSS"); }

qint64 picoResidente() { return campoEstado("VmHWM"); }

void reiniciarPico()
{
    // Writing 5 to clear_refs resets VmHWM to the current RSS.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

qint64 cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

qint64 Cronometro::marca(const char* que)
{
    // restart() returns the time since the last mark and starts the next stage at once.
    const qint64 ms = reloj_.restart();
    const qint64 cpu = cpuMs();
    std::printf("  %-58s %8lld ms  (cpu %lld ms)\n", que, ms, cpu - cpu_);
    std::fflush(stdout);
    cpu_ = cpu;
    return ms;
}

QString megas(qint64 bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MiB"); }

} // namespace nuva::banco
