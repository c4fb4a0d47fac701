#pragma once

#include "DataSet.h"

#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace nuva {

// A read-only query: runs its SQL text through the named session against the database folder
// DatabaseName and holds all result rows in memory.
// Values the operator typed go in Params and reach SQL as bound parameters (the `?` placeholders).
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);

    QString SessionName = QStringLiteral("S2");
    QString DatabaseName;
    QStringList SQL;    // lines joined with a blank
    QVariantList Params;

    // Raises NuvaError (Spanish text) when the session is missing or inactive, the folder or its
    // nuva.db is missing, the password does not open it, a table is missing or the SQL fails.
    // On failure the query stays closed. Opening an open query runs its SQL again.
    // Only one statement that reads is accepted; Params must match the placeholders in number.
    void Open();
    void Close();
    bool Active() const override { return activa_; }

    int RecordCount() const override { return filas_; }
    int FieldCount() const override { return int(campos_.size()); }
    DefCampo campo(int col) const override { return campos_.at(col); }
    QVariant valor(int fila, int col) const override
    {
        return valores_.at(qsizetype(fila) * campos_.size() + col);
    }

private:
    bool activa_ = false;
    QVector<DefCampo> campos_;
    // Row after row in one block: a million rows cost no allocation per row.
    QVector<QVariant> valores_;
    int filas_ = 0;
};

} // namespace nuva
