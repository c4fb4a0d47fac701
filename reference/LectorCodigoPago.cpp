/*
 * Turns typed or scanned text into a payment code. It first filters the text to digits, then
 * checks the length, the 99 prefix and the due date; each failure returns at once with a Spanish
 * message in error and no codigo. The rest of the check goes through TOOXXO: the parts are fed
 * back into the composer, and the code passes only if the string it builds equals the digits read.
 * Only then are the fields of CodigoPagoLeido filled, by cutting the digits at fixed positions.
 */
#include "LectorCodigoPago.h"

#include "Formato.h"
#include "NuvaError.h"
#include "UOXXO.h"

namespace nuva {

LecturaCodigoPago LectorCodigoPago::leer(const QString& tecleado)
{
    LecturaCodigoPago r;
    QString digitos;
    for (const QChar c : tecleado) {
        if (c.isSpace() || c == QLatin1Char('-'))
            continue;
        // Any character outside ASCII 0–9, including digits of other scripts, stops the reading,
        // and that character is quoted in the message.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            r.error = QStringLiteral("El código sólo lleva dígitos; «%1» no lo es.").arg(c);
            return r;
        }
        digitos += c;
    }
    if (digitos.isEmpty()) {
        r.error = QStringLiteral("Escribe o escanea el código de pago de 28 dígitos.");
        return r;
    }
    if (digitos.size() != kLargo) {
        r.error = QStringLiteral("El código tiene %1 dígitos; un código de pago tiene 28.").arg(digitos.size());
        return r;
    }
    if (!digitos.startsWith(QLatin1String("99"))) {
        r.error = QStringLiteral("El código no empieza con 99: no es el de una orden de pago.");
        return r;
    }
    // mid(15, 8) is positions 16 to 23 counted from 1; an impossible date such as month 13 gives
    // an invalid QDate.
    const QDate vigencia = QDate::fromString(digitos.mid(15, 8), QStringLiteral("yyyyMMdd"));
    if (!vigencia.isValid()) {
        r.error = QStringLiteral("La fecha de vencimiento del código (%1) no es una fecha válida.").arg(digitos.mid(15, 8));
        return r;
    }

    // The composer builds the payload from the parts again and gives its check digit.
    TOOXXO o;
    o.prefijoCliente = digitos.left(2);
    o.Referencia = digitos.mid(2, 13);
    o.Vigencia = oleDesdeFecha(vigencia.startOfDay());
    o.MontoEntero = digitos.mid(23, 4);
    o.MontoDecimal = QString();
    o.formatoFecha = FF_aaaammdd;
    o.AsignarFormatoFechaSt(FF_aaaammdd);
    o.Verificador2_1();
    // The whole rebuilt string is compared, not just the last digit, so the date text and the
    // amount must also come back exactly as they were read.
    if (o.CadenaCompleta != digitos) {
        r.error = QStringLiteral("El dígito verificador no corresponde (el código termina en %1, debería terminar "
                                 "en %2): revisa el código.")
                      .arg(digitos.right(1), o.DVerificador.texto());
        return r;
    }

    CodigoPagoLeido c;
    c.codigo = digitos;
    c.referencia = digitos.mid(2, 13);
    c.plantel = digitos.mid(2, 3);
    // Takes positions 7 to 15, skipping position 6, the fixed 0 between campus and register.
    c.registro = digitos.mid(6, 9).toLongLong();
    c.vigencia = vigencia;
    c.importe = digitos.mid(23, 4).toInt();
    r.codigo = c;
    return r;
}

} // namespace nuva
