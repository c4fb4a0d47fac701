#include "Sesion.h"

#include "ArchivosLeidos.h"
#include "ColacionEspanol.h"
#include "MensajesBD.h"
#include "NuvaError.h"
#include "TrabajoAparte.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

#include <sqlite3.h>

namespace nuva {

namespace bd {

QString rutaArchivo(const QString& carpeta)
{
    const bool conSeparador = carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QDir::separator());
    return carpeta + (conSeparador ? QString() : QString(QDir::separator())) + QStringLiteral("nuva.db");
}

QString claveIncorrecta(const QString& carpeta)
{
    return QStringLiteral("La contraseña de las tablas no abre la base de datos de la carpeta \"%1\" "
                          "(o su archivo nuva.db no es una base de datos).")
        .arg(carpeta);
}

void fallaMotor(sqlite3* db, int codigo, const QString& carpeta)
{
    fallaMotor(codigo, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(codigo)), carpeta);
}

void fallaMotor(int codigo, const QString& texto, const QString& carpeta)
{
    // The engine's own words stay after what they mean for the operator.
    const int primario = codigo & 0xff;
    if (primario == SQLITE_NOTADB || primario == SQLITE_CORRUPT || texto == QLatin1String("file is not a database") ||
        texto == QLatin1String("database disk image is malformed"))
        throw NuvaError(QStringLiteral("La base de datos de la carpeta \"%1\" está dañada o no es una base de datos "
                                       "de NUVA; pide que la revisen o la repongan. (El motor dice: %2)")
                            .arg(carpeta, texto));
    if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED || texto == QLatin1String("database is locked"))
        throw NuvaError(QStringLiteral("Otro programa tiene ocupada la base de datos de la carpeta \"%1\"; "
                                       "inténtalo de nuevo cuando termine. (El motor dice: %2)")
                            .arg(carpeta, texto));
    static const QRegularExpression sinTabla(QStringLiteral("^no such table: (.+)$"));
    static const QRegularExpression sinColumna(QStringLiteral("^no such column: (.+)$"));
    if (const auto m = sinTabla.match(texto); m.hasMatch())
        throw NuvaError(QStringLiteral("No existe la tabla %1 en la base de datos de la carpeta \"%2\".")
                            .arg(m.captured(1), carpeta));
    if (const auto m = sinColumna.match(texto); m.hasMatch())
        throw NuvaError(QStringLiteral("No existe la columna %1 en la base de datos de la carpeta \"%2\".")
                            .arg(m.captured(1), carpeta));
    throw NuvaError(QStringLiteral("Error en la consulta a la base de datos de la carpeta \"%1\": %2").arg(carpeta, texto));
}

bool esColumnaFecha(const QString& tabla, const QString& columna)
{
    static const QStringList fechas{QStringLiteral("gruposenformacion.finicio"), QStringLiteral("gruposenformacion.ffin"),
                                    QStringLiteral("autorizaciones.finicio"), QStringLiteral("autorizaciones.ffin")};
    return fechas.contains((tabla + QLatin1Char('.') + columna).toLower());
}

} // namespace bd

namespace {

// Session names compare without regard to case.
QHash<QString, Sesion*>& registro()
{
    static QHash<QString, Sesion*> r;
    return r;
}

struct Conexion {
    sqlite3* db = nullptr;
    ~Conexion()
    {
        if (db)
            sqlite3_close_v2(db);
    }
    sqlite3* soltar() { return std::exchange(db, nullptr); }
};

// Opens the file read-only, keys it and reads the schema: with a wrong key only the first read
// fails (SQLITE_NOTADB), so the read is what tells a good password from a bad one.
int probar(const QByteArray& archivo, const QString* clave, Conexion& c)
{
    // No mutex: a query of a million rows reads each value through several calls. One thread at
    // a time uses the connection; the session refuses it to others while a worker has it (EnUso).
    int rc = sqlite3_open_v2(archivo.constData(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    if (clave) {
        const QByteArray k = clave->toUtf8();
        rc = sqlite3_key(c.db, k.constData(), int(k.size()));
        if (rc != SQLITE_OK)
            return rc;
    }
    sqlite3_busy_timeout(c.db, 5000);
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(c.db, "select count(*) from sqlite_master", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

} // namespace

Sesion::Sesion(const QString& nombre, QObject* parent) : QObject(parent), nombre_(nombre)
{
    // A newer session of the same name takes the name over.
    registro().insert(nombre_.toLower(), this);
}

Sesion::~Sesion()
{
    cerrarConexiones();
    auto& r = registro();
    const auto it = r.constFind(nombre_.toLower());
    if (it != r.constEnd() && it.value() == this)
        r.erase(it);
}

Sesion* Sesion::buscar(const QString& nombre) { return registro().value(nombre.toLower(), nullptr); }

void Sesion::AddPassword(const QString& clave)
{
    if (!claves_.contains(clave))
        claves_.append(clave);
}

QString Sesion::textoEnUso(const QString& carpeta)
{
    return QStringLiteral("La base de datos de la carpeta \"%1\" está ocupada con otra consulta; "
                          "inténtalo de nuevo cuando termine.")
        .arg(carpeta);
}

Sesion::EnUso::EnUso(Sesion& sesion, const QString& carpeta)
    : sesion_(sesion), ruta_(bd::rutaArchivo(carpeta)), db_(sesion.conexion(carpeta))
{
    sesion_.enUso_.insert(ruta_);
}

Sesion::EnUso::~EnUso() { sesion_.enUso_.remove(ruta_); }

void Sesion::setActive(bool activa)
{
    if (activa == activa_)
        return;
    if (!activa && !enUso_.isEmpty())
        throw NuvaError(QStringLiteral("No se puede cerrar la sesión de base de datos \"%1\" mientras una "
                                       "consulta la está leyendo; inténtalo de nuevo cuando termine.")
                            .arg(nombre_));
    activa_ = activa;
    if (!activa_)
        cerrarConexiones();
}

void Sesion::cerrarConexiones()
{
    for (sqlite3* db : std::as_const(conexiones_))
        sqlite3_close_v2(db);
    conexiones_.clear();
}

sqlite3* Sesion::conexionAbierta(const QString& carpeta) const
{
    const QString ruta = bd::rutaArchivo(carpeta);
    return activa_ && !enUso_.contains(ruta) ? conexiones_.value(ruta, nullptr) : nullptr;
}

sqlite3* Sesion::conexion(const QString& carpeta, const std::function<void()>& latido)
{
    if (!activa_)
        throw NuvaError(QStringLiteral("La sesión de base de datos \"%1\" no está activa.").arg(nombre_));
    const QString ruta = bd::rutaArchivo(carpeta);
    if (enUso_.contains(ruta))
        throw NuvaError(textoEnUso(carpeta));
    if (sqlite3* db = conexiones_.value(ruta, nullptr))
        return db;

    if (carpeta.isEmpty())
        throw NuvaError(QStringLiteral("No se indicó la carpeta de la base de datos."));
    if (!QFileInfo(carpeta).isDir())
        throw NuvaError(QStringLiteral("No existe la carpeta de la base de datos \"%1\".").arg(carpeta));
    if (!QFileInfo(ruta).isFile())
        throw NuvaError(QStringLiteral("No se encuentra el archivo nuva.db en la carpeta \"%1\".").arg(carpeta));

    const QByteArray archivo = ruta.toUtf8();
    int rc = SQLITE_NOTADB;
    QString textoMotor;
    auto intentar = [&](const QString* clave) -> sqlite3* {
        Conexion c;
        rc = probar(archivo, clave, c);
        if (rc == SQLITE_OK)
            return c.soltar();
        textoMotor = QString::fromUtf8(c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc));
        return nullptr;
    };
    // The engine answers an empty key with a failure that carries no text.
    if (!claves_.isEmpty() &&
        std::all_of(claves_.cbegin(), claves_.cend(), [](const QString& c) { return c.isEmpty(); }))
        throw NuvaError(QStringLiteral("No está configurada la contraseña de las tablas: la contraseña registrada "
                                       "está vacía, así que no se puede abrir la base de datos de la carpeta "
                                       "\"%1\".")
                            .arg(carpeta));
    sqlite3* db = nullptr;
    // The worker tries its own copy of the passwords: one registered meanwhile waits for the next opening.
    const QStringList claves = claves_;
    auto probarClaves = [&] {
        if (claves.isEmpty()) {
            db = intentar(nullptr);
            return;
        }
        for (const QString& clave : claves) {
            if (clave.isEmpty())
                continue;
            db = intentar(&clave);
            if (db || (rc & 0xff) != SQLITE_NOTADB)
                break;
        }
    };
    if (latido) {
        // Deriving the key from a password takes the engine a long single call. Whatever latido
        // starts meanwhile finds this connection in use rather than opening a second one.
        struct Abriendo {
            QSet<QString>& enUso;
            const QString& ruta;
            ~Abriendo() { enUso.remove(ruta); }
        } abriendo{enUso_, ruta};
        enUso_.insert(ruta);
        TrabajoAparte aparte(probarClaves);
        aparte.esperar(latido);
    } else {
        probarClaves();
    }
    // At the first read, a key that does not open the file and a file that is no database look
    // alike to the engine.
    if (!db && (rc & 0xff) == SQLITE_NOTADB)
        throw NuvaError(bd::claveIncorrecta(carpeta));
    if (!db)
        bd::fallaMotor(rc, textoMotor, carpeta);
    if (const int r = bd::registrarColacionEspanol(db); r != SQLITE_OK) {
        sqlite3_close_v2(db);
        bd::fallaMotor(r, QString::fromUtf8(sqlite3_errstr(r)), carpeta);
    }
    conexiones_.insert(ruta, db);
    registrarLeido(ruta, ArchivoLeido::BaseDatos);
    return db;
}

} // namespace nuva
