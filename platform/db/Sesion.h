#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace nuva {

// A database session: queries name it and run through it. A database name is a folder;
// its tables live in <folder>/nuva.db, a SQLCipher file opened read-only with the table password.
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
    // Activating touches nothing on disk; deactivating closes the cached connections.
    void setActive(bool activa);
    void Open() { setActive(true); }
    void Close() { setActive(false); }

    // The live session of that name (compared without regard to case), or nullptr. A session
    // created with the name of a live one takes the name over.
    static Sesion* buscar(const QString& nombre);

    // An open read-only connection to <carpeta>/nuva.db, opened once and kept while the session
    // is active. Raises NuvaError with a Spanish message naming the folder when the folder or
    // its nuva.db is missing, or when no registered password opens it. With latido, the opening
    // runs on another thread while latido is called every few dozen milliseconds on this one.
    sqlite3* conexion(const QString& carpeta, const std::function<void()>& latido = {});
    // The connection to <carpeta>/nuva.db when one is open, else nullptr; opens nothing.
    sqlite3* conexionAbierta(const QString& carpeta) const;

private:
    QString nombre_;
    QStringList claves_;
    bool activa_ = false;
    QHash<QString, sqlite3*> conexiones_;
    void cerrarConexiones();
};

} // namespace nuva
