// Times the store payments job on large inputs: a file loaded through the loader (with and
// without a grid showing the list) and a review against a campus of as many prospects.
// Run by hand: QT_QPA_PLATFORM=offscreen bench_cargacobros ARCHIVO [--rejilla] [--revisar CARPETA_TEMPORAL]
// Prints times in ms and the peak resident memory.

#include "BaseCifrada.h"
#include "Dialogos.h"
#include "NucleoCargaCobros.h"
#include "Rejilla.h"
#include "Sesion.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

#include "ListaTemporal.h"

namespace {

// A dialog service that prints each message, box and error to stdout instead of showing it, and
// answers every box with Ok. Carriage returns in messages and boxes become blanks so each prints
// on one line. Both file choosers return nothing.
class Callados : public nuva::Dialogos {
public:
    void mensaje(const QString& t) override { std::printf("  [mensaje] %s\n", qPrintable(QString(t).replace('\r', ' '))); }
    Respuesta pregunta(Tipo, const QString& t, Botones) override
    {
        std::printf("  [caja] %s\n", qPrintable(QString(t).replace('\r', ' ')));
        return Respuesta::Ok;
    }
    void error(const QString& t) override { std::printf("  [error] %s\n", qPrintable(t)); }
    std::optional<QString> abrirArchivo(const QString&) override { return std::nullopt; }
    std::optional<Archivo> guardarArchivo(const PeticionGuardar&) override { return std::nullopt; }
};

// Processor time of this process, in ms: what a loaded machine does not inflate as much as the clock.
long long cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Seconds and nanoseconds are folded into whole milliseconds; 2 s and 345,678,901 ns give 2345
    // ms.
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

long picoKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // ru_maxrss is the peak resident size so far, which Linux reports in kilobytes; the prints
    // divide it by 1024 for megabytes. Being a peak, it never falls, so later readings show only
    // growth.
    return u.ru_maxrss;
}

// A campus whose prospects are the register numbers of the loaded list, written straight
// through SQLCipher (the test helper's one INSERT per statement would take too long).
void crearCampus(const QString& carpeta, const nuva::MemTable& lista)
{
    QDir().mkpath(carpeta);
    const QByteArray ruta = (carpeta + "/nuva.db").toUtf8();
    QFile::remove(QString::fromUtf8(ruta));
    // crearBaseCifrada makes the encrypted file with both tables and two groups that have a cost.
    // The prospects are then added through a direct SQLCipher connection opened with the same key.
    crearBaseCifrada(QString::fromUtf8(ruta), "nuvadb1",
                     {"CREATE TABLE Prospectos (RegistroProspecto INTEGER, CGrupo INTEGER, Nombre TEXT, "
                      "ApellidoPaterno TEXT, ApellidoMaterno TEXT)",
                      "CREATE TABLE GruposEnFormacion (Clave INTEGER, CCurso TEXT, Costo REAL, Finicio TEXT, FFin TEXT)",
                      "INSERT INTO GruposEnFormacion VALUES (1,'C01',850,'2027-03-01','2027-06-30'),"
                      "(2,'C02',900.5,'2027-03-01','2027-06-30')"});
    sqlite3* db = nullptr;
    sqlite3_open(ruta.constData(), &db);
    sqlite3_key(db, "nuvadb1", 7);
    // All inserts run inside one transaction and reuse one prepared statement, which is bound,
    // stepped and reset for each row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Prospectos VALUES (?, ?, 'Nombre', 'Apellido Paterno', 'Apellido Materno')", -1,
                       &st, nullptr);
    // The field index is looked up once. Each list row gives one prospect, so a register loaded
    // twice is inserted twice.
    const int col = lista.indiceCampo("RegistroProspecto");
    for (int f = 0; f < lista.RecordCount(); ++f) {
        sqlite3_bind_int64(st, 1, lista.valor(f, col).toLongLong());
        // Rows alternate between the groups: even rows get group 1 and odd rows group 2.
        sqlite3_bind_int64(st, 2, f % 2 + 1);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: bench_cargacobros ARCHIVO [--rejilla] [--revisar CARPETA]\n");
        return 1;
    }
    Callados callados;
    // With Callados installed, the boxes that the load and the review raise are printed and
    // answered Ok, so the run needs no operator.
    nuva::Dialogos::instalar(&callados);
    nuva::NucleoCargaCobros nucleo;
    std::unique_ptr<nuva::Rejilla> rejilla;
    // With --rejilla, a grid bound to the list's data set is shown before the load, so the load is
    // timed with a view attached; processEvents lets the grid paint first.
    if (args.contains("--rejilla")) {
        rejilla = std::make_unique<nuva::Rejilla>();
        rejilla->setDataSet(nucleo.ClientDataSet_DTSOXXO);
        rejilla->setColumnas(nuva::NucleoCargaCobros::columnasVista(nuva::VistaPagos::Cobros));
        rejilla->resize(780, 300);
        rejilla->show();
        app.processEvents();
    }
    const long antes = picoKb();
    QElapsedTimer reloj;
    reloj.start();
    long long cpu = cpuMs();
    const nuva::ResultadoCarga r = nucleo.CargarArchivoOXXO(args[1], false);
    std::printf("carga: %lld ms (cpu %lld ms), %d agregados, %d omitidos, %d dobles; memoria pico %ld MB (antes %ld MB), archivo %lld MB\n",
                reloj.elapsed(), cpuMs() - cpu, r.agregados, r.omitidos, r.dobles, picoKb() / 1024, antes / 1024,
                QFileInfo(args[1]).size() / 1048576);
    app.processEvents();

    // indexOf gives -1 without the option, and the check also needs a value after --revisar, so a
    // trailing "--revisar" with nothing after it skips the review.
    const int i = args.indexOf("--revisar");
    if (i > 0 && i + 1 < args.size()) {
        const QString carpeta = args[i + 1];
        reloj.restart();
        crearCampus(carpeta, *nucleo.ClientDataSet_DTSOXXO);
        std::printf("campus de %d prospectos creado: %lld ms\n", nucleo.ClientDataSet_DTSOXXO->RecordCount(),
                    reloj.elapsed());
        // The same session name and passphrase as the test fixture, with the new campus folder set
        // on QRevisar, are in place before the review runs.
        nuva::Sesion sesion(QStringLiteral("S2"));
        sesion.AddPassword(QStringLiteral("nuvadb1"));
        sesion.setActive(true);
        nucleo.QRevisar->DatabaseName = carpeta;
        {
            // The register numbers are gathered only to time building a ListaTemporal on its own;
            // leaving the block destroys the list before the full review is timed.
            QVector<qint64> claves;
            const nuva::MemTable& t = *nucleo.ClientDataSet_DTSOXXO;
            for (int f = 0; f < t.RecordCount(); ++f)
                claves << t.valor(f, t.indiceCampo("RegistroProspecto")).toLongLong();
            reloj.restart();
            cpu = cpuMs();
            nuva::ListaTemporal lista(QStringLiteral("S2"), carpeta, claves);
            std::printf("  de ella, la lista temporal: %lld ms (cpu %lld ms)\n", reloj.elapsed(), cpuMs() - cpu);
        }
        reloj.restart();
        cpu = cpuMs();
        nucleo.RevisarCobrosCargados();
        std::printf("revisión: %lld ms (cpu %lld ms; consulta con %d filas); memoria pico %ld MB\n", reloj.elapsed(),
                    cpuMs() - cpu, nucleo.QRevisar->RecordCount(), picoKb() / 1024);
        reloj.restart();
        cpu = cpuMs();
        nucleo.ComplementarDatosProspectos();
        std::printf("  de ella, completar las filas: %lld ms (cpu %lld ms)\n", reloj.elapsed(), cpuMs() - cpu);
        app.processEvents();
    }
    reloj.restart();
    cpu = cpuMs();
    // Clearing the list is timed last, whether or not a review ran.
    nucleo.eliminarTodo();
    std::printf("eliminar todo: %lld ms (cpu %lld ms)\n", reloj.elapsed(), cpuMs() - cpu);
    return 0;
}
