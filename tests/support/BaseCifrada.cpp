/*
 * Builds test fixtures on disk: encrypted SQLite databases keyed through sqlite3_key, and a
 * nuva.ini that points at the server folder. crearPlanteles writes the server's nuva.db,
 * crearCampus writes a nuva.db inside the campus subfolder, and escribirIni writes the ini in the
 * product folder. Paths are formed by plain concatenation, so raiz and servidor must end in '/'.
 */
#include "BaseCifrada.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <stdexcept>

void crearBaseCifrada(const QString& archivo, const QString& clave, const QStringList& sentencias)
{
    // Creates the parent folders first, so a campus subfolder exists before sqlite3_open_v2 tries
    // to create the file in it.
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw std::runtime_error("no se pudo crear la base de prueba");
    const QByteArray k = clave.toUtf8();
    // The key is set before any statement runs, so every table is written under it.
    sqlite3_key(db, k.constData(), int(k.size()));
    // Statements run in order. The first one that fails closes the handle and throws with SQLite's
    // message and the statement, while the earlier statements stay in the file.
    for (const QString& s : sentencias) {
        char* error = nullptr;
        if (sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string m = std::string("SQL de prueba: ") + (error ? error : "?") + " en " + s.toStdString();
            sqlite3_free(error);
            sqlite3_close(db);
            throw std::runtime_error(m);
        }
    }
    sqlite3_close(db);
}

void CarpetaNuva::escribirIni(const QString& claveCorta) const
{
    QFile f(raiz + QStringLiteral("nuva.ini"));
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("no se pudo escribir nuva.ini");
    // WriteOnly truncates any existing ini. With servidor "/t/srv/" and "centro", this writes
    // pathdbServidor=/t/srv/ and clavecorta=centro, with CRLF line endings.
    f.write(QStringLiteral("[conf11]\r\npathdbServidor=%1\r\nclavecorta=%2\r\n").arg(servidor, claveCorta).toUtf8());
}

void CarpetaNuva::crearPlanteles(const QStringList& filas) const
{
    // Each row string is appended verbatim after VALUES, so it must be a parenthesised tuple of
    // seven values in this column order.
    QStringList s{QStringLiteral("CREATE TABLE planteles (Clave TEXT, Email TEXT, Tel1 TEXT, Nombre TEXT, CMunicipio TEXT, "
                                 "CEstado TEXT, claveCorta TEXT)")};
    for (const QString& f : filas)
        s << QStringLiteral("INSERT INTO planteles VALUES ") + f;
    crearBaseCifrada(servidor + QStringLiteral("nuva.db"), QStringLiteral("nuvadb1"), s);
}

void CarpetaNuva::crearCampus(const QString& claveCorta, const QStringList& sentencias) const
{
    QStringList s{
        QStringLiteral("CREATE TABLE Prospectos (RegistroProspecto INTEGER, CGrupo INTEGER, Nombre TEXT, "
                       "ApellidoPaterno TEXT, ApellidoMaterno TEXT)"),
        QStringLiteral("CREATE TABLE GruposEnFormacion (Clave INTEGER, CCurso TEXT, Costo REAL, Finicio TEXT, FFin TEXT)"),
        QStringLiteral("CREATE TABLE Cursos (Clave TEXT, Curso TEXT)"),
        QStringLiteral("CREATE TABLE CobrosProspectos (RegistroProspecto INTEGER, Monto REAL)"),
        QStringLiteral("CREATE TABLE alumnosCursos (RegistroAlumno TEXT, Autorizacion TEXT)"),
        QStringLiteral("CREATE TABLE Autorizaciones (Autorizacion TEXT, Finicio TEXT, FFin TEXT, CCurso TEXT, Nomina TEXT)"),
        QStringLiteral("CREATE TABLE Alumnos (Registro TEXT, Nombres TEXT, ApellidoPaterno TEXT, ApellidoMaterno TEXT)"),
        QStringLiteral("CREATE TABLE Personal (Nomina TEXT, Nombre TEXT, Apellidos TEXT)")};
    // The caller's statements run after the fixed tables, so they can insert into them. For
    // example, "centro" gives servidor + "centro/nuva.db".
    crearBaseCifrada(servidor + claveCorta + QStringLiteral("/nuva.db"), QStringLiteral("nuvadb1"), s + sentencias);
}
