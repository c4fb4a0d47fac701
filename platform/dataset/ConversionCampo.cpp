/*
 * Turns a value written into a table field into what that field stores. Text is cut to the field's
 * width, integers must fit in 32 bits, and floats are read from text, from a number or from a
 * date. Dates are read from text, from Qt date types or from a number. Null input, empty text and
 * blank date text give an empty variant, and a value that cannot be read raises ConversionError.
 * Date text is tried as ISO first, then against the locale's formats, and a two-digit year read by
 * a format without yyyy is moved into the century around today.
 */
#include "ConversionCampo.h"

#include "FechaTecleada.h"
#include "Formato.h"
#include "NuvaError.h"
#include "Reloj.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>

namespace nuva {

namespace {

// The locale reads a two-digit year in the 1900s; it falls in the hundred years around today instead.
QDateTime ajustarSiglo(QDateTime dt, const QString& formato)
{
    // Only a format with yy and no yyyy read a two-digit year, so any other result is kept. For
    // example, "05" read as 1905 passes 5 to anioDeDosCifras against today's date, and the month,
    // day and time are kept.
    if (!dt.isValid() || formato.contains(QLatin1String("yyyy")) || !formato.contains(QLatin1String("yy")))
        return dt;
    const int anio = anioDeDosCifras(dt.date().year() % 100, Reloj::hoy());
    const QDate d = dt.date();
    return QDateTime(QDate(anio, d.month(), d.day()), dt.time());
}

} // namespace

qsizetype largoCortado(QStringView s, int tamano)
{
    // A width of 0 or less means no limit.
    if (tamano <= 0 || s.size() <= tamano)
        return s.size();
    // If the cut would split a surrogate pair, one unit less is kept. For example, "ab" followed
    // by an emoji has four UTF-16 units; with width 3, unit 2 is a high surrogate, so 2 is
    // returned and "ab" is kept.
    return s.at(tamano - 1).isHighSurrogate() ? tamano - 1 : tamano;
}

QDateTime momentoDesdeTexto(const QString& texto)
{
    const QString s = texto.trimmed();
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (dt.isValid())
        return dt;
    const QDate d = QDate::fromString(s, Qt::ISODate);
    if (d.isValid())
        return d.startOfDay();
    const QLocale l;
    QStringList formatos;
    // Each short format is also tried with a four-digit year, so "03/04/2024" reads under a short
    // format "dd/MM/yy". The first format that parses wins: short date-time, short date, then the
    // long ones.
    for (const QString& f : {l.dateTimeFormat(QLocale::ShortFormat), l.dateFormat(QLocale::ShortFormat)}) {
        formatos << f;
        if (!f.contains(QLatin1String("yyyy"))) {
            QString largo = f;
            formatos << largo.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        }
    }
    formatos << l.dateTimeFormat(QLocale::LongFormat) << l.dateFormat(QLocale::LongFormat);
    for (const QString& f : formatos) {
        dt = l.toDateTime(s, f);
        // Only the format that parsed decides whether the century is adjusted.
        if (dt.isValid())
            return ajustarSiglo(dt, f);
    }
    return {};
}

QVariant convertirParaCampo(const DefCampo& campo, const QVariant& v)
{
    if (esNulo(v))
        return {};
    const bool esTexto = v.typeId() == QMetaType::QString;
    switch (campo.tipo) {
    case TipoCampo::Texto: {
        // A value that is not text is stored as its display text, cut like any other text.
        QString s = esTexto ? v.toString() : textoValor(v);
        if (s.isEmpty())
            return {};
        // An empty string can come out of this when the cut leaves nothing, and it is returned as
        // such rather than as no value.
        s.truncate(largoCortado(s, campo.tamano));
        return s;
    }
    case TipoCampo::Entero: {
        auto invalido = [&]() {
            return ConversionError(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                                       .arg(textoValor(v), campo.nombre));
        };
        qint64 n = 0;
        if (esTexto) {
            const QString texto = v.toString();
            if (texto.isEmpty())
                return {};
            try {
                // The parser's own error is replaced by one that names the field.
                n = enteroDesdeTexto(texto);
            } catch (const ConversionError&) {
                throw invalido();
            }
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            // NaN, infinity and magnitudes above 1e18 are refused before llround, which cannot
            // represent them. Within range, 2.5 rounds to 3, since ties go away from zero.
            if (!std::isfinite(d) || std::abs(d) > 1e18)
                throw invalido();
            n = std::llround(d);
        } else {
            bool ok = false;
            n = v.toLongLong(&ok);
            if (!ok)
                throw invalido();
        }
        // The integer fields of these tables are 32-bit.
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            throw invalido();
        // The value is held as qint64 even though its range was checked against 32 bits.
        return QVariant(n);
    }
    case TipoCampo::Flotante: {
        if (esTexto) {
            const QString texto = v.toString();
            if (texto.isEmpty())
                return {};
            return flotanteDesdeTexto(texto);
        }
        // A date becomes a number through oleDesdeFecha; a plain date counts from the start of its
        // day.
        if (v.typeId() == QMetaType::QDateTime)
            return oleDesdeFecha(v.toDateTime());
        if (v.typeId() == QMetaType::QDate)
            return oleDesdeFecha(v.toDate().startOfDay());
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    case TipoCampo::Fecha:
    case TipoCampo::FechaHora: {
        QDateTime dt;
        if (esTexto) {
            const QString texto = v.toString();
            // Text that is only white space gives no value; anything else is parsed trimmed.
            if (texto.trimmed().isEmpty())
                return {};
            dt = momentoDesdeTexto(texto);
            if (!dt.isValid())
                throw ConversionError(campo.tipo == TipoCampo::Fecha
                                          ? QStringLiteral("'%1' is not a valid date").arg(texto)
                                          : QStringLiteral("'%1' is not a valid date and time").arg(texto));
        } else if (v.typeId() == QMetaType::QDate) {
            const QDate d = v.toDate();
            if (campo.tipo == TipoCampo::Fecha)
                return d.isValid() ? QVariant(d) : QVariant();
            dt = d.startOfDay();
        } else if (v.typeId() == QMetaType::QDateTime) {
            dt = v.toDateTime();
        } else {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok)
                throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(v.toString()));
            // Any other value is read as a number and turned into a moment by fechaDesdeOle.
            dt = fechaDesdeOle(d);
        }
        if (!dt.isValid())
            return {};
        // A date field drops the time of day.
        if (campo.tipo == TipoCampo::Fecha)
            return dt.date();
        return dt;
    }
    }
    // Reached only for a field type that none of the cases cover.
    return {};
}

} // namespace nuva
