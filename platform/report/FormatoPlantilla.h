#pragma once

// The report template file (.rav): a UTF-8 JSON document of our own, read into and written from
// a PlantillaReporte. All lengths are millimetres, positions are measured from the top-left corner
// of the page (band items: of their cell).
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

#include "PlantillaReporte.h"

#include <QByteArray>
#include <QString>

namespace nuva {

// Reads a template file; raises NuvaError naming the file and the fault.
PlantillaReporte leerPlantilla(const QString& ruta);
// Parses template text; 'origen' names it in error messages.
PlantillaReporte plantillaDesdeJson(const QByteArray& json, const QString& origen,
                                    const QString& carpeta = {});
QByteArray plantillaAJson(const PlantillaReporte& plantilla);
// Writes through QSaveFile: a failed write leaves the old file as it was. Raises NuvaError.
void guardarPlantilla(const PlantillaReporte& plantilla, const QString& ruta);

} // namespace nuva
