#pragma once

#include "DataSet.h"

#include <QDateTime>
#include <QStringView>
#include <QVariant>

namespace nuva {

// How a value becomes what a field of a table stores, as a client dataset converts writes: texts
// cut to the field's width (never half a character) and an empty text gives no value; numbers
// from text in the user's locale; dates from ISO text or the locale's formats. A value that does
// not convert raises ConversionError with the dataset's own words.
QVariant convertirParaCampo(const DefCampo& campo, const QVariant& v);

// How much of a text a field of this width keeps (0: no limit); never half a character.
qsizetype largoCortado(QStringView s, int tamano);

// A date (and time) written as text into a date field: ISO, or the user's short and long formats
// (with or without the time); a two-digit year by the century rule of leerFechaTecleada, against
// the program's clock. Invalid when it is none of them.
//
// Not the same reader as leerFechaTecleada: this one takes what programs and files write into a
// field (ISO text from a database, a locale's long format, a time after the date), exactly as
// the locale spells it, and a failure is the program's; that one takes what an operator types in
// a date box (any of three separators or none, the locale's order only) and explains a mistake in
// Spanish. Both read two-digit years alike.
QDateTime momentoDesdeTexto(const QString& texto);

} // namespace nuva
