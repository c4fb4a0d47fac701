#pragma once

#include <QString>
#include <QStringList>

namespace nuva {

// Where the NUVA folder (the one that holds nuva.ini) comes from, first that answers:
//  1. "-PATHNUVA FOLDER/" on the command line, taken as given even when it holds no nuva.ini: the
//     operator asked for it, and the missing file is reported when it is read;
//  2. the user's setting: key "carpeta" of section [NUVA] in $XDG_CONFIG_HOME/nuvarix/nuvarix.ini
//     (~/.config when the variable is unset or not absolute);
//  3. IT's setting for every user: the same key in /etc/nuvarix/nuvarix.ini;
//  4. the program's own folder (a build tree keeps its nuva.ini there).
// A setting that names a folder without nuva.ini is passed over and said in the message. Without
// windows: the desktop program asks through the dialog service, the command line refuses.
class BusquedaCarpetaNuva {
public:
    enum class Origen { Argumento, Usuario, Sistema, Programa, Ninguno };

    struct Resultado {
        QString carpeta; // with its final separator; the program's folder when nothing was found
        Origen origen = Origen::Ninguno;
        // What was looked at and why it did not serve, one line each, for the message.
        QStringList descartes;
        bool hallada() const { return origen != Origen::Ninguno; }
    };

    // The places of this user and this installation.
    BusquedaCarpetaNuva();

    // Tests and tools point the lookup elsewhere: the user's configuration folder (what
    // XDG_CONFIG_HOME names), the system's settings file and the program's folder.
    void fijarConfiguracionUsuario(const QString& carpeta) { configuracionUsuario_ = carpeta; }
    void fijarArchivoSistema(const QString& archivo) { archivoSistema_ = archivo; }
    void fijarCarpetaPrograma(const QString& carpeta) { carpetaPrograma_ = carpeta; }

    QString archivoUsuario() const;
    const QString& archivoSistema() const { return archivoSistema_; }

    // args[0] is the program, as in rutaNuvaDeArgumentos.
    Resultado buscar(const QStringList& args) const;

    // Empty when `carpeta` holds a readable nuva.ini; otherwise why it cannot be the NUVA folder.
    static QString motivoSinIni(const QString& carpeta);
    // The folder as the program uses it: its final separator added when missing.
    static QString conSeparador(const QString& carpeta);

    // Saves `carpeta` as the user's setting: only the user's own file, created with its folder when
    // missing, its other lines kept. Refused when that path leads to the system's file or to a file
    // the program reads as data. Empty on success; the reason, in Spanish, otherwise.
    QString guardarEnUsuario(const QString& carpeta) const;

    // The desktop program's message: nothing found, where it looked, and the question whether to
    // choose the folder now.
    QString preguntaEscritorio(const Resultado& r) const;
    // The command line's refusal: where it looked and the two files and the key that set the folder.
    QString errorConsola(const Resultado& r) const;

private:
    QString textoNoHallada(const Resultado& r) const;
    QString textoDondeSeIndica() const;

    QString configuracionUsuario_;
    QString archivoSistema_;
    QString carpetaPrograma_;
};

} // namespace nuva
