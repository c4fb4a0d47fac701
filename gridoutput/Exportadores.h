#pragma once

#include "EscritorTexto.h"
#include "TablaVista.h"

#include <QString>
#include <memory>

namespace nuva {

enum class FormatoExport { Html, Xml, Xls, Texto, Xlsx };

// Replaces the extension of `nombre` (from the last '.' after the last path separator) with
// "." + extension, or appends it when there is none: "lista.dat" -> "lista.xlsx",
// "/a.b/lista" -> "/a.b/lista.xlsx", "x." -> "x.xlsx".
QString conExtension(const QString& nombre, const QString& extension);

// The writer of one format. `titulo` names the HTML document; `carpetaTemporal` is where the XLSX
// writer builds its workbook (empty: the system's temporary folder).
std::unique_ptr<EscritorGrid> crearEscritor(FormatoExport formato, const OpcionesTexto& texto = {},
                                            const QString& titulo = {}, const QString& carpetaTemporal = {});

// Writes the table to `nombre` with its extension replaced by `extension` and returns the path
// written. The file appears only once complete: when it cannot be created or written, NuvaError
// carries the system's reason, no new or partial file remains and an existing file of that name is
// left as it was. Errors the table raises go through the same way. A target that is a device, a
// pipe or another file that is not a regular one is refused (verificarDestino); through a link,
// the file the link leads to is written and the link stays.
QString exportar(FormatoExport formato, const QString& nombre, const QString& extension,
                 const TablaVista& tabla, const OpcionesTexto& texto = {});

} // namespace nuva
