#include "ListaTemporal.h"

#include "MensajesBD.h"
#include "NuvaError.h"
#include "Sesion.h"
#include "TrabajoAparte.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace nuva {

namespace {

int ejecutar(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The temporary schema lives in memory on this connection. Changing the setting drops existing
// temporary tables, so it is changed only while it is not set yet (before the first list).
int tempEnMemoria(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA temp_store", -1, &st, nullptr);
    int valor = -1;
    if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        valor = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (rc != SQLITE_OK)
        return rc;
    return valor == 2 ? SQLITE_OK : ejecutar(db, "PRAGMA temp_store = MEMORY");
}

} // namespace

ListaTemporal::ListaTemporal(const QString& nombreSesion, const QString& carpeta, const QVector<qint64>& numeros,
                             const std::function<void(qsizetype)>& avance)
    : carpeta_(carpeta)
{
    Sesion* sesion = Sesion::buscar(nombreSesion);
    if (!sesion)
        throw NuvaError(QStringLiteral("No existe la sesión de base de datos \"%1\".").arg(nombreSesion));
    if (!sesion->Active())
        throw NuvaError(QStringLiteral("La sesión de base de datos \"%1\" no está activa.").arg(nombreSesion));
    sqlite3* db = sesion->conexion(carpeta);

    static std::atomic<int> siguiente{0};
    const QByteArray nombre = "nuva_lista_" + QByteArray::number(++siguiente);

    int rc = tempEnMemoria(db);
    if (rc != SQLITE_OK)
        bd::fallaMotor(db, rc, carpeta);
    rc = ejecutar(db, QByteArray("CREATE TEMP TABLE " + nombre + " (n INTEGER PRIMARY KEY)").constData());
    if (rc != SQLITE_OK)
        bd::fallaMotor(db, rc, carpeta);
    sesion_ = sesion;
    tabla_ = QStringLiteral("temp.") + QString::fromLatin1(nombre);

    auto fallar = [&](int codigo) {
        const QString texto = QString::fromUtf8(sqlite3_errmsg(db));
        if (!sqlite3_get_autocommit(db))
            ejecutar(db, "ROLLBACK");
        ejecutar(db, QByteArray("DROP TABLE IF EXISTS temp." + nombre).constData());
        sesion_.clear();
        bd::fallaMotor(codigo, texto, carpeta);
    };
    // One transaction: a million rows go in at once instead of one journaled write each.
    rc = ejecutar(db, "BEGIN");
    if (rc != SQLITE_OK)
        fallar(rc);
    // Many keys a statement: a million keys cost a few thousand runs of it, not a million.
    constexpr int kPorSentencia = 500; // within the engine's limit of 999 parameters
    auto preparar = [&](int claves) {
        QByteArray sql = "INSERT OR IGNORE INTO temp." + nombre + " VALUES (?)";
        sql.reserve(sql.size() + 4 * claves);
        for (int i = 1; i < claves; ++i)
            sql += ",(?)";
        sqlite3_stmt* st = nullptr;
        const int r = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
        if (r != SQLITE_OK)
            fallar(r);
        return st;
    };
    // In order and once each: the table grows at its end instead of splitting pages all over.
    QVector<qint64> ordenados = numeros;
    if (avance)
        avance(0);
    {
        // Half the numbers are sorted on another thread, then both halves merged: a million
        // numbers keep the window waiting half as long.
        qint64* const inicio = ordenados.data(); // detached here, before another thread sees it
        qint64* const fin = inicio + ordenados.size();
        qint64* const mitad = inicio + ordenados.size() / 2;
        TrabajoAparte otraMitad([inicio, mitad] { std::sort(inicio, mitad); });
        std::sort(mitad, fin);
        if (avance)
            otraMitad.esperar([&avance] { avance(0); });
        else
            otraMitad.esperar();
        if (avance)
            avance(0);
        std::inplace_merge(inicio, mitad, fin);
    }
    if (avance)
        avance(0);
    ordenados.erase(std::unique(ordenados.begin(), ordenados.end()), ordenados.end());
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guardaLleno(
        ordenados.size() >= kPorSentencia ? preparar(kPorSentencia) : nullptr, &sqlite3_finalize);
    sqlite3_stmt* const lleno = guardaLleno.get();
    qsizetype puestos = 0;
    while (puestos < ordenados.size()) {
        const int claves = int(std::min<qsizetype>(kPorSentencia, ordenados.size() - puestos));
        sqlite3_stmt* st = claves == kPorSentencia ? lleno : preparar(claves);
        for (int i = 0; i < claves; ++i)
            sqlite3_bind_int64(st, i + 1, ordenados[puestos + i]);
        rc = sqlite3_step(st);
        if (st != lleno)
            sqlite3_finalize(st);
        else
            sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            fallar(rc);
        puestos += claves;
        if (avance && (puestos & ~qsizetype(4095)) != ((puestos - claves) & ~qsizetype(4095)))
            avance(puestos);
    }
    rc = ejecutar(db, "COMMIT");
    if (rc != SQLITE_OK)
        fallar(rc);
}

ListaTemporal::~ListaTemporal()
{
    // A session closed meanwhile took its connections, and their temporary tables, with it.
    if (!sesion_)
        return;
    if (sqlite3* db = sesion_->conexionAbierta(carpeta_))
        ejecutar(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(tabla_).toLatin1().constData());
}

} // namespace nuva
