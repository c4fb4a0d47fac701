/*
 * Produces the store payments file as a stream of ASCII lines. Each line is rebuilt from the seed
 * and a distinct-payment number, so no line has to be kept in order to repeat it later. The
 * constructor checks the limits and sets up a permutation of prospect indexes. siguiente() decides
 * for each line whether it is a new payment or a repeat, updates the summary and asks linea() for
 * the text; escribir() and escribirArchivoCobros() only drain siguiente() into a device.
 */
#include "GeneradorCobros.h"

#include "NuvaError.h"

#include <QSaveFile>

#include <cmath>
#include <iterator>
#include <numeric>

namespace nuva::banco {

namespace {

const char* const kPlazas[] = {
    "CDMX",      "MONTERREY",   "GUADALAJARA", "PUEBLA",   "TOLUCA",       "QUERETARO",  "LEON",
    "AGUASCALIENTES", "SAN LUIS POTOSI", "MORELIA", "SALTILLO", "CHIHUAHUA", "JUAREZ", "HERMOSILLO",
    "CULIACAN",  "MERIDA",      "CANCUN",      "VERACRUZ", "XALAPA",       "OAXACA",     "TUXTLA GUTIERREZ",
    "VILLAHERMOSA", "TAMPICO",  "REYNOSA",     "NUEVO LAREDO", "TORREON",  "DURANGO",    "ZACATECAS",
    "TIJUANA",   "MEXICALI",    "LA PAZ",      "ACAPULCO", "CUERNAVACA",   "PACHUCA",    "TLAXCALA",
    "COLIMA"};
constexpr quint64 kTiendasPorPlaza = 250;

// Canals of sorteo(): each decision draws from its own stream.
enum Canal : quint64 {
    CRepetida = 100,
    CIdentica,
    CAnterior,
    CInexistente,
    CPlaza,
    CTienda,
    CDias,
    CHora,
    CMinuto,
    CImporte,
    CLetras,
};

QByteArray dosDigitos(int v)
{
    QByteArray r(2, '0');
    r[0] = char('0' + v / 10 % 10);
    r[1] = char('0' + v % 10);
    return r;
}

QByteArray importe(double v) { return QByteArray::number(v, 'f', 2); }

} // namespace

GeneradorCobros::GeneradorCobros(const OpcionesCobros& opciones) : o_(opciones)
{
    if (o_.lineas < 0 || o_.campus.prospectos < 1 || o_.campus.porGrupo < 1)
        throw NuvaError(QStringLiteral("Cantidades inválidas para el archivo de cobros."));
    // The code is split at corte into RPU and Sin_uso, and the bound of 27 keeps both parts
    // non-empty for the 28-digit code.
    if (o_.corte < 1 || o_.corte > 27)
        throw NuvaError(QStringLiteral("El corte entre RPU y Sin_uso debe estar entre 1 y 27."));
    if (qint64(o_.campus.primerRegistro) + 2 * o_.campus.prospectos + o_.lineas > 999999999)
        throw NuvaError(QStringLiteral("Los números de registro no caben en 9 dígitos."));
    encabezadoPendiente_ = o_.encabezado;
    // Distinct payments visit the prospects in a shuffled order: d -> (d * m + k) mod n, m prime to n.
    const auto n = quint64(o_.campus.prospectos);
    multiplicador_ = 1;
    if (n > 2) {
        // m starts in the middle third of n and rises until it shares no factor with n, so every
        // prospect is visited once. Example: n = 10 and a draw of 0 give m = 6, which shares 2
        // with 10, so m becomes 7. With k = 3, distinct payments 0, 1 and 2 go to prospects 3, 0
        // and 7. For n of 1 or 2 the multiplier stays 1.
        quint64 m = n / 2 + sorteo(o_.campus.semilla, 0, 1000, n / 3 + 1) + 1;
        while (std::gcd(m % n, n) != 1)
            ++m;
        multiplicador_ = m % n;
    }
    desplazamiento_ = sorteo(o_.campus.semilla, 0, 1001, n);
}

QByteArray GeneradorCobros::lineaEncabezado() { return QByteArrayLiteral("Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe,Plantel\r\n"); }

qint64 GeneradorCobros::prospectoDe(qint64 distinta) const
{
    const auto n = quint64(o_.campus.prospectos);
    // Reducing distinta first keeps the product below n squared, which fits in 64 bits for n under
    // the 500 million that the nine-digit check allows.
    return qint64((quint64(distinta) % n * multiplicador_ + desplazamiento_) % n);
}

QByteArray GeneradorCobros::linea(qint64 distinta, qint64 variante)
{
    const quint64 s = o_.campus.semilla;
    const auto d = quint64(distinta);
    const auto v = quint64(variante);
    // Variants are 0 to 3, so d * 64 + v never collides between payments, and every draw keyed on
    // it differs per variant.
    const quint64 clave = d * 64 + v; // what differs between a payment and its variants

    const qint64 indice = prospectoDe(distinta);
    const Prospecto p = prospecto(o_.campus, indice);
    const Grupo g = grupo(o_.campus, p.grupo);
    // The draw is keyed on d alone, so siguiente() counts as missing exactly the payments that
    // this line writes with an out-of-range register.
    const bool inexistente = sorteo(s, d, CInexistente, 1000000) < quint64(o_.inexistentes * 1000000);
    const int registro = inexistente ? o_.campus.primerRegistro + int(o_.campus.prospectos + distinta) : p.registro;

    // A later order of the same prospect falls due two weeks after the earlier one.
    const QDate vence = g.inicio.addDays(14 * variante);
    const QDate pagado = vence.addDays(-qint64(sorteo(s, clave, CDias, 11)));
    const quint64 plaza = sorteo(s, clave, CPlaza, std::size(kPlazas));
    const quint64 tienda = sorteo(s, clave, CTienda, kTiendasPorPlaza);
    // Most pay the group's cost; some pay half, or a round amount of their own.
    double pagadoImporte = g.costo;
    const quint64 tiro = sorteo(s, clave, CImporte, 100);
    // Draws below 3 pay half the cost rounded to cents, so 850.75 gives 425.38; draws 3 and 4 pay
    // 100 to 3000 in hundreds.
    if (tiro < 3)
        pagadoImporte = std::round(g.costo * 50.0) / 100.0;
    else if (tiro < 5)
        pagadoImporte = 100.0 * double(1 + sorteo(s, clave, CImporte + 50, 30));

    // The code always carries the group's full cost, whatever amount the line reports.
    const QByteArray codigo = codigoPago(o_.campus.plantel, registro, vence, g.costo).toLatin1();

    QByteArray r;
    r.reserve(96);
    r += kPlazas[plaza];
    r += ',';
    r += dosDigitos(int(10 + plaza));
    // The letters depend only on the seed, plaza and store, so one store keeps the same name on
    // every line; the digits 10 to 45 follow the plaza.
    const quint64 letras = mezclar(s ^ (plaza * 1000 + tienda) ^ CLetras);
    for (int i = 0; i < 3; ++i)
        r += char('A' + (letras >> (8 * i)) % 26);
    r += ',';
    r += QByteArray::number(pagado.year());
    r += dosDigitos(pagado.month());
    r += dosDigitos(pagado.day());
    r += ',';
    r += dosDigitos(7 + int(sorteo(s, clave, CHora, 16)));
    r += ':';
    r += dosDigitos(int(sorteo(s, clave, CMinuto, 60)));
    r += ',';
    r += codigo.left(o_.corte);
    r += ',';
    r += codigo.mid(o_.corte);
    r += ',';
    r += importe(pagadoImporte);
    r += "\r\n";
    return r;
}

QByteArray GeneradorCobros::siguiente()
{
    if (encabezadoPendiente_) {
        encabezadoPendiente_ = false;
        const QByteArray e = lineaEncabezado();
        resumen_.bytes += e.size();
        return e;
    }
    if (siguienteLinea_ >= o_.lineas)
        return {};
    const quint64 s = o_.campus.semilla;
    const auto k = quint64(siguienteLinea_++);
    const bool agotadas = resumen_.distintas >= o_.campus.prospectos;
    // The first line is always a new payment. Once every prospect has paid, every further line is
    // a repeat.
    const bool repetida = resumen_.distintas > 0 &&
                          (agotadas || sorteo(s, k, CRepetida, 1000000) < quint64(o_.repetidas * 1000000));
    QByteArray r;
    if (!repetida) {
        const qint64 d = resumen_.distintas++;
        if (sorteo(s, quint64(d), CInexistente, 1000000) < quint64(o_.inexistentes * 1000000))
            ++resumen_.inexistentes;
        r = linea(d, 0);
    } else {
        const auto d = qint64(sorteo(s, k, CAnterior, quint64(resumen_.distintas)));
        if (sorteo(s, k, CIdentica, 1000000) < quint64(o_.identicas * 1000000)) {
            ++resumen_.identicas;
            // Variant 0 redraws everything from the same keys, giving a byte-identical line.
            r = linea(d, 0);
        } else {
            ++resumen_.variantes;
            // Variants 1 to 3 move the due date 14, 28 or 42 days later and redraw the date,
            // store, time and amount.
            r = linea(d, 1 + qint64(sorteo(s, k, CIdentica + 50, 3)));
        }
    }
    ++resumen_.lineas;
    resumen_.bytes += r.size();
    return r;
}

void GeneradorCobros::escribir(QIODevice& destino)
{
    QByteArray bloque;
    bloque.reserve(1 << 20);
    auto vaciar = [&] {
        if (destino.write(bloque) != bloque.size())
            throw NuvaError(QStringLiteral("No se pudo escribir el archivo de cobros: %1").arg(destino.errorString()));
        bloque.resize(0); // keeps the buffer
    };
    for (QByteArray l = siguiente(); !l.isEmpty(); l = siguiente()) {
        bloque += l;
        // The buffer is flushed just under 1 MiB; the last call writes whatever remains, possibly
        // nothing.
        if (bloque.size() >= (1 << 20) - 128)
            vaciar();
    }
    vaciar();
}

ResumenCobros escribirArchivoCobros(const OpcionesCobros& opciones, const QString& archivo)
{
    GeneradorCobros g(opciones);
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly))
        throw NuvaError(QStringLiteral("No se pudo crear el archivo %1: %2").arg(archivo, f.errorString()));
    g.escribir(f);
    // If escribir() throws, commit() is never reached and QSaveFile discards the partial file.
    if (!f.commit())
        throw NuvaError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(archivo, f.errorString()));
    return g.resumen();
}

} // namespace nuva::banco
