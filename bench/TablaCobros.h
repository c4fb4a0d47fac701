#pragma once

#include "DatosBanco.h"
#include "DataSet.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

namespace nuva {
class MemTable;
}

namespace nuva::banco {

// The fifteen fields of the payments list, as the payments window declares them.
QVector<DefCampo> camposCobros();

// A line of a generated payments file split into its seven fields (the generator writes no quotes
// and no empty fields, so a plain split serves).
QStringList camposDeLinea(const QByteArray& linea);

// Appends one payment as the import does: a search by reference, then a new row with the seven
// fields, the reference, the campus and the register number. False when the reference was there.
bool altaCobro(MemTable& t, const QStringList& campos);
// The same row as values in field order, for bulk appends.
QVariantList filaCobro(const QStringList& campos);

// Completes every row with its prospect's group, names and cost, as the review does.
void revisar(MemTable& t, const Campus& c);

} // namespace nuva::banco
