#pragma once

#include <QString>
#include <QStringList>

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

    // G_PathNUVA: the program's folder, unless the command line names another.
    void iniciar(const QStringList& args);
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
};

} // namespace nuva
