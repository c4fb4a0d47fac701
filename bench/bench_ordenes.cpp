// Payment orders of many prospects as one PDF job: time and peak memory against the count, beside
// the single order printed as many times. Each measure runs in a child process of its own, so that
// its peak resident memory (VmHWM) is that job's alone.
#include "Dialogos.h"
#include "Medidas.h"
#include "NucleoCobros.h"
#include "Programa.h"
#include "ProyectoReporte.h"
#include "UImpresionOXXO.h"
#include "UOXXO.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The nine parameters of the order of the i-th prospect of a made-up group, as the batch gives them.
nuva::OrdenPago orden(int i)
{
    // Accented first names and surnames exercise the PDF's handling of non-ASCII text.
    static const char* const nombres[] = {"José", "María Fernanda", "Íñigo", "Lucía", "Óscar", "Renata"};
    static const char* const apellidos[] = {"Peña", "Muñoz", "Fernández de Córdoba", "Núñez", "Ortiz", "Ábrego"};
    // Registrations step by 7 from 10000, so prospect 3 gets "10021" and every prospect in a run
    // gets a different one.
    const QString registro = QString::number(10000 + i * 7);
    const QDateTime vigencia(QDate(2027, 3, 1), QTime(9, 30));
    nuva::OrdenPago o;
    // The store code depends on the registration, a fixed validity date and the amount, and it is
    // passed again below as the barcode parameter.
    o.codigo = nuva::codigoPagoTienda(QStringLiteral("012"), registro, vigencia, 850.75);
    // The full name uses i % 6 for the first name and first surname and (i / 6) % 6 for the second
    // surname, so prospect 8 gets "Íñigo Fernández de Córdoba Muñoz".
    o.parametros = {
        {QStringLiteral("P_FechaHora"), QStringLiteral("10 febrero 2027 09:30")},
        {QStringLiteral("P_Plantel"), QStringLiteral("Plantel Centro")},
        {QStringLiteral("P_RegistroProspecto"), registro},
        {QStringLiteral("P_Nombre"), QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(nombres[i % 6]),
                                                                   QString::fromUtf8(apellidos[i % 6]),
                                                                   QString::fromUtf8(apellidos[(i / 6) % 6]))},
        {QStringLiteral("P_Concepto"), QStringLiteral("Pago de Inscripción")},
        {QStringLiteral("P_Curso"), QStringLiteral("Computación básica")},
        {QStringLiteral("P_Vigencia"), QStringLiteral("01 marzo 2027")},
        {QStringLiteral("P_CodigoBarras"), o.codigo},
        {QStringLiteral("P_Costo"), QStringLiteral("$ 850.75")},
    };
    return o;
}

// The engine's output choice takes what it is offered (the PDF file); nothing else is asked.
class DialogosCallados : public nuva::Dialogos {
public:
    // The silent answers: messages are dropped, every question is answered Yes, errors go to
    // stderr and both file pickers return no file.
    void mensaje(const QString&) override {}
    Respuesta pregunta(Tipo, const QString&, Botones) override { return Respuesta::Yes; }
    void error(const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    std::optional<QString> abrirArchivo(const QString&) override { return std::nullopt; }
    std::optional<Archivo> guardarArchivo(const PeticionGuardar&) override { return std::nullopt; }
};

// Child: prints n orders as one job (or n single orders, one job each) and reports
// "milliseconds peak-bytes file-bytes".
int hijo(bool lote, int n, const QString& pdf)
{
    // The silent dialogs are installed before the print objects are made.
    DialogosCallados dialogos;
    nuva::Dialogos::instalar(&dialogos);
    // All orders are built before the clock starts, so their cost is not part of the job's time.
    QList<nuva::OrdenPago> ordenes;
    for (int i = 0; i < n; ++i)
        ordenes << orden(i);
    TFImpresionOXXO impresion;
    const QString plantilla = nuva::NucleoCobros::rutaPlantillaOrden();
    impresion.RvProjectOXXO->setProjectFile(plantilla);
    impresion.RvProjectOXXO->Open(); // read once before the clock starts, as a second print finds it
    // The peak is reset after the template is opened. The process's peak level at this point is
    // printed as the base, beside the peak at the end.
    nuva::banco::reiniciarPico();
    const qint64 base = nuva::banco::picoResidente();
    QElapsedTimer reloj;
    reloj.start();
    // In batch mode all n orders go to one job. Otherwise each order is a job of its own writing
    // the same path, so the file size printed is that of the last single order.
    if (lote) {
        impresion.imprimirOrdenesEnArchivo(ordenes, plantilla, pdf);
    } else {
        for (const nuva::OrdenPago& o : std::as_const(ordenes))
            impresion.imprimirOrdenEnArchivo(o, plantilla, pdf);
    }
    const qint64 ms = reloj.elapsed();
    // Four integers go to stdout, separated by spaces: milliseconds, final peak, base peak and PDF
    // size. medir reads them back in that order.
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(ms),
                static_cast<long long>(nuva::banco::picoResidente()), static_cast<long long>(base),
                static_cast<long long>(QFileInfo(pdf).size()));
    return 0;
}

// Fields in the order the child prints them.
struct Medida {
    qint64 ms = 0;
    qint64 pico = 0;
    qint64 base = 0;
    qint64 bytes = 0;
};

// The best of 'veces' runs of a child (time; the peak of that run).
Medida medir(bool lote, int n, int veces, const QString& dir)
{
    // The run kept is the fastest one, together with that run's memory figures, not the lowest
    // peak of all runs.
    Medida mejor;
    for (int v = 0; v < veces; ++v) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The child is this same program, started with the mode, the count and the PDF path. main
        // recognizes exactly these three arguments and runs hijo instead of the table.
        p.start(QCoreApplication::applicationFilePath(),
                {lote ? QStringLiteral("--lote") : QStringLiteral("--sencillas"), QString::number(n),
                 QDir(dir).filePath(QStringLiteral("ordenes.pdf"))});
        // The wait has no timeout. A failed start, a crash or a non-zero exit ends the whole bench
        // with status 1, because no figures could be read.
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            std::fprintf(stderr, "el proceso hijo falló\n");
            std::exit(1);
        }
        // QList::value gives an empty array for a missing field, and toLongLong reads an empty
        // array as 0.
        const QList<QByteArray> c = p.readAllStandardOutput().trimmed().split(' ');
        Medida m{c.value(0).toLongLong(), c.value(1).toLongLong(), c.value(2).toLongLong(), c.value(3).toLongLong()};
        if (v == 0 || m.ms < mejor.ms)
            mejor = m;
    }
    return mejor;
}

} // namespace

int main(int argc, char** argv)
{
    nuva::banco::fijarZonaHoraria();
    // Without a display, Qt is sent to its offscreen platform unless the caller already chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    // NUVA_BIN_DIR comes from the build and sets the program folder.
    nuva::fijarCarpetaPrograma(QStringLiteral(NUVA_BIN_DIR));
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && (args[0] == QLatin1String("--lote") || args[0] == QLatin1String("--sencillas")))
        return hijo(args[0] == QLatin1String("--lote"), args[1].toInt(), args[2]);

    int veces = 3;
    int sencillas = 50;
    // Both values are raised to at least 1, which keeps the per-order divisions below from
    // dividing by zero.
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--veces"))
            veces = std::max(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--sencillas"))
            sencillas = std::max(1, args[i + 1].toInt());
    }
    QTemporaryDir dir;
    std::printf("Órdenes de pago en un PDF (la mejor de %d corridas; memoria pico del proceso hijo)\n", veces);
    std::printf("%8s %10s %12s %14s %12s\n", "órdenes", "tiempo", "ms/orden", "memoria pico", "PDF");
    Medida diez;
    QList<std::pair<int, Medida>> filas;
    // Three batch sizes: 10 is kept for the memory ratio, and filas.at(1) and filas.last() hold
    // 100 and 1000.
    for (int n : {10, 100, 1000}) {
        const Medida m = medir(true, n, veces, dir.path());
        if (n == 10)
            diez = m;
        filas.append({n, m});
        std::printf("%8d %8lld ms %12.2f %14s %12s\n", n, static_cast<long long>(m.ms), double(m.ms) / n,
                    qPrintable(nuva::banco::megas(m.pico)), qPrintable(nuva::banco::megas(m.bytes)));
    }
    const Medida mil = filas.last().second;
    const Medida cien = filas.at(1).second;
    const Medida sola = medir(false, sencillas, veces, dir.path());
    const double porSola = double(sola.ms) / sencillas;
    // The memory ratio compares the peaks of 1000 orders and of 10 against a target of 1.5.
    std::printf("\nMemoria pico 1000 / 10: %.2f (meta ≤ 1.5)\n", double(mil.pico) / double(diez.pico));
    // The time ratio is near 1 when cost grows linearly: 1000 orders in 2000 ms and 100 in 200 ms
    // both give 2 ms each, which prints 1.00.
    std::printf("Tiempo por orden 1000 / 100: %.2f (lineal: cerca de 1)\n",
                (double(mil.ms) / 1000) / (double(cien.ms) / 100));
    // The single-order cost times 1000 projects one-job printing: 50 singles in 1500 ms give 30 ms
    // each, or 30000 ms for 1000, so a 6000 ms batch prints 0.20.
    std::printf("Orden sencilla (%d, una por trabajo): %.2f ms cada una; × 1000 = %.0f ms; lote de 1000: %lld ms "
                "(%.2f × las sencillas)\n",
                sencillas, porSola, porSola * 1000, static_cast<long long>(mil.ms), double(mil.ms) / (porSola * 1000));
    return 0;
}
