#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace nuva {

// A date as the operator typed it, read the ways people write dates: day, month and year in the
// order of the locale's short format, with "/", "-" or "." between them (05/04/2027, 5-4-27,
// 5.4.2027) or run together (05042027, 050427); a two-digit year falls within fifty years of today.
// A year written first with four digits is read year, month, day (2027-04-05).
struct FechaTecleada {
    QDate fecha;   // the date read; invalid when the text is empty or is no date
    QString error; // why the text is no date, in Spanish; empty when it is one or is empty

    bool vacia() const { return !fecha.isValid() && error.isEmpty(); }
};

// A year written with two digits falls in the hundred years around today: 27 is 2027 in 2026,
// 80 is 1980. The one century rule of every date reading.
int anioDeDosCifras(int dosCifras, const QDate& hoy);

// Reads what an operator types in a date box; a table's date field reads what programs write into
// it with momentoDesdeTexto (ConversionCampo.h), which says why the two differ.
FechaTecleada leerFechaTecleada(const QString& texto, const QDate& hoy, const QLocale& idioma = QLocale());

// The form the locale's dates are typed in, for hints and messages: "dd/mm/aaaa" in es_MX.
QString formaFechaTecleada(const QLocale& idioma = QLocale());

} // namespace nuva
