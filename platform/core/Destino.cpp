/*
 * Decides where a save lands and finishes it. verificarDestino follows symbolic links from the
 * given path until it reaches something that is not a link. It accepts a missing or regular file
 * unless motivoArchivoLeido gives a reason, and refuses whatever especieNoRegular names.
 * escribirTodo pushes a whole buffer through a device, retrying once after a write that made no
 * progress. confirmarArchivo flushes and commits a QSaveFile and returns the system's reason as
 * text. The three functions share no state.
 */
#include "Destino.h"

#include "ArchivosLeidos.h"
#include "MotivoSistema.h"
#include "NuvaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace nuva {

QString verificarDestino(const QString& ruta)
{
    // nombre keeps the path the caller gave, in native separators, so every message names it even
    // after links were followed.
    const QString nombre = QDir::toNativeSeparators(ruta);
    QString actual = ruta;
    // saltos counts links already followed. For a→b→c with c regular, saltos is 0 at a, 1 at b and
    // 2 at c, and c is returned.
    for (int saltos = 0;; ++saltos) {
        const QFileInfo info(actual);
        if (info.isSymbolicLink()) {
            // The kernel gives up after 40 links; so do we.
            if (saltos >= 40)
                throw NuvaError(QStringLiteral("No se puede guardar en \"%1\" porque sus enlaces simbólicos forman "
                                               "un ciclo. No se escribió nada.")
                                    .arg(nombre));
            actual = info.symLinkTarget();
            continue;
        }
        // Also reached through a dangling link: the missing target is returned, so the save
        // creates the file the link names.
        if (!info.exists()) {
            // A new file replaces nothing, unless the engine is about to create it beside a database.
            if (const QString leido = motivoArchivoLeido(actual, nombre); !leido.isEmpty())
                throw NuvaError(leido);
            return actual;
        }
        // An empty especie means a regular file.
        const QString especie = especieNoRegular(actual);
        if (especie.isEmpty()) {
            if (const QString leido = motivoArchivoLeido(actual, nombre); !leido.isEmpty())
                throw NuvaError(leido);
            return actual;
        }
        // Zero jumps means ruta itself is the odd thing; otherwise it was reached through links,
        // and the message names both the given path and the final target.
        if (saltos == 0)
            throw NuvaError(QStringLiteral("No se puede guardar en \"%1\" porque es %2, no un archivo normal. "
                                           "No se escribió nada.")
                                .arg(nombre, especie));
        throw NuvaError(QStringLiteral("No se puede guardar en \"%1\" porque es un enlace a \"%2\", que es %3, no "
                                       "un archivo normal. No se escribió nada.")
                            .arg(nombre, QDir::toNativeSeparators(actual), especie));
    }
}

bool escribirTodo(QIODevice& destino, const QByteArray& datos)
{
    qsizetype hecho = 0;
    // One zero-length write is tolerated; a second one in a row gives up. Returns 0 then 5 go on;
    // returns 0 then 0 give false.
    bool sinAvance = false;
    while (hecho < datos.size()) {
        // A short write carries no reason; the next attempt fails with the system's one.
        const qint64 n = destino.write(datos.constData() + hecho, datos.size() - hecho);
        if (n < 0 || (n == 0 && sinAvance))
            return false;
        sinAvance = n == 0;
        hecho += n;
    }
    return true;
}

QString confirmarArchivo(QSaveFile& archivo)
{
    // error() also catches a write error met earlier, even when this flush succeeds; cancelWriting
    // then drops the temporary so the destination is left as it was.
    if (!archivo.flush() || archivo.error() != QFileDevice::NoError) {
        const QString motivo = motivoEnEspanol(archivo.errorString());
        archivo.cancelWriting();
        return motivo;
    }
    if (!archivo.commit())
        return motivoEnEspanol(archivo.errorString());
    return {};
}

} // namespace nuva
