#pragma once

#include "PosiblesDobles.h"
#include "ProgresoCarga.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

namespace nuva {

class DataSet;
class MemTable;
class RevisionCobros;

// The accounts office's summary of a payment list as it stands: every row, whatever a grid shows,
// filters or highlights. Amounts are counted in cents, read from the store's texts exactly, so
// that 0.10 + 0.20 is 0.30 over a million rows. Each part is also a small table (tabla()) that a
// grid shows, copies and saves, and that the console lists.
class ResumenCobros {
public:
    // Rows and amount of one date, store or campus.
    struct Grupo {
        QString clave; // as shown: the date in the locale's format, the store, the campus
        QDate fecha;   // by date: the payment date; invalid for a text that is no date
        qint64 filas = 0;
        qint64 centavos = 0;
    };
    // One line of what the review found.
    struct Renglon {
        QString concepto;
        qint64 filas = 0;
        qint64 centavos = 0;
        std::optional<qint64> diferencia; // cost minus paid, where the line compares them
    };
    enum class Tabla { Totales, PorFecha, PorTienda, PorPlantel, Revision, Dobles };
    static constexpr int kTablas = 6;

    // lista: the fields of the payment list, found by name; where "NombrePlantel" holds a campus's
    // name (after a review across campuses) the campus table goes by it instead of the number.
    // revision: the list's review, or null for a list that was never reviewed. progreso: told the
    // rows gone through, so that a window stays painted over a million rows.
    ResumenCobros(const DataSet& lista, const RevisionCobros* revision,
                  const std::vector<PosiblesDobles::Doble>& dobles, const QStringList& archivos,
                  ProgresoCarga* progreso = nullptr);

    const QStringList& archivos() const { return archivos_; }
    qint64 filas() const { return filas_; }
    qint64 centavos() const { return centavos_; }
    // Rows whose amount is no number: counted in filas(), not in any amount.
    qint64 filasSinImporte() const { return sinImporte_; }
    QDate primeraFecha() const { return primera_; }
    QDate ultimaFecha() const { return ultima_; }
    // By date in the calendar's order (texts that are no date after them, in Spanish order); by
    // store and by campus in Spanish order.
    const QVector<Grupo>& porFecha() const { return porFecha_; }
    const QVector<Grupo>& porTienda() const { return porTienda_; }
    const QVector<Grupo>& porPlantel() const { return porPlantel_; }
    bool porNombrePlantel() const { return porNombre_; }
    bool revisada() const { return revisada_; }
    // Empty before a review.
    const QVector<Renglon>& revision() const { return revision_; }
    qint64 filasDobles() const { return filasDobles_; }
    qint64 centavosDobles() const { return centavosDobles_; }

    // What the summary covers: "3 filas de cobros.txt, otro.txt".
    QString alcance() const;
    // What stands where the review's figures go before a review.
    static QString textoSinRevisar();
    static QString titulo(Tabla t);
    // The part as a table of texts and counts, opened; money in the locale's format.
    std::unique_ptr<MemTable> tabla(Tabla t) const;

    // "$1,234.50" in the user's locale, from cents, without passing through a binary fraction.
    static QString textoImporte(qint64 centavos);
    static QString textoFecha(const QDate& fecha);
    // A payment date as the list keeps it: yyyymmdd, or dd/mm/yy (of this century).
    static QDate fechaDeTexto(QStringView texto);

private:
    QStringList archivos_;
    qint64 filas_ = 0;
    qint64 centavos_ = 0;
    qint64 sinImporte_ = 0;
    QDate primera_, ultima_;
    QVector<Grupo> porFecha_, porTienda_, porPlantel_;
    bool porNombre_ = false;
    bool revisada_ = false;
    QVector<Renglon> revision_;
    qint64 filasDobles_ = 0;
    qint64 centavosDobles_ = 0;
};

} // namespace nuva
