// Times the grid over a million rows: binding, sorting, filtering, scrolling, selecting, copying,
// and the payment import's pattern (a search and an append per line) with a grid attached.
// Run by hand: QT_QPA_PLATFORM=offscreen bench_rejilla [filas]

#include "MemTable.h"
#include "ModeloRejilla.h"
#include "Rejilla.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTableView>

#include <cstdio>

using nuva::MemTable;
using nuva::Rejilla;
using nuva::TipoCampo;

namespace {

QElapsedTimer g_reloj;

void marca(const char* que)
{
    QApplication::processEvents(); // the view repaints what changed
    std::printf("%-48s %7lld ms\n", que, g_reloj.restart());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
    // Reads the row count from the first argument, or uses one million when none is given.
    const int filas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;

    const QStringList nombres = {"José", "María", "Ángel", "Íñigo", "Ñeco", "Zoila", "Óscar", "Úrsula",
                                 "Nadia", "Andrés", "Beatriz", "Carmen", "Ernesto", "Gabriela", "Hugo"};
    const QStringList apellidos = {"Núñez", "Nuño", "Ávila", "Zapata", "Pérez", "Gómez", "López",
                                   "Martínez", "Ibáñez", "Ordóñez", "Sánchez", "Treviño", "Muñoz"};
    MemTable t({{"Referencia", TipoCampo::Texto, 13},
                {"Nombre", TipoCampo::Texto, 35},
                {"Apellidos", TipoCampo::Texto, 45},
                {"N", TipoCampo::Entero, 0},
                {"Importe", TipoCampo::Flotante, 0},
                {"Fecha", TipoCampo::Fecha, 0}});
    t.CreateDataSet();

    g_reloj.start();
    // Fixed seed, so every run builds the same rows and timings can be compared between runs.
    QRandomGenerator azar(1);
    QVector<QVariantList> datos;
    datos.reserve(filas);
    for (int i = 0; i < filas; ++i) {
        // Each surname is two of the thirteen surnames joined by a space. The column therefore
        // holds at most 169 distinct texts, repeated across a million rows, which is the
        // repeated-text case sorted below.
        const QString apellido = apellidos[azar.bounded(int(apellidos.size()))] + QLatin1Char(' ') +
                                 apellidos[azar.bounded(int(apellidos.size()))];
        // The reference is "012" followed by a ten-digit zero-padded number below one billion. For
        // example, 42 gives "0120000000042", so nearly every row is distinct. Importe moves in
        // quarter steps, and dates fall within 900 days after 2017-01-01.
        datos.push_back({QStringLiteral("012%1").arg(azar.bounded(1000000000), 10, 10, QLatin1Char('0')),
                         nombres[azar.bounded(int(nombres.size()))] + QString::number(azar.bounded(50)), apellido,
                         azar.bounded(100000), azar.bounded(100000) / 4.0, QDate(2017, 1, 1).addDays(azar.bounded(900))});
    }
    marca("generar datos");
    // The whole batch goes in through one agregarFilas call. The source vector is then cleared so
    // its memory is released before the grid steps.
    t.agregarFilas(datos);
    datos.clear();
    marca("agregarFilas");

    Rejilla rejilla;
    rejilla.resize(1000, 700);
    // The grid is shown before it is bound, so the timed binding step includes the first paint of
    // a full table.
    rejilla.show();
    rejilla.setDataSet(&t);
    marca("enlazar y mostrar");

    rejilla.ordenar(2);
    marca("ordenar por Apellidos (texto repetido)");
    rejilla.ordenar(2, Qt::DescendingOrder);
    marca("descendente");
    rejilla.ordenar(0);
    marca("ordenar por Referencia (texto distinto)");
    rejilla.ordenar(3);
    marca("ordenar por N");
    rejilla.ordenar(5);
    marca("ordenar por Fecha");
    rejilla.ordenar(-1);
    marca("orden de la tabla");

    // The filter text has no accents, so the printed count shows how many "Núñez" surnames the
    // folded match finds in the Apellidos column.
    rejilla.setFiltro(2, QStringLiteral("nunez"));
    std::printf("  filtro deja %d filas\n", rejilla.filasVista());
    marca("filtrar Apellidos contiene nunez");
    rejilla.ordenar(1);
    marca("ordenar lo filtrado");
    rejilla.quitarFiltro();
    marca("quitar filtro");

    rejilla.tabla()->scrollToBottom();
    marca("ir al final");
    // Each jump to a random row is followed by processEvents, so all 50 jumps include a repaint.
    for (int i = 0; i < 50; ++i) {
        rejilla.tabla()->scrollTo(rejilla.modelo()->index(azar.bounded(filas), 0));
        QApplication::processEvents();
    }
    marca("50 saltos con repintado");

    rejilla.tabla()->selectAll();
    marca("seleccionar todo");
    const QVector<int> sel = rejilla.filasSeleccionadas();
    marca("filasSeleccionadas");
    const QString copia = rejilla.textoCopia();
    std::printf("  %lld filas seleccionadas, %lld caracteres copiados\n", qlonglong(sel.size()), qlonglong(copia.size()));
    marca("texto de la copia");
    rejilla.tabla()->clearSelection();

    // Every cell's text is read through the view, and the lengths are summed so the result of each
    // read stays in use.
    auto vista = rejilla.vista(true);
    qsizetype caracteres = 0;
    const int columnas = int(vista->columnas().size());
    for (qsizetype f = 0; f < vista->filas(); ++f)
        for (int c = 0; c < columnas; ++c)
            caracteres += vista->texto(f, c).size();
    marca("leer todos los textos de vista(true)");

    // Moves the table's current record 200 times; the label measures how the attached grid follows
    // each move.
    for (int i = 0; i < 200; ++i)
        t.setRecNo(azar.bounded(filas));
    marca("200 cambios de RecNo seguidos por la rejilla");

    // The payment import: a search per line, an append and four writes when new; grid attached.
    MemTable pagos({{"Referencia", TipoCampo::Texto, 50},
                    {"Importe", TipoCampo::Texto, 16},
                    {"Plantel", TipoCampo::Texto, 3},
                    {"RegistroProspecto", TipoCampo::Entero, 0}});
    pagos.CreateDataSet();
    Rejilla rejillaPagos;
    rejillaPagos.resize(800, 400);
    rejillaPagos.show();
    rejillaPagos.setDataSet(&pagos);
    QApplication::processEvents();
    g_reloj.restart();
    // Only lineas*19/20 distinct references are made. For 200000 lines the modulus is 190000, so
    // i=195000 gives 5000, i.e. "0120000005000", which Locate finds and skips. That leaves 190000
    // appends.
    auto importar = [&](int lineas, int desde) {
        for (int i = desde; i < desde + lineas; ++i) {
            const QString ref = QStringLiteral("012%1").arg(i % (lineas * 19 / 20) + desde, 10, 10, QLatin1Char('0'));
            if (pagos.Locate("Referencia", ref))
                continue;
            pagos.Append();
            pagos.FieldByName("Referencia").setAsString(ref);
            pagos.FieldByName("Importe").setAsString("850.00");
            pagos.FieldByName("Plantel").setAsString(ref.left(3));
            // Plantel takes the first three characters ("012") and RegistroProspecto takes the
            // text from index 4 on.
            pagos.FieldByName("RegistroProspecto").setAsString(ref.mid(4));
            pagos.Post();
        }
    };
    importar(200000, 0);
    marca("importar 200000 líneas con la rejilla");
    // Sorts descending on the fourth column. The second import then runs while a sort is active,
    // so each appended row has to find its place in the sorted view.
    rejillaPagos.ordenar(3, Qt::DescendingOrder);
    marca("ordenar los pagos");
    // With desde 500000 and modulus 19000, the references cover 500000 to 518999 with 1000
    // repeats. That adds 19000 rows, none of which clash with the first import.
    importar(20000, 500000);
    marca("importar 20000 líneas más con orden activo");
    // 190000 plus 19000 gives 209000 rows.
    std::printf("  %d filas\n", pagos.RecordCount());
    // Returns to table order and lets pending events run before the clock restarts, so the
    // deletions are timed on their own.
    rejillaPagos.ordenar(-1);
    QApplication::processEvents();
    g_reloj.restart();
    pagos.First();
    for (int i = 0; i < 20000; ++i)
        pagos.Delete();
    marca("borrar 20000 filas una por una desde la primera");
    pagos.EmptyDataSet();
    marca("vaciar la tabla");
    return 0;
}
