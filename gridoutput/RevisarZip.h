#pragma once

#include <QString>
#include <optional>

namespace nuva {

// Reads a finished XLSX (ZIP) file back and checks that every XML part inflates whole and ends
// with its root element's closing tag. Gives the name of the first part that does not (or of the
// archive itself when its directory cannot be read), nullopt when all are whole.
std::optional<QString> parteXmlIncompleta(const QString& rutaZip);

} // namespace nuva
