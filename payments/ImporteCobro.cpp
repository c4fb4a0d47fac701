#include "ImporteCobro.h"

#include "NuvaError.h"

#include <QLocale>

#include <cmath>

namespace nuva {

QString citarCampo(QStringView texto)
{
    if (texto.size() <= kCita)
        return texto.toString();
    // Never half a character.
    const qsizetype n = texto.at(kCita - 1).isHighSurrogate() ? kCita - 1 : kCita;
    return texto.first(n).toString() + QChar(0x2026);
}

LectorImporte::LectorImporte()
{
    const QString s = QLocale().decimalPoint();
    if (s.size() == 1)
        separador_ = s.at(0).unicode();
}

double LectorImporte::leer(QStringView texto) const
{
    // Plain "123" and "123.45" (or with the regional separator) are read directly. Up to 15
    // digits are exact in a double, and so is their division by a power of ten: the result is
    // the correctly rounded value, as the full conversion gives it.
    const qsizetype n = texto.size();
    if (n > 0 && n <= 16) {
        double mantisa = 0;
        double escala = 1;
        int digitos = 0;
        bool punto = false;
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t c = texto.at(i).unicode();
            if (c >= u'0' && c <= u'9') {
                mantisa = mantisa * 10 + (c - u'0');
                ++digitos;
                if (punto)
                    escala *= 10;
            } else if ((c == u'.' || c == separador_) && !punto && digitos > 0) {
                punto = true;
            } else {
                break;
            }
        }
        if (i == n && digitos <= 15 && (!punto || escala > 1))
            return mantisa / escala;
    }
    // The full conversion: the regional format first, then the point's; thousands separators
    // are refused in both.
    const QString t = texto.trimmed().toString();
    bool ok = false;
    QLocale regional;
    regional.setNumberOptions(QLocale::RejectGroupSeparator);
    double v = regional.toDouble(t, &ok);
    if (!ok) {
        QLocale punto = QLocale::c();
        punto.setNumberOptions(QLocale::RejectGroupSeparator);
        v = punto.toDouble(t, &ok);
    }
    if (!ok || !std::isfinite(v))
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(citarCampo(texto)));
    return v;
}

std::optional<qint64> LectorImporte::centavos(QStringView texto) const
{
    constexpr qint64 kLimite = qint64(1) << 53; // whole cents beyond it would not survive leer()
    qint64 c = 0;
    int decimales = 0;
    int digitos = 0;
    bool punto = false;
    bool subir = false;
    qsizetype i = 0;
    for (; i < texto.size(); ++i) {
        const char16_t ch = texto.at(i).unicode();
        if (ch >= u'0' && ch <= u'9') {
            ++digitos;
            if (!punto || decimales < 2) {
                c = c * 10 + (ch - u'0');
                if (c >= kLimite)
                    return std::nullopt;
                if (punto)
                    ++decimales;
            } else if (decimales++ == 2) {
                subir = ch >= u'5';
            }
        } else if ((ch == u'.' || ch == separador_) && !punto && digitos > 0) {
            punto = true;
        } else {
            break;
        }
    }
    if (i == texto.size() && digitos > 0 && (!punto || decimales > 0)) {
        for (; decimales < 2; ++decimales)
            c *= 10;
        return c + (subir ? 1 : 0);
    }
    try {
        const double v = leer(texto) * 100;
        if (std::abs(v) >= double(kLimite))
            return std::nullopt;
        return std::llround(v);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

} // namespace nuva
