/*
 * Builds a dialog over one ResumenCobros value that holds a line naming what the summary covers, a
 * bar chart of amounts per payment date, and one tab per summary table, all created once in the
 * constructor. Each table is a MemTable that the dialog keeps in tablas_, and each is shown by a
 * Rejilla placed in the tab of the same position. Copiar and Guardar act on the grid of the tab in
 * front. Imprimir renders the chart to an image and hands it, with the summary, to
 * ReporteResumenCobros and the report engine.
 */
#include "VentanaResumenCobros.h"

#include "ReporteResumenCobros.h"

#include "AvisosRejilla.h"
#include "Dialogos.h"
#include "GuardarRejilla.h"
#include "MemTable.h"
#include "NuvaError.h"
#include "Rejilla.h"
#include "Reloj.h"
#include "Formato.h"
#include "SistemaReporte.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace nuva {

namespace {

// The tabs, tablas_ and rejillas_ follow this order. rejilla(t) indexes rejillas_ by int(t), so
// the list must hold every Tabla value in its numeric order, starting at 0.
constexpr ResumenCobros::Tabla kTablas[] = {ResumenCobros::Tabla::Totales,   ResumenCobros::Tabla::PorFecha,
                                            ResumenCobros::Tabla::PorTienda, ResumenCobros::Tabla::PorPlantel,
                                            ResumenCobros::Tabla::Revision,  ResumenCobros::Tabla::Dobles};

} // namespace

VentanaResumenCobros::VentanaResumenCobros(ResumenCobros resumen, QWidget* parent)
    : QDialog(parent), resumen_(std::move(resumen))
{
    setObjectName(QStringLiteral("VentanaResumenCobros"));
    setWindowTitle(QStringLiteral("Resumen de cobros"));
    setSizeGripEnabled(true);

    alcance_ = new QLabel(QStringLiteral("Resumen de %1").arg(resumen_.alcance()), this);
    alcance_->setObjectName(QStringLiteral("alcance"));
    alcance_->setWordWrap(true);

    pestanas_ = new QTabWidget(this);
    pestanas_->setObjectName(QStringLiteral("pestanas"));
    for (const ResumenCobros::Tabla t : kTablas) {
        // The MemTable returned by resumen_.tabla(t) is kept here, and the grid is only given its
        // raw pointer.
        tablas_.push_back(resumen_.tabla(t));
        auto* r = new Rejilla(pestanas_);
        r->setObjectName(QStringLiteral("rejilla%1").arg(int(t)));
        r->setDataSet(tablas_.back().get());
        r->setBotonesNavegador({});
        rejillas_.push_back(r);
        pestanas_->addTab(r, ResumenCobros::titulo(t));
    }

    // The chart must be built here, before the splitter, because crearGrafica also sets grafica_,
    // which grafica() returns.
    vistaGrafica_ = crearGrafica();
    auto* division = new QSplitter(Qt::Vertical, this);
    division->setObjectName(QStringLiteral("division"));
    division->addWidget(vistaGrafica_);
    division->addWidget(pestanas_);
    // With a 3 to 2 stretch, most extra height goes to the chart when the window grows.
    // Non-collapsible panes keep either one from being dragged to nothing.
    division->setStretchFactor(0, 3);
    division->setStretchFactor(1, 2);
    division->setChildrenCollapsible(false);
    // The chart takes most of the height: its dates stand upright under the bars.
    division->setSizes({380, 200});

    auto* copiar = new QPushButton(QStringLiteral("Copiar"), this);
    copiar->setObjectName(QStringLiteral("copiar"));
    auto* guardar = new QPushButton(QStringLiteral("Guardar"), this);
    guardar->setObjectName(QStringLiteral("guardar"));
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir resumen"), this);
    imprimir->setObjectName(QStringLiteral("imprimir"));
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    connect(copiar, &QPushButton::clicked, this, &VentanaResumenCobros::copiar);
    connect(guardar, &QPushButton::clicked, this, &VentanaResumenCobros::guardar);
    connect(imprimir, &QPushButton::clicked, this, &VentanaResumenCobros::imprimir);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    auto* botones = new QHBoxLayout;
    botones->addWidget(copiar);
    botones->addWidget(guardar);
    botones->addWidget(imprimir);
    botones->addStretch(1);
    botones->addWidget(cerrar);

    auto* capas = new QVBoxLayout(this);
    capas->addWidget(alcance_);
    capas->addWidget(division, 1);
    capas->addLayout(botones);
    // Room for the chart and a table on a 1366×768 screen, with the taskbar and the title bar.
    resize(1000, 680);
}

VentanaResumenCobros::~VentanaResumenCobros() = default;

QChartView* VentanaResumenCobros::crearGrafica()
{
    // A default-constructed QLocale is the application's default locale, so the axis numbers use
    // its separators.
    const QLocale locale;
    grafica_ = new QChart;
    grafica_->setTitle(QStringLiteral("Importe por fecha de pago"));
    grafica_->setLocale(locale);
    grafica_->setLocalizeNumbers(true);
    grafica_->legend()->hide();
    auto* barras = new QBarSet(QStringLiteral("Importe"));
    QStringList fechas;
    double maximo = 0;
    for (const ResumenCobros::Grupo& g : resumen_.porFecha()) {
        // Only the bar's height: the figures themselves are the tables', summed in cents.
        const double pesos = double(g.centavos) / 100;
        *barras << pesos;
        maximo = std::max(maximo, pesos);
        fechas << g.clave;
    }
    auto* serie = new QBarSeries;
    serie->append(barras);
    grafica_->addSeries(serie);
    auto* ejeX = new QBarCategoryAxis;
    ejeX->append(fechas);
    ejeX->setTitleText(QStringLiteral("Fecha de pago"));
    // Upright labels start at 9 dates, so 8 dates stay horizontal and 9 turn to -90 degrees.
    ejeX->setLabelsAngle(fechas.size() > 8 ? -90 : 0);
    grafica_->addAxis(ejeX, Qt::AlignBottom);
    serie->attachAxis(ejeX);
    auto* ejeY = new QValueAxis;
    ejeY->setTitleText(QStringLiteral("Importe (pesos)"));
    ejeY->setLabelFormat(QStringLiteral("%.0f"));
    // With no dates, or only zero amounts, maximo stays 0. The range 0 to 1 then keeps the axis
    // from being empty. applyNiceNumbers widens the ends to round tick values.
    ejeY->setRange(0, maximo > 0 ? maximo : 1);
    ejeY->applyNiceNumbers();
    grafica_->addAxis(ejeY, Qt::AlignLeft);
    serie->attachAxis(ejeY);
    auto* vista = new QChartView(grafica_, this);
    vista->setObjectName(QStringLiteral("grafica"));
    vista->setRenderHint(QPainter::Antialiasing);
    vista->setMinimumHeight(300);
    return vista;
}

// The tab index matches the position in rejillas_ because both were filled in the same loop.
Rejilla* VentanaResumenCobros::rejillaActual() const { return rejillas_.at(size_t(pestanas_->currentIndex())); }

QImage VentanaResumenCobros::imagenGrafica(const QSize& tamano) const
{
    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    // The view is resized to the requested size only while it draws, then given back its old size,
    // so the window on screen keeps its layout.
    const QSize antes = vistaGrafica_->size();
    vistaGrafica_->resize(tamano);
    vistaGrafica_->render(&p);
    vistaGrafica_->resize(antes);
    return imagen;
}

void VentanaResumenCobros::copiar() { rejillaActual()->copiar(); }

void VentanaResumenCobros::guardar()
{
    // The grid is taken before the dialog opens, so the save uses the tab that was in front when
    // Guardar was clicked.
    Rejilla* r = rejillaActual();
    Dialogos::PeticionGuardar peticion;
    // The proposed name is today's date as YYYYMMDD from Reloj::ahora(), followed by
    // "_Resumen.xls".
    peticion.nombre = formatearFechaHora(QStringLiteral("YYYYMMDD"), Reloj::ahora()) + QStringLiteral("_Resumen.xls");
    peticion.filtro = filtroGuardarCobros();
    peticion.indiceFiltro = 3;
    // When the operator picks another type in the dialog, the proposed name is rewritten through
    // nombreParaEntradaCobros.
    peticion.alCambiarTipo = [](int indice, const QString& nombre) { return nombreParaEntradaCobros(indice, nombre); };
    const auto elegido = dialogos().guardarArchivo(peticion);
    // Cancelling the dialog writes nothing.
    if (!elegido)
        return;
    const auto tabla = r->vista(true);
    guardarEntradaCobros(elegido->indiceFiltro, elegido->nombre, *tabla);
}

void VentanaResumenCobros::imprimir()
{
    // Only NuvaError is caught and shown as an error message. Any other exception leaves this
    // method.
    try {
        // Drawn at about screen size, so that its labels keep a readable size on the page.
        ReporteResumenCobros reporte(resumen_, imagenGrafica({1000, 432}));
        SistemaReporte sistema;
        sistema.TitleSetup = QStringLiteral("Imprimir resumen");
        sistema.TitlePreview = QStringLiteral("Resumen de cobros");
        sistema.SystemPrinter.Title = QStringLiteral("Resumen de cobros");
        sistema.OutputFileName = formatearFechaHora(QStringLiteral("YYYYMMDD"), Reloj::ahora()) + QStringLiteral("_Resumen.pdf");
        sistema.ejecutar(reporte.documento());
    } catch (const NuvaError& e) {
        dialogos().error(e.mensaje());
    }
}

} // namespace nuva
