/*
 * Drives the single payment order of the tab that lists a group's prospects. buscarporGrupo opens
 * QProspectosOrden for a group key. Each change of the query's current row or state runs
 * seguirInicioDeGrupo, which moves the due date vigencia_ to the group's start day and keeps its
 * time of day. prepararOrdenActual checks, in this order, an open list, a current row, the
 * due-date questions, a loaded campus key, the cost ceiling and whether the cost is already paid.
 * Only then does it ask ordenDeFila for the code and template parameters, stamped with the present
 * moment.
 */
#include "NucleoCobros.h"

#include "Dialogos.h"
#include "Formato.h"
#include "NuvaError.h"
#include "Plantillas.h"
#include "Programa.h"
#include "Reloj.h"
#include "UDM.h"
#include "UOXXO.h"

#include <QDir>
#include <QLocale>


namespace nuva {

namespace {

// The left joins keep prospects with no course or no payments, whose fields come back null. A
// prospect with several CobrosProspectos rows comes back once per payment row, which is why paid
// amounts are summed by register.
const char* const kSqlProspectos =
    "Select Prospectos.RegistroProspecto,Prospectos.Nombre,Prospectos.ApellidoPaterno,Prospectos.ApellidoMaterno,"
    "GruposEnFormacion.CCurso,GruposEnFormacion.Costo,GruposEnFormacion.Finicio,GruposEnFormacion.FFin,Cursos.Curso,"
    "CobrosProspectos.Monto as Pagado from Prospectos left join GruposEnFormacion on "
    "Prospectos.CGrupo=GruposEnFormacion.clave left join Cursos on GruposEnFormacion.CCurso= Cursos.Clave left join "
    "CobrosProspectos on Prospectos.RegistroProspecto = CobrosProspectos.RegistroProspecto Where "
    "cast(GruposEnFormacion.Clave as text)=?";

// The key is compared as the operator typed it: " 1" or "01" is not group 1.
} // namespace

NucleoCobros::NucleoCobros(TFDM& dm, QObject* parent) : QObject(parent), dm_(dm)
{
    QProspectosOrden = new Query(this);
    QProspectosOrden->setObjectName(QStringLiteral("QProspectosOrden"));
    QRevisar = new Query(this);
    QRevisar->setObjectName(QStringLiteral("QRevisar"));
    const QDateTime ahora = Reloj::ahora();
    // Until a group's start date is seen, orders fall due one day after the core was built.
    vigencia_ = ahora.addDays(1);
    // Both signals are followed, so the due date tracks moving between rows as well as opening or
    // closing the list.
    connect(QProspectosOrden, &DataSet::filaActualCambiada, this, &NucleoCobros::seguirInicioDeGrupo);
    connect(QProspectosOrden, &DataSet::estadoCambiado, this, &NucleoCobros::seguirInicioDeGrupo);
}

void NucleoCobros::setVigencia(const QDateTime& v)
{
    // Nothing is announced when the value did not change.
    if (v == vigencia_)
        return;
    vigencia_ = v;
    emit vigenciaCambiada(v);
}

void NucleoCobros::seguirInicioDeGrupo()
{
    // A list with rows but no current one (the grid's filter shows none) is still the same group:
    // the due date the operator set stays for when a row shows again.
    if (QProspectosOrden->Active() && QProspectosOrden->RecordCount() > 0 && QProspectosOrden->RecNo() < 0)
        return;
    QString texto;
    if (QProspectosOrden->Active() && QProspectosOrden->RecNo() >= 0)
        texto = QProspectosOrden->FieldByName(QStringLiteral("Finicio")).AsString();
    // Moving between rows with the same start date changes nothing, so a due date the operator
    // edited survives browsing within the group.
    if (texto == inicioMostrado_)
        return;
    inicioMostrado_ = texto;
    // With no start date (list closed or empty) the previous due date stays.
    if (texto.isEmpty())
        return;
    // Raised from here the error would end the list's own announcement halfway: it is shown
    // instead, the list stays on screen and the due date stays as it was.
    QDateTime inicio;
    try {
        inicio = QProspectosOrden->FieldByName(QStringLiteral("Finicio")).AsDateTime();
    } catch (const ConversionError& e) {
        dialogos().error(e.mensaje());
        return;
    }
    // Example: a start day D with a current due time of 18:30 gives D at 18:30; the time of day is
    // never changed here.
    setVigencia(QDateTime(inicio.date(), vigencia_.time()));
}

void NucleoCobros::buscarporGrupo(const QString& V_Grupo)
{
    if (V_Grupo.isEmpty()) {
        dialogos().mensaje(QStringLiteral("Escribe la clave del grupo para buscar los alumnos"));
        return;
    }
    // The query is closed before its SQL and parameters are replaced.
    if (QProspectosOrden->Active())
        QProspectosOrden->Close();
    QProspectosOrden->SQL = QStringList{QString::fromLatin1(kSqlProspectos)};
    QProspectosOrden->Params = {V_Grupo};
    QProspectosOrden->Open();
    // An empty result leaves the query open and only tells the operator.
    if (QProspectosOrden->RecordCount() == 0)
        dialogos().mensaje(QStringLiteral("No se encontraron alumnos para el grupo ") + V_Grupo);
}

const QVector<ColumnaRejilla>& NucleoCobros::columnasProspectos()
{
    // Only the three name columns get widths; the others keep the grid's default.
    static const QVector<ColumnaRejilla> columnas = {
        {QStringLiteral("RegistroProspecto")},       {QStringLiteral("Nombre"), {}, 138},
        {QStringLiteral("ApellidoPaterno"), {}, 159}, {QStringLiteral("ApellidoMaterno"), {}, 125},
        {QStringLiteral("CCurso")},                  {QStringLiteral("Costo")},
        {QStringLiteral("Pagado")}};
    return columnas;
}

QString NucleoCobros::rutaPlantillaOrden()
{
    return rutaPlantilla(QStringLiteral("Imp_OrdenPago.rav"));
}

QString NucleoCobros::codigoPago(const QString& numeroPlantel, const QString& registro, const QDateTime& vigencia,
                                 double costo)
{
    return codigoPagoTienda(numeroPlantel, registro, vigencia, costo);
}

bool NucleoCobros::confirmarVigencia() const
{
    const QDate hoy = Reloj::hoy();
    const QDate diaVence = vigencia_.date();
    // Due today asks for confirmation and due in the past asks with a warning; any later day
    // passes with no question. Only the day is compared, not the time.
    if (diaVence == hoy
        && dialogos().pregunta(Dialogos::Tipo::Confirmacion,
                               QStringLiteral("La fecha de vencimiento de la orden de pago es hoy mismo. Estas seguro "
                                              "de continuar la emision?"),
                               Dialogos::Botones::YesNo) != Dialogos::Respuesta::Yes)
        return false;
    if (diaVence < hoy
        && dialogos().pregunta(Dialogos::Tipo::Advertencia,
                               QStringLiteral("La fecha de vencimiento de la orden de pago ya pasó. Estas seguro de "
                                              "continuar la emision? (no se podrá pagar)"),
                               Dialogos::Botones::YesNo) != Dialogos::Respuesta::Yes)
        return false;
    return true;
}

bool NucleoCobros::plantelCargado() const
{
    if (dm_.G_ClavePlantel.isEmpty()) {
        dialogos().mensaje(QStringLiteral("No se encuentra la clave del plantel."));
        return false;
    }
    return true;
}

double NucleoCobros::costoDeFila(int fila) const
{
    const QVariant v = QProspectosOrden->valor(fila, QProspectosOrden->indiceCampo(QStringLiteral("Costo")));
    if (esNulo(v))
        return 0.0;
    if (v.typeId() == QMetaType::QString)
        return flotanteDesdeTexto(v.toString());
    return v.toDouble();
}

OrdenPago NucleoCobros::ordenDeFila(int fila, const QString& nombrePlantel, const QDateTime& momento) const
{
    const Query& q = *QProspectosOrden;
    auto texto = [&](const char* campo) {
        const int col = q.indiceCampo(QLatin1String(campo));
        // A missing column stops the order with the field's name instead of printing a blank.
        if (col < 0)
            throw NuvaError(QStringLiteral("Field '%1' not found").arg(QLatin1String(campo)));
        return q.textoCampo(fila, col);
    };
    OrdenPago orden;
    const QString registro = texto("RegistroProspecto");
    // The code uses the numeric cost from costoDeFila, while P_Costo below shows the cost's text
    // as the query gives it.
    orden.codigo = codigoPago(dm_.G_NumeroPlantel, registro, vigencia_, costoDeFila(fila));

    // The parts are joined with single spaces even when one of them is empty.
    const QString nombre = texto("Nombre") + QLatin1Char(' ') + texto("ApellidoPaterno") + QLatin1Char(' ')
                           + texto("ApellidoMaterno");
    orden.parametros = {
        {QStringLiteral("P_FechaHora"), formatearFechaHora(QStringLiteral("DD mmmm YYYY HH:MM"), momento)},
        {QStringLiteral("P_Plantel"), nombrePlantel},
        {QStringLiteral("P_RegistroProspecto"), registro},
        {QStringLiteral("P_Nombre"), nombre},
        {QStringLiteral("P_Concepto"), QStringLiteral("Pago de Inscripción")},
        {QStringLiteral("P_Curso"), texto("Curso")},
        {QStringLiteral("P_Vigencia"), formatearFechaHora(QStringLiteral("DD mmmmm YYYY"), vigencia_)},
        {QStringLiteral("P_CodigoBarras"), orden.codigo},
        {QStringLiteral("P_Costo"), QStringLiteral("$ ") + texto("Costo")},
    };
    return orden;
}

QHash<QString, qint64> NucleoCobros::pagadoPorRegistro() const
{
    const Query& q = *QProspectosOrden;
    const int colRegistro = q.indiceCampo(QStringLiteral("RegistroProspecto"));
    const int colPagado = q.indiceCampo(QStringLiteral("Pagado"));
    QHash<QString, qint64> pagado;
    // An inactive list, or one without RegistroProspecto, gives no totals; without a Pagado column
    // every register totals 0.
    if (!q.Active() || colRegistro < 0)
        return pagado;
    for (int f = 0; f < q.RecordCount(); ++f) {
        const QVariant v = colPagado < 0 ? QVariant() : q.valor(f, colPagado);
        double monto = 0;
        if (!esNulo(v))
            monto = v.typeId() == QMetaType::QString ? flotanteDesdeTexto(v.toString()) : v.toDouble();
        // Example: two rows of one register paying 500.00 and 250.50 add up to 50000 + 25050 =
        // 75050 cents.
        pagado[q.textoCampo(f, colRegistro)] += centavos(monto);
    }
    return pagado;
}

QString NucleoCobros::textoPesos(qint64 c)
{
    // 75050 cents shows as 750.50 after a dollar sign, with the default locale's separators.
    return QLatin1Char('$') + QLocale().toString(c / 100.0, 'f', 2);
}

std::optional<OrdenPago> NucleoCobros::prepararOrdenActual(const QString& nombrePlantel)
{
    Query& q = *QProspectosOrden;
    if (!q.Active()) {
        dialogos().mensaje(QStringLiteral("Busca primero los prospectos de un grupo para imprimir su orden de pago."));
        return std::nullopt;
    }
    if (q.RecNo() < 0) {
        dialogos().mensaje(QStringLiteral("No hay un prospecto seleccionado para imprimir su orden de pago."));
        return std::nullopt;
    }
    if (!confirmarVigencia() || !plantelCargado())
        return std::nullopt;
    const double costo = q.FieldByName(QStringLiteral("Costo")).AsFloat();
    // A cost of exactly 9999 passes; anything above it stops the order.
    if (costo > 9999) {
        dialogos().mensaje(QStringLiteral("El costo no debe exceder de $9,999.00"));
        return std::nullopt;
    }
    // A prospect who has already paid the cost: printing another order is the operator's call.
    const qint64 costoCentavos = centavos(costo);
    const QString registro = q.FieldByName(QStringLiteral("RegistroProspecto")).AsString();
    const qint64 pagado = pagadoPorRegistro().value(registro);
    // Only a positive cost is checked, against the sum of every payment row the list holds for
    // that register.
    if (costoCentavos > 0 && pagado >= costoCentavos) {
        const QString nombre = QStringList{q.FieldByName(QStringLiteral("Nombre")).AsString(),
                                           q.FieldByName(QStringLiteral("ApellidoPaterno")).AsString(),
                                           q.FieldByName(QStringLiteral("ApellidoMaterno")).AsString()}
                                   .join(QLatin1Char(' '))
                                   .simplified();
        const QString pregunta = QStringLiteral("El prospecto %1 %2 ya pagó %3 de un costo de %4. "
                                                "¿Imprimir su orden de pago de todos modos?")
                                     .arg(registro, nombre, textoPesos(pagado), textoPesos(costoCentavos));
        if (dialogos().pregunta(Dialogos::Tipo::Advertencia, pregunta, Dialogos::Botones::YesNo)
            != Dialogos::Respuesta::Yes)
            return std::nullopt;
    }
    // Built for the current row and stamped with the present moment.
    return ordenDeFila(q.RecNo(), nombrePlantel, Reloj::ahora());
}

} // namespace nuva
