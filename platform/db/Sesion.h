#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace nuva {

// A database session: queries name it and run through it. A database name is a folder;
// its tables live in <folder>/nuva.db, a SQLCipher file opened read-only with the table password.
//
// Threads: a session and its connections belong to the thread that made it (the window's). A
// connection is opened without the engine's mutex, so the engine never locks around the many
// calls that read a value; the price is that one thread at a time may be inside the engine with
// it. A query may hand its stepping to a worker while this thread repaints the window (and with
// it runs whatever a click starts): for that time the connection is marked in use (EnUso), and
// asking for it again (another query, a temporary list, closing the session) is refused with a
// Spanish message instead of reaching the engine beside the worker. Deriving the key of a
// connection being opened on another thread counts as a use of it too.
class Sesion : public QObject {
    Q_OBJECT
public:
    explicit Sesion(const QString& nombre, QObject* parent = nullptr);
    ~Sesion() override;

    QString SessionName() const { return nombre_; }
    // Control folders the session keeps; the engine has no use for them on disk.
    QString NetFileDir;
    QString PrivateDir;

    void AddPassword(const QString& clave);
    bool Active() const { return activa_; }
    // Activating touches nothing on disk; deactivating closes the cached connections (refused,
    // NuvaError, while one is in use).
    void setActive(bool activa);
    void Open() { setActive(true); }
    void Close() { setActive(false); }

    // The live session of that name (compared without regard to case), or nullptr. A session
    // created with the name of a live one takes the name over.
    static Sesion* buscar(const QString& nombre);

    // An open read-only connection to <carpeta>/nuva.db, opened once and kept while the session
    // is active. Raises NuvaError with a Spanish message naming the folder when the folder or
    // its nuva.db is missing, or when no registered password opens it, and while the connection
    // is in use on another thread. With latido, the opening runs on another thread while latido
    // is called every few dozen milliseconds on this one.
    sqlite3* conexion(const QString& carpeta, const std::function<void()>& latido = {});
    // The connection to <carpeta>/nuva.db when one is open and not in use, else nullptr; opens
    // nothing.
    sqlite3* conexionAbierta(const QString& carpeta) const;

    // The open connection to <carpeta>/nuva.db, marked in use while this lives: another thread
    // steps it meanwhile. Raises what conexion() raises, in use already included.
    class EnUso {
    public:
        EnUso(Sesion& sesion, const QString& carpeta);
        ~EnUso();
        EnUso(const EnUso&) = delete;
        EnUso& operator=(const EnUso&) = delete;
        sqlite3* conexion() const { return db_; }

    private:
        Sesion& sesion_;
        QString ruta_;
        sqlite3* db_;
    };
    // The words of the refusal while a connection is in use.
    static QString textoEnUso(const QString& carpeta);

private:
    QString nombre_;
    QStringList claves_;
    bool activa_ = false;
    QHash<QString, sqlite3*> conexiones_;
    QSet<QString> enUso_; // paths of the connections another thread steps or opens now
    void cerrarConexiones();
};

} // namespace nuva
