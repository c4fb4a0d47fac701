#pragma once

// Report templates (.rav files): a UTF-8 JSON document of our own. All lengths are millimetres,
// positions are measured from the top-left corner of the page (band items: of their cell).
//
// {
//   "formato": "nuva-reporte", "version": 1, "nombre": "Imp_OrdenPago",
//   "pagina": { "tamano": "Letter" | "A4" | "Legal" | "Personalizado",
//               "ancho": 100, "alto": 150,              // only for "Personalizado"
//               "orientacion": "vertical" | "horizontal",
//               "margenes": { "izquierdo": 10, "superior": 10, "derecho": 10, "inferior": 10 } },
//   "encabezado": [ item, ... ],          // drawn once on every page
//   "banda": {                            // optional: one cell per data row
//     "conexion": "RvDataSetConnection1", // data connection published to the project
//     "x": 12, "y": 20, "ancho": 86, "alto": 54,   // first cell
//     "columnas": 2, "filas": 4,          // cells per page, filled across then down;
//                                         // "filas" 0 or missing: as many as fit above the bottom margin
//     "espacioX": 4, "espacioY": 4,       // gap between cells
//     "marcasCorte": { "largo": 3, "distancia": 1.5, "grosor": 0.15 },  // optional: crop marks at
//                                         // the corners of every printed cell, outside it
//     "elementos": [ item, ... ] }
// }
//
// item: "tipo" and the box "x", "y", "ancho", "alto", plus by type:
//   "texto":        one source: "texto": literal | "parametro": name | "campo": field of the row;
//                   a field outside the band reads the current row of "conexion" (default: the band's);
//                   "formato": date pattern for date fields (dd/mm/yyyy, see formatearFechaHora);
//                   "fuente": { "familia", "tamano" (points), "negrita", "cursiva" };
//                   "alineacion": "izquierda" | "centro" | "derecha" | "justificado";
//                   "vertical": "arriba" | "centro" | "abajo"; "ajustar": word wrap; "color": "#rrggbb";
//                   "encoger": the font shrinks until the text fits its box (wrapped first with "ajustar")
//   "codigoBarras": Code 128 of a source (as for texto); "modulo": width of one module in mm;
//                   "mostrarTexto": the encoded text under the bars, in "fuente"; "alineacion" places
//                   the symbol in the box; the bars take the box height less the text line
//   "linea":        from (x, y) to (x + ancho, y + alto); "grosor", "color"
//   "rectangulo":   "grosor" of the border (0: none), "color" of the border, "relleno" colour
//                   (missing: none), "radio" of rounded corners
//   "imagen":       "archivo" relative to the template's folder, or "base64" PNG/JPEG data;
//                   "mantenerProporcion" (default true)
// Unknown keys are ignored, so older programs read newer templates.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace nuva {

enum class TipoElemento { Texto, CodigoBarras, Linea, Rectangulo, Imagen };
enum class OrigenTexto { Literal, Parametro, Campo };
enum class AlineacionH { Izquierda, Centro, Derecha, Justificado };
enum class AlineacionV { Arriba, Centro, Abajo };

struct FuenteElemento {
    QString familia = QStringLiteral("Arial");
    double tamano = 10; // points
    bool negrita = false;
    bool cursiva = false;
    bool operator==(const FuenteElemento&) const = default;
};

struct ElementoReporte {
    TipoElemento tipo = TipoElemento::Texto;
    QRectF caja; // mm

    // Texto and CodigoBarras
    OrigenTexto origen = OrigenTexto::Literal;
    QString valor;    // the literal, the parameter name or the field name
    QString formato;  // date pattern for date fields
    QString conexion; // outside the band: the connection whose current row a field is read from
    FuenteElemento fuente;
    AlineacionH alineacion = AlineacionH::Izquierda;
    AlineacionV vertical = AlineacionV::Arriba;
    bool ajustar = false;
    bool encoger = false; // Texto: smaller font until the text fits the box, never cut
    QColor color = Qt::black;

    // CodigoBarras
    double modulo = 0.33; // mm
    bool mostrarTexto = true;

    // Linea and Rectangulo
    double grosor = 0.3; // mm
    QColor relleno;      // invalid: none
    double radio = 0;

    // Imagen
    QString archivoImagen;
    QByteArray imagenIncrustada; // encoded image bytes
    bool mantenerProporcion = true;

    bool operator==(const ElementoReporte&) const = default;
};

// Crop marks around a band's cells: at each corner of a printed cell, a horizontal and a vertical
// line pointing away from it, starting 'distancia' from the corner. None while 'largo' is 0.
struct MarcasCorte {
    double largo = 0;       // mm
    double distancia = 1.5; // mm
    double grosor = 0.15;   // mm
    bool activas() const { return largo > 0; }
    bool operator==(const MarcasCorte&) const = default;
};

// The most rows or columns of cells a band has on one page.
inline constexpr int kMaxFilasBanda = 1000;
// The smallest band cell and item box (a line: any length) a template may have: smaller, the cards
// pile on one another and the items shrink to specks.
inline constexpr double kMinLadoBandaMm = 1;
inline constexpr double kMinLadoElementoMm = 0.5;

struct BandaReporte {
    bool activa = false;
    QString conexion;
    QRectF celda; // first cell, mm
    int columnas = 1;
    int filas = 0; // 0: as many as fit
    double espacioX = 0;
    double espacioY = 0;
    QList<ElementoReporte> elementos; // relative to the cell
    MarcasCorte marcasCorte;
    // The lines of the crop marks of a cell placed at 'celda' (mm, on the page).
    QList<ElementoReporte> lineasDeCorte(const QRectF& celda) const;
    bool operator==(const BandaReporte&) const = default;
};

struct PlantillaReporte {
    QString nombre;
    QPageSize tamano{QPageSize::Letter};
    QPageLayout::Orientation orientacion = QPageLayout::Portrait;
    QMarginsF margenes{10, 10, 10, 10};
    QList<ElementoReporte> encabezado;
    BandaReporte banda;
    // Folder of the file it was read from: images named relative to it.
    QString carpeta;

    // Page size as it lies (orientation applied), mm.
    QSizeF tamanoPaginaMm() const;
    QPageLayout distribucion() const; // the page with no margins: items are placed from the corner
    // Cells of the band on one page, and the rectangle of cell i (0-based) on the page.
    int filasBanda() const;
    int celdasPorPagina() const;
    QRectF celdaBanda(int indice) const;
    // What one band cell covers, from its corner: the cell and every item's box.
    QRectF extensionCelda() const;
    // Whether a box (mm, on the page) lies wholly on the sheet; false for anything not finite.
    bool enLaHoja(const QRectF& caja) const;
    // What would print off the sheet, in words for the operator; empty when everything fits.
    QStringList fueraDeHoja() const;

    bool operator==(const PlantillaReporte& o) const
    {
        return nombre == o.nombre && tamano.isEquivalentTo(o.tamano) && orientacion == o.orientacion &&
               margenes == o.margenes && encabezado == o.encabezado && banda == o.banda;
    }
};

// Reads a template file; raises NuvaError naming the file and the fault.
PlantillaReporte leerPlantilla(const QString& ruta);
// Parses template text; 'origen' names it in error messages.
PlantillaReporte plantillaDesdeJson(const QByteArray& json, const QString& origen,
                                    const QString& carpeta = {});
QByteArray plantillaAJson(const PlantillaReporte& plantilla);
// Writes through QSaveFile: a failed write leaves the old file as it was. Raises NuvaError.
void guardarPlantilla(const PlantillaReporte& plantilla, const QString& ruta);

} // namespace nuva
