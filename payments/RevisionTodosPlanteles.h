#pragma once

#include "RevisionCobros.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace nuva {

class MemTable;
class ProgresoCarga;
class Query;

// What a review across every campus did.
struct ResultadoTodosPlanteles {
    ResultadoRevision revision = ResultadoRevision::Hecha;
    int planteles = 0;      // campuses whose rows were reviewed against their database
    QStringList sinRevisar; // per campus not reached, in number order: its reason and its rows
    QString mensaje;        // the message at the end; empty when every campus was reached
};

// The review of a payment list that holds several campuses' payments, for an office that keeps
// their folders: each row is looked up in the database of its own campus, as the campus table
// `planteles` of the server folder names it (characters 7 to 9 of its key are the campus number,
// the folder is the server folder followed by its short key). The open campus's rows go through
// its own query, as "Revisar" takes them; every other campus's database is opened once, read-only,
// on a session of this review's own with the table password, and closed at the end. Each row gets
// its campus's name (NombrePlantel). Rows of a number the table lacks, or of a campus whose folder
// or database cannot be opened, keep their values and carry the reason as their mark.
//
// Campuses are taken one after another in number order on the calling thread, so the result does
// not depend on which database answers first; meanwhile the progress runs over every row reviewed
// and says which campus it is at.
class RevisionTodosPlanteles {
public:
    RevisionTodosPlanteles(MemTable& lista, RevisionCobros& revision);

    // abierta: the open campus's review query (its session and folder set); numeroAbierto: that
    // campus's number (unset or empty: no campus is open, every campus goes through its folder).
    // servidor: the server folder, as nuva.ini gives it. Raises what the server database's query
    // raises (nothing is changed then) and what a completion raises, as "Revisar" does.
    ResultadoTodosPlanteles revisar(Query& abierta, const std::optional<QString>& numeroAbierto,
                                    const QString& servidor, const QString& clave, ProgresoCarga* progreso);

    // The campus number a campus key holds: its characters 7 to 9.
    static QString numeroDeClave(const QString& clave) { return clave.mid(6, 3); }

private:
    MemTable& t_;
    RevisionCobros& revision_;
};

} // namespace nuva
