// The XLS save of a large reviewed payments list with many marked rows (a background and a note
// each), beside the same list without marks. Prints the time, the processor time, the peak of
// resident memory and the file size of each save.
// Run by hand: bench_xls_marcas [--filas N] [--cada K] [--veces V] [--dir DIR]

#include "Argumentos.h"
#include "EscritorXls.h"
#include "Medidas.h"
#include "NuvaError.h"
#include "TablaVista.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const char* const kAyuda =
    "Uso: bench_xls_marcas [opciones]\n"
    "Mide el guardado XLS de una lista de cobros revisada con filas marcadas (fondo y nota) junto al\n"
    "de la misma lista sin marcas.\n"
    "\n"
    "  --filas N   filas de la lista (1000000)\n"
    "  --cada K    una fila marcada de cada K (20)\n"
    "  --veces V   repeticiones de cada medida; cuenta la mejor (1)\n"
    "  --dir DIR   carpeta de los libros escritos, que se conservan; sin ella, una temporal\n";

// A reviewed payments list computed from the row number, as wide as the window's: texts, an
// amount, a date, names with accents. Every K-th row carries one of the review's three marks.
class ListaRevisada : public nuva::TablaVista {
public:
    ListaRevisada(qsizetype filas, qsizetype cada) : filas_(filas), cada_(cada) {}

    QVector<Columna> columnas() const override
    {
        return {{QStringLiteral("Plaza")},
                {QStringLiteral("Tienda")},
                {QStringLiteral("Fecha"), false, true},
                {QStringLiteral("Hora")},
                {QStringLiteral("Importe"), true},
                {QStringLiteral("Referencia")},
                {QStringLiteral("Plantel")},
                {QStringLiteral("RegistroProspecto")},
                {QStringLiteral("ImporteNUVA"), true},
                {QStringLiteral("Nombres")},
                {QStringLiteral("ApellidoPaterno")},
                {QStringLiteral("ApellidoMaterno")}};
    }
    qsizetype filas() const override { return filas_; }

    QVariant valor(qsizetype f, int c) const override
    {
        switch (c) {
        case 2: return QDate(2026, 1, 1).addDays(f % 365);
        case 4: return 850.0 + double(f % 7) * 50.0;
        case 8: return f % 11 == 0 ? QVariant() : QVariant(900.5);
        default: return texto(f, c);
        }
    }

    QString texto(qsizetype f, int c) const override
    {
        static const QString nombres[] = {QStringLiteral("José"), QStringLiteral("María Inés"),
                                          QStringLiteral("Ñeco"), QStringLiteral("Ana")};
        static const QString apellidos[] = {QStringLiteral("Peña"), QStringLiteral("Núñez"),
                                            QStringLiteral("García"), QStringLiteral("López")};
        switch (c) {
        case 0: return QStringLiteral("CDMX");
        case 1: return QStringLiteral("50C%1").arg(f % 97, 2, 10, QLatin1Char('0'));
        case 2: return valor(f, c).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case 3:
            return QStringLiteral("%1:%2")
                .arg(8 + f % 12, 2, 10, QLatin1Char('0'))
                .arg(f % 60, 2, 10, QLatin1Char('0'));
        case 4:
        case 8: return valor(f, c).isNull() ? QString() : QString::number(valor(f, c).toDouble(), 'f', 2);
        case 5: return QStringLiteral("012%1").arg(f, 10, 10, QLatin1Char('0'));
        case 6: return f % 40 == 7 ? QStringLiteral("027") : QStringLiteral("012");
        case 7: return QString::number(100000 + f);
        case 9: return nombres[f % 4];
        case 10: return apellidos[f % 4];
        default: return apellidos[(f / 4) % 4];
        }
    }

    std::optional<Marca> marca(qsizetype f) const override
    {
        if (cada_ <= 0 || f % cada_ != 0)
            return std::nullopt;
        switch ((f / cada_) % 3) {
        case 0:
            return Marca{0xFFCDD2,
                         QStringLiteral("No se encontró el prospecto %1 en NUVA al revisar.").arg(100000 + f)};
        case 1: return Marca{0xFFECB3, QStringLiteral("Lo pagado (850.00) no coincide con el costo en NUVA (900.50).")};
        default: return Marca{0xBBDEFB, QStringLiteral("Cobro de otro plantel (027)")};
        }
    }
    QVector<quint32> fondosMarca() const override
    {
        if (cada_ <= 0 || filas_ == 0)
            return {};
        return {0xFFCDD2, 0xFFECB3, 0xBBDEFB};
    }

private:
    qsizetype filas_;
    qsizetype cada_;
};

// Saves the list once per repetition; prints the best time and the file's size.
void medir(const char* que, const nuva::TablaVista& tabla, const QString& ruta, qint64 veces)
{
    using namespace nuva::banco;
    qint64 mejor = -1;
    qint64 mejorCpu = -1;
    for (qint64 v = 0; v < veces; ++v) {
        QFile::remove(ruta);
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly))
            throw nuva::NuvaError(f.errorString());
        reiniciarPico();
        QElapsedTimer reloj;
        reloj.start();
        const qint64 cpu = cpuMs();
        nuva::EscritorXls xls;
        if (!xls.escribir(tabla, f))
            throw nuva::NuvaError(xls.errorString());
        f.close();
        const qint64 ms = reloj.elapsed();
        const qint64 cpuUsado = cpuMs() - cpu;
        if (mejor < 0 || ms < mejor) {
            mejor = ms;
            mejorCpu = cpuUsado;
        }
    }
    std::printf("%-34s %7lld ms  (cpu %7lld ms)  pico %s  archivo %s\n", que, static_cast<long long>(mejor),
                static_cast<long long>(mejorCpu), qPrintable(megas(picoResidente())),
                qPrintable(megas(QFileInfo(ruta).size())));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace nuva::banco;
    fijarZonaHoraria();
    QCoreApplication app(argc, argv);
    try {
        const QStringList args = app.arguments().mid(1);
        if (args.contains(QStringLiteral("--ayuda")) || args.contains(QStringLiteral("-h"))) {
            std::printf("%s", kAyuda);
            return 0;
        }
        const QStringList opciones{QStringLiteral("filas"), QStringLiteral("cada"), QStringLiteral("veces"),
                                   QStringLiteral("dir")};
        const Argumentos a = Argumentos::leer(args, opciones, {});
        const qint64 filas = a.entero(QStringLiteral("filas"), 1000000);
        const qint64 cada = a.entero(QStringLiteral("cada"), 20);
        const qint64 veces = std::max<qint64>(1, a.entero(QStringLiteral("veces"), 1));
        QTemporaryDir temporal;
        const QString dir = a.texto(QStringLiteral("dir"), temporal.path());

        const ListaRevisada sinMarcas(filas, 0);
        const ListaRevisada marcada(filas, cada);
        std::printf("%lld filas, %lld marcadas\n", static_cast<long long>(filas),
                    static_cast<long long>(cada > 0 ? (filas + cada - 1) / cada : 0));
        medir("XLS sin marcas", sinMarcas, dir + QStringLiteral("/sin-marcas.xls"), veces);
        medir("XLS con marcas", marcada, dir + QStringLiteral("/marcas.xls"), veces);
        return 0;
    } catch (const nuva::NuvaError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensaje()));
        return 1;
    }
}
