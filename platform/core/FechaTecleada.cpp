/*
 * Reads a typed date. The text is split into three digit groups, either at separators or by fixed
 * widths for a run of digits, and the groups are assigned to day, month and year in the locale's
 * short-format order. Each part is then checked in turn. Every failure returns a FechaTecleada
 * carrying only a Spanish message, and blank text returns the empty result. anioDeDosCifras places
 * two-digit years, and formaFechaTecleada builds the hint quoted in messages.
 */
#include "FechaTecleada.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace nuva {

namespace {

enum class Parte { Dia, Mes, Anio };
using Orden = std::array<Parte, 3>;

// Day, month and year in the order the locale's short format writes them.
Orden ordenDelIdioma(const QLocale& idioma)
{
    const QString f = idioma.dateFormat(QLocale::ShortFormat);
    std::array<std::pair<qsizetype, Parte>, 3> lugares{
        {{f.indexOf(QLatin1Char('d')), Parte::Dia}, {f.indexOf(QLatin1Char('M')), Parte::Mes},
         {f.indexOf(QLatin1Char('y')), Parte::Anio}}};
    // A format missing any of d, M or y falls back to day, month, year.
    if (std::any_of(lugares.begin(), lugares.end(), [](const auto& l) { return l.first < 0; }))
        return {Parte::Dia, Parte::Mes, Parte::Anio};
    // Sorting by position gives the order. "M/d/yy" has M at 0, d at 2 and y at 4, so the order is
    // month, day, year.
    std::sort(lugares.begin(), lugares.end());
    return {lugares[0].second, lugares[1].second, lugares[2].second};
}

QString formatoCuatroCifras(const QLocale& idioma)
{
    QString f = idioma.dateFormat(QLocale::ShortFormat);
    // "dd/MM/yy" becomes "dd/MM/yyyy"; a format that already has yyyy is left as it is.
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

FechaTecleada fallo(const QString& mensaje) { return {QDate(), mensaje}; }

} // namespace

int anioDeDosCifras(int dosCifras, const QDate& hoy)
{
    // With today in 2026, 80 gives 2080, which is past 2076, so it becomes 1980. 27 stays 2027,
    // and 76 stays 2076 because the bound is not exceeded.
    int a = hoy.year() / 100 * 100 + dosCifras;
    if (a > hoy.year() + 50)
        a -= 100;
    else if (a <= hoy.year() - 50)
        a += 100;
    return a;
}

QString formaFechaTecleada(const QLocale& idioma)
{
    // "dd/MM/yyyy" lowers to "dd/mm/yyyy", then y turns to a: "dd/mm/aaaa".
    return formatoCuatroCifras(idioma).toLower().replace(QLatin1Char('y'), QLatin1Char('a'));
}

FechaTecleada leerFechaTecleada(const QString& texto, const QDate& hoy, const QLocale& idioma)
{
    const QString s = texto.trimmed();
    if (s.isEmpty())
        return {};

    // Spaces may surround a separator, and a group may have any length; the lengths are checked
    // after the groups are assigned.
    static const QRegularExpression separada(QStringLiteral(R"(^(\d+)\s*[/.\-]\s*(\d+)\s*[/.\-]\s*(\d+)$)"));
    static const QRegularExpression junta(QStringLiteral(R"(^(?:\d{6}|\d{8})$)"));
    Orden orden = ordenDelIdioma(idioma);
    std::array<QString, 3> partes;
    if (const auto m = separada.match(s); m.hasMatch()) {
        for (int i = 0; i < 3; ++i)
            partes[i] = m.captured(i + 1);
        // A four-digit first group overrides the locale order, so "2027-04-05" is read as year,
        // month, day.
        if (partes[0].size() == 4)
            orden = {Parte::Anio, Parte::Mes, Parte::Dia};
    } else if (junta.match(s).hasMatch()) {
        qsizetype desde = 0;
        for (int i = 0; i < 3; ++i) {
            // In a run of digits only the year widens, and only for 8 digits. In day-month-year
            // order "05042027" gives "05", "04", "2027", and "050427" gives "05", "04", "27".
            const qsizetype largo = orden[i] == Parte::Anio && s.size() == 8 ? 4 : 2;
            partes[i] = s.mid(desde, largo);
            desde += largo;
        }
    } else {
        return fallo(QStringLiteral("El texto \"%1\" no es una fecha: escríbela como %2, por ejemplo %3.")
                         .arg(s, formaFechaTecleada(idioma), idioma.toString(hoy, formatoCuatroCifras(idioma))));
    }

    QString dia, mes, anio;
    for (int i = 0; i < 3; ++i)
        (orden[i] == Parte::Dia ? dia : orden[i] == Parte::Mes ? mes : anio) = partes[i];
    // Separated groups can be longer than two digits; "123/4/2027" is refused here.
    if (dia.size() > 2 || mes.size() > 2)
        return fallo(QStringLiteral("El texto \"%1\" no es una fecha: escríbela como %2, por ejemplo %3.")
                         .arg(s, formaFechaTecleada(idioma), idioma.toString(hoy, formatoCuatroCifras(idioma))));
    // A year of one or three digits, as in "5/4/202", is refused.
    if (anio.size() != 2 && anio.size() != 4)
        return fallo(QStringLiteral("La fecha \"%1\" no se puede leer: escribe el año con dos o cuatro cifras.").arg(s));

    int a = anio.toInt();
    if (anio.size() == 2) {
        a = anioDeDosCifras(a, hoy);
    } else if (a < 1000) {
        return fallo(QStringLiteral("La fecha \"%1\" no se puede leer: el año debe estar entre 1000 y 9999.").arg(s));
    }
    const int m = mes.toInt();
    if (m < 1 || m > 12)
        return fallo(QStringLiteral("La fecha \"%1\" no existe: el mes debe estar entre 1 y 12.").arg(s));
    // The day count uses the chosen year: 29/2/2027 fails because February 2027 has 28 days. The
    // month name is always Spanish, matching the messages.
    const int dias = QDate(a, m, 1).daysInMonth();
    const int d = dia.toInt();
    if (d < 1 || d > dias)
        return fallo(QStringLiteral("La fecha \"%1\" no existe: %2 de %3 tiene %4 días.")
                         .arg(s, QLocale(QLocale::Spanish).standaloneMonthName(m, QLocale::LongFormat))
                         .arg(a)
                         .arg(dias));
    return {QDate(a, m, d), QString()};
}

} // namespace nuva
