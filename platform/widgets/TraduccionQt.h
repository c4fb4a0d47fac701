#pragma once

namespace nuva {

// Qt's own texts in Spanish ("Sí"/"No" in questions, the file dialogs, the print dialog): installs
// Qt's Spanish translation (qtbase_es.qm of the Debian package qt6-translations-l10n) from Qt's
// translations folder. Once per run; later calls do nothing. False when the translation is missing,
// which leaves Qt's texts in English.
bool instalarTraduccionQt();

} // namespace nuva
