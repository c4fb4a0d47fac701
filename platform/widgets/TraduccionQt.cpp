#include "TraduccionQt.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

namespace nuva {

namespace {

// Texts of Qt 6's file dialogs that qtbase_es.qm of Qt 6.4 still lacks (its entries are under the
// context these texts had in Qt 5): the type column shows "Folder" otherwise.
class TextosFaltantes : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* contexto, const char* texto, const char*, int) const override
    {
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0)
            return {};
        static const QHash<QByteArray, QString> kTextos = {
            {"Folder", QStringLiteral("Carpeta")},       {"File Folder", QStringLiteral("Carpeta")},
            {"Drive", QStringLiteral("Unidad")},         {"File", QStringLiteral("Archivo")},
            {"Shortcut", QStringLiteral("Acceso directo")}, {"Alias", QStringLiteral("Alias")},
            {"Unknown", QStringLiteral("Desconocido")},
        };
        return kTextos.value(QByteArray(texto));
    }

    bool isEmpty() const override { return false; }
};

} // namespace

bool instalarTraduccionQt()
{
    static QTranslator* instalada = nullptr;
    if (instalada)
        return true;
    // The program speaks Spanish whatever the user's locale, so the file is named, not looked up.
    auto* traduccion = new QTranslator(QCoreApplication::instance());
    if (!traduccion->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(traduccion)) {
        delete traduccion;
        return false;
    }
    // Installed last, so asked first; it answers only for its own few texts.
    QCoreApplication::installTranslator(new TextosFaltantes(QCoreApplication::instance()));
    instalada = traduccion;
    return true;
}

} // namespace nuva
