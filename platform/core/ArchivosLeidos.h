#pragma once

#include <QIODevice>
#include <QString>

class QFile;

namespace nuva {

// What the program reads. A save never replaces one of these files, whatever name or link the
// operator gives it: verificarDestino asks here.
enum class ArchivoLeido { BaseDatos, Configuracion, Plantilla, Imagen, Cobros };

// Records, for the rest of the run, that the program reads `ruta` (a link counts as the file it
// leads to). A file that does not exist yet may be recorded: it is looked up again at every check.
void registrarLeido(const QString& ruta, ArchivoLeido clase);

// The refusal of a save aimed at `ruta` when that path is, after links and as the same device and
// inode, a file the program reads; empty otherwise. A database's side files (-wal, -journal, -shm)
// count as the database, by identity and by path, whether or not they exist yet. `nombre` is how
// the message names the target.
QString motivoArchivoLeido(const QString& ruta, const QString& nombre);

// For tests: forgets every record.
void olvidarArchivosLeidos();

// What stands at `ruta` (links followed) when it is not a regular file: "una carpeta", "una tubería
// (FIFO)", "un dispositivo"…; empty for a regular file or nothing at all.
QString especieNoRegular(const QString& ruta);

// Opens `archivo` (its name already set) for reading, but only when it is a regular file: a pipe
// without a writer would block the open for ever and a device such as /dev/zero never ends. Then
// records it as read, as `clase`. Empty text on success; else the reason in Spanish.
QString abrirParaLeer(QFile& archivo, ArchivoLeido clase, QIODevice::OpenMode modo = QIODevice::ReadOnly);

} // namespace nuva
