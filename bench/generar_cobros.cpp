// Writes a realistic store payments file for the benchmarks; see --help.

#include "Argumentos.h"
#include "GeneradorCobros.h"
#include "Medidas.h"
#include "NuvaError.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace nuva::banco;

namespace {

// A printf format string: its one %s takes kAyudaCampus, the help lines of the campus options, so
// any literal percent sign added to the text must be written as %%. The numbers in parentheses are
// only text; the values actually used are the OpcionesCobros defaults passed as fallbacks below.
const char* const kAyuda =
    "Uso: nuva-generar-cobros [opciones] ARCHIVO\n"
    "Escribe un archivo de cobros de tienda (Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe, fin de línea CR LF)\n"
    "con códigos de pago válidos de los prospectos del plantel. Los mismos datos con la misma semilla.\n"
    "\n"
    "  --lineas N           líneas de datos (1000000)\n"
    "  --repetidas F        fracción de líneas cuya referencia ya salió antes (0.02)\n"
    "  --identicas F        de las repetidas, fracción idéntica a la anterior; las demás cambian\n"
    "                       de fecha, tienda, vencimiento o importe (0.5)\n"
    "  --inexistentes F     fracción de referencias con un registro que la base no tiene (0.005)\n"
    "  --corte N            dígitos del código en RPU; el resto va en Sin_uso (14)\n"
    "  --encabezado         escribe primero la línea de encabezado de la exportación\n"
    "%s"
    "  --help               muestra esta ayuda\n"
    "\n"
    "Con las mismas opciones de plantel, nuva-generar-base escribe la base de datos que le corresponde.\n"
    "Con más líneas que prospectos, las que sobran repiten referencias.\n";

} // namespace

int main(int argc, char** argv)
{
    nuva::banco::fijarZonaHoraria();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Drops the program name so that only options and the output file reach the parser.
    args.removeFirst();
    // Help is checked before any parsing, so it still prints when other options are invalid, and
    // the program does nothing else.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::printf(kAyuda, kAyudaCampus);
        return 0;
    }
    try {
        // Names, without dashes, of the options that take a value; the campus options are appended
        // so that campusDe can read them from the same parse.
        QStringList conValor{QStringLiteral("lineas"), QStringLiteral("repetidas"), QStringLiteral("identicas"),
                             QStringLiteral("inexistentes"), QStringLiteral("corte")};
        conValor += kOpcionesCampus;
        const Argumentos a = Argumentos::leer(args, conValor, {QStringLiteral("encabezado")});
        // Exactly one free argument, the output file: none or several ends in the catch below with
        // status 1.
        if (a.libres.size() != 1)
            throw nuva::NuvaError(QStringLiteral("Indique un archivo de salida (vea --help)."));
        OpcionesCobros o;
        // Each read passes the field's current value as its fallback, so an absent option keeps
        // the OpcionesCobros default.
        o.lineas = a.entero(QStringLiteral("lineas"), o.lineas);
        o.campus = campusDe(a);
        o.repetidas = a.fraccion(QStringLiteral("repetidas"), o.repetidas);
        o.identicas = a.fraccion(QStringLiteral("identicas"), o.identicas);
        o.inexistentes = a.fraccion(QStringLiteral("inexistentes"), o.inexistentes);
        o.corte = int(a.entero(QStringLiteral("corte"), o.corte));
        o.encabezado = a.bandera(QStringLiteral("encabezado"));

        // The timer covers only the writing of the file, not the parsing of the options.
        QElapsedTimer reloj;
        reloj.start();
        const ResumenCobros r = escribirArchivoCobros(o, a.libres.first());
        std::printf("%s: %lld líneas, %lld referencias distintas (%lld sin prospecto), %lld repeticiones "
                    "idénticas, %lld con otros datos; %lld bytes en %lld ms\n",
                    a.libres.first().toUtf8().constData(), r.lineas, r.distintas, r.inexistentes, r.identicas,
                    r.variantes, r.bytes, reloj.elapsed());
        return 0;
    } catch (const nuva::NuvaError& e) {
        std::fprintf(stderr, "%s\n", e.mensaje().toUtf8().constData());
    }
    return 1;
}
