/*
 * Turns values into display text and reads numbers back. agregarFlotante is the hot path for
 * numbers: a per-thread FormatoFlotante caches the user's locale without group separators and is
 * rebuilt only when the default QLocale changes. Values that are exact cents are written digit by
 * digit, skipping the general 15-digit conversion. textoValor chooses by value type between that
 * path and the four-digit-year formats of formatoCorto. The OLE functions convert between moments
 * and day counts from 30 December 1899. formatearFechaHora walks a classic pattern letter by
 * letter, and the two readers raise ConversionError on text that is no number.
 */
#include "Formato.h"

#include "AgregarTexto.h"
#include "NuvaError.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace nuva {

namespace {

const QDateTime& origenOle()
{
    // Only its date is used, as day zero.
    static const QDateTime origen(QDate(1899, 12, 30), QTime(0, 0));
    return origen;
}

QString separadorHora()
{
    // The first non-letter of the short time format is taken as its separator: "HH:mm" gives ":".
    // A format with no such character gives ":".
    const QString f = QLocale().timeFormat(QLocale::ShortFormat);
    for (const QChar c : f)
        if (!c.isLetter())
            return QString(c);
    return QStringLiteral(":");
}

QString separadorFecha()
{
    // The same rule for dates, defaulting to "/".
    const QString f = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : f)
        if (!c.isLetter())
            return QString(c);
    return QStringLiteral("/");
}

// Pads to two digits: 5 gives "05". Values past 99 keep all their digits.
QString dos(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

QString formatoCorto(bool conHora)
{
    QString f = conHora ? QLocale().dateTimeFormat(QLocale::ShortFormat) : QLocale().dateFormat(QLocale::ShortFormat);
    // Applies to the date-time format too: "dd/MM/yy h:mm" gets yyyy.
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

namespace {

// Every cell of a numeric column is written with it: the locale without grouping is made again
// only when the user's locale changes, not once per number.
struct FormatoFlotante {
    QLocale usuario;
    QLocale sinGrupos;
    QString punto;
    QString menos;
    bool digitosLatinos = false;
    // digitosLatinos is false when the locale's zero is not ASCII "0". Such locales always take
    // the general conversion, because the fast path writes ASCII digits.
    void poner(const QLocale& l)
    {
        usuario = l;
        sinGrupos = l;
        sinGrupos.setNumberOptions(QLocale::OmitGroupSeparator);
        punto = sinGrupos.decimalPoint();
        menos = sinGrupos.negativeSign();
        digitosLatinos = sinGrupos.zeroDigit() == QLatin1String("0");
    }
};

const FormatoFlotante& formatoFlotante()
{
    // thread_local gives each thread its own cache, built on first use, so no locking is needed.
    thread_local FormatoFlotante f = [] {
        FormatoFlotante r;
        r.poner(QLocale());
        return r;
    }();
    // Compared with the default locale on every call; after a change, the next number rebuilds the
    // cache.
    if (const QLocale actual; actual != f.usuario)
        f.poner(actual);
    return f;
}

} // namespace

void agregarFlotante(QString& destino, double v)
{
    const FormatoFlotante& f = formatoFlotante();
    // Amounts in cents (and whole numbers) below 10^11 have at most 13 significant digits, so
    // their text with 15 is exactly their cents: written here without the general conversion,
    // which is slow at that precision. Anything else, negative zero included, takes the latter.
    if (f.digitosLatinos && std::abs(v) < 1e11) {
        // The value must survive a round trip through cents. 850.75 gives 85075 and back 850.75,
        // so it takes the fast path. 0.30000000000000004 gives 30, back 0.3, unequal, so it goes
        // general. Negative zero gives 0 cents with its sign bit set, which is also sent to the
        // general path.
        const qint64 centavos = std::llround(v * 100);
        if (double(centavos) / 100 == v && (centavos != 0 || !std::signbit(v))) {
            const quint64 a = quint64(centavos < 0 ? -centavos : centavos);
            // A sign or point longer than one character is appended as strings; the buffer below
            // stores each as a single UTF-16 unit.
            if (f.menos.size() != 1 || f.punto.size() != 1) {
                if (centavos < 0)
                    destino += f.menos;
                destino += QString::number(a / 100);
                // Trailing zero decimals are dropped: 850.50 gives c = 50 and "850.5", while
                // 850.00 gives "850" with no point.
                if (const quint64 c = a % 100; c != 0) {
                    destino += f.punto;
                    destino += QLatin1Char(char('0' + c / 10));
                    if (c % 10 != 0)
                        destino += QLatin1Char(char('0' + c % 10));
                }
                return;
            }
            const char16_t menos = f.menos.front().unicode(), punto = f.punto.front().unicode();
            // A sign, at most 11 digits of whole units, a point and two decimals.
            agregarEscrito<16>(destino, [&](char16_t* b) {
                qsizetype n = 0;
                if (centavos < 0)
                    b[n++] = menos;
                n += escribirDigitos(b + n, a / 100);
                if (const quint64 c = a % 100; c != 0) {
                    b[n++] = punto;
                    b[n++] = char16_t(u'0' + c / 10);
                    if (c % 10 != 0)
                        b[n++] = char16_t(u'0' + c % 10);
                }
                return n;
            });
            return;
        }
    }
    // The general path uses 15 significant digits in the cached locale without grouping.
    destino += f.sinGrupos.toString(v, 'g', 15);
}

QString textoFlotante(double v)
{
    QString r;
    agregarFlotante(r, v);
    return r;
}

QString textoValor(const QVariant& v, bool soloFecha)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return textoFlotante(v.toDouble());
    case QMetaType::QDate:
        return QLocale().toString(v.toDate(), formatoCorto(false));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at midnight shows as a date alone.
        if (soloFecha || dt.time() == QTime(0, 0))
            return QLocale().toString(dt.date(), formatoCorto(false));
        return QLocale().toString(dt, formatoCorto(true));
    }
    default:
        // Everything else, integers and text among them, goes through QVariant::toString.
        return v.toString();
    }
}

double oleDesdeFecha(const QDateTime& fecha)
{
    // Rebuilt from the date and the clock time only, so only the calendar reading counts, not the
    // input's time spec.
    const QDateTime local(fecha.date(), fecha.time());
    const qint64 dias = origenOle().date().daysTo(local.date());
    // 31 Dec 1899 06:00 gives 1 + 0.25 = 1.25, while 29 Dec 1899 06:00 gives -1 - 0.25 = -1.25.
    const double fraccion = local.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the origin the fraction still counts forward from midnight, as OLE dates do.
    return dias >= 0 ? dias + fraccion : dias - fraccion;
}

QDateTime fechaDesdeOle(double dias)
{
    // Undoes the sign rule: -1.25 splits into -1 and 0.25, which is 29 Dec 1899 06:00.
    const double entero = dias >= 0 ? std::floor(dias) : std::ceil(dias);
    const double fraccion = std::abs(dias - entero);
    const QDate d = origenOle().date().addDays(qint64(entero));
    const int ms = int(std::llround(fraccion * 86400000.0));
    // The cap keeps a fraction rounding to a full day on its date: addMSecs(86400000) would wrap
    // to 00:00.
    return QDateTime(d, QTime(0, 0).addMSecs(std::min(ms, 86399999)));
}

QString formatearFechaHora(const QString& patron, const QDateTime& momento)
{
    const QLocale l;
    const QDate d = momento.date();
    const QTime t = momento.time();
    QString r;
    bool trasHora = false;
    int i = 0;
    const int n = patron.size();
    // Counts equal letters from i without regard to case: "DDdd" gives 4.
    auto corrida = [&](QChar c) {
        int k = i;
        while (k < n && patron[k].toLower() == c)
            ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = patron[i].toLower();
        // Quoted text is copied without its quotes; an unclosed quote runs to the end of the
        // pattern.
        if (c == '"' || c == '\'') {
            const int fin = patron.indexOf(patron[i], i + 1);
            const int hasta = fin < 0 ? n : fin;
            r += patron.mid(i + 1, hasta - i - 1);
            i = fin < 0 ? n : fin + 1;
            continue;
        }
        // k is how many pattern characters this step consumes; anything unrecognised consumes one.
        int k = 1;
        if (c == 'd') {
            k = corrida('d');
            if (k == 1)
                r += QString::number(d.day());
            else if (k == 2)
                r += dos(d.day());
            else if (k == 3)
                r += l.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                r += l.dayName(d.dayOfWeek(), QLocale::LongFormat);
            trasHora = false;
        } else if (c == 'm') {
            k = corrida('m');
            // m or mm right after an hour means minutes: in "hh:mm" the ':' step keeps trasHora
            // set, so minutes are written. In "dd/mm" the month is written.
            if (trasHora && k <= 2) {
                r += k == 1 ? QString::number(t.minute()) : dos(t.minute());
            } else if (k == 1) {
                r += QString::number(d.month());
            } else if (k == 2) {
                r += dos(d.month());
            } else if (k == 3) {
                r += l.monthName(d.month(), QLocale::ShortFormat);
            } else {
                r += l.monthName(d.month(), QLocale::LongFormat);
            }
            trasHora = false;
        } else if (c == 'y') {
            k = corrida('y');
            // yy gives the last two digits (2027 gives "27"); three or more y give four digits,
            // zero-padded.
            r += k <= 2 ? dos(d.year() % 100) : QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            trasHora = false;
        } else if (c == 'h') {
            k = corrida('h');
            r += k == 1 ? QString::number(t.hour()) : dos(t.hour());
            trasHora = true;
        } else if (c == 'n') {
            k = corrida('n');
            r += k == 1 ? QString::number(t.minute()) : dos(t.minute());
        } else if (c == 's') {
            k = corrida('s');
            r += k == 1 ? QString::number(t.second()) : dos(t.second());
        } else if (c == ':') {
            r += separadorHora();
        } else if (c == '/') {
            r += separadorFecha();
        } else {
            r += patron[i];
        }
        i += k;
    }
    return r;
}

double flotanteDesdeTexto(const QString& texto)
{
    QLocale l;
    // Group separators are refused: where ',' groups and '.' is the point, "1,000.5" raises and
    // "1000.5" reads.
    l.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = l.toDouble(texto.trimmed(), &ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(texto));
    return v;
}

qint64 enteroDesdeTexto(const QString& texto)
{
    // Leading spaces and one sign are accepted. ok stays false when the pattern fails, and
    // toLongLong clears it for values beyond the qint64 range, so both cases raise.
    static const QRegularExpression entero(QStringLiteral("^ *[+-]?[0-9]+$"));
    bool ok = false;
    qint64 v = 0;
    if (entero.match(texto).hasMatch())
        v = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    return v;
}

} // namespace nuva
