#pragma once

#include <QString>

class QIODevice;
class QSaveFile;

namespace nuva {

// Where a save aimed at `ruta` writes: the path itself, or for a symbolic link the regular file
// it leads to (the link stays a link; a dangling link creates the file it names). Raises NuvaError
// with a Spanish message naming `ruta` when it is, or leads to, a device, a pipe, a socket, a
// folder or anything else that is not a regular file, or when its links go round in a circle:
// saving through a save file would replace such a thing with a regular file. Refused too, naming
// it: a file the program reads (registrarLeido), whatever name or link leads to it.
QString verificarDestino(const QString& ruta);

// Writes all of `datos`, trying again after a short write so that a full disk reports the system's
// reason in the device's errorString() instead of "Unknown error". False when not all was written.
bool escribirTodo(QIODevice& destino, const QByteArray& datos);

// Flushes and commits a save file. An empty text on success, else the system's reason; a write
// error the save file met earlier counts too (QSaveFile forgets a failed flush on its own).
QString confirmarArchivo(QSaveFile& archivo);

} // namespace nuva
