#pragma once

#include <QString>

namespace nuva {

enum class ContextoMarcado { Html, XmlTexto, XmlAtributo };

// A cell text made safe for an HTML or XML document: & < > " ' as references, and characters
// that XML 1.0 forbids (control characters other than tab, LF and CR, unpaired surrogates,
// U+FFFE and U+FFFF) replaced by U+FFFD so that the document stays well-formed. In XML, CR is
// written as a reference because parsers would fold it into LF; in attributes LF and tab too.
QString escaparMarcado(const QString& texto, ContextoMarcado contexto);

// The same text with every character XML 1.0 forbids replaced by U+FFFD, nothing escaped: for
// writers that escape on their own (the XLSX library). Surrogate pairs stay whole.
QString textoXmlValido(const QString& texto);

// The same text with only its lone surrogates replaced by U+FFFD (pairs stay whole): what an XLS
// string needs, since readers refuse a whole string for one lone surrogate.
QString sinSustitutosSueltos(const QString& texto);

} // namespace nuva
