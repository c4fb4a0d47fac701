#include "BuscadorCodigoPago.h"

#include "DataSet.h"
#include "Formato.h"
#include "NuvaError.h"
#include "Query.h"
#include "Reloj.h"
#include "UDM.h"
#include "UOXXO.h"

#include <QStringList>

namespace nuva {

ResultadoCodigoPago BuscadorCodigoPago::buscar(const QString& tecleado) const
{
    ResultadoCodigoPago r;
    r.lectura = LectorCodigoPago::leer(tecleado);
    if (!r.valido())
        return r;
    const CodigoPagoLeido& c = *r.lectura.codigo;
    // The campus number as this campus's orders carry it.
    const QString propio = TOOXXO::rellenaCeros(dm_.G_NumeroPlantel.left(3), 3);
    r.sinPlantel = carpetaCampus_.isEmpty();
    r.sinLista = pagos_ == nullptr;
    r.deOtroPlantel = !r.sinPlantel && c.plantel != propio;
    if (r.deOtroPlantel)
        buscarPlantel(r);
    else if (!r.sinPlantel)
        buscarProspecto(r);
    buscarEnLista(r);
    const QDate hoy = Reloj::hoy();
    r.vencido = c.vigencia < hoy;
    r.venceHoy = c.vigencia == hoy;
    return r;
}

void BuscadorCodigoPago::buscarProspecto(ResultadoCodigoPago& r) const
{
    Query q;
    q.DatabaseName = carpetaCampus_;
    q.SQL = QStringList{QStringLiteral(
        "select Prospectos.Nombre, Prospectos.ApellidoPaterno, Prospectos.ApellidoMaterno, Prospectos.CGrupo, "
        "GruposEnFormacion.Costo from Prospectos left join GruposEnFormacion on "
        "Prospectos.CGrupo=GruposEnFormacion.clave where Prospectos.RegistroProspecto=?")};
    q.Params = {QVariant::fromValue<qlonglong>(r.lectura.codigo->registro)};
    q.Open();
    if (q.RecordCount() == 0)
        return;
    r.prospectoEncontrado = true;
    r.nombre = QStringList{q.textoCampo(0, 0), q.textoCampo(0, 1), q.textoCampo(0, 2)}.join(QLatin1Char(' ')).simplified();
    r.grupo = q.textoCampo(0, 3);
    r.costo = q.textoCampo(0, 4);
}

void BuscadorCodigoPago::buscarPlantel(ResultadoCodigoPago& r) const
{
    try {
        Query q;
        q.DatabaseName = dm_.G_PathDBServidor;
        q.SQL = QStringList{QStringLiteral("select Nombre from planteles where substr(Clave,7,3)=?")};
        q.Params = {r.lectura.codigo->plantel};
        q.Open();
        if (q.RecordCount() > 0)
            r.nombreOtroPlantel = q.textoCampo(0, 0);
    } catch (const NuvaError&) {
        // The number alone still says which campus it is.
    }
}

void BuscadorCodigoPago::buscarEnLista(ResultadoCodigoPago& r) const
{
    if (!pagos_ || !pagos_->Active())
        return;
    const int rpu = pagos_->indiceCampo(QStringLiteral("RPU"));
    const int sinUso = pagos_->indiceCampo(QStringLiteral("Sin_uso"));
    const int referencia = pagos_->indiceCampo(QStringLiteral("Referencia"));
    if (rpu < 0 || sinUso < 0 || referencia < 0)
        return;
    const CodigoPagoLeido& c = *r.lectura.codigo;
    for (int f = 0; f < pagos_->RecordCount(); ++f) {
        if (pagos_->textoCampo(f, rpu) + pagos_->textoCampo(f, sinUso) == c.codigo) {
            r.filaLista = f;
            r.mismoCodigo = true;
            return;
        }
        if (r.filaLista < 0 && pagos_->textoCampo(f, referencia) == c.referencia)
            r.filaLista = f;
    }
}

QString ResultadoCodigoPago::texto() const
{
    if (!valido())
        return lectura.error;
    const CodigoPagoLeido& c = *lectura.codigo;
    QStringList l;
    l << QStringLiteral("Plantel %1 · Registro %2 · Vence el %3 · Importe $%4")
             .arg(c.plantel)
             .arg(c.registro)
             .arg(formatearFechaHora(QStringLiteral("DD mmmmm YYYY"), c.vigencia.startOfDay()))
             .arg(c.importe);
    if (sinPlantel)
        l << QStringLiteral("Sin un plantel abierto no se busca el prospecto.");
    else if (deOtroPlantel)
        l << (nombreOtroPlantel.isEmpty()
                  ? QStringLiteral("El código es del plantel %1, no de este: el prospecto no se busca aquí.").arg(c.plantel)
                  : QStringLiteral("El código es del plantel %1 (%2), no de este: el prospecto no se busca aquí.")
                        .arg(c.plantel, nombreOtroPlantel));
    else if (prospectoEncontrado)
        l << QStringLiteral("Prospecto: %1 · Grupo %2 · Costo $ %3").arg(nombre, grupo, costo);
    else
        l << QStringLiteral("El registro %1 no está en la base de datos de este plantel.").arg(c.registro);
    if (!sinLista && filaLista < 0)
        l << QStringLiteral("La lista de cobros cargada no tiene este pago.");
    else if (!sinLista && mismoCodigo)
        l << QStringLiteral("La lista de cobros cargada tiene este pago (fila %1).").arg(filaLista + 1);
    else if (!sinLista)
        l << QStringLiteral("La lista de cobros cargada tiene otro pago de este prospecto, con otro código (fila %1).")
                 .arg(filaLista + 1);
    l << (vencido    ? QStringLiteral("La fecha de vencimiento ya pasó.")
          : venceHoy ? QStringLiteral("Vence hoy.")
                     : QStringLiteral("Aún no vence."));
    return l.join(QLatin1Char('\n'));
}

} // namespace nuva
