#include "ColacionEspanol.h"

#include <QCollator>
#include <QLocale>
#include <QStringView>

#include <sqlite3.h>

namespace nuva::bd {

namespace {

int comparar(void* contexto, int largo1, const void* texto1, int largo2, const void* texto2)
{
    const auto* colador = static_cast<const QCollator*>(contexto);
    // SQLite hands aligned UTF-16 in the machine's byte order, as registered; lengths are in bytes.
    const QStringView a(static_cast<const char16_t*>(texto1), largo1 / 2);
    const QStringView b(static_cast<const char16_t*>(texto2), largo2 / 2);
    return colador->compare(a, b);
}

void liberar(void* contexto) { delete static_cast<QCollator*>(contexto); }

} // namespace

int registrarColacionEspanol(sqlite3* db)
{
    auto* colador = new QCollator(QLocale(QLocale::Spanish, QLocale::Mexico));
    colador->setCaseSensitivity(Qt::CaseSensitive); // ties between "ávila" and "Ávila" still order
    const int rc =
        sqlite3_create_collation_v2(db, kColacionEspanol, SQLITE_UTF16_ALIGNED, colador, comparar, liberar);
    if (rc != SQLITE_OK)
        delete colador; // unlike its other interfaces, SQLite leaves this to the caller on failure
    return rc;
}

} // namespace nuva::bd
