/*
 * Splits a command line into valued options, flags and plain arguments, then reads typed values
 * back with defaults and range checks. campusDe uses those readers to turn the shared campus
 * options into a validated Campus. leer must run first, since the readers only look at what it
 * stored.
 */
#include "Argumentos.h"

#include "NuvaError.h"

#include <QRegularExpression>

namespace nuva::banco {

// Arguments without two leading dashes go to libres in order, wherever they appear. Example: with
// conValor {prospectos} and sinValor {help}, the list --prospectos 500 x --help gives valores
// {prospectos: 500}, banderas {help} and libres {x}. A repeated valued option keeps its last
// value.
Argumentos Argumentos::leer(const QStringList& args, const QStringList& conValor, const QStringList& sinValor)
{
    Argumentos a;
    for (int i = 0; i < args.size(); ++i) {
        const QString& s = args[i];
        if (!s.startsWith(QLatin1String("--"))) {
            a.libres << s;
            continue;
        }
        const QString nombre = s.mid(2);
        if (sinValor.contains(nombre)) {
            a.banderas << nombre;
        } else if (conValor.contains(nombre)) {
            if (i + 1 >= args.size())
                throw NuvaError(QStringLiteral("Falta el valor de %1.").arg(s));
            // The next argument is taken as the value even when it begins with two dashes, and the
            // loop skips past it.
            a.valores.insert(nombre, args[++i]);
        } else {
            throw NuvaError(QStringLiteral("Opción desconocida: %1 (vea --help).").arg(s));
        }
    }
    return a;
}

qint64 Argumentos::entero(const QString& nombre, qint64 porOmision) const
{
    if (!valores.contains(nombre))
        return porOmision;
    bool ok = false;
    const qint64 v = valores.value(nombre).toLongLong(&ok);
    // An absent option returns the default without checks; a given one must parse whole and be
    // zero or more, so -5 or 12k raise.
    if (!ok || v < 0)
        throw NuvaError(QStringLiteral("--%1 espera un número entero no negativo, no «%2».").arg(nombre, valores.value(nombre)));
    return v;
}

double Argumentos::fraccion(const QString& nombre, double porOmision) const
{
    if (!valores.contains(nombre))
        return porOmision;
    bool ok = false;
    const double v = valores.value(nombre).toDouble(&ok);
    if (!ok || v < 0 || v > 1)
        throw NuvaError(QStringLiteral("--%1 espera una fracción entre 0 y 1 (con punto decimal), no «%2».")
                            .arg(nombre, valores.value(nombre)));
    return v;
}

QString Argumentos::texto(const QString& nombre, const QString& porOmision) const
{
    return valores.value(nombre, porOmision);
}

const char* const kAyudaCampus =
    "  --semilla S          semilla de los datos (1); la misma semilla da los mismos datos\n"
    "  --plantel P          número de plantel, 3 dígitos (012)\n"
    "  --prospectos N       prospectos del plantel (1000000)\n"
    "  --primer-registro R  primer número de registro (100000); los demás le siguen\n"
    "  --por-grupo N        prospectos por grupo (25)\n";

Campus campusDe(const Argumentos& a)
{
    Campus c;
    c.semilla = quint64(a.entero(QStringLiteral("semilla"), qint64(c.semilla)));
    c.plantel = a.texto(QStringLiteral("plantel"), c.plantel);
    // Exactly three ASCII digits; the expression is static, so it is compiled once.
    static const QRegularExpression tresDigitos(QStringLiteral("^[0-9]{3}$"));
    if (!tresDigitos.match(c.plantel).hasMatch())
        throw NuvaError(QStringLiteral("--plantel espera tres dígitos, no «%1».").arg(c.plantel));
    c.prospectos = a.entero(QStringLiteral("prospectos"), c.prospectos);
    c.primerRegistro = int(a.entero(QStringLiteral("primer-registro"), c.primerRegistro));
    c.porGrupo = int(a.entero(QStringLiteral("por-grupo"), c.porGrupo));
    if (c.prospectos < 1 || c.porGrupo < 1 || c.primerRegistro < 1)
        throw NuvaError(QStringLiteral("--prospectos, --primer-registro y --por-grupo deben ser mayores que cero."));
    // Doubling the count leaves room past the last prospect for the register numbers of payments
    // the database lacks. The defaults give 100000 + 2000000, well inside nine digits.
    if (c.primerRegistro + 2 * c.prospectos > 999999999)
        throw NuvaError(QStringLiteral("Los números de registro no caben en 9 dígitos."));
    return c;
}

} // namespace nuva::banco
