/*
 * Implements the batch form of orden-pago. It first checks the combination of options, then opens
 * the campus through CampusCobros and searches the group into QProspectosOrden. It picks the rows
 * to print and passes them to LoteOrdenesPago, which fills one PDF through a TFImpresionOXXO bound
 * to that same query. Messages stay in the DialogosConsola until the outcome is known, then go to
 * standard output or standard error.
 */
#include "ComandoOrdenesPago.h"

#include "CampusCobros.h"
#include "DialogosConsola.h"
#include "EscrituraConsola.h"
#include "Lanzador.h"
#include "LineaOrdenes.h"
#include "LoteOrdenesPago.h"
#include "NucleoCobros.h"
#include "NuvaError.h"
#include "UDM.h"
#include "UImpresionOXXO.h"

#include <cstdio>

namespace {

const QString kTodos = QStringLiteral("todos");
const QString kRegistros = QStringLiteral("registros");

} // namespace

bool pideLoteOrdenes(const Argumentos& a)
{
    return a.bandera(kTodos) || a.tiene(kRegistros);
}

int comandoOrdenesPago(const Argumentos& a, DialogosConsola& d)
{
    // All option checks run before the campus is opened, so a usage error costs no database work.
    if (a.bandera(kTodos) && a.tiene(kRegistros))
        throw nuva::NuvaError(QStringLiteral("Use --todos o --registros, no ambas"));
    if (a.tiene(QStringLiteral("registro")))
        throw nuva::NuvaError(QStringLiteral("--registro imprime una sola orden: no va con --todos ni --registros"));
    const QString grupo = a.requerido(QStringLiteral("grupo"));
    const QString pdf = a.requerido(QStringLiteral("pdf"));
    QStringList registros;
    if (a.tiene(kRegistros)) {
        // Blank items are dropped: "A, ,B" yields A and B. A value made only of commas passes
        // requerido but leaves the list empty and is refused.
        for (const QString& r : a.requerido(kRegistros).split(QLatin1Char(',')))
            if (!r.trimmed().isEmpty())
                registros << r.trimmed();
        if (registros.isEmpty())
            throw nuva::NuvaError(QStringLiteral("Falta la opción --registros"));
    }
    if (a.pathNuva.isEmpty())
        throw nuva::NuvaError(QStringLiteral("Falta -PATHNUVA CARPETA/"));

    // The payments window's preparation, as "Cobros" does it.
    CampusCobros campus(a.pathNuva);
    nuva::NucleoCobros& cobros = campus.cobros;

    nuva::Query& q = *cobros.QProspectosOrden;
    cobros.buscarporGrupo(grupo);
    // An inactive query or an empty group: the search's messages go to standard error and the
    // command exits with 1.
    if (!q.Active() || q.RecordCount() == 0) {
        d.volcar(true);
        return 1;
    }
    if (a.tiene(QStringLiteral("vigencia"))) {
        const QDate dia = QDate::fromString(a.valor(QStringLiteral("vigencia")), QStringLiteral("yyyy-MM-dd"));
        if (!dia.isValid())
            throw nuva::NuvaError(
                QStringLiteral("Fecha no válida (se espera AAAA-MM-DD): %1").arg(a.valor(QStringLiteral("vigencia"))));
        // Only the day is replaced; the hour and minute of the current vigencia are kept.
        cobros.setVigencia(QDateTime(dia, cobros.vigencia().time()));
    }

    const int colRegistro = q.indiceCampo(QStringLiteral("RegistroProspecto"));
    QVector<int> filas;
    if (registros.isEmpty()) {
        for (int f = 0; f < q.RecordCount(); ++f)
            filas << f;
    } else {
        // Rows are gathered one register at a time, so the print follows the order given. A
        // register that matches several rows, or that is given twice, adds every match.
        for (const QString& r : std::as_const(registros)) {
            const int antes = int(filas.size());
            for (int f = 0; f < q.RecordCount(); ++f)
                if (q.textoCampo(f, colRegistro) == r)
                    filas << f;
            // No row was added for this register, so it is not in the group and the command stops
            // before printing anything.
            if (filas.size() == antes) {
                d.mensaje(QStringLiteral("No se encontró el prospecto %1 en el grupo %2").arg(r, grupo));
                d.volcar(true);
                return 1;
            }
        }
    }

    TFImpresionOXXO impresion(cobros.QProspectosOrden);
    const auto lote = nuva::LoteOrdenesPago(cobros).imprimir(filas, campus.dm.G_NombrePlantel, impresion, pdf);
    // Success needs a batch, at least one printed order and no failures. A partial print still
    // lists its orders below but exits with 1.
    const bool bien = lote && lote->impresas > 0 && lote->fallidos.isEmpty();
    d.volcar(!bien);
    if (lote && lote->impresas > 0) {
        QString lineas;
        // The register is taken from each order's P_RegistroProspecto parameter; an order without
        // that parameter prints no line.
        for (const nuva::OrdenPago& o : lote->ordenes)
            for (const auto& [nombre, valor] : o.parametros)
                if (nombre == QLatin1String("P_RegistroProspecto"))
                    lineas += valor + QLatin1Char(' ') + o.codigo + QLatin1Char('\n');
        escribirConsola(stdout, lineas);
    }
    return bien ? 0 : 1;
}
