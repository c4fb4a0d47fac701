/*
 * Turns the selected rows of the prospect list into a batch with one outcome per prospect
 * registration. A prospect gets a payment order, or an omission with its reason (no cost, already
 * paid, cost above 9,999), or a failure when composing the order throws ConversionError.
 * `imprimir` prepares the batch, sends the orders to the printer or to a PDF, and then shows
 * `resumen` of all three lists.
 */
#include "LoteOrdenesPago.h"

#include "Dialogos.h"
#include "Formato.h"
#include "NuvaError.h"
#include "Reloj.h"
#include "UImpresionOXXO.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <cmath>

namespace nuva {

namespace {

QString texto(const Query& q, int fila, const char* campo)
{
    const int col = q.indiceCampo(QLatin1String(campo));
    return col < 0 ? QString() : q.textoCampo(fila, col);
}

} // namespace

std::optional<LoteOrdenes> LoteOrdenesPago::preparar(const QVector<int>& filas, const QString& nombrePlantel) const
{
    const Query& q = *nucleo_.QProspectosOrden;
    if (!q.Active() || filas.isEmpty()) {
        dialogos().mensaje(QStringLiteral("No hay prospectos seleccionados para imprimir sus órdenes de pago."));
        return std::nullopt;
    }
    // These checks return quietly: any message to the operator is left to the nucleus calls
    // themselves.
    if (!nucleo_.confirmarVigencia() || !nucleo_.plantelCargado())
        return std::nullopt;

    // What each prospect has paid: every row of the list counts, highlighted or not.
    const int colRegistro = q.indiceCampo(QStringLiteral("RegistroProspecto"));
    // Taken once before the loop, since the totals do not depend on which rows were selected.
    const QHash<QString, qint64> pagado = nucleo_.pagadoPorRegistro();

    LoteOrdenes lote;
    // One timestamp for the whole batch: every order in it carries the same moment.
    const QDateTime momento = Reloj::ahora();
    QSet<QString> vistos;
    for (const int fila : filas) {
        // Rows outside the list are dropped without being reported in any list.
        if (fila < 0 || fila >= q.RecordCount())
            continue;
        ProspectoOmitido p;
        p.registro = q.textoCampo(fila, colRegistro);
        p.nombre = QStringList{texto(q, fila, "Nombre"), texto(q, fila, "ApellidoPaterno"),
                               texto(q, fila, "ApellidoMaterno")}
                       .join(QLatin1Char(' '))
                       .simplified();
        // The list repeats a prospect once per payment row: one order, or one reason, per prospect.
        if (vistos.contains(p.registro))
            continue;
        // The registration is marked before the try, so a prospect whose order failed is not tried
        // again from a later row.
        vistos.insert(p.registro);
        try {
            const QVariant valorCosto = q.valor(fila, q.indiceCampo(QStringLiteral("Costo")));
            const double costo = nucleo_.costoDeFila(fila);
            const qint64 costoCentavos = NucleoCobros::centavos(costo);
            const qint64 pagadoCentavos = pagado.value(p.registro);
            // The checks run in this order, so a prospect with a 12,000 cost fully paid is
            // reported as paid, not as over the limit. A registration absent from `pagado` counts
            // as 0 paid. The limit compares the double cost: 9,999.50 is omitted.
            if (esNulo(valorCosto) || costoCentavos <= 0)
                p.motivo = QStringLiteral("no tiene costo");
            else if (pagadoCentavos >= costoCentavos)
                p.motivo = QStringLiteral("ya pagó el costo (%1 de %2)").arg(NucleoCobros::textoPesos(pagadoCentavos), NucleoCobros::textoPesos(costoCentavos));
            else if (costo > 9999)
                p.motivo = QStringLiteral("el costo de %1 excede de $9,999.00").arg(NucleoCobros::textoPesos(costoCentavos));
            if (!p.motivo.isEmpty()) {
                lote.omitidos << p;
                continue;
            }
            lote.ordenes << nucleo_.ordenDeFila(fila, nombrePlantel, momento);
        } catch (const ConversionError& e) {
            p.motivo = QStringLiteral("no se pudo componer su código: %1").arg(e.mensaje());
            // Failures are listed apart from omissions, under their own heading in the summary.
            lote.fallidos << p;
        }
    }
    return lote;
}

std::optional<LoteOrdenes> LoteOrdenesPago::imprimir(const QVector<int>& filas, const QString& nombrePlantel,
                                                     TFImpresionOXXO& impresion, const QString& pdf) const
{
    std::optional<LoteOrdenes> lote = preparar(filas, nombrePlantel);
    // No batch means preparar already stopped, so nothing is printed and no summary is shown.
    if (!lote)
        return lote;
    if (!lote->ordenes.isEmpty()) {
        const QString plantilla = NucleoCobros::rutaPlantillaOrden();
        const bool hecho = pdf.isEmpty() ? impresion.imprimirOrdenes(lote->ordenes, plantilla)
                                         : impresion.imprimirOrdenesEnArchivo(lote->ordenes, plantilla, pdf);
        if (!hecho)
            return lote; // the operator cancelled the output choice: nothing printed, nothing to say
        // Once output succeeded, every prepared order counts as printed.
        lote->impresas = int(lote->ordenes.size());
    }
    // Shown even when no order was printed, so that the omissions and failures still reach the
    // operator.
    dialogos().mensaje(resumen(*lote));
    return lote;
}

QString LoteOrdenesPago::resumen(const LoteOrdenes& lote)
{
    QStringList lineas;
    if (lote.impresas == 0)
        lineas << QStringLiteral("No se imprimió ninguna orden de pago.");
    else if (lote.impresas == 1)
        lineas << QStringLiteral("Se imprimió 1 orden de pago.");
    else
        lineas << QStringLiteral("Se imprimieron %1 órdenes de pago.").arg(lote.impresas);
    auto listar = [&](const QList<ProspectoOmitido>& lista, const QString& uno, const QString& varios) {
        if (lista.isEmpty())
            return;
        // The singular heading has no count; the plural one gets the list size through %1.
        lineas << (lista.size() == 1 ? uno : varios.arg(lista.size()));
        for (const ProspectoOmitido& p : lista)
            lineas << QStringLiteral("%1 %2: %3").arg(p.registro, p.nombre, p.motivo);
    };
    listar(lote.omitidos, QStringLiteral("Se omitió 1 prospecto:"), QStringLiteral("Se omitieron %1 prospectos:"));
    listar(lote.fallidos, QStringLiteral("No se pudo imprimir la orden de 1 prospecto:"),
           QStringLiteral("No se pudo imprimir la orden de %1 prospectos:"));
    return lineas.join(QLatin1Char('\r'));
}

} // namespace nuva
