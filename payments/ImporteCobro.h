#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace nuva {

// A field of a payments file quoted in a message: at most kCita characters, then "…", so that a
// line of megabytes does not fill the operator's box.
inline constexpr qsizetype kCita = 80;
QString citarCampo(QStringView texto);

// The amount of a store payment. The chain writes it with a decimal point whatever the campus
// PC's regional settings say: the point is always taken, and so is the regional separator.
// Anything that is not a finite number ("nan", "inf", "$850") raises ConversionError quoting it.
class LectorImporte {
public:
    LectorImporte();
    double leer(QStringView texto) const;
    // The same amount in cents, exactly: sums of money never pass through binary fractions. A
    // plain decimal text is read digit by digit (beyond the cents it rounds half away from zero);
    // the rarer forms leer() takes (a sign, blanks, an exponent) are read by it and rounded to the
    // cent. Nullopt for what leer() refuses, or an amount beyond what cents can count.
    std::optional<qint64> centavos(QStringView texto) const;

private:
    char16_t separador_ = u'.'; // the regional one, when it is one character
};

} // namespace nuva
