#pragma once

#include "ColumnaRejilla.h"
#include "Query.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>

class TFDM;

namespace nuva {

// A payment order ready to print: its 28-character code and the template's nine parameters.
struct OrdenPago {
    QString codigo;
    QList<QPair<QString, QString>> parametros; // in the order they are set
};

// The payments window without widgets: the prospect list of a group, the due date that follows
// the group's start date, and the preparation of a payment order for the current row.
class NucleoCobros : public QObject {
    Q_OBJECT
public:
    explicit NucleoCobros(TFDM& dm, QObject* parent = nullptr);

    Query* QProspectosOrden;
    Query* QRevisar;

    QDateTime vigencia() const { return vigencia_; }
    void setVigencia(const QDateTime& v);

    // Lists the prospects of the group; the key reaches SQL as a bound parameter, as typed.
    void buscarporGrupo(const QString& V_Grupo);

    // Checks the due date, the campus and the cost, and composes the order of the current row.
    // nullopt when the operator declined or the order was refused (the message was shown).
    std::optional<OrdenPago> prepararOrdenActual(const QString& nombrePlantel);

    // The two questions about a due date of today or of the past; false when the answer was No.
    bool confirmarVigencia() const;
    // Says so and gives false when no campus record is loaded.
    bool plantelCargado() const;
    // The order of a row of the list (a dataset row), printed at 'momento'; the checks are the caller's.
    // Raises ConversionError when a code input is not a digit.
    OrdenPago ordenDeFila(int fila, const QString& nombrePlantel, const QDateTime& momento) const;
    // A row's Costo as the order reads it: no value gives 0; a text that is no number raises
    // ConversionError.
    double costoDeFila(int fila) const;
    // What each prospect has paid, in cents, by register: the Pagado of all its rows in the list
    // (each payment is a row). A prospect whose sum reaches its cost has paid it.
    QHash<QString, qint64> pagadoPorRegistro() const;
    static qint64 centavos(double pesos) { return std::llround(pesos * 100); }
    // "$850.00" in the user's locale.
    static QString textoPesos(qint64 centavos);
    const TFDM& dm() const { return dm_; }

    // The code of a prospect's order: campus number, register number, due date and cost.
    static QString codigoPago(const QString& numeroPlantel, const QString& registro, const QDateTime& vigencia,
                              double costo);
    static QString rutaPlantillaOrden();
    // The prospect grid's columns, in order.
    static const QVector<ColumnaRejilla>& columnasProspectos();

signals:
    void vigenciaCambiada(const QDateTime& v);

private:
    void seguirInicioDeGrupo();
    TFDM& dm_;
    QDateTime vigencia_;
    QString inicioMostrado_; // text of the start-date column of the current row, as the window shows it
};

} // namespace nuva
