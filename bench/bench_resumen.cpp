// The summary of a reviewed payment list ("Resumen") beside mawk computing the same sums (rows and
// cents in all, by payment date, by store, by campus) from the list's CSV export. Prints both.
// Run by hand: QT_QPA_PLATFORM=offscreen bench_resumen [--filas N] [--veces K] [--dir DIR]

#include "Argumentos.h"
#include "Dialogos.h"
#include "GeneradorBase.h"
#include "GeneradorCobros.h"
#include "Medidas.h"
#include "NucleoCargaCobros.h"
#include "NuvaError.h"
#include "Programa.h"
#include "ProgresoPausas.h"
#include "ResumenCobros.h"
#include "Sesion.h"
#include "TablaVista.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const char* const kAyuda =
    "Uso: bench_resumen [opciones]\n"
    "Mide el resumen de una lista de cobros revisada junto al tiempo de mawk calculando las mismas\n"
    "sumas (filas e importe en total, por fecha de pago, por tienda y por plantel) del CSV exportado.\n"
    "\n"
    "  --filas N   líneas del archivo y prospectos del plantel (1000000)\n"
    "  --veces K   repeticiones de cada medida; cuenta la mejor (3)\n"
    "  --dir DIR   carpeta de los datos generados, que se conservan; sin ella, una temporal\n";

// Answers every box and keeps quiet: the figures are the output.
class DialogosCallados : public nuva::Dialogos {
public:
    void mensaje(const QString&) override {}
    Respuesta pregunta(Tipo, const QString&, Botones) override { return Respuesta::Ok; }
    void error(const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    std::optional<QString> abrirArchivo(const QString&) override { return std::nullopt; }
    std::optional<Archivo> guardarArchivo(const PeticionGuardar&) override { return std::nullopt; }
};

// The sums in cents with whole numbers only (exact below 2^53), from the export's UTF-8 copy:
// Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe,Plantel after a header line.
const char* const kMawk = R"(NR > 1 {
  i = index($7, "."); e = i ? substr($7, 1, i - 1) : $7; d = i ? substr($7, i + 1) : "";
  d = substr(d "00", 1, 2); c = e * 100 + d
  n++; t += c; nf[$3]++; cf[$3] += c; nt[$2]++; ct[$2] += c; np[$8]++; cp[$8] += c
}
END {
  printf "S %d %.0f\n", n, t
  for (k in nf) printf "F %s %d %.0f\n", k, nf[k], cf[k]
  for (k in nt) printf "T %s %d %.0f\n", k, nt[k], ct[k]
  for (k in np) printf "P %s %d %.0f\n", k, np[k], cp[k]
})";

QString segundos(qint64 ms) { return QString::number(double(ms) / 1000.0, 'f', 3) + QStringLiteral(" s"); }

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    nuva::banco::fijarZonaHoraria();
    QStringList argumentos = app.arguments();
    argumentos.removeFirst();
    if (argumentos.contains(QStringLiteral("--help")) || argumentos.contains(QStringLiteral("-h"))) {
        std::printf("%s", kAyuda);
        return 0;
    }
    DialogosCallados dialogos;
    nuva::Dialogos::instalar(&dialogos);
    try {
        using nuva::banco::Argumentos;
        const Argumentos a = Argumentos::leer(
            argumentos, {QStringLiteral("filas"), QStringLiteral("veces"), QStringLiteral("dir")}, {});
        if (!a.libres.isEmpty())
            throw nuva::NuvaError(QStringLiteral("Argumento de más: %1 (vea --help).").arg(a.libres.first()));
        const qint64 filas = std::max<qint64>(1, a.entero(QStringLiteral("filas"), 1000000));
        const int veces = int(std::max<qint64>(1, a.entero(QStringLiteral("veces"), 3)));
        nuva::fijarCarpetaPrograma(QStringLiteral(NUVA_BIN_DIR));
        const QString mawk = QStandardPaths::findExecutable(QStringLiteral("mawk"));
        if (mawk.isEmpty())
            throw nuva::NuvaError(QStringLiteral("Falta mawk."));

        QTemporaryDir temporal;
        const QString dir = a.texto(QStringLiteral("dir"), temporal.path());
        QDir().mkpath(dir);
        nuva::banco::OpcionesCobros oc;
        oc.lineas = filas;
        oc.campus.prospectos = filas;
        const QString archivo = QDir(dir).filePath(QStringLiteral("cobros-%1.csv").arg(filas));
        if (!QFileInfo::exists(archivo))
            nuva::banco::escribirArchivoCobros(oc, archivo);
        const QString campus = QDir(dir).filePath(QStringLiteral("campus-%1").arg(filas));
        if (!QFileInfo::exists(QDir(campus).filePath(QStringLiteral("nuva.db")))) {
            QDir().mkpath(campus);
            nuva::banco::OpcionesBase ob;
            ob.campus = oc.campus;
            nuva::banco::escribirBaseCampus(ob, QDir(campus).filePath(QStringLiteral("nuva.db")));
        }

        nuva::Sesion sesion(QStringLiteral("S2"));
        sesion.AddPassword(nuva::claveBaseDatos());
        sesion.setActive(true);
        nuva::NucleoCargaCobros nucleo;
        nucleo.QRevisar->DatabaseName = campus;
        if (!nucleo.CargarArchivoOXXO(archivo, false).exito)
            throw nuva::NuvaError(QStringLiteral("No se cargó %1").arg(archivo));
        nucleo.RevisarCobrosCargados();
        const qint64 n = nucleo.ClientDataSet_DTSOXXO->RecordCount();

        // The list's export, as "Exportar" writes it, then a UTF-8 copy for mawk (not timed).
        const QString csv = QDir(dir).filePath(QStringLiteral("lista-%1.csv").arg(filas));
        const QString escrito =
            nuva::NucleoCargaCobros::exportarCsv(csv, *nucleo.tablaVista(nuva::VistaPagos::Exportacion));
        QFile f(escrito);
        if (!f.open(QIODevice::ReadOnly))
            throw nuva::NuvaError(QStringLiteral("No se leyó %1").arg(escrito));
        QByteArray b = f.readAll();
        f.close();
        QFile::remove(escrito);
        const qsizetype marca = b.startsWith("\xFF\xFE") ? 2 : 0;
        const QByteArray utf8 =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + marca), (b.size() - marca) / 2).toUtf8();
        b.clear();
        const QString csv8 = QDir(dir).filePath(QStringLiteral("lista-%1-utf8.csv").arg(filas));
        QFile g(csv8);
        if (!g.open(QIODevice::WriteOnly | QIODevice::Truncate) || g.write(utf8) != utf8.size())
            throw nuva::NuvaError(QStringLiteral("No se escribió %1").arg(csv8));
        g.close();

        qint64 mejorResumen = -1, mejorMawk = -1, pausa = 0;
        qint64 centavos = 0;
        QByteArray salidaMawk;
        for (int i = 0; i < veces; ++i) {
            QElapsedTimer reloj;
            reloj.start();
            nuva::banco::ProgresoPausas progreso;
            progreso.posicion(0); // the window's click
            const nuva::ResumenCobros r(*nucleo.ClientDataSet_DTSOXXO, &nucleo.revision(), nucleo.posiblesDobles(),
                                        nucleo.archivosCargados(), &progreso);
            const qint64 ms = reloj.elapsed();
            pausa = std::max(pausa, progreso.mayorPausa());
            centavos = r.centavos();
            mejorResumen = mejorResumen < 0 ? ms : std::min(mejorResumen, ms);

            QProcess p;
            reloj.restart();
            p.start(mawk, {QStringLiteral("-F,"), QString::fromUtf8(kMawk), csv8});
            if (!p.waitForFinished(-1) || p.exitCode() != 0)
                throw nuva::NuvaError(QStringLiteral("mawk falló: %1").arg(QString::fromLocal8Bit(p.readAllStandardError())));
            const qint64 msMawk = reloj.elapsed();
            salidaMawk = p.readAllStandardOutput();
            mejorMawk = mejorMawk < 0 ? msMawk : std::min(mejorMawk, msMawk);
        }
        const QByteArray totalMawk = salidaMawk.left(salidaMawk.indexOf('\n'));
        const QByteArray total = "S " + QByteArray::number(n) + ' ' + QByteArray::number(centavos);
        std::printf("Resumen de %lld filas revisadas (mejor de %d)\n", n, veces);
        std::printf("  resumen (ResumenCobros)          %s\n", qPrintable(segundos(mejorResumen)));
        std::printf("  mawk sobre el CSV exportado      %s\n", qPrintable(segundos(mejorMawk)));
        std::printf("  resumen / mawk                   %.2f (meta: <= 1.00)\n",
                    mejorMawk > 0 ? double(mejorResumen) / double(mejorMawk) : -1.0);
        std::printf("  mayor pausa entre avisos de avance %lld ms (meta: <= 100)\n", pausa);
        std::printf("  total: %s; mawk: %s (%s)\n", total.constData(), totalMawk.constData(),
                    total == totalMawk ? "coinciden" : "NO COINCIDEN");
        nuva::Dialogos::instalar(nullptr);
        return total == totalMawk ? 0 : 1;
    } catch (const nuva::NuvaError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensaje()));
        nuva::Dialogos::instalar(nullptr);
        return 1;
    }
}
