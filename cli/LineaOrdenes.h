#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class DialogosConsola;

// The command line of nuvarix-cli: "nuvarix-cli ORDEN [opciones]". Options are read with
// QCommandLineParser; -PATHNUVA keeps the desktop program's form (one dash, any letter case, the next
// argument as its folder).

// What one command was given.
struct Argumentos {
    QMap<QString, QString> valores;
    QSet<QString> banderas;
    QStringList posicionales;
    QString pathNuva;
    bool ayuda = false; // --help: show the command's help and do nothing else

    QString valor(const QString& nombre) const { return valores.value(nombre); }
    bool tiene(const QString& nombre) const { return valores.contains(nombre); }
    bool bandera(const QString& nombre) const { return banderas.contains(nombre); }
    QString requerido(const QString& nombre) const; // NuvaError "Falta la opción --x" when absent or empty
};

// One option of a command: "--nombre VALOR", or "--nombre" alone when valor is null.
struct OpcionOrden {
    const char* nombre;
    const char* valor;
    const char* ayuda;
};

// One row per command: what it accepts. Anything else on its command line is refused with the usage.
struct Comando {
    const char* nombre;
    const char* resumen;             // what it does, for the list of commands
    QList<OpcionOrden> opciones;
    bool pathNuva;                   // accepts -PATHNUVA FOLDER/
    const char* posicionales;        // its other arguments ("CARPETA", "ARCHIVO..."), or null for none
    const char* ayudaPosicionales;
    int (*ejecutar)(const Argumentos&, DialogosConsola&);
    const char* uso;                 // its line of the usage text
};

// An argument the command does not accept: the usage text says what it does.
struct ErrorDeUso {
    QString mensaje;
};

// The program's own arguments, those after its name, decoded as the system decodes file names. One
// whose bytes are not text in that encoding (a file name from another system) is kept as typed too,
// for rutaAbrible.
QStringList argumentosDelPrograma(int argc, char** argv);

// A file or folder named on the command line, as a path that opens it: the argument itself, or for
// one kept as typed, the same file through a descriptor of this process (/proc/self/fd/N), since
// its decoded name names another file. As decoded when nothing is there.
QString rutaAbrible(const QString& argumento);

// Reads a command's arguments (those after its name). Throws ErrorDeUso. "--" ends the options.
Argumentos leerArgumentos(const QStringList& args, const Comando& comando);

// The usage lines of every command, after "Uso:".
QString textoUso(const QList<Comando>& comandos);
// "nuvarix-cli --help": every command with what it does.
QString textoAyuda(const QList<Comando>& comandos);
// "nuvarix-cli ORDEN --help": the command's usage and every option.
QString textoAyudaOrden(const Comando& comando);
