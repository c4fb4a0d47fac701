/*
 * Runs the codigo command by joining the positional arguments into the typed code. With -PATHNUVA
 * it first prepares the campus as the payments window does, and with --cobros it loads the store
 * payments file. It then hands the code, the campus folder and the loaded rows to
 * BuscadorCodigoPago. The result goes to standard output when the code is valid and to standard
 * error otherwise.
 */
#include "ComandoCodigo.h"

#include "BuscadorCodigoPago.h"
#include "DialogosConsola.h"
#include "EscrituraConsola.h"
#include "Lanzador.h"
#include "LineaOrdenes.h"
#include "NucleoCargaCobros.h"
#include "NuvaError.h"
#include "UDM.h"

#include <cstdio>

int comandoCodigo(const Argumentos& a, DialogosConsola& d)
{
    if (a.posicionales.isEmpty())
        throw nuva::NuvaError(QStringLiteral("Falta el código"));
    // A code pasted with blanks may come as several arguments.
    const QString tecleado = a.posicionales.join(QLatin1Char(' '));

    TFDM dm;
    nuva::Lanzador lanzador(&dm);
    QString carpetaCampus;
    if (!a.pathNuva.isEmpty()) {
        lanzador.iniciar({QString(), QStringLiteral("-PATHNUVA"), a.pathNuva});
        lanzador.prepararCobros();
        carpetaCampus = lanzador.carpetaCampus();
    }
    nuva::NucleoCargaCobros cobros;
    if (a.tiene(QStringLiteral("cobros"))) {
        // If the load fails, its messages go to standard error and the command ends with 1 before
        // any lookup.
        const nuva::ResultadoCarga r = cobros.CargarArchivoOXXO(a.requerido(QStringLiteral("cobros")), false);
        d.volcar(!r.exito);
        if (!r.exito)
            return 1;
    }
    // Writes the messages kept so far to standard output ahead of the result, such as those from
    // the campus preparation when no file was loaded.
    d.volcar(false);
    // Without --cobros the searcher gets a null data set instead of the store rows.
    const nuva::ResultadoCodigoPago r =
        nuva::BuscadorCodigoPago(dm, carpetaCampus, a.tiene(QStringLiteral("cobros")) ? cobros.ClientDataSet_DTSOXXO : nullptr)
            .buscar(tecleado);
    escribirConsola(r.valido() ? stdout : stderr, r.texto() + QLatin1Char('\n'));
    return r.valido() ? 0 : 1;
}
