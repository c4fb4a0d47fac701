#include "TraduccionQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace nuva {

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
    instalada = traduccion;
    return true;
}

} // namespace nuva
