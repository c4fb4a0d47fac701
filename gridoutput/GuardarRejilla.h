#pragma once

#include "TablaVista.h"

#include <QString>
#include <optional>

namespace nuva {

// The payments window's save dialog: entries 1 to 5 are HTML, XML, XLS, comma-separated text, XLSX.
QString filtroGuardarCobros();
// The proposed name after the operator picks another entry: its extension becomes the entry's;
// any other entry leaves the name alone.
QString nombreParaEntradaCobros(int entrada, const QString& nombre);
// Writes the table in the format of the entry; returns the written path, nullopt for an unknown entry.
std::optional<QString> guardarEntradaCobros(int entrada, const QString& nombre, const TablaVista& tabla);

// The credentials window's save dialog: entries 1 to 5 are XLSX, XLS, aligned text, HTML, XML.
QString filtroGuardarCredencial();
std::optional<QString> guardarEntradaCredencial(int entrada, const QString& nombre, const TablaVista& tabla);

// The payments window's entry for a file name's extension (html, xml, xls, txt, xlsx; any case), or 0.
int entradaCobrosPorExtension(const QString& archivo);

} // namespace nuva
