#pragma once

#include <QString>

namespace nuva {

// Where report templates live. The program folder's Report/ holds the ones that came with the program;
// an operator's edited copy lives in $XDG_DATA_HOME/nuvarix/Report/ (~/.local/share/nuvarix/Report/) and
// takes precedence over them.

// The user's template folder, with its trailing separator (not created here).
QString carpetaPlantillasUsuario();
// The program folder's Report/, with its trailing separator.
QString carpetaPlantillasPrograma();
// The template named 'nombre' ("Imp_Crede.rav"): the user's copy when there is one, else the program's.
QString rutaPlantilla(const QString& nombre);
// True when 'ruta' is a template in the user's folder.
bool esCopiaUsuario(const QString& ruta);
// The program's own template of the same name as 'ruta'.
QString plantillaOriginal(const QString& ruta);
// Where saving the template read from 'ruta' writes: there, unless its folder is there and may not be
// written, in which case the user's folder. A program installed under /usr counts as read-only even for root, whose changes there
// the next upgrade of the package would overwrite.
QString destinoGuardadoPlantilla(const QString& ruta);
// Tests name a folder that counts as installed, as /usr does (root may write anywhere).
void fijarCarpetaInstalada(const QString& carpeta);

} // namespace nuva
