#pragma once

#include <QByteArray>
#include <QString>

namespace nuva {

// What the program remembers for the user between sessions: each work window's size and place,
// and the folder of the last file opened or saved. Kept in its own file beside the user's
// settings, $XDG_CONFIG_HOME/nuvarix/preferencias.ini (~/.config when the variable is unset or not
// absolute), so that the settings file the user or IT edits (nuvarix.ini) is never rewritten; a
// file that cannot be written is not an error: the program forgets.
class PreferenciasUsuario {
public:
    static QString archivo();

    static QByteArray geometria(const QString& ventana);
    static void guardarGeometria(const QString& ventana, const QByteArray& geometria);

    // Where a file dialog opens: the last folder used while it still exists, else the user's
    // documents folder, else the home folder; never the program's working directory.
    static QString carpetaDialogos();
    // Where a save goes by default: the same, passing over a last folder the user cannot write
    // (a store file read from a shared, read-only folder).
    static QString carpetaParaGuardar();
    // The folder of a file just chosen in a file dialog.
    static void recordarArchivoElegido(const QString& archivo);
};

} // namespace nuva
