#pragma once

#include "BusquedaCarpetaNuva.h"

#include <QString>
#include <QStringList>

#include <optional>

class TFDM;

namespace nuva {

// The product folder from the command line: the value after the last usable "-PATHNUVA"
// (any case), taken exactly as typed; otherwise porDefecto. args[0] is the program.
QString rutaNuvaDeArgumentos(const QStringList& args, const QString& porDefecto);

// Upper-cases the letters a to z only.
QString mayusculasAscii(const QString& s);

// What the launcher does without windows: the product folder, the configuration file and the
// preparation of the work windows' database access. The desktop launcher and nuvarix-cli share it.
class Lanzador {
public:
    // Without a data module it works with the program's FDM, which is created after the launcher.
    explicit Lanzador(TFDM* dm = nullptr) : dm_(dm) {}

    QString G_PathNUVA;
    QString G_ArchivoINI;
    QString G_ClaveCorta;

    // Where the NUVA folder is looked for; tests point it at folders of their own before iniciar.
    BusquedaCarpetaNuva busqueda;

    // G_PathNUVA: -PATHNUVA, else the first setting whose folder holds nuva.ini, else the program's
    // folder (BusquedaCarpetaNuva).
    void iniciar(const QStringList& args);
    // True when iniciar found no folder with nuva.ini and none has been chosen since.
    bool faltaCarpeta() const { return sinCarpeta_.has_value(); }
    // While faltaCarpeta: says so, offers the folder dialog until a folder with nuva.ini is chosen or
    // the operator gives up, saves the choice as the user's setting and takes it. True when a folder
    // with nuva.ini is in use afterwards.
    bool elegirCarpetaSiFalta();
    // Reads nuva.ini and activates the session, once per run.
    void IniPathBD();
    void LeerIni();
    // The session and, while none is loaded, the campus record: what "Cobros" needs before showing.
    void prepararCobros();
    // The campus database folder the work queries use.
    QString carpetaCampus() const;

private:
    TFDM& dm() const;
    TFDM* dm_;
    std::optional<BusquedaCarpetaNuva::Resultado> sinCarpeta_; // the lookup that found nothing
};

} // namespace nuva
