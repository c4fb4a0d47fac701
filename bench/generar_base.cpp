// Writes a campus database (or a whole NUVA folder) for the benchmarks; see --help.

#include "Argumentos.h"
#include "GeneradorBase.h"
#include "Medidas.h"
#include "NuvaError.h"
#include "Programa.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace nuva::banco;

namespace {

const char* const kAyuda =
    "Uso: nuva-generar-base [opciones] (--archivo ARCHIVO | --carpeta DIR)\n"
    "Escribe una base de datos de plantel (SQLCipher, cifrada con la contraseña de tablas) con sus\n"
    "prospectos, grupos, cursos y cobros, en una sola transacción. Los mismos datos con la misma semilla;\n"
    "los registros coinciden con los del archivo de nuva-generar-cobros con las mismas opciones de plantel.\n"
    "\n"
    "  --archivo ARCHIVO    la base del plantel (nuva.db) en ese archivo nuevo\n"
    "  --carpeta DIR        una carpeta NUVA completa: DIR/nuva.ini, DIR/servidor/nuva.db con el plantel\n"
    "                       y DIR/servidor/CORTA/nuva.db\n"
    "  --clave-corta CORTA  clave corta del plantel en la carpeta (banco)\n"
    "  --cobrados F         fracción de prospectos con un cobro en el plantel (0.3)\n"
    "  --programa DIR       carpeta cuyo nuvarix.ini da la contraseña de tablas\n"
    "                       (la del programa de esta compilación); NUVARIX_DB_PASSWORD manda sobre ella\n"
    "%s"
    "  --help               muestra esta ayuda\n";

} // namespace

int main(int argc, char** argv)
{
    nuva::banco::fijarZonaHoraria();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::printf(kAyuda, kAyudaCampus);
        return 0;
    }
    try {
        QStringList conValor{QStringLiteral("archivo"), QStringLiteral("carpeta"), QStringLiteral("clave-corta"),
                             QStringLiteral("cobrados"), QStringLiteral("programa")};
        conValor += kOpcionesCampus;
        const Argumentos a = Argumentos::leer(args, conValor, {});
        const QString archivo = a.texto(QStringLiteral("archivo"));
        const QString carpeta = a.texto(QStringLiteral("carpeta"));
        if (!a.libres.isEmpty() || archivo.isEmpty() == carpeta.isEmpty())
            throw nuva::NuvaError(QStringLiteral("Indique --archivo o --carpeta, uno de los dos (vea --help)."));
        nuva::fijarCarpetaPrograma(a.texto(QStringLiteral("programa"), QStringLiteral(NUVA_BIN_DIR)));
        OpcionesBase o;
        o.campus = campusDe(a);
        o.cobrados = a.fraccion(QStringLiteral("cobrados"), o.cobrados);

        QElapsedTimer reloj;
        reloj.start();
        const ResumenBase r = archivo.isEmpty()
                                  ? escribirCarpetaNuva(o, carpeta, a.texto(QStringLiteral("clave-corta"),
                                                                             QStringLiteral("banco")))
                                  : escribirBaseCampus(o, archivo);
        std::printf("%s: %lld prospectos en %lld grupos, %lld cobros; %lld ms\n",
                    (archivo.isEmpty() ? carpeta : archivo).toUtf8().constData(), r.prospectos, r.grupos, r.cobros,
                    reloj.elapsed());
        return 0;
    } catch (const nuva::NuvaError& e) {
        std::fprintf(stderr, "%s\n", e.mensaje().toUtf8().constData());
    }
    return 1;
}
