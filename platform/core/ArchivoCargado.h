#pragma once

#include "ArchivosLeidos.h"

#include <QByteArray>
#include <QString>

namespace nuva {

// The most of a stream that is read: far above a store's payments file of a million lines
// (about 70 MB), far below what would exhaust the machine.
inline constexpr qint64 kMaximoFlujo = qint64(512) << 20;

// How long a stream may send nothing before it is given up: a writer that is still working sends
// within moments, one that hangs or never comes is not waited for.
inline constexpr int kSilencioFlujoMs = 30000;

// How a stream is read: at most `bytes`, giving up after `silencioMs` without data.
struct LimitesFlujo {
    qint64 bytes = kMaximoFlujo;
    int silencioMs = kSilencioFlujoMs;
};

// The limits in force: NUVARIX_ESPERA_TUBERIA (seconds) sets the silence a stream is allowed.
LimitesFlujo limitesFlujo();

// Reads the whole of a file the operator loads into `datos` and records it as read, as `clase`.
// A regular file is read as it stands; a pipe or FIFO (standard input, a process substitution) is
// read as a stream, which is given up after `limites.silencioMs` without data (a FIFO nobody writes
// to, a writer that hangs) or beyond `limites.bytes`. A device, a folder or a socket is refused
// without opening it. Empty on success; else the failure, "Cannot open file \"…\". " or
// "Cannot read file \"…\". " followed by the reason in Spanish.
QString leerArchivoCargado(const QString& ruta, ArchivoLeido clase, QByteArray& datos,
                           const LimitesFlujo& limites = limitesFlujo());

} // namespace nuva
