// Memory and time of the payments list for a large store file: the import's pattern (a search and
// an append per line), the review's completion of every row, searches, deletes from the first row,
// emptying, and a bulk append of the same rows.
// Run by hand: bench_memtable [--filas N] [--semilla S]

#include "GeneradorCobros.h"
#include "Medidas.h"
#include "MemTable.h"
#include "TablaCobros.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

using namespace nuva::banco;
using nuva::MemTable;

namespace {

// Prints one memory line: the heap in megas, then heap per row and heap as a multiple of the
// file's size. Each ratio falls back to 0.0 when its divisor is zero, so the line after emptying,
// which passes 0 rows, prints 0.0 bytes per row. Flushing keeps each line visible as soon as its
// phase ends.
void informe(const char* que, qint64 heap, qint64 filas, qint64 archivo)
{
    std::printf("  %-40s %12s  %6.1f bytes/fila  %5.2f x archivo\n", que, qPrintable(megas(heap)),
                filas ? double(heap) / double(filas) : 0.0, archivo ? double(heap) / double(archivo) : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    nuva::banco::fijarZonaHoraria();
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
    // Defaults are one million lines and seed 1. Only "--filas" or "--semilla" followed by a value
    // changes them; a flag in the last position has no value and is skipped, because the loop
    // stops one argument short of the end.
    qint64 filas = 1000000;
    quint64 semilla = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--filas"))
            filas = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--semilla"))
            semilla = args[i + 1].toULongLong();
    }

    OpcionesCobros o;
    o.lineas = filas;
    o.campus.semilla = semilla;
    // The generator always gets at least one prospect, even with "--filas 0".
    o.campus.prospectos = std::max<qint64>(filas, 1);

    std::printf("Tabla de cobros, %lld líneas\n", filas);
    // Heap, peak and resident figures are read before the table exists, so each later figure is
    // measured from this point.
    const qint64 heap0 = heapEnUso();
    reiniciarPico();
    const qint64 rss0 = residente();
    Cronometro reloj;

    MemTable t(camposCobros());
    t.CreateDataSet();
    GeneradorCobros g(o);
    qint64 omitidas = 0;
    qint64 tiempoCarga = 0;
    // An empty line from the generator ends the stream. Each line is split into fields and added
    // by altaCobro; a line it refuses is counted as omitted and the load goes on.
    for (QByteArray l = g.siguiente(); !l.isEmpty(); l = g.siguiente())
        if (!altaCobro(t, camposDeLinea(l)))
            ++omitidas;
    tiempoCarga = reloj.marca("alta por línea (Locate + Append + 10 campos + Post)");
    const qint64 archivo = g.resumen().bytes;
    // Per-line time is the load measure times 1000 over the line count (at least 1): a measure of
    // 2500 for 1,000,000 lines prints 2.5.
    std::printf("  archivo %s, %d filas, %lld omitidas, %.1f µs por línea\n", qPrintable(megas(archivo)),
                t.RecordCount(), omitidas, 1000.0 * double(tiempoCarga) / double(std::max<qint64>(filas, 1)));
    const qint64 heapCarga = heapEnUso() - heap0;
    informe("heap tras la carga (con índice)", heapCarga, t.RecordCount(), archivo);
    std::printf("  pico residente de la carga: %s (%.2f x archivo)\n", qPrintable(megas(picoResidente() - rss0)),
                double(picoResidente() - rss0) / double(std::max<qint64>(archivo, 1)));
    reloj.reiniciar();

    revisar(t, o.campus);
    reloj.marca("revisión: 5 campos por fila (Edit + Post)");
    informe("heap tras la revisión", heapEnUso() - heap0, t.RecordCount(), archivo);
    std::printf("  pico residente hasta aquí: %s\n", qPrintable(megas(picoResidente() - rss0)));
    reloj.reiniciar();

    int halladas = 0;
    const int colRef = t.indiceCampo(QStringLiteral("Referencia"));
    const int n = t.RecordCount();
    // Rows to search are drawn by sorteo from the seed, the loop index and the row count, so a
    // given seed searches the same references each run. The n > 0 test skips the loop on an empty
    // table, where there is no row to draw from.
    for (int i = 0; i < 100000 && n > 0; ++i) {
        const QString ref = t.textoCampo(int(sorteo(semilla, quint64(i), 7, quint64(n))), colRef);
        halladas += t.Locate(QStringLiteral("Referencia"), ref);
    }
    reloj.marca("100000 Locate por Referencia");
    // "NINGUNA" in Plaza times searches that find nothing.
    for (int i = 0; i < 100000 && n > 0; ++i)
        t.Locate(QStringLiteral("Plaza"), QStringLiteral("NINGUNA"));
    reloj.marca("100000 Locate sin resultado en Plaza");
    t.Locate(QStringLiteral("Importe"), QStringLiteral("850.75"));
    reloj.marca("primer Locate por Importe (índice nuevo)");

    t.First();
    // The number of deletes is capped at the row count, so a run with fewer rows stops at the last
    // one.
    const int borrar = std::min(100000, t.RecordCount());
    for (int i = 0; i < borrar; ++i)
        t.Delete();
    reloj.marca("100000 Delete desde la primera fila");
    // The cursor moves to the middle of what is left. The IsEmpty test stops the loop once the
    // table has no rows.
    t.setRecNo(t.RecordCount() / 2);
    for (int i = 0; i < 100 && !t.IsEmpty(); ++i)
        t.Delete();
    reloj.marca("100 Delete a media tabla");
    t.EmptyDataSet();
    reloj.marca("EmptyDataSet");
    informe("heap tras vaciar", heapEnUso() - heap0, 0, archivo);

    // The same rows in one bulk append. The table shares no text with the batch but the few
    // distinct ones of its dictionaries, so the heap it adds is its own.
    reloj.reiniciar();
    QVector<QVariantList> lote;
    GeneradorCobros g2(o);
    for (QByteArray l = g2.siguiente(); !l.isEmpty(); l = g2.siguiente())
        lote.push_back(filaCobro(camposDeLinea(l)));
    reloj.marca("preparar el lote");
    const qint64 heapAntesLote = heapEnUso();
    reloj.reiniciar();
    // The heap is read after the batch is built, so the figure printed below leaves the batch's
    // own memory out.
    t.agregarFilas(lote);
    reloj.marca("agregarFilas del lote");
    informe("heap de la tabla tras agregarFilas", heapEnUso() - heapAntesLote, t.RecordCount(), archivo);
    reloj.reiniciar();
    t.Close();
    reloj.marca("Close");
    return 0;
}
