// The review across every campus beside the single-campus reviews of the same rows, in one run:
// C campuses of P prospects each (the same register numbers in every campus, as real campuses
// have), a store file of L lines spread over them. The all-campus review of the whole file is
// timed against the sum of C reviews, each of one campus's lines against its own database; every
// review opens its databases anew, so each pays for deriving its keys once.
//
//   bench_todos_planteles [--planteles 10] [--prospectos 100000] [--lineas 1000000] [--veces 3] [--dir DIR]

#include "Argumentos.h"
#include "Dialogos.h"
#include "GeneradorBase.h"
#include "GeneradorCobros.h"
#include "Medidas.h"
#include "NucleoCargaCobros.h"
#include "NuvaError.h"
#include "ProgresoPausas.h"
#include "Programa.h"
#include "Sesion.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

using namespace nuva;
using namespace nuva::banco;

namespace {

// Boxes the reviews show ("Hay diferencia ...") are counted, not shown.
class DialogosMudos : public Dialogos {
public:
    int mensajes = 0;
    void mensaje(const QString&) override { ++mensajes; }
    Respuesta pregunta(Tipo, const QString&, Botones) override
    {
        ++mensajes;
        return Respuesta::Ok;
    }
    void error(const QString&) override { ++mensajes; }
    std::optional<QString> abrirArchivo(const QString&) override { return std::nullopt; }
    std::optional<Archivo> guardarArchivo(const PeticionGuardar&) override { return std::nullopt; }
};

QString numeroDe(int k) { return QString::number(100 + k); }
QString cortaDe(int k) { return QStringLiteral("c") + numeroDe(k); }

// The other campuses into the server's campus table.
void agregarPlanteles(const QString& baseServidor, const QString& clave, int planteles)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(baseServidor.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw NuvaError(QStringLiteral("No se pudo abrir %1").arg(baseServidor));
    const QByteArray k = clave.toUtf8();
    sqlite3_key(db, k.constData(), int(k.size()));
    for (int p = 1; p < planteles; ++p) {
        const QByteArray sql = QStringLiteral("insert into planteles values ('MXBNCO%1BCO','','','Plantel %1','015','09','%2')")
                                   .arg(numeroDe(p), cortaDe(p))
                                   .toUtf8();
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            const QString e = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            throw NuvaError(e);
        }
    }
    sqlite3_close(db);
}

int ejecutar(const Argumentos& a)
{
    const int planteles = int(a.entero(QStringLiteral("planteles"), 10));
    const qint64 prospectos = a.entero(QStringLiteral("prospectos"), 100000);
    const qint64 lineas = a.entero(QStringLiteral("lineas"), 1000000);
    QTemporaryDir tmp;
    const QString dir = a.texto(QStringLiteral("dir"), tmp.path());
    const QString servidor = QDir(dir).absoluteFilePath(QStringLiteral("servidor")) + QLatin1Char('/');
    const QString clave = claveBaseDatos();

    std::printf("%d planteles de %lld prospectos, %lld líneas de cobros en %s\n", planteles, prospectos, lineas,
                qPrintable(dir));
    std::vector<QByteArray> archivos;
    QByteArray todos;
    {
        Cronometro c;
        std::vector<GeneradorCobros> generadores;
        for (int p = 0; p < planteles; ++p) {
            Campus campus;
            campus.semilla = quint64(p + 1);
            campus.plantel = numeroDe(p);
            campus.prospectos = prospectos;
            OpcionesBase ob{campus, clave};
            if (p == 0) {
                escribirCarpetaNuva(ob, dir, cortaDe(0));
            } else {
                QDir().mkpath(servidor + cortaDe(p));
                escribirBaseCampus(ob, servidor + cortaDe(p) + QStringLiteral("/nuva.db"));
            }
            OpcionesCobros oc;
            oc.campus = campus;
            oc.lineas = lineas / planteles;
            generadores.emplace_back(oc);
        }
        agregarPlanteles(servidor + QStringLiteral("nuva.db"), clave, planteles);
        // The whole file takes the campuses' lines in turn, as a store sends them mixed.
        archivos.resize(size_t(planteles));
        for (bool quedan = true; quedan;) {
            quedan = false;
            for (int p = 0; p < planteles; ++p) {
                const QByteArray l = generadores[size_t(p)].siguiente();
                if (l.isEmpty())
                    continue;
                quedan = true;
                archivos[size_t(p)] += l;
                todos += l;
            }
        }
        c.marca("datos escritos");
    }

    // The best of several rounds of each, the two taken in turn: the machine may be shared.
    const int veces = int(a.entero(QStringLiteral("veces"), 3));
    qint64 suma = -1, sumaCpu = -1, todas = -1, todasCpu = -1, pausa = 0;
    int filas = 0, revisados = 0;
    for (int vez = 0; vez < veces; ++vez) {
        qint64 s = 0, sc = 0;
        filas = 0;
        for (int p = 0; p < planteles; ++p) {
            Sesion sesion(QStringLiteral("S2"));
            sesion.AddPassword(clave);
            sesion.setActive(true);
            NucleoCargaCobros nucleo;
            nucleo.QRevisar->DatabaseName = servidor + cortaDe(p);
            nucleo.numeroPlantel = numeroDe(p);
            nucleo.cargarBytes(archivos[size_t(p)], false);
            filas += nucleo.ClientDataSet_DTSOXXO->RecordCount();
            QElapsedTimer reloj;
            reloj.start();
            const qint64 cpu = cpuMs();
            nucleo.RevisarCobrosCargados();
            s += reloj.elapsed();
            sc += cpuMs() - cpu;
        }
        if (suma < 0 || s < suma)
            suma = s, sumaCpu = sc;

        Sesion sesion(QStringLiteral("S2"));
        sesion.AddPassword(clave);
        sesion.setActive(true);
        NucleoCargaCobros nucleo;
        nucleo.QRevisar->DatabaseName = servidor + cortaDe(0);
        nucleo.numeroPlantel = numeroDe(0);
        nucleo.cargarBytes(todos, false);
        // As the window and the console have it: the server's database open since the campus
        // record was read.
        sesion.conexion(servidor);
        QElapsedTimer reloj;
        reloj.start();
        const qint64 cpu = cpuMs();
        ProgresoPausas progreso;
        progreso.posicion(0); // the window's click
        const ResultadoTodosPlanteles r = nucleo.RevisarTodosLosPlanteles(servidor, &progreso);
        const qint64 t = reloj.elapsed();
        pausa = std::max(pausa, progreso.mayorPausa());
        if (todas < 0 || t < todas)
            todas = t, todasCpu = cpuMs() - cpu;
        revisados = r.planteles;
    }
    std::printf("%-44s %8lld ms  (cpu %lld ms; %d filas)\n", "suma de las revisiones de un plantel", suma, sumaCpu,
                filas);
    std::printf("%-44s %8lld ms  (cpu %lld ms; %d planteles revisados)\n", "revisión en todos los planteles", todas,
                todasCpu, revisados);
    std::printf("razón todos / suma: %.2f (cpu %.2f; meta: a lo más 1.20), la mejor de %d\n",
                suma > 0 ? double(todas) / double(suma) : 0.0, sumaCpu > 0 ? double(todasCpu) / double(sumaCpu) : 0.0,
                veces);
    std::printf("mayor pausa entre avisos de avance (la ventana se repinta con ellos): %lld ms (meta: a lo más 100)\n",
                pausa);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    fijarZonaHoraria();
    if (!qEnvironmentVariableIsSet("NUVARIX_DB_PASSWORD"))
        qputenv("NUVARIX_DB_PASSWORD", "nuvadb1");
    QCoreApplication app(argc, argv);
    DialogosMudos dialogos;
    Dialogos::instalar(&dialogos);
    try {
        const Argumentos a = Argumentos::leer(app.arguments().mid(1),
                                              {QStringLiteral("planteles"), QStringLiteral("prospectos"),
                                               QStringLiteral("lineas"), QStringLiteral("dir"), QStringLiteral("veces")},
                                              {});
        return ejecutar(a);
    } catch (const NuvaError& e) {
        std::fprintf(stderr, "%s\n", e.mensaje().toUtf8().constData());
        return 1;
    }
}
