// The store payments job on a large file, as the payments window runs it: a payments file loaded
// through the window's loader (progress bar included) into a list a grid shows, beside mawk on the
// same file; the review against a campus of as many prospects; sorting and scrolling the grid;
// "Eliminar todo" with the grid sorted and filtered. Prints a table of figures and targets.
// Run by hand: QT_QPA_PLATFORM=offscreen bench_cobros [--filas N] [--veces K] [--dir DIR]
//              [--archivo ARCHIVO --campus CARPETA]   (see --help)

#include "Argumentos.h"
#include "Dialogos.h"
#include "Exportadores.h"
#include "GeneradorBase.h"
#include "GeneradorCobros.h"
#include "Medidas.h"
#include "MemTable.h"
#include "ModeloRejilla.h"
#include "NucleoCargaCobros.h"
#include "NuvaError.h"
#include "Programa.h"
#include "ProgresoBarra.h"
#include "Query.h"
#include "Rejilla.h"
#include "Sesion.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace nuva::banco;

namespace {

const char* const kAyuda =
    "Uso: bench_cobros [opciones]\n"
    "Mide la carga de un archivo de cobros de tienda con el cargador de la ventana de cobros (con su\n"
    "barra de avance y la rejilla mostrando la lista), junto al tiempo de mawk sobre el mismo archivo;\n"
    "la revisión contra un plantel con tantos prospectos como líneas (también la de nuvarix-cli, como\n"
    "proceso entero, junto a sqlcipher); ordenar y recorrer la rejilla, y\n"
    "«Eliminar todo» con la rejilla ordenada y filtrada. Imprime cada cifra con su meta.\n"
    "\n"
    "  --filas N          líneas del archivo y prospectos del plantel (1000000)\n"
    "  --veces K          repeticiones de mawk, de la carga y de la revisión; cuenta la mejor (3)\n"
    "  --dir DIR          carpeta de los datos generados (DIR/cobros.csv, DIR/campus/nuva.db); se\n"
    "                     conservan y se vuelven a usar; sin ella, una carpeta temporal\n"
    "  --archivo ARCHIVO  un archivo de cobros que ya existe, en lugar de generarlo\n"
    "  --campus CARPETA   la carpeta de un plantel (con nuva.db) que corresponde al archivo; sin\n"
    "                     ella, el plantel generado, y una carpeta de NUVA a su alrededor para\n"
    "                     nuvarix-cli cobros -PATHNUVA ... --revisar\n"
    "  --solo-revision    sólo la carga y las revisiones, sin mawk, el listado ni la rejilla (para perfilar)\n"
    "  --lista ARCHIVO    guarda la lista revisada, todas sus columnas, como texto en ARCHIVO (para\n"
    "                     comparar dos versiones)\n"
    "  --help             muestra esta ayuda\n";

// The boxes the job would show are written on the console instead.
class DialogosConsola : public nuva::Dialogos {
public:
    void mensaje(const QString& t) override { anotar(t); }
    Respuesta pregunta(Tipo, const QString& t, Botones) override
    {
        anotar(t);
        return Respuesta::Ok;
    }
    void error(const QString& t) override { anotar(t); }
    std::optional<QString> abrirArchivo(const QString&) override { return std::nullopt; }
    std::optional<Archivo> guardarArchivo(const PeticionGuardar&) override { return std::nullopt; }
    bool callado = false;

private:
    void anotar(const QString& t)
    {
        if (!callado)
            std::printf("  [caja] %s\n", qPrintable(QString(t).replace(QLatin1Char('\r'), QLatin1String(" | "))));
    }
};

struct Tiempo {
    qint64 ms = -1;
    qint64 cpu = -1;
};

// A program run to its end with its standard output and error thrown away (and its input from a
// file when given): its clock, its processor time and its peak resident memory.
Tiempo ejecutar(const QString& programa, const QStringList& argumentos, const QString& entrada = {},
                qint64* pico = nullptr)
{
    if (programa.isEmpty())
        return {};
    // A child's own peak is what GNU time reports for it: the peak that wait4 gives a child of
    // this process counts this process's memory too (the child starts as a copy of it).
    const QString tiempo = QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")});
    QTemporaryDir informe;
    const QString rutaInforme = informe.filePath(QStringLiteral("pico"));
    QStringList lista = argumentos;
    QString ejecutable = programa;
    if (pico && !tiempo.isEmpty()) {
        lista = QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), rutaInforme, programa} + argumentos;
        ejecutable = tiempo;
    }
    const QByteArray ruta = QFile::encodeName(ejecutable);
    std::vector<QByteArray> textos{ruta};
    for (const QString& a : lista)
        textos.push_back(a.toLocal8Bit());
    std::vector<char*> args;
    for (QByteArray& t : textos)
        args.push_back(t.data());
    args.push_back(nullptr);
    const QByteArray rutaEntrada = QFile::encodeName(entrada);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0); // its messages too
    if (!entrada.isEmpty())
        posix_spawn_file_actions_addopen(&acciones, 0, rutaEntrada.constData(), O_RDONLY, 0);
    QElapsedTimer reloj;
    reloj.start();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, ruta.constData(), &acciones, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    if (rc != 0)
        return {};
    int estado = 0;
    rusage uso{};
    if (wait4(pid, &estado, 0, &uso) != pid || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        return {};
    Tiempo t;
    t.ms = reloj.elapsed();
    t.cpu = (qint64(uso.ru_utime.tv_sec) + uso.ru_stime.tv_sec) * 1000 + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1000;
    if (pico) {
        QFile f(rutaInforme);
        *pico = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() * 1024 : -1;
    }
    return t;
}

// mawk doing the load's work: the first line of each reference kept and printed (to nowhere).
Tiempo medirMawk(const QString& archivo)
{
    return ejecutar(QStandardPaths::findExecutable(QStringLiteral("mawk")),
                    {QStringLiteral("-F,"), QStringLiteral("!s[substr($5 $6,3,13)]++"), archivo});
}

// The database engine's own command line doing the review's database work: the keys imported
// into a temporary table of the same shape and the review's statement run over them.
QString guionSqlcipher(const QString& dir, const QString& claves)
{
    const QString ruta = QDir(dir).filePath(QStringLiteral("revision.sql"));
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QString clave = nuva::claveBaseDatos();
    clave.replace(QLatin1Char('\''), QLatin1String("''"));
    f.write(QStringLiteral("PRAGMA key='%1';\nPRAGMA temp_store=MEMORY;\n"
                           "CREATE TEMP TABLE k (n INTEGER PRIMARY KEY);\n.import %2 k\n.output /dev/null\n")
                .arg(clave, claves)
                .toUtf8());
    f.write(nuva::NucleoCargaCobros::sqlRevision(QStringLiteral("select n from k")).toUtf8() + ";\n");
    return ruta;
}

// The register numbers of the list, once each and in order, as the review sends them.
QString escribirClaves(const QString& dir, const nuva::MemTable& lista)
{
    const int col = lista.indiceCampo(QStringLiteral("RegistroProspecto"));
    std::vector<qint64> claves;
    for (int f = 0; f < lista.RecordCount(); ++f)
        if (const QVariant v = lista.valor(f, col); !v.isNull())
            claves.push_back(v.toLongLong());
    std::sort(claves.begin(), claves.end());
    claves.erase(std::unique(claves.begin(), claves.end()), claves.end());
    const QString ruta = QDir(dir).filePath(QStringLiteral("claves.txt"));
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QByteArray b;
    for (const qint64 k : claves)
        b += QByteArray::number(k) + '\n';
    f.write(b);
    return ruta;
}

// A copy of the campus whose Prospectos has an index on the register number.
QString campusIndexado(const QString& campus)
{
    const QString copia = campus + QStringLiteral("-indexado");
    const QString base = QDir(copia).filePath(QStringLiteral("nuva.db"));
    if (QFileInfo::exists(base))
        return copia;
    QDir().mkpath(copia);
    QFile::copy(QDir(campus).filePath(QStringLiteral("nuva.db")), base);
    QString clave = nuva::claveBaseDatos();
    clave.replace(QLatin1Char('\''), QLatin1String("''"));
    const QString guion = QDir(copia).filePath(QStringLiteral("indice.sql"));
    QFile f(guion);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QStringLiteral("PRAGMA key='%1';\nCREATE INDEX IF NOT EXISTS ProspectosRegistro ON "
                               "Prospectos(RegistroProspecto);\n")
                    .arg(clave)
                    .toUtf8());
    f.close();
    ejecutar(QStandardPaths::findExecutable(QStringLiteral("sqlcipher")), {base}, guion);
    return copia;
}

// Times a piece of work by the clock and by processor time.
template <typename F>
Tiempo medir(F&& trabajo)
{
    QElapsedTimer reloj;
    reloj.start();
    const qint64 cpu = cpuMs();
    trabajo();
    return {reloj.elapsed(), cpuMs() - cpu};
}

Tiempo mejor(const std::vector<Tiempo>& ts)
{
    Tiempo r;
    for (const Tiempo& t : ts)
        if (t.ms >= 0 && (r.ms < 0 || t.ms < r.ms))
            r = t;
    return r;
}

QString segundos(qint64 ms) { return QString::number(double(ms) / 1000.0, 'f', 2) + QStringLiteral(" s"); }

QString conCpu(const Tiempo& t)
{
    if (t.ms < 0)
        return QStringLiteral("no disponible");
    return QStringLiteral("%1 (cpu %2)").arg(segundos(t.ms), segundos(t.cpu));
}

QString milis(double ms) { return QString::number(ms, 'f', 1) + QStringLiteral(" ms"); }

struct Fila {
    QString medida;
    QString valor;
    QString meta;
    QString resultado; // "OK", "NO" or empty
};

void imprimir(const std::vector<Fila>& filas)
{
    auto ancho = [&](QString Fila::*campo, const QString& titulo) {
        qsizetype a = titulo.size();
        for (const Fila& f : filas)
            a = std::max(a, (f.*campo).size());
        return int(a);
    };
    const int a1 = ancho(&Fila::medida, QStringLiteral("Medida"));
    const int a2 = ancho(&Fila::valor, QStringLiteral("Valor"));
    const int a3 = ancho(&Fila::meta, QStringLiteral("Meta"));
    auto linea = [&](const QString& a, const QString& b, const QString& c, const QString& d) {
        std::printf("%s  %s  %s  %s\n", qPrintable(a.leftJustified(a1)), qPrintable(b.leftJustified(a2)),
                    qPrintable(c.leftJustified(a3)), qPrintable(d));
    };
    std::printf("\n");
    linea(QStringLiteral("Medida"), QStringLiteral("Valor"), QStringLiteral("Meta"), QStringLiteral("¿Cumple?"));
    linea(QString(a1, QLatin1Char('-')), QString(a2, QLatin1Char('-')), QString(a3, QLatin1Char('-')),
          QStringLiteral("--------"));
    for (const Fila& f : filas)
        linea(f.medida, f.valor, f.meta, f.resultado);
}

QString cumple(bool si) { return si ? QStringLiteral("OK") : QStringLiteral("NO"); }

QString miles(qint64 n) { return QLocale().toString(n); }

// Paints the grid now, as the screen would show it.
void repintar(nuva::Rejilla& rejilla)
{
    QApplication::processEvents();
    rejilla.tabla()->viewport()->repaint();
}

} // namespace

int main(int argc, char** argv)
{
    nuva::banco::fijarZonaHoraria();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("NUVA RIX"));
    QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
    QStringList argumentos = app.arguments();
    argumentos.removeFirst();
    if (argumentos.contains(QStringLiteral("--help")) || argumentos.contains(QStringLiteral("-h"))) {
        std::printf("%s", kAyuda);
        return 0;
    }
    DialogosConsola dialogos;
    nuva::Dialogos::instalar(&dialogos);
    try {
        const Argumentos a = Argumentos::leer(argumentos,
                                              {QStringLiteral("filas"), QStringLiteral("veces"), QStringLiteral("dir"),
                                               QStringLiteral("archivo"), QStringLiteral("campus"), QStringLiteral("lista")},
                                              {QStringLiteral("solo-revision")});
        if (!a.libres.isEmpty())
            throw nuva::NuvaError(QStringLiteral("Argumento de más: %1 (vea --help).").arg(a.libres.first()));
        const qint64 filas = std::max<qint64>(1, a.entero(QStringLiteral("filas"), 1000000));
        const int veces = int(std::max<qint64>(1, a.entero(QStringLiteral("veces"), 3)));
        const bool soloRevision = a.bandera(QStringLiteral("solo-revision"));
        nuva::fijarCarpetaPrograma(QStringLiteral(NUVA_BIN_DIR));

        // ---- The data ----
        QTemporaryDir temporal;
        const QString dir = a.texto(QStringLiteral("dir"), temporal.path());
        QDir().mkpath(dir);
        QString archivo = a.texto(QStringLiteral("archivo"));
        QString campus = a.texto(QStringLiteral("campus"));
        OpcionesCobros oc;
        oc.lineas = filas;
        oc.campus.prospectos = filas;
        std::printf("Cobros de tienda: %s líneas, %d repetición(es) por medida\n", qPrintable(miles(filas)), veces);
        if (archivo.isEmpty()) {
            archivo = QDir(dir).filePath(QStringLiteral("cobros-%1.csv").arg(filas));
            if (!QFileInfo::exists(archivo)) {
                const Tiempo t = medir([&] { escribirArchivoCobros(oc, archivo); });
                std::printf("  archivo generado en %s\n", qPrintable(segundos(t.ms)));
            }
        }
        if (campus.isEmpty()) {
            campus = QDir(dir).filePath(QStringLiteral("campus-%1").arg(filas));
            const QString base = QDir(campus).filePath(QStringLiteral("nuva.db"));
            if (!QFileInfo::exists(base)) {
                QDir().mkpath(campus);
                OpcionesBase ob;
                ob.campus = oc.campus;
                const Tiempo t = medir([&] { escribirBaseCampus(ob, base); });
                std::printf("  plantel de %s prospectos generado en %s\n", qPrintable(miles(filas)),
                            qPrintable(segundos(t.ms)));
            }
        }
        // A NUVA folder around the generated campus (the same data, generated again), for the
        // command line's review; none for a campus given.
        QString carpetaNuva;
        if (a.texto(QStringLiteral("campus")).isEmpty()) {
            carpetaNuva = QDir(dir).filePath(QStringLiteral("nuva-%1").arg(filas));
            if (!QFileInfo::exists(QDir(carpetaNuva).filePath(QStringLiteral("nuva.ini")))) {
                OpcionesBase ob;
                ob.campus = oc.campus;
                const Tiempo t = medir([&] { escribirCarpetaNuva(ob, carpetaNuva); });
                std::printf("  carpeta de NUVA para nuvarix-cli generada en %s\n", qPrintable(segundos(t.ms)));
            }
        }
        const qint64 bytes = QFileInfo(archivo).size();
        std::printf("  archivo %s (%s)\n  plantel %s\n", qPrintable(archivo), qPrintable(megas(bytes)),
                    qPrintable(campus));
        std::fflush(stdout);

        // ---- mawk ----
        std::vector<Tiempo> tiemposMawk;
        for (int i = 0; i < veces && !soloRevision; ++i)
            tiemposMawk.push_back(medirMawk(archivo));
        const Tiempo mawk = soloRevision ? Tiempo{} : mejor(tiemposMawk);

        // ---- The window's pieces: the list, its grid and the progress bar ----
        nuva::Sesion sesion(QStringLiteral("S2"));
        sesion.AddPassword(nuva::claveBaseDatos());
        sesion.setActive(true);
        nuva::NucleoCargaCobros nucleo;
        nucleo.QRevisar->DatabaseName = campus;
        QWidget ventana;
        ventana.resize(793, 407);
        auto* capas = new QVBoxLayout(&ventana);
        auto* barra = new QProgressBar(&ventana);
        barra->setTextVisible(false);
        barra->setFixedHeight(8);
        auto* rejilla = new nuva::Rejilla(&ventana);
        rejilla->setDataSet(nucleo.ClientDataSet_DTSOXXO);
        rejilla->setColumnas(nuva::NucleoCargaCobros::columnasVista(nuva::VistaPagos::Cobros));
        capas->addWidget(barra);
        capas->addWidget(rejilla);
        ventana.show();
        QApplication::processEvents();

        // ---- Load ----
        std::vector<Tiempo> tiemposCarga;
        nuva::ResultadoCarga resultado;
        qint64 picoCarga = 0;
        qint64 antesCarga = 0;
        int repintados = 0;
        for (int i = 0; i < veces; ++i) {
            nucleo.eliminarTodo();
            QApplication::processEvents();
            antesCarga = residente();
            reiniciarPico();
            nuva::ProgresoBarra progreso(barra);
            dialogos.callado = i > 0;
            tiemposCarga.push_back(medir([&] { resultado = nucleo.CargarArchivoOXXO(archivo, false, &progreso); }));
            picoCarga = std::max(picoCarga, picoResidente() - antesCarga);
            repintados = progreso.repintados();
            std::printf("  carga %d: %s\n", i + 1, qPrintable(conCpu(tiemposCarga.back())));
            std::fflush(stdout);
        }
        const qint64 picoAbsoluto = picoResidente();
        const Tiempo carga = mejor(tiemposCarga);
        repintar(*rejilla);

        // ---- The command line's listing of the same file, beside mawk printing the kept lines ----
        std::vector<Tiempo> tiemposListado;
        qint64 picoListado = 0;
        const QString cli = QDir(QStringLiteral(NUVA_BIN_DIR)).filePath(QStringLiteral("nuvarix-cli"));
        for (int i = 0; i < veces && !soloRevision; ++i) {
            qint64 pico = 0;
            tiemposListado.push_back(ejecutar(cli, {QStringLiteral("cobros"), archivo}, {}, &pico));
            picoListado = std::max(picoListado, pico);
            std::printf("  nuvarix-cli cobros %d: %s\n", i + 1, qPrintable(conCpu(tiemposListado.back())));
            std::fflush(stdout);
        }
        const Tiempo listado = soloRevision ? Tiempo{} : mejor(tiemposListado);
        // The load alone as a whole process: the doubles view lists a few rows, not a million.
        std::vector<Tiempo> tiemposCargaSola;
        for (int i = 0; i < veces && !soloRevision; ++i)
            tiemposCargaSola.push_back(
                ejecutar(cli, {QStringLiteral("cobros"), QStringLiteral("--vista"), QStringLiteral("dobles"), archivo}));
        const Tiempo cargaSola = soloRevision ? Tiempo{} : mejor(tiemposCargaSola);

        // ---- Review, on the campus as generated (Prospectos without an index) and on a copy with
        // an index on the register number, each beside the sqlcipher command line doing the same
        // database work ----
        const QString claves = escribirClaves(dir, *nucleo.ClientDataSet_DTSOXXO);
        const QString guion = guionSqlcipher(dir, claves);
        const QString sqlcipher = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
        struct Revision {
            QString que;
            Tiempo nuestra;
            Tiempo motor;
            Tiempo consola; // nuvarix-cli cobros -PATHNUVA ... --revisar, the whole process
            Tiempo consolaSinListado; // the same with the doubles view, a few rows, as its listing
            qint64 pico = 0;
            qint64 peorPausa = 0;
            int repintados = 0;
        };
        std::vector<Revision> revisiones;
        const QStringList planteles = {campus, campusIndexado(campus)};
        for (int p = 0; p < planteles.size(); ++p) {
            Revision r;
            r.que = p == 0 ? QStringLiteral("sin índice") : QStringLiteral("con índice");
            nucleo.QRevisar->DatabaseName = planteles[p];
            std::vector<Tiempo> tiempos;
            std::vector<Tiempo> motor;
            std::vector<Tiempo> consola;
            std::vector<Tiempo> consolaSinListado;
            for (int i = 0; i < veces; ++i) {
                motor.push_back(ejecutar(sqlcipher, {QDir(planteles[p]).filePath(QStringLiteral("nuva.db"))}, guion));
                // The command line's review runs on the campus as generated, inside its NUVA folder.
                if (p == 0 && !carpetaNuva.isEmpty()) {
                    consola.push_back(ejecutar(cli, {QStringLiteral("cobros"), QStringLiteral("-PATHNUVA"),
                                                     carpetaNuva + QLatin1Char('/'), QStringLiteral("--revisar"), archivo}));
                    std::printf("  nuvarix-cli cobros --revisar %d: %s\n", i + 1, qPrintable(conCpu(consola.back())));
                    if (!soloRevision)
                        consolaSinListado.push_back(ejecutar(
                            cli, {QStringLiteral("cobros"), QStringLiteral("-PATHNUVA"), carpetaNuva + QLatin1Char('/'),
                                  QStringLiteral("--revisar"), QStringLiteral("--vista"), QStringLiteral("dobles"), archivo}));
                }
                const qint64 antes = residente();
                reiniciarPico();
                dialogos.callado = i > 0 || p > 0;
                nuva::ProgresoBarra progreso(barra);
                tiempos.push_back(medir([&] { nucleo.RevisarCobrosCargados(&progreso); }));
                r.pico = std::max(r.pico, picoResidente() - antes);
                r.peorPausa = std::max(r.peorPausa, progreso.mayorPausa());
                r.repintados = progreso.repintados();
                std::printf("  revisión %s %d: %s; sqlcipher %s\n", qPrintable(r.que), i + 1,
                            qPrintable(conCpu(tiempos.back())), qPrintable(conCpu(motor.back())));
                std::fflush(stdout);
            }
            r.nuestra = mejor(tiempos);
            r.motor = mejor(motor);
            r.consola = mejor(consola);
            r.consolaSinListado = mejor(consolaSinListado);
            revisiones.push_back(r);
        }
        nucleo.QRevisar->DatabaseName = campus;
        const nuva::MemTable& lista = *nucleo.ClientDataSet_DTSOXXO;
        int completadas = 0;
        const int cNombres = lista.indiceCampo(QStringLiteral("Nombres"));
        for (int f = 0; f < lista.RecordCount(); ++f)
            completadas += !lista.valor(f, cNombres).isNull();
        repintar(*rejilla);
        if (const QString guardar = a.texto(QStringLiteral("lista")); !guardar.isEmpty()) {
            const QFileInfo destino(guardar);
            nuva::exportar(nuva::FormatoExport::Texto, destino.absolutePath() + QLatin1Char('/') + destino.completeBaseName(),
                           destino.suffix(), *nucleo.tablaVista(nuva::VistaPagos::Todos), nuva::OpcionesTexto{QStringLiteral(",")});
        }

        // The review's figures, beside the engine's.
        auto agregarRevisiones = [&](std::vector<Fila>& t, int filasRevisadas) {
            for (const Revision& r : revisiones) {
                const double razonRevision =
                    r.motor.ms > 0 && r.nuestra.ms >= 0 ? double(r.nuestra.ms) / double(r.motor.ms) : -1;
                t.push_back({QStringLiteral("Revisión de %1 filas, %2 (mejor de %3)")
                                 .arg(miles(filasRevisadas))
                                 .arg(r.que)
                                 .arg(veces),
                             conCpu(r.nuestra), QString(), QString()});
                t.push_back({QStringLiteral("  sqlcipher: importar las claves y la misma consulta"), conCpu(r.motor), QString(),
                             QString()});
                t.push_back({QStringLiteral("  revisión / sqlcipher (reloj)"),
                             razonRevision < 0 ? QStringLiteral("-") : QString::number(razonRevision, 'f', 2),
                             QStringLiteral("<= 1.00"), razonRevision < 0 ? QString() : cumple(razonRevision <= 1.0)});
                t.push_back({QStringLiteral("  mayor pausa entre repintados (%1 repintados)").arg(r.repintados),
                             milis(double(r.peorPausa)), QStringLiteral("<= 100 ms"), cumple(r.peorPausa <= 100)});
                t.push_back({QStringLiteral("  memoria pico de la revisión (aumento)"), megas(r.pico), QString(), QString()});
                if (r.consola.ms < 0)
                    continue;
                // The console's review beside the engine's shell, each a whole process; beyond the
                // load, the part the listing alone takes.
                const double razonConsola = r.motor.ms > 0 ? double(r.consola.ms) / double(r.motor.ms) : -1;
                const double razonMasAlla = r.motor.ms > 0 && listado.ms >= 0
                                                ? double(r.consola.ms - listado.ms) / double(r.motor.ms)
                                                : -1;
                t.push_back({QStringLiteral("  nuvarix-cli cobros -PATHNUVA … --revisar ARCHIVO (proceso entero)"),
                             conCpu(r.consola), QString(), QString()});
                t.push_back({QStringLiteral("    nuvarix-cli --revisar / sqlcipher (reloj)"),
                             razonConsola < 0 ? QStringLiteral("-") : QString::number(razonConsola, 'f', 2), QString(),
                             QString()});
                // The listing of a reviewed list is longer (the names) than the one subtracted.
                t.push_back({QStringLiteral("    (nuvarix-cli --revisar − listado) / sqlcipher (reloj)"),
                             razonMasAlla < 0 ? QStringLiteral("-") : QString::number(razonMasAlla, 'f', 2), QString(),
                             QString()});
                // The review beyond the load: both processes list the few possible doubles only.
                const double razonRevisionSola =
                    r.motor.ms > 0 && r.consolaSinListado.ms >= 0 && cargaSola.ms >= 0
                        ? double(r.consolaSinListado.ms - cargaSola.ms) / double(r.motor.ms)
                        : -1;
                t.push_back({QStringLiteral("  nuvarix-cli cobros --vista dobles ARCHIVO (la carga sola)"),
                             conCpu(cargaSola), QString(), QString()});
                t.push_back({QStringLiteral("  nuvarix-cli cobros -PATHNUVA … --revisar --vista dobles ARCHIVO"),
                             conCpu(r.consolaSinListado), QString(), QString()});
                t.push_back({QStringLiteral("    (nuvarix-cli --revisar − la carga sola) / sqlcipher (reloj)"),
                             razonRevisionSola < 0 ? QStringLiteral("-") : QString::number(razonRevisionSola, 'f', 2),
                             QStringLiteral("<= 1.00"), razonRevisionSola < 0 ? QString() : cumple(razonRevisionSola <= 1.0)});
            }
            t.push_back({QStringLiteral("  filas completadas"), miles(completadas), QString(), QString()});
        };
        if (soloRevision) {
            std::vector<Fila> t;
            agregarRevisiones(t, lista.RecordCount());
            imprimir(t);
            return 0;
        }

        // ---- The grid: sorting and scrolling ----
        const Tiempo ordenTexto = medir([&] {
            rejilla->ordenar(rejilla->columnaPorNombre(QStringLiteral("ApellidoPaterno")));
            repintar(*rejilla);
        });
        const Tiempo ordenNumero = medir([&] {
            rejilla->ordenar(rejilla->columnaPorNombre(QStringLiteral("ImporteNUVA")), Qt::DescendingOrder);
            repintar(*rejilla);
        });
        rejilla->tabla()->setFocus();
        rejilla->tabla()->setCurrentIndex(rejilla->modelo()->index(0, rejilla->columnaPorNombre(QStringLiteral("Fecha"))));
        repintar(*rejilla);
        const int pasos = 200;
        double peorPaso = 0;
        const Tiempo recorrido = medir([&] {
            for (int i = 0; i < pasos; ++i) {
                QElapsedTimer paso;
                paso.start();
                QKeyEvent abajo(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
                QApplication::sendEvent(rejilla->tabla(), &abajo);
                repintar(*rejilla);
                peorPaso = std::max(peorPaso, double(paso.nsecsElapsed()) / 1e6);
            }
        });
        const int filaAlFinal = rejilla->filaActual();

        // ---- "Eliminar todo", sorted and filtered ----
        rejilla->setFiltro(QStringLiteral("ApellidoPaterno"), QStringLiteral("ez"));
        repintar(*rejilla);
        const int filtradas = rejilla->filasVista();
        const int antesDeEliminar = lista.RecordCount();
        const Tiempo eliminar = medir([&] {
            nucleo.eliminarTodo();
            repintar(*rejilla);
        });
        const bool todoFuera = lista.RecordCount() == 0 && rejilla->filasVista() == 0 &&
                               nucleo.ClientDataSet_Dobles->RecordCount() == 0;

        // ---- The table ----
        std::vector<Fila> t;
        const double razon = mawk.ms > 0 ? double(carga.ms) / double(mawk.ms) : -1;
        const double razonCpu = mawk.cpu > 0 ? double(carga.cpu) / double(mawk.cpu) : -1;
        t.push_back({QStringLiteral("mawk (mejor de %1)").arg(veces), conCpu(mawk), QString(), QString()});
        t.push_back({QStringLiteral("Carga de %1 líneas (mejor de %2)").arg(miles(filas)).arg(veces), conCpu(carga),
                     QString(), QString()});
        t.push_back({QStringLiteral("  agregados / omitidos"),
                     QStringLiteral("%1 / %2").arg(miles(resultado.agregados), miles(resultado.omitidos)), QString(),
                     resultado.exito ? QString() : QStringLiteral("falló")});
        t.push_back({QStringLiteral("  repintados de la barra"), QString::number(repintados), QString(), QString()});
        t.push_back({QStringLiteral("Carga / mawk (reloj)"), razon < 0 ? QStringLiteral("-") : QString::number(razon, 'f', 2),
                     QStringLiteral("<= 1.00"), razon < 0 ? QString() : cumple(razon <= 1.0)});
        t.push_back({QStringLiteral("Carga / mawk (procesador)"),
                     razonCpu < 0 ? QStringLiteral("-") : QString::number(razonCpu, 'f', 2), QString(), QString()});
        t.push_back({QStringLiteral("Tamaño del archivo"), megas(bytes), QString(), QString()});
        t.push_back({QStringLiteral("Memoria pico de la carga (aumento)"),
                     QStringLiteral("%1 = %2 × archivo").arg(megas(picoCarga)).arg(double(picoCarga) / double(bytes), 0, 'f', 2),
                     QStringLiteral("< 4 × archivo"), cumple(picoCarga < 4 * bytes)});
        t.push_back({QStringLiteral("Memoria pico del proceso tras cargar"),
                     QStringLiteral("%1 = %2 × archivo").arg(megas(picoAbsoluto)).arg(double(picoAbsoluto) / double(bytes), 0, 'f', 2),
                     QString(), QString()});
        const double razonListado = mawk.ms > 0 && listado.ms >= 0 ? double(listado.ms) / double(mawk.ms) : -1;
        t.push_back({QStringLiteral("nuvarix-cli cobros ARCHIVO (listado, mejor de %1)").arg(veces), conCpu(listado),
                     QString(), QString()});
        t.push_back({QStringLiteral("  listado / mawk (reloj)"),
                     razonListado < 0 ? QStringLiteral("-") : QString::number(razonListado, 'f', 2),
                     QStringLiteral("<= 1.00"), razonListado < 0 ? QString() : cumple(razonListado <= 1.0)});
        t.push_back({QStringLiteral("  memoria pico del listado"),
                     QStringLiteral("%1 = %2 × archivo").arg(megas(picoListado)).arg(double(picoListado) / double(bytes), 0, 'f', 2),
                     QStringLiteral("<= 3 × archivo"), cumple(picoListado > 0 && picoListado <= 3 * bytes)});
        agregarRevisiones(t, antesDeEliminar);
        t.push_back({QStringLiteral("Ordenar la rejilla por ApellidoPaterno"), conCpu(ordenTexto), QStringLiteral("< 1 s"),
                     cumple(ordenTexto.ms < 1000)});
        t.push_back({QStringLiteral("Ordenar la rejilla por ImporteNUVA"), conCpu(ordenNumero), QStringLiteral("< 1 s"),
                     cumple(ordenNumero.ms < 1000)});
        t.push_back({QStringLiteral("%1 avances de página con repintado").arg(pasos),
                     QStringLiteral("%1, el peor %2").arg(conCpu(recorrido), milis(peorPaso)),
                     QStringLiteral("cada uno < 50 ms"), cumple(peorPaso < 50)});
        t.push_back({QStringLiteral("  fila actual al final"), miles(filaAlFinal), QString(), QString()});
        t.push_back({QStringLiteral("Eliminar todo (ordenada, filtro deja %1)").arg(miles(filtradas)), conCpu(eliminar),
                     QStringLiteral("< 1 s"), cumple(eliminar.ms < 1000)});
        t.push_back({QStringLiteral("  quedan filas, también filtradas"),
                     todoFuera ? QStringLiteral("ninguna") : QString::number(lista.RecordCount()),
                     QStringLiteral("ninguna"), cumple(todoFuera)});
        imprimir(t);
        return 0;
    } catch (const nuva::NuvaError& e) {
        std::fprintf(stderr, "%s\n", e.mensaje().toUtf8().constData());
    }
    return 1;
}
