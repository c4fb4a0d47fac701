#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace nuva {

// Shortest decimal text of a number, with the user's decimal separator and no grouping
// (850 -> "850", 850.75 -> "850.75").
QString textoFlotante(double v);
// Appends that text to destino.
void agregarFlotante(QString& destino, double v);

// The locale's short date (or date and time) format with a four-digit year: es_MX gives dd/MM/yyyy.
QString formatoCorto(bool conHora = false);

// Display text of a stored value: numbers as textoFlotante, dates in the user's short format with a
// four-digit year (with the time only when it is not midnight and soloFecha is false); a null value
// gives "".
QString textoValor(const QVariant& v, bool soloFecha = false);

// OLE Automation dates: days since 30 December 1899, the fraction being the time of day.
double oleDesdeFecha(const QDateTime& fecha);
QDateTime fechaDesdeOle(double dias);

// Formats a moment with the classic pattern letters: d dd ddd dddd, m mm mmm mmmm (month, or
// minutes right after an hour), yy yyyy, h hh, n nn, s ss, ':' the time separator, '/' the date
// separator; letters are taken without regard to case; anything else is written as it stands.
// Month and day names come from the user's locale.
QString formatearFechaHora(const QString& patron, const QDateTime& momento);

// Reads a number with the user's decimal separator; raises ConversionError
// "'%s' is not a valid floating point value".
double flotanteDesdeTexto(const QString& texto);
// Reads a whole number; raises ConversionError "'%s' is not a valid integer value".
qint64 enteroDesdeTexto(const QString& texto);

} // namespace nuva
