#pragma once

#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

namespace nuva {

class Sesion;

// Whole numbers that queries on a database folder can read as a table of one column `n` (no
// repeats), for as long as this object lives. They sit in the temporary schema of the session's
// connection to that folder, kept in memory: nuva.db is neither written nor opened for writing,
// and Query still refuses every statement that writes. It lets a list of any length reach SQL as
// bound numbers ("... in (select n from <tabla()>)"), where a statement is limited to 999
// parameters and a million bytes.
class ListaTemporal {
public:
    // Raises NuvaError (Spanish text) as Query::Open does when the session or the folder cannot be
    // reached, or when the engine refuses the list.
    // `avance`, when given, hears how many numbers are in every few thousand.
    ListaTemporal(const QString& nombreSesion, const QString& carpeta, const QVector<qint64>& numeros,
                  const std::function<void(qsizetype)>& avance = {});
    ~ListaTemporal();
    ListaTemporal(const ListaTemporal&) = delete;
    ListaTemporal& operator=(const ListaTemporal&) = delete;

    // The table's qualified name, to write into the statement.
    QString tabla() const { return tabla_; }

private:
    QPointer<Sesion> sesion_;
    QString carpeta_;
    QString tabla_;
};

} // namespace nuva
