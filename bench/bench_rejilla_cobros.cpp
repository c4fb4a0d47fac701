// The payments list of a large store file shown in the grid: binding, sorting every kind of
// column, scrolling, filtering, emptying (sorted and filtered too), bulk appends, deleting the
// current row again and again, and copying and saving every row with the progress dialog.
// Run by hand: QT_QPA_PLATFORM=offscreen bench_rejilla_cobros [--filas N] [--captura PNG] [--sin-guardar]
// [--solo-texto]
// (--captura: under a real display or xvfb-run, a picture of the screen while the save shows its
// progress; --solo-texto: only the copy and the text save beside the plain loop, for profiling).

#include "DialogosQt.h"
#include "Exportadores.h"
#include "GeneradorCobros.h"
#include "Medidas.h"
#include "MemTable.h"
#include "ModeloRejilla.h"
#include "NuvaError.h"
#include "Rejilla.h"
#include "TablaCobros.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <vector>

using namespace nuva::banco;
using nuva::MemTable;
using nuva::Rejilla;

namespace {

// One timer shared by marca, trabajarRejilla and main. main sets it before the first marca, which
// uses it without checking.
Cronometro* g_reloj = nullptr;

void marca(const char* que)
{
    // Pending paints are handled before the mark, so each step's time includes redrawing the grid.
    QApplication::processEvents(); // the view repaints what changed
    g_reloj->marca(que);
}

// The rows of a reviewed payments file, every field filled as after "Revisar".
QVector<QVariantList> filasRevisadas(const OpcionesCobros& o)
{
    QVector<QVariantList> filas;
    // One row per generated line is expected, so the vector is sized once.
    filas.reserve(int(o.lineas));
    GeneradorCobros g(o);
    for (QByteArray l = g.siguiente(); !l.isEmpty(); l = g.siguiente()) {
        QVariantList f = filaCobro(camposDeLinea(l));
        // Field 10 is the prospect's registration, and its offset from primerRegistro picks the
        // prospect. A row whose offset falls outside 0 to prospectos − 1 is kept as generated,
        // without the group (9), cost (11), name (12) or surnames (13, 14).
        const qint64 indice = f[10].toLongLong() - o.campus.primerRegistro;
        if (indice >= 0 && indice < o.campus.prospectos) {
            const Prospecto p = prospecto(o.campus, indice);
            f[9] = o.campus.primerGrupo + p.grupo;
            f[11] = grupo(o.campus, p.grupo).costo;
            f[12] = p.nombre;
            f[13] = p.paterno;
            f[14] = p.materno;
        }
        filas.push_back(f);
    }
    return filas;
}


// The floor of the text save: the same cells held in plain arrays (texts as UTF-16, numbers as
// integers and doubles), and a plain loop that formats each row, joins it with commas and CR LF
// and writes the bytes with write() and fsync(), as the save's file is written and synced.
class LazoPlano {
public:
    // Copies every cell out of the view once. In numeric columns, an int or long long value
    // becomes an integer and a double becomes a double. Every other cell, including a numeric
    // column holding another type, is stored as the view's text, appended to one shared UTF-16
    // buffer with its offset and length. An empty text is kept as type 0 and writes nothing.
    explicit LazoPlano(const nuva::TablaVista& t) : columnas_(t.columnas())
    {
        const qsizetype n = t.filas();
        const int ncol = columnas_.size();
        // Cells are stored row-major, one per row and column. escribir depends on this when it
        // uses i % ncol to place commas and line ends.
        celdas_.reserve(size_t(n * ncol));
        for (qsizetype f = 0; f < n; ++f)
            for (int c = 0; c < ncol; ++c) {
                Celda celda;
                // Text columns skip valor and go straight to texto, so their cells are never
                // written as numbers.
                const QVariant v = columnas_[c].numerica ? t.valor(f, c) : QVariant();
                if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                    celda.tipo = 2;
                    celda.entero = v.toLongLong();
                } else if (v.typeId() == QMetaType::Double) {
                    celda.tipo = 3;
                    celda.real = v.toDouble();
                } else {
                    const QString s = t.texto(f, c);
                    celda.tipo = s.isEmpty() ? 0 : 1;
                    celda.desde = texto_.size();
                    texto_.insert(texto_.end(), reinterpret_cast<const char16_t*>(s.constData()),
                                  reinterpret_cast<const char16_t*>(s.constData()) + s.size());
                    celda.largo = quint32(s.size());
                }
                celdas_.push_back(celda);
            }
    }

    // Writes the file; false when the system refused.
    bool escribir(const QString& ruta, const std::vector<QString>& titulos) const
    {
        // The file is created or truncated with mode 0644. If the open fails, the method returns
        // false before anything is written.
        const int fd = ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        std::vector<char16_t> b;
        b.reserve(1 << 16);
        // A byte-order mark comes first. After it, every unit is written as UTF-16 in the
        // machine's byte order, two bytes per unit.
        b.push_back(0xFEFF);
        bool ok = true;
        // Writes the buffer in a loop, because write can take fewer bytes than asked. A return of
        // zero or less sets ok to false; after that, later calls write nothing and only clear the
        // buffer.
        auto vaciar = [&] {
            const char* p = reinterpret_cast<const char*>(b.data());
            size_t resto = b.size() * 2;
            while (ok && resto > 0) {
                const ssize_t w = ::write(fd, p, resto);
                ok = w > 0;
                p += w;
                resto -= size_t(w);
            }
            b.clear();
        };
        auto ascii = [&](const char* s, int n) {
            for (int i = 0; i < n; ++i)
                b.push_back(char16_t(s[i]));
        };
        // The header row joins the titles with commas and ends with CR LF.
        const size_t ncol = titulos.size();
        for (size_t c = 0; c < ncol; ++c) {
            if (c > 0)
                b.push_back(u',');
            b.insert(b.end(), reinterpret_cast<const char16_t*>(titulos[c].constData()),
                     reinterpret_cast<const char16_t*>(titulos[c].constData()) + titulos[c].size());
        }
        b.push_back(u'\r');
        b.push_back(u'\n');
        char numero[40];
        // Because cells are row-major, i % ncol is the column. Every cell except a row's first is
        // preceded by a comma, and column ncol − 1 is followed by CR LF. With 3 columns, cells 0
        // to 2 form the first row, which ends at i = 2.
        for (size_t i = 0; i < celdas_.size(); ++i) {
            const Celda& celda = celdas_[i];
            if (i % ncol != 0)
                b.push_back(u',');
            switch (celda.tipo) {
            case 1:
                b.insert(b.end(), texto_.begin() + qsizetype(celda.desde),
                         texto_.begin() + qsizetype(celda.desde + celda.largo));
                break;
            case 2:
                // snprintf returns the number of characters it wrote, and ascii widens exactly
                // that many characters to UTF-16.
                ascii(numero, std::snprintf(numero, sizeof numero, "%lld", celda.entero));
                break;
            case 3:
                // %.15g keeps 15 significant digits and drops trailing zeros: 850.75 prints
                // "850.75" and 0.1 + 0.2 prints "0.3".
                ascii(numero, std::snprintf(numero, sizeof numero, "%.15g", celda.real));
                break;
            default:
                break;
            }
            if (i % ncol == ncol - 1) {
                b.push_back(u'\r');
                b.push_back(u'\n');
                // The buffer is flushed only at the end of a row, once it holds 1 << 15 units,
                // which keeps it within the 1 << 16 reserved.
                if (b.size() >= (1 << 15))
                    vaciar();
            }
        }
        // The last flush writes whatever remains. fsync puts the time of reaching the disk inside
        // the measure, as with the save it is compared to. The result is true only if every write,
        // the fsync and the close succeeded.
        vaciar();
        ok = ok && ::fsync(fd) == 0;
        return ::close(fd) == 0 && ok;
    }

    std::vector<QString> titulos() const
    {
        std::vector<QString> r;
        for (const auto& c : columnas_)
            r.push_back(c.titulo);
        return r;
    }

private:
    // tipo selects the valid union member: entero for 2, real for 3, and for 1 desde, an offset
    // into texto_, with largo as its length. The constructor starts desde at zero.
    struct Celda {
        quint8 tipo = 0; // 0 empty, 1 text, 2 integer, 3 double
        quint32 largo = 0;
        union {
            qint64 entero;
            double real;
            quint64 desde;
        };
        Celda() : desde(0) {}
    };
    QVector<nuva::TablaVista::Columna> columnas_;
    std::vector<Celda> celdas_;
    std::vector<char16_t> texto_;
};

// Returns false if either file fails to open or the sizes differ; otherwise it compares 1 MiB
// chunks up to the end.
bool mismosBytes(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return true;
}

// Sorting every kind of column, scrolling, filtering, deleting and emptying, with the grid shown.
void trabajarRejilla(Rejilla& rejilla, MemTable& t, const QVector<QVariantList>& datos)
{
    Cronometro& reloj = *g_reloj;
    struct Orden {
        const char* campo;
        const char* que;
    };
    const Orden ordenes[] = {
        {"Plaza", "ordenar por Plaza (36 textos)"},
        {"Tienda", "ordenar por Tienda (miles de textos)"},
        {"Fecha", "ordenar por Fecha (texto de dígitos)"},
        {"Referencia", "ordenar por Referencia (todas distintas)"},
        {"Importe", "ordenar por Importe (texto)"},
        {"ImporteNUVA", "ordenar por ImporteNUVA (doble)"},
        {"RegistroProspecto", "ordenar por RegistroProspecto (entero)"},
        {"Nombres", "ordenar por Nombres (acentos)"},
        {"ApellidoPaterno", "ordenar por ApellidoPaterno"},
    };
    for (const Orden& ord : ordenes) {
        // Each sort is a step of its own, so the labels separate texts with few distinct values,
        // texts that are all distinct, doubles, integers and accented names.
        rejilla.ordenar(rejilla.columnaPorNombre(QString::fromLatin1(ord.campo)));
        marca(ord.que);
    }
    rejilla.ordenar(rejilla.columnaPorNombre(QStringLiteral("ApellidoPaterno")), Qt::DescendingOrder);
    marca("el mismo, descendente");
    // Column −1 returns the grid to the table's own order, the state the later steps start from.
    rejilla.ordenar(-1);
    marca("orden de la tabla");

    // The fixed seed makes the 50 jumps land on the same rows in every run. Events are processed
    // after each jump, so its repaint is counted.
    QRandomGenerator azar(1);
    for (int i = 0; i < 50; ++i) {
        rejilla.tabla()->scrollTo(rejilla.modelo()->index(azar.bounded(rejilla.filasVista()), 0));
        QApplication::processEvents();
    }
    marca("50 saltos con repintado");
    rejilla.tabla()->scrollToBottom();
    marca("ir al final");

    // The filter keeps rows whose ApellidoPaterno contains "nunez", and the printed count shows
    // how many remain.
    rejilla.setFiltro(QStringLiteral("ApellidoPaterno"), QStringLiteral("nunez"));
    std::printf("  el filtro deja %d filas\n", rejilla.filasVista());
    marca("filtrar ApellidoPaterno contiene nunez");
    rejilla.quitarFiltro();
    marca("quitar el filtro");

    // Deleting the current row again and again, as "Eliminar registro actual" does.
    auto borrar = [&](int veces, int fila, const char* que) {
        // The cursor is placed and the view catches up before the clock is reset, so only the
        // deletes and the repaint after them are counted. The loop stops early if the table runs
        // out of rows.
        t.setRecNo(fila);
        QApplication::processEvents();
        reloj.reiniciar();
        for (int i = 0; i < veces && !t.IsEmpty(); ++i)
            t.Delete();
        marca(que);
    };
    borrar(2000, 0, "2000 Delete de la primera fila");
    // The row count is read after the first 2000 deletes, so "middle" means the middle of what
    // remains.
    borrar(2000, t.RecordCount() / 2, "2000 Delete a media tabla");
    rejilla.ordenar(rejilla.columnaPorNombre(QStringLiteral("Referencia")));
    QApplication::processEvents();
    borrar(2000, 0, "2000 Delete de la primera fila, ordenada");
    borrar(2000, t.RecordCount() / 2, "2000 Delete a media tabla, ordenada");
    std::printf("  %d filas\n", t.RecordCount());

    // Emptying and appending are first timed with the view sorted by Referencia and filtered on
    // Plaza, then again with the filter and the sort removed.
    rejilla.setFiltro(QStringLiteral("Plaza"), QStringLiteral("o"));
    QApplication::processEvents();
    reloj.reiniciar();
    t.EmptyDataSet();
    marca("EmptyDataSet, ordenada y filtrada");
    t.agregarFilas(datos);
    marca("agregarFilas, ordenada y filtrada");
    rejilla.quitarFiltro();
    rejilla.ordenar(-1);
    QApplication::processEvents();
    reloj.reiniciar();
    t.EmptyDataSet();
    marca("EmptyDataSet");
    t.agregarFilas(datos);
    marca("agregarFilas otra vez");

}

} // namespace

int main(int argc, char** argv)
{
    nuva::banco::fijarZonaHoraria();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("NUVA RIX"));
    QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
    qint64 filas = 1000000;
    QString captura;
    const QStringList args = app.arguments();
    // "--sin-guardar" skips every save and the plain-loop comparison. "--solo-texto" skips the
    // grid work and keeps only the text save.
    const bool guardar = !args.contains(QStringLiteral("--sin-guardar"));
    const bool soloTexto = args.contains(QStringLiteral("--solo-texto"));
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--filas"))
            filas = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--captura"))
            captura = args[i + 1];
    }
    nuva::DialogosQt dialogos;
    nuva::Dialogos::instalar(&dialogos);

    OpcionesCobros o;
    o.lineas = filas;
    // At least one prospect, even when "--filas 0" is given.
    o.campus.prospectos = std::max<qint64>(filas, 1);
    std::printf("Rejilla de cobros, %lld filas\n", filas);
    Cronometro reloj;
    g_reloj = &reloj;

    // The rows are generated once and reused for every bulk append below.
    QVector<QVariantList> datos = filasRevisadas(o);
    marca("generar las filas revisadas");

    MemTable t(camposCobros());
    t.CreateDataSet();
    Rejilla rejilla;
    rejilla.resize(1200, 700);
    rejilla.show();
    // The grid is bound while the table is empty, so the first append is timed with the grid
    // already on screen.
    rejilla.setDataSet(&t);
    marca("enlazar y mostrar (vacía)");
    t.agregarFilas(datos);
    marca("agregarFilas con la rejilla a la vista");
    std::printf("  %d filas en la rejilla\n", rejilla.filasVista());
    if (!soloTexto)
        trabajarRejilla(rejilla, t, datos);

    // The rows as made are not needed any more: what the process holds from here on is the list
    // and its grid, the measure of the saves' memory.
    datos = {};
    // malloc_trim(0) asks glibc to return freed heap to the system, so the resident figure read
    // before the saves reflects the list and the grid.
    malloc_trim(0);

    // Copying and saving everything, with the progress dialog (it shows after half a second).
    rejilla.tabla()->selectAll();
    marca("seleccionar todo");
    // The clipboard is cleared before the copy and again after it. The first clear keeps earlier
    // text out of the count; the second keeps the copied text out of the saves' memory.
    QApplication::clipboard()->clear();
    reloj.reiniciar();
    // msCopia times copiar alone. The marca below also counts the character count and the events
    // processed after it.
    const qint64 msCopia = [&] {
        QElapsedTimer r;
        r.start();
        rejilla.copiar();
        return r.elapsed();
    }();
    std::printf("  %lld caracteres copiados\n", qlonglong(QApplication::clipboard()->text().size()));
    marca("copiar todo (con progreso)");
    QApplication::clipboard()->clear();
    QTemporaryDir dir;
    if (!captura.isEmpty()) {
        // Timers run while the job processes events: the picture shows the dialog over the grid.
        QTimer::singleShot(1500, [&] {
            QScreen* pantalla = QGuiApplication::primaryScreen();
            if (pantalla && pantalla->grabWindow(0).save(captura))
                std::printf("  captura en %s\n", qPrintable(captura));
        });
    }
    const struct {
        nuva::FormatoExport formato;
        const char* extension;
        const char* que;
    } formatos[] = {{nuva::FormatoExport::Texto, "txt", "guardar todo como texto"},
                    {nuva::FormatoExport::Xlsx, "xlsx", "guardar todo como XLSX"},
                    {nuva::FormatoExport::Xls, "xls", "guardar todo como XLS"}};
    // Resident memory before any save is the base of the XLS memory ratio.
    const qint64 lista = residente();
    std::printf("  memoria del proceso con la lista y la rejilla: %s\n", qPrintable(megas(lista)));
    qint64 ms[3] = {-1, -1, -1};
    qint64 pico[3] = {-1, -1, -1};
    QString rutaTexto;
    // Saves run as text, XLSX, XLS: "--sin-guardar" runs none and "--solo-texto" runs only text.
    // The peak is reset before each save so pico[i] belongs to that save. ms and pico stay −1 for
    // a save that failed or was cancelled, and the reports below test them with > 0.
    for (int i = 0; i < 3; ++i) {
        const auto& f = formatos[i];
        if (!guardar || (soloTexto && i > 0))
            break;
        reiniciarPico();
        reloj.reiniciar();
        try {
            QElapsedTimer r;
            r.start();
            const QString ruta = nuva::exportar(f.formato, dir.filePath(QStringLiteral("cobros")),
                                                QString::fromLatin1(f.extension), *rejilla.vista(true),
                                                nuva::OpcionesTexto{QStringLiteral(",")});
            ms[i] = r.elapsed();
            pico[i] = picoResidente();
            std::printf("  %s: %s\n", qPrintable(ruta), qPrintable(megas(QFileInfo(ruta).size())));
            // The text file's path is kept for the byte comparison with the plain loop.
            if (i == 0)
                rutaTexto = ruta;
        } catch (const nuva::NuvaError& e) {
            std::printf("  %s\n", qPrintable(e.mensaje()));
        } catch (const nuva::OperacionCancelada&) {
            std::printf("  cancelado\n");
        }
        marca(f.que);
    }

    // The plain loop over the same cells, best of three, and the text save again beside it.
    if (guardar && !rutaTexto.isEmpty()) {
        const auto vista = rejilla.vista(true);
        const LazoPlano plano(*vista);
        const QString rutaPlana = dir.filePath(QStringLiteral("plano.txt"));
        qint64 msPlano = -1;
        qint64 msTexto = ms[0];
        // Each round times the plain loop and then another text save. msTexto starts from the
        // first save's time, so it is the best of four text saves against the best of three loops.
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer r;
            r.start();
            plano.escribir(rutaPlana, plano.titulos());
            msPlano = msPlano < 0 ? r.elapsed() : std::min(msPlano, r.elapsed());
            r.restart();
            nuva::exportar(nuva::FormatoExport::Texto, dir.filePath(QStringLiteral("cobros")), QStringLiteral("txt"),
                           *rejilla.vista(true), nuva::OpcionesTexto{QStringLiteral(",")});
            msTexto = std::min(msTexto, r.elapsed());
        }
        const bool iguales = mismosBytes(rutaPlana, rutaTexto);
        // The ratio is −1 when the plain loop measured 0 ms, which prints NO. For example, 900 ms
        // of text against 600 ms of loop prints 1.50, OK.
        const double razon = msPlano > 0 ? double(msTexto) / double(msPlano) : -1;
        std::printf("\n  %-52s %8lld ms\n", "lazo plano en C, mismos bytes (mejor de 3)", msPlano);
        std::printf("  %-52s %8lld ms\n", "guardar como texto (mejor de 4)", msTexto);
        std::printf("  %-52s %8.2f   meta <= 1.50  %s  (mismos bytes: %s)\n", "texto / lazo plano", razon,
                    razon >= 0 && razon <= 1.5 ? "OK" : "NO", iguales ? "sí" : "NO");
    }
    std::printf("  %-52s %8lld ms   meta <= 1000 ms  %s\n", "copiar todo", msCopia, msCopia <= 1000 ? "OK" : "NO");
    if (guardar && pico[2] > 0) {
        // pico[2] > 0 means the XLS save finished. A peak of 1.2 GB over 1.0 GB before the saves
        // prints 1.20.
        const double razon = double(pico[2]) / double(lista);
        std::printf("  %-52s %s = %.2f × la lista   meta <= 1.50  %s\n", "memoria pico al guardar XLS",
                    qPrintable(megas(pico[2])), razon, razon <= 1.5 ? "OK" : "NO");
        if (pico[1] > 0)
            std::printf("  %-52s %s = %.2f × la lista\n", "memoria pico al guardar XLSX", qPrintable(megas(pico[1])),
                        double(pico[1]) / double(lista));
        // XLS and XLSX times are compared only when XLSX produced a time.
        if (ms[1] > 0)
            std::printf("  %-52s %8lld ms / %lld ms   meta XLS <= XLSX  %s\n", "guardar XLS / XLSX", ms[2], ms[1],
                        ms[2] <= ms[1] ? "OK" : "NO");
    }
    return 0;
}
