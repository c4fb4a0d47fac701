/*
 * Implements a modal preview of a rendered report. It has page navigation, zoom, printing and
 * saving to PDF. irA and fijarZoom both end in mostrarPagina, which renders the current page at
 * the zoom and screen scale. mostrarPagina then syncs the page number box and the navigation
 * buttons to it. Printing hands the document to the printer, except when the printer would write a
 * PDF, which goes through the save path. mostrar runs the dialog to completion on the stack.
 */
#include "VistaPreviaReporte.h"

#include "Dialogos.h"
#include "DocumentoReporte.h"
#include "LugarVentana.h"
#include "NuvaError.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuva {

namespace {
const QList<int> kZoomes = {25, 50, 75, 100, 125, 150, 200, 300};
}

VistaPreviaReporte::VistaPreviaReporte(DocumentoReporte& documento, QWidget* padre)
    : QDialog(padre), documento_(documento)
{
    setWindowTitle(documento.ajustes.tituloVista);
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto boton = [this](const QString& texto, const QString& nombre, const QString& ayuda) {
        auto* b = new QToolButton(this);
        b->setText(texto);
        b->setObjectName(nombre);
        b->setToolTip(ayuda);
        b->setAutoRaise(true);
        return b;
    };
    primera_ = boton(QStringLiteral("|<"), QStringLiteral("primera"), QStringLiteral("Primera página"));
    anterior_ = boton(QStringLiteral("<"), QStringLiteral("anterior"), QStringLiteral("Página anterior"));
    siguiente_ = boton(QStringLiteral(">"), QStringLiteral("siguiente"), QStringLiteral("Página siguiente"));
    ultima_ = boton(QStringLiteral(">|"), QStringLiteral("ultima"), QStringLiteral("Última página"));
    auto* imprimir =
        boton(QStringLiteral("&Imprimir..."), QStringLiteral("imprimir"), QStringLiteral("Imprimir el reporte"));
    auto* guardar = boton(QStringLiteral("&Guardar..."), QStringLiteral("guardar"),
                          QStringLiteral("Guardar el reporte como PDF"));
    auto* cerrar =
        boton(QStringLiteral("&Cerrar"), QStringLiteral("cerrar"), QStringLiteral("Cerrar la vista previa"));
    imprimir->setEnabled(documento.ajustes.permitirImprimir);
    guardar->setEnabled(documento.ajustes.permitirGuardar);

    numero_ = new QSpinBox(this);
    numero_->setObjectName(QStringLiteral("numero"));
    // The range is at least 1, so the box stays valid for an empty document; irA likewise clamps
    // to page 0.
    numero_->setRange(1, std::max(1, documento.paginas()));
    total_ = new QLabel(QStringLiteral("de %1").arg(documento.paginas()), this);
    zoomes_ = new QComboBox(this);
    zoomes_->setObjectName(QStringLiteral("zoom"));
    for (int z : kZoomes)
        zoomes_->addItem(QStringLiteral("%1%").arg(z), z);

    auto* barra = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{imprimir, guardar, primera_, anterior_, numero_, total_,
                                                      siguiente_, ultima_, zoomes_})
        barra->addWidget(w);
    barra->addStretch(1);
    barra->addWidget(cerrar);

    hoja_ = new QLabel(this);
    hoja_->setObjectName(QStringLiteral("hoja"));
    hoja_->setFrameShape(QFrame::Box);
    desplazamiento_ = new QScrollArea(this);
    desplazamiento_->setWidget(hoja_);
    desplazamiento_->setAlignment(Qt::AlignCenter);
    desplazamiento_->setBackgroundRole(QPalette::Dark);

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(barra);
    capa->addWidget(desplazamiento_, 1);
    colocarEnPantalla(this, QSize(900, 760), padre);

    connect(primera_, &QToolButton::clicked, this, [this] { irA(0); });
    connect(anterior_, &QToolButton::clicked, this, [this] { irA(pagina_ - 1); });
    connect(siguiente_, &QToolButton::clicked, this, [this] { irA(pagina_ + 1); });
    connect(ultima_, &QToolButton::clicked, this, [this] { irA(documento_.paginas() - 1); });
    // The box is 1-based while pages are 0-based.
    connect(numero_, &QSpinBox::valueChanged, this, [this](int n) { irA(n - 1); });
    connect(zoomes_, &QComboBox::activated, this, [this](int i) { fijarZoom(zoomes_->itemData(i).toInt()); });
    connect(imprimir, &QToolButton::clicked, this, &VistaPreviaReporte::imprimir);
    connect(guardar, &QToolButton::clicked, this, &VistaPreviaReporte::guardar);
    connect(cerrar, &QToolButton::clicked, this, &QDialog::accept);

    // A zoom of zero or less in the settings falls back to 100 %. This initial fijarZoom renders
    // the first page shown.
    zoom_ = documento.ajustes.zoom > 0 ? documento.ajustes.zoom : 100;
    fijarZoom(zoom_);
}

void VistaPreviaReporte::irA(int pagina)
{
    pagina = std::clamp(pagina, 0, std::max(0, documento_.paginas() - 1));
    // The pixmap check makes the first call render even when the page index is unchanged.
    if (pagina == pagina_ && !hoja_->pixmap().isNull())
        return;
    pagina_ = pagina;
    mostrarPagina();
}

void VistaPreviaReporte::fijarZoom(int porcentaje)
{
    // A value outside the list, e.g. 90, is still used for rendering; the combo then keeps its
    // previous entry.
    zoom_ = std::clamp(porcentaje, 10, 800);
    const int i = zoomes_->findData(zoom_);
    if (i >= 0)
        zoomes_->setCurrentIndex(i);
    mostrarPagina();
}

QSize VistaPreviaReporte::tamanoPagina() const
{
    return hoja_->pixmap().deviceIndependentSize().toSize();
}

void VistaPreviaReporte::mostrarPagina()
{
    // Rendered for the screen's pixels, so the page is sharp and 100 % is its printed size.
    const qreal escalaPantalla = devicePixelRatioF();
    // At 96 logical dpi, 150 % zoom and a scale of 2, the page renders at 288 dpi. Its device
    // pixel ratio then halves its on-screen size.
    const double dpi = logicalDpiX() * zoom_ / 100.0 * escalaPantalla;
    QPixmap hoja = QPixmap::fromImage(documento_.imagenPagina(pagina_, dpi));
    hoja.setDevicePixelRatio(escalaPantalla);
    hoja_->setPixmap(hoja);
    hoja_->resize(hoja.deviceIndependentSize().toSize());
    // Blocking signals stops setValue from firing valueChanged back into irA.
    const QSignalBlocker bloqueo(numero_);
    numero_->setValue(pagina_ + 1);
    const bool ultima = pagina_ >= documento_.paginas() - 1;
    primera_->setEnabled(pagina_ > 0);
    anterior_->setEnabled(pagina_ > 0);
    siguiente_->setEnabled(!ultima);
    ultima_->setEnabled(!ultima);
}

void VistaPreviaReporte::imprimir()
{
    QPrinter impresora(QPrinter::HighResolution);
    QPrintDialog dialogo(&impresora, this);
    dialogo.setWindowTitle(documento_.ajustes.tituloTrabajo);
    // The range option is turned off so the user prints the whole document.
    dialogo.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    imprimirEn(impresora);
}

void VistaPreviaReporte::imprimirEn(QPrinter& impresora)
{
    // "Print to file" makes the printer write a PDF file itself, straight over whatever is there:
    // that output goes the way of "Save" instead, with its checks.
    if (impresora.outputFormat() == QPrinter::PdfFormat) {
        // The printer's chosen file name is reused, with any failure reported like a manual save.
        guardarComo(impresora.outputFileName());
        return;
    }
    try {
        documento_.imprimir(impresora);
    } catch (const NuvaError& e) {
        dialogos().error(e.mensaje());
    }
}

void VistaPreviaReporte::guardar()
{
    QString ruta = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar reporte como"), QString(),
                                                QStringLiteral("Archivos PDF (*.pdf)"));
    if (ruta.isEmpty())
        return;
    // A name with no extension gets .pdf, e.g. "informe" becomes "informe.pdf"; one that has any
    // extension keeps it.
    if (QFileInfo(ruta).suffix().isEmpty())
        ruta += QStringLiteral(".pdf");
    guardarComo(ruta);
}

bool VistaPreviaReporte::guardarComo(const QString& ruta)
{
    try {
        documento_.guardarPdf(ruta);
        return true;
    } catch (const NuvaError& e) {
        // Failures reach the user as an error dialog instead of propagating.
        dialogos().error(e.mensaje());
        return false;
    }
}

void VistaPreviaReporte::mostrar(QWidget* padre, DocumentoReporte& documento)
{
    // exec blocks until the dialog is accepted or closed, and the view is destroyed on return.
    VistaPreviaReporte vista(documento, padre);
    vista.exec();
}

} // namespace nuva
