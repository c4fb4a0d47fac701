#pragma once

#include <QString>

namespace nuva {

// The system's reason for a failed file operation, in Spanish whatever the locale and whatever
// translations the machine has: the common causes in the program's own words, the rare ones as the
// system words them under the user's locale.
QString motivoSistema(int error);

// The same for a reason Qt already put into words (QFile::errorString() and the like): the system's
// English texts, and Qt's own for files, become Spanish; any other text stays as it is.
QString motivoEnEspanol(const QString& texto);

} // namespace nuva
