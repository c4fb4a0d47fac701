#pragma once

#include <QHash>
#include <QString>

namespace nuva {

// INI reader that keeps values raw: no backslash escapes, commas kept, sections and keys
// looked up without regard to case. Blanks around keys and values are dropped.
class ArchivoIni {
public:
    // Whether the file counts as one the program reads (ArchivosLeidos): a save never replaces it.
    // A settings file the program itself may rewrite is read without that mark.
    enum class Registro { Registrar, SinRegistrar };

    explicit ArchivoIni(const QString& ruta, Registro registro = Registro::Registrar); // missing reads as empty
    QString leer(const QString& seccion, const QString& clave, const QString& porDefecto = {}) const;
    bool existe() const { return existe_; }
    // Why a file that is there could not be read (permissions, not a regular file); empty otherwise.
    const QString& error() const { return error_; }

private:
    bool existe_ = false;
    QString error_;
    QHash<QString, QString> valores_; // "seccion\nclave" in lower case
};

} // namespace nuva
