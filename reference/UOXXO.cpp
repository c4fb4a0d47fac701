/*
 * Composes a store payment code. The caller sets the fields of TClassOXXO, LlenarCadenasCero pads
 * them to their widths and AsignarFormatoFechaSt picks the date layout. A verifier method then
 * builds the payload with carga(), weighs its digits through calcular, and writes DVerificador and
 * CadenaCompleta. codigoPagoTienda runs that sequence with fixed widths and the 2-1 verifier.
 */
#include "UOXXO.h"

#include "Formato.h"
#include "NuvaError.h"

#include <cmath>

namespace {

// Indexed by TFormatoFecha, so its entries follow the enum's order.
const char* const kFormatos[] = {"yyyymmdd", "yyyyddmm", "ddmmyyyy", "mmddyyyy", "yymmdd", "yyddmm", "ddmmyy",
                                 "mmddyy",   "yyyymm",   "mmyyyy",   "yymm",     "mmyy",   "mmdd",   "ddmm"};

int digito(QChar c)
{
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        throw nuva::ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(c));
    return c.unicode() - '0';
}

} // namespace

void TOOXXO::Inicializar()
{
    // Resets every inherited field to its default by assigning a freshly built TClassOXXO.
    static_cast<TClassOXXO&>(*this) = TClassOXXO();
}

void TOOXXO::AsignarFormatoFechaSt(int V_FormatoFecha)
{
    // An out-of-range value leaves the previous layout in place.
    if (V_FormatoFecha < FF_aaaammdd || V_FormatoFecha > FF_ddmm)
        return;
    formatoFechaSt = QString::fromLatin1(kFormatos[V_FormatoFecha]);
}

QString TOOXXO::rellenaCeros(const QString& V_Cadena, qint32 V_AnchoMaxCadena)
{
    if (V_AnchoMaxCadena <= 0)
        return {};
    // Shorter text is padded on the left, so "85" at width 4 gives "0085"; longer text keeps its
    // first characters, so "12345" gives "1234".
    if (V_Cadena.size() < V_AnchoMaxCadena)
        return QString(V_AnchoMaxCadena - V_Cadena.size(), QLatin1Char('0')) + V_Cadena;
    return V_Cadena.left(V_AnchoMaxCadena);
}

void TOOXXO::LlenarCadenasCero()
{
    // -1 leaves a field untouched; 0 empties it, because rellenaCeros returns nothing for a width
    // of zero.
    if (MaxDigEntero != -1)
        MontoEntero = rellenaCeros(MontoEntero, MaxDigEntero);
    if (MaxDigDecimal != -1)
        MontoDecimal = rellenaCeros(MontoDecimal, MaxDigDecimal);
    if (MaxDigRef != -1)
        Referencia = rellenaCeros(Referencia, MaxDigRef);
}

QString TOOXXO::carga() const
{
    const QString fecha = nuva::formatearFechaHora(formatoFechaSt, nuva::fechaDesdeOle(Vigencia));
    return prefijoCliente.texto() + Referencia + fecha + MontoEntero.texto() + MontoDecimal.texto();
}

template <typename Producto, typename Digito>
void TOOXXO::calcular(Producto producto, Digito digitoDeSuma)
{
    // With no layout chosen, the date falls back to yyyymmdd.
    if (formatoFechaSt.isEmpty())
        formatoFechaSt = QString::fromLatin1(kFormatos[FF_aaaammdd]);
    const QString payload = carga();
    int suma = 0;
    for (int i = 0; i < payload.size(); ++i)
        suma += producto(i + 1, digito(payload[i]));
    // Fields change only once the whole payload has converted.
    DVerificador = QString::number(digitoDeSuma(suma));
    CadenaCompleta = payload + DVerificador.texto();
}

void TOOXXO::Verificador2_1()
{
    // The final digit is 10 minus the sum's last digit: a sum of 23 gives 10 - 3 = 7, and a sum of
    // 30 gives 0, never 10, so the check digit always fits one character.
    calcular(
        [](int posicion, int d) {
            // Odd positions are doubled: digit 7 at position 1 gives 14, reduced to 1 + 4 = 5,
            // while at position 2 it stays 7.
            const int p = d * (posicion % 2 == 1 ? 2 : 1);
            return p > 9 ? p / 10 + p % 10 : p;
        },
        [](int suma) { return suma % 10 == 0 ? 0 : 10 - suma % 10; });
}

void TOOXXO::verificador1_3_7()
{
    calcular(
        [](int posicion, int d) {
            static const int pesos[] = {7, 1, 3};
            // Positions count from 1, so position 1 weighs pesos[1] = 1, position 2 weighs 3 and
            // position 3 weighs 7, repeating.
            return d * pesos[posicion % 3];
        },
        [](int suma) { return suma % 9 + 1; });
}

namespace nuva {

QString codigoPagoTienda(const QString& numeroPlantel, const QString& registro, const QDateTime& vigencia,
                         double costo)
{
    TOOXXO o;
    // Campus and register are cut to 3 and 9 characters and zero-padded, with a fixed 0 between
    // them: campus "7" and register "1234" give "0070000001234", thirteen digits.
    o.Referencia = TOOXXO::rellenaCeros(numeroPlantel.left(3), 3) + QLatin1Char('0') +
                   TOOXXO::rellenaCeros(registro.left(9), 9);
    o.MaxDigEntero = 4;
    o.MaxDigDecimal = 0;
    o.MaxDigRef = 13;
    o.prefijoCliente = "99";
    o.Vigencia = oleDesdeFecha(vigencia);
    // Only the whole part of the cost is used, padded to 4 digits below, so 850.75 becomes "0850".
    // The empty decimal part at width 0 adds nothing, so the payload is 2 + 13 + 8 + 4 = 27 digits
    // before the check digit.
    o.MontoEntero = QString::number(qint64(std::trunc(costo)));
    o.MontoDecimal = QString();
    o.LlenarCadenasCero();
    o.formatoFecha = FF_aaaammdd;
    o.AsignarFormatoFechaSt(FF_aaaammdd);
    o.Verificador2_1();
    return o.CadenaCompleta;
}

} // namespace nuva
