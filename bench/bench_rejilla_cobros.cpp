// The payments list of a large store file shown in the grid: binding, sorting every kind of
// column, scrolling, filtering, emptying (sorted and filtered too), bulk appends, deleting the
// current row again and again, and copying and saving every row with the progress dialog.
// Run by hand: QT_QPA_PLATFORM=offscreen bench_rejilla_cobros [--filas N] [--captura PNG] [--sin-guardar]
// (--captura: under a real display or xvfb-run, a picture of the screen while the save shows its
// progress).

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

using namespace nuva::banco;
using nuva::MemTable;
using nuva::Rejilla;

namespace {

Cronometro* g_reloj = nullptr;

void marca(const char* que)
{
    QApplication::processEvents(); // the view repaints what changed
    g_reloj->marca(que);
}

// The rows of a reviewed payments file, every field filled as after "Revisar".
QVector<QVariantList> filasRevisadas(const OpcionesCobros& o)
{
    QVector<QVariantList> filas;
    filas.reserve(int(o.lineas));
    GeneradorCobros g(o);
    for (QByteArray l = g.siguiente(); !l.isEmpty(); l = g.siguiente()) {
        QVariantList f = filaCobro(camposDeLinea(l));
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
    const bool guardar = !args.contains(QStringLiteral("--sin-guardar"));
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
    o.campus.prospectos = std::max<qint64>(filas, 1);
    std::printf("Rejilla de cobros, %lld filas\n", filas);
    Cronometro reloj;
    g_reloj = &reloj;

    const QVector<QVariantList> datos = filasRevisadas(o);
    marca("generar las filas revisadas");

    MemTable t(camposCobros());
    t.CreateDataSet();
    Rejilla rejilla;
    rejilla.resize(1200, 700);
    rejilla.show();
    rejilla.setDataSet(&t);
    marca("enlazar y mostrar (vacía)");
    t.agregarFilas(datos);
    marca("agregarFilas con la rejilla a la vista");
    std::printf("  %d filas en la rejilla\n", rejilla.filasVista());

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
        rejilla.ordenar(rejilla.columnaPorNombre(QString::fromLatin1(ord.campo)));
        marca(ord.que);
    }
    rejilla.ordenar(rejilla.columnaPorNombre(QStringLiteral("ApellidoPaterno")), Qt::DescendingOrder);
    marca("el mismo, descendente");
    rejilla.ordenar(-1);
    marca("orden de la tabla");

    QRandomGenerator azar(1);
    for (int i = 0; i < 50; ++i) {
        rejilla.tabla()->scrollTo(rejilla.modelo()->index(azar.bounded(rejilla.filasVista()), 0));
        QApplication::processEvents();
    }
    marca("50 saltos con repintado");
    rejilla.tabla()->scrollToBottom();
    marca("ir al final");

    rejilla.setFiltro(QStringLiteral("ApellidoPaterno"), QStringLiteral("nunez"));
    std::printf("  el filtro deja %d filas\n", rejilla.filasVista());
    marca("filtrar ApellidoPaterno contiene nunez");
    rejilla.quitarFiltro();
    marca("quitar el filtro");

    // Deleting the current row again and again, as "Eliminar registro actual" does.
    auto borrar = [&](int veces, int fila, const char* que) {
        t.setRecNo(fila);
        QApplication::processEvents();
        reloj.reiniciar();
        for (int i = 0; i < veces && !t.IsEmpty(); ++i)
            t.Delete();
        marca(que);
    };
    borrar(2000, 0, "2000 Delete de la primera fila");
    borrar(2000, t.RecordCount() / 2, "2000 Delete a media tabla");
    rejilla.ordenar(rejilla.columnaPorNombre(QStringLiteral("Referencia")));
    QApplication::processEvents();
    borrar(2000, 0, "2000 Delete de la primera fila, ordenada");
    borrar(2000, t.RecordCount() / 2, "2000 Delete a media tabla, ordenada");
    std::printf("  %d filas\n", t.RecordCount());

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

    // Copying and saving everything, with the progress dialog (it shows after half a second).
    rejilla.tabla()->selectAll();
    marca("seleccionar todo");
    QApplication::clipboard()->clear();
    rejilla.copiar();
    std::printf("  %lld caracteres copiados\n", qlonglong(QApplication::clipboard()->text().size()));
    marca("copiar todo (con progreso)");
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
    for (const auto& f : formatos) {
        if (!guardar)
            break;
        try {
            const QString ruta = nuva::exportar(f.formato, dir.filePath(QStringLiteral("cobros")),
                                                QString::fromLatin1(f.extension), *rejilla.vista(true),
                                                nuva::OpcionesTexto{QStringLiteral(",")});
            std::printf("  %s: %s\n", qPrintable(ruta), qPrintable(megas(QFileInfo(ruta).size())));
        } catch (const nuva::NuvaError& e) {
            std::printf("  %s\n", qPrintable(e.mensaje()));
        } catch (const nuva::OperacionCancelada&) {
            std::printf("  cancelado\n");
        }
        marca(f.que);
    }
    return 0;
}
