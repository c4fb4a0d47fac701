#pragma once

#include "CodigoBarras.h"
#include "PlantillaReporte.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace nuva {

class ConexionDatos;

// How a run of the engine presents the document: its windows' titles, status texts, print job.
struct AjustesDocumento {
    QString tituloVista = QStringLiteral("Report Preview");
    QString tituloEstado = QStringLiteral("Report Status");
    QString estadoArchivo = QStringLiteral("Generating page %p"); // %p: page number
    QString estadoImpresora = QStringLiteral("Printing page %p");
    QString tituloTrabajo = QStringLiteral("Rave Report");
    int zoom = 100; // preview, percent
    bool mostrarEstado = true;
    bool permitirImprimir = true; // from the preview
    bool permitirGuardar = true;  // from the preview
    int escalaX = 100;            // printer output, percent
    int escalaY = 100;
    // Printer output only: paper chosen on the printer device (the template's page otherwise).
    std::optional<QPageSize> papelImpresora;
};

// What a print has to tell the operator once it is done.
struct AvisosReporte {
    // Texts of barcodes that Code 128 cannot carry, printed as words instead; each once, in order.
    QStringList sinBarras;
    int celdas = 0;      // band cells laid out (one per data row)
    int celdasFuera = 0; // of them, cells not wholly on the sheet (cell or items off its edges)
};

// A report laid out page by page: parameters and data rows already resolved into texts and bars,
// so that drawing never fails and never reads the data again. Paints on any device.
class DocumentoReporte {
public:
    DocumentoReporte() = default;

    // Lays out the template with its parameters (names without regard to case; a missing one prints
    // empty) and the rows of the data connection that its band names. Raises NuvaError when the band's
    // connection or one of its fields is not there, or an image cannot be read. A barcode whose text
    // Code 128 cannot carry prints that text instead, and avisos() names it.
    static DocumentoReporte componer(const PlantillaReporte& plantilla,
                                     const QHash<QString, QString>& parametros,
                                     const QList<const ConexionDatos*>& conexiones);

    // The template as the designer shows it: parameters and fields as their names in brackets, the band's
    // first cell only, and whatever cannot be drawn (a missing image, a text Code 128 cannot carry) left out.
    static DocumentoReporte muestra(const PlantillaReporte& plantilla);

    // A series of 'corridas' runs of one template, each with its own parameters (parametros(i) for the
    // i-th run), one after the other as one document. A run is laid out only when one of its pages is
    // drawn and is dropped afterwards, so a long series goes to a file or a printer page by page
    // without holding its pages. Every run gives as many pages as the first, which is laid out here so
    // that a fault of the template is raised before any output. Pictures are decoded once for all.
    static DocumentoReporte serie(const PlantillaReporte& plantilla, int corridas,
                                  std::function<QHash<QString, QString>(int)> parametros,
                                  const QList<const ConexionDatos*>& conexiones);

    int paginas() const { return serie_ ? serie_->corridas * serie_->porCorrida : int(paginas_.size()); }
    const AvisosReporte& avisos() const { return avisos_; }
    QSizeF tamanoMm() const { return plantilla_.tamanoPaginaMm(); }
    QPageLayout distribucion() const { return plantilla_.distribucion(); }
    const PlantillaReporte& plantilla() const { return plantilla_; }
    // The texts that page 'pagina' (0-based) shows, in drawing order (barcodes give their text).
    QStringList textos(int pagina) const;

    // Draws one page with its top-left corner at the painter's origin, at the device's resolution.
    void pintarPagina(QPainter& p, int pagina) const;
    // One page as an image at 'dpi' dots per inch, white background.
    QImage imagenPagina(int pagina, double dpi) const;

    // Writes every page to a PDF file through a save file; raises NuvaError when it cannot be written
    // or when the target is not a regular file (verificarDestino: a link is written through).
    void guardarPdf(const QString& ruta) const;
    // Prints every page on a prepared printer (name, copies, duplex set by the caller).
    void imprimir(QPrinter& impresora) const;

    AjustesDocumento ajustes;
    // The engine's status window: a text for each page, then closed.
    std::function<void(const QString& titulo, const QString& texto)> avisarEstado;
    std::function<void()> cerrarEstado;

private:
    struct Pintado {
        ElementoReporte elemento; // its box placed on the page
        QString texto;
        BarrasCode128 barras;
        bool sinBarras = false; // a barcode whose text Code 128 cannot carry: drawn as words
        QImage imagen;
    };
    static DocumentoReporte componer(const PlantillaReporte& plantilla,
                                     const QHash<QString, QString>& parametros,
                                     const QList<const ConexionDatos*>& conexiones, bool muestra,
                                     QHash<QString, QImage>* imagenes = nullptr);
    // The runs of a series: what lays out run i, and the pictures its runs share.
    struct Serie {
        int corridas = 0;
        int porCorrida = 1;
        std::function<QHash<QString, QString>(int)> parametros;
        QList<const ConexionDatos*> conexiones;
        QHash<QString, QImage> imagenes;
    };
    // The laid-out run that holds page 'pagina' of a series, and that page's place in it.
    std::pair<DocumentoReporte, int> corridaDe(int pagina) const;
    void guardarPdfPorPaginas(const QString& destino, const QString& nombre) const;
    void pintarEn(QPagedPaintDevice& dispositivo, QPainter& p, const QString& formatoEstado,
                  bool impresora) const;
    static void pintarElemento(QPainter& p, const Pintado& e, double sx, double sy);

    PlantillaReporte plantilla_;
    QList<QList<Pintado>> paginas_;
    AvisosReporte avisos_;
    std::shared_ptr<Serie> serie_; // set: pages are laid out when drawn (see serie())
};

} // namespace nuva
