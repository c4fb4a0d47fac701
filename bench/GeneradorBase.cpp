/*
 * Writes benchmark databases through the SQLite C API. BaseNueva wraps one new keyed file held in
 * a single open transaction, keeps every prepared statement and finalises them together. The file
 * is deleted on any failure until terminar() commits and closes it. The two writers fill it from
 * the seed-derived campus data, so the rows match what the payments generator computes separately.
 * escribirCarpetaNuva writes the server database, then the campus database, then nuva.ini, and
 * removes the databases already written when a later step fails.
 */
#include "GeneradorBase.h"

#include "NuvaError.h"
#include "Programa.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <sqlite3.h>

namespace nuva::banco {

namespace {

// Eight tables are created; only Cursos, GruposEnFormacion, Prospectos and CobrosProspectos
// receive rows, and the rest stay empty.
const char* const kTablasCampus[] = {
    "CREATE TABLE Prospectos (RegistroProspecto INTEGER, CGrupo INTEGER, Nombre TEXT, ApellidoPaterno TEXT, "
    "ApellidoMaterno TEXT)",
    "CREATE TABLE GruposEnFormacion (Clave INTEGER, CCurso TEXT, Costo REAL, Finicio TEXT, FFin TEXT)",
    "CREATE TABLE Cursos (Clave TEXT, Curso TEXT)",
    "CREATE TABLE CobrosProspectos (RegistroProspecto INTEGER, Monto REAL)",
    "CREATE TABLE alumnosCursos (RegistroAlumno TEXT, Autorizacion TEXT)",
    "CREATE TABLE Autorizaciones (Autorizacion TEXT, Finicio TEXT, FFin TEXT, CCurso TEXT, Nomina TEXT)",
    "CREATE TABLE Alumnos (Registro TEXT, Nombres TEXT, ApellidoPaterno TEXT, ApellidoMaterno TEXT)",
    "CREATE TABLE Personal (Nomina TEXT, Nombre TEXT, Apellidos TEXT)",
};

// A new encrypted database filled in one transaction; nothing of it stays unless terminar() is reached.
class BaseNueva {
public:
    BaseNueva(const QString& archivo, const QString& clave) : archivo_(archivo)
    {
        // An existing file is refused before opening, because cerrar() deletes the file on failure
        // and would otherwise remove data that was already there.
        if (QFileInfo::exists(archivo))
            throw NuvaError(QStringLiteral("El archivo %1 ya existe; elija otro.").arg(archivo));
        try {
            if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db_,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
                falla();
            const QByteArray k = clave.toUtf8();
            if (sqlite3_key(db_, k.constData(), int(k.size())) != SQLITE_OK)
                falla();
            // One writer and one transaction: no journal to keep.
            ejecutar("PRAGMA journal_mode=OFF");
            // Writes do not wait for the disk; a file that never reaches COMMIT is removed anyway.
            ejecutar("PRAGMA synchronous=OFF");
            ejecutar("BEGIN");
        } catch (...) {
            // A constructor that throws never runs the destructor, so the handle and the file are
            // released here.
            cerrar();
            throw;
        }
    }
    ~BaseNueva() { cerrar(); }
    // Finalises every statement first and then closes. The file is removed only while db_ is still
    // set, which terminar() clears after a successful close. A second call does nothing.
    void cerrar()
    {
        for (sqlite3_stmt* s : sentencias_)
            sqlite3_finalize(s);
        sentencias_.clear();
        if (db_) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
            QFile::remove(archivo_);
        }
    }
    BaseNueva(const BaseNueva&) = delete;
    BaseNueva& operator=(const BaseNueva&) = delete;

    void ejecutar(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            falla();
    }

    sqlite3_stmt* preparar(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            falla();
        sentencias_.push_back(s);
        return s;
    }

    void texto(sqlite3_stmt* s, int i, const QString& v)
    {
        // A null QString becomes SQL NULL, while an empty but non-null one is stored as empty
        // text.
        if (v.isNull()) {
            revisar(sqlite3_bind_null(s, i));
            return;
        }
        const QByteArray b = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since b is destroyed when this returns.
        revisar(sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT));
    }
    void entero(sqlite3_stmt* s, int i, qint64 v) { revisar(sqlite3_bind_int64(s, i, v)); }
    void real(sqlite3_stmt* s, int i, double v) { revisar(sqlite3_bind_double(s, i, v)); }

    void paso(sqlite3_stmt* s)
    {
        // An INSERT finishes with SQLITE_DONE; the reset lets the same statement be bound and run
        // again for the next row.
        if (sqlite3_step(s) != SQLITE_DONE)
            falla();
        sqlite3_reset(s);
    }

    void terminar()
    {
        ejecutar("COMMIT");
        for (sqlite3_stmt* s : sentencias_)
            sqlite3_finalize(s);
        sentencias_.clear();
        // sqlite3_close fails while any statement is still open, hence the finalising first. db_
        // is cleared only after it succeeds, so a failed close leaves the destructor to delete the
        // file.
        if (sqlite3_close(db_) != SQLITE_OK)
            falla();
        db_ = nullptr;
    }

private:
    void revisar(int rc)
    {
        if (rc != SQLITE_OK)
            falla();
    }
    [[noreturn]] void falla()
    {
        const QString motor = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "sin memoria");
        throw NuvaError(QStringLiteral("No se pudo escribir la base de datos %1: %2").arg(archivo_, motor));
    }

    QString archivo_;
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> sentencias_;
};

QString claveDe(const OpcionesBase& o)
{
    // An empty option falls back to claveBaseDatos(); if that is empty too, nothing is created.
    const QString clave = o.clave.isEmpty() ? claveBaseDatos() : o.clave;
    if (clave.isEmpty())
        throw NuvaError(QStringLiteral("No hay contraseña de tablas configurada (NUVARIX_DB_PASSWORD o nuvarix.ini)."));
    return clave;
}

QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

} // namespace

ResumenBase escribirBaseCampus(const OpcionesBase& o, const QString& archivo)
{
    const Campus& c = o.campus;
    // Zero prospects is accepted and leaves Prospectos and CobrosProspectos empty; porGrupo must
    // be positive because grupos() divides by it.
    if (c.prospectos < 0 || c.porGrupo < 1)
        throw NuvaError(QStringLiteral("Cantidades inválidas para la base de datos."));
    BaseNueva b(archivo, claveDe(o));
    for (const char* sql : kTablasCampus)
        b.ejecutar(sql);

    ResumenBase r;
    sqlite3_stmt* curso = b.preparar("INSERT INTO Cursos VALUES (?, ?)");
    for (int i = 0; i < cursos(); ++i) {
        b.texto(curso, 1, claveCurso(i));
        b.texto(curso, 2, nombreCurso(i));
        b.paso(curso);
    }

    sqlite3_stmt* grupoSql = b.preparar("INSERT INTO GruposEnFormacion VALUES (?, ?, ?, ?, ?)");
    r.grupos = grupos(c);
    for (qint64 i = 0; i < r.grupos; ++i) {
        const Grupo g = grupo(c, i);
        b.entero(grupoSql, 1, g.clave);
        b.texto(grupoSql, 2, g.curso);
        b.real(grupoSql, 3, g.costo);
        b.texto(grupoSql, 4, iso(g.inicio));
        b.texto(grupoSql, 5, iso(g.fin));
        b.paso(grupoSql);
    }

    sqlite3_stmt* prospectoSql = b.preparar("INSERT INTO Prospectos VALUES (?, ?, ?, ?, ?)");
    sqlite3_stmt* cobroSql = b.preparar("INSERT INTO CobrosProspectos VALUES (?, ?)");
    // The share becomes a threshold on a draw in [0, 1000000): 0.3 gives 300000. A prospect pays
    // when its canal 20 draw falls below it, about 30% of them, and the same ones for the same
    // seed.
    const auto umbralCobro = quint64(o.cobrados * 1000000);
    double costoGrupo = 0;
    qint64 grupoActual = -1;
    for (qint64 i = 0; i < c.prospectos; ++i) {
        const Prospecto p = prospecto(c, i);
        // A group's prospects are consecutive, so its cost is rebuilt once per group: a million
        // prospects at 25 each need 40000 calls to grupo() instead of a million.
        if (p.grupo != grupoActual) {
            grupoActual = p.grupo;
            costoGrupo = grupo(c, p.grupo).costo;
        }
        b.entero(prospectoSql, 1, p.registro);
        b.entero(prospectoSql, 2, c.primerGrupo + p.grupo);
        b.texto(prospectoSql, 3, p.nombre);
        b.texto(prospectoSql, 4, p.paterno);
        b.texto(prospectoSql, 5, p.materno.isNull() ? QString() : p.materno.toString());
        b.paso(prospectoSql);
        ++r.prospectos;
        if (sorteo(c.semilla, quint64(i), 20, 1000000) < umbralCobro) {
            b.entero(cobroSql, 1, p.registro);
            b.real(cobroSql, 2, costoGrupo);
            b.paso(cobroSql);
            ++r.cobros;
        }
    }
    b.terminar();
    return r;
}

ResumenBase escribirCarpetaNuva(const OpcionesBase& o, const QString& dir, const QString& claveCorta)
{
    const QString raiz = QDir(dir).absolutePath();
    const QString servidor = QDir(raiz).filePath(QStringLiteral("servidor"));
    const QString campus = QDir(servidor).filePath(claveCorta);
    const QString ini = QDir(raiz).filePath(QStringLiteral("nuva.ini"));
    const QString baseServidor = QDir(servidor).filePath(QStringLiteral("nuva.db"));
    const QString baseCampus = QDir(campus).filePath(QStringLiteral("nuva.db"));
    // All three targets are checked before anything is created, so a refused folder is left
    // untouched.
    for (const QString& a : {ini, baseServidor, baseCampus})
        if (QFileInfo::exists(a))
            throw NuvaError(QStringLiteral("La carpeta %1 ya tiene datos de NUVA (%2); elija una carpeta nueva.")
                                .arg(raiz, a));
    if (!QDir().mkpath(campus))
        throw NuvaError(QStringLiteral("No se pudo crear la carpeta %1.").arg(campus));

    {
        // The server database sits in its own block, so it is committed and closed before the
        // campus database is opened.
        BaseNueva b(baseServidor, claveDe(o));
        b.ejecutar("CREATE TABLE planteles (Clave TEXT, Email TEXT, Tel1 TEXT, Nombre TEXT, CMunicipio TEXT, "
                   "CEstado TEXT, claveCorta TEXT)");
        sqlite3_stmt* s = b.preparar("INSERT INTO planteles VALUES (?, ?, ?, ?, ?, ?, ?)");
        // The campus number is cut to three characters and padded with zeros on the left: 7 gives
        // 007, and 0123 gives 012.
        const QString numero = o.campus.plantel.left(3).rightJustified(3, QLatin1Char('0'));
        const QStringList valores{QStringLiteral("MXBNCO%1BCO").arg(numero), QStringLiteral("banco@capacitacion-nuva.mx"),
                                  QStringLiteral("55 5000 0000"), QStringLiteral("Plantel de pruebas de rendimiento"),
                                  QStringLiteral("015"), QStringLiteral("09"), claveCorta};
        for (int i = 0; i < valores.size(); ++i)
            b.texto(s, i + 1, valores[i]);
        b.paso(s);
        b.terminar();
    }
    ResumenBase r;
    try {
        r = escribirBaseCampus(o, baseCampus);
    } catch (...) {
        // The server database is already committed, so it has to be removed by hand when the
        // campus database fails.
        QFile::remove(baseServidor);
        throw;
    }
    // QSaveFile leaves no nuva.ini unless commit() succeeds; on failure both databases are removed
    // as well.
    QSaveFile f(ini);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(QStringLiteral("[conf11]\r\npathdbServidor=%1/\r\nclavecorta=%2\r\n").arg(servidor, claveCorta).toUtf8()) < 0 ||
        !f.commit()) {
        QFile::remove(baseServidor);
        QFile::remove(baseCampus);
        throw NuvaError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ini, f.errorString()));
    }
    return r;
}

} // namespace nuva::banco
