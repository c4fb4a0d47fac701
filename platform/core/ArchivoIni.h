#pragma once

#include <QHash>
#include <QString>

namespace nuva {

// INI reader that keeps values raw: no backslash escapes, commas kept, sections and keys
// looked up without regard to case. Blanks around keys and values are dropped.
class ArchivoIni {
public:
    explicit ArchivoIni(const QString& ruta); // a missing file reads as empty
    QString leer(const QString& seccion, const QString& clave, const QString& porDefecto = {}) const;
    bool existe() const { return existe_; }

private:
    bool existe_ = false;
    QHash<QString, QString> valores_; // "seccion\nclave" in lower case
};

} // namespace nuva
