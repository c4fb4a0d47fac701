/*
 * Holds the launcher steps that need no window: taking the folder from the command line, reading
 * nuva.ini and activating the shared session. Calls go in the order iniciar, then IniPathBD
 * (directly or through prepararCobros). IniPathBD builds nuva.ini's path from G_PathNUVA and fills
 * the server path that carpetaCampus reads.
 */
#include "Lanzador.h"

#include "ArchivoIni.h"
#include "ArchivosLeidos.h"
#include "Dialogos.h"
#include "MensajesBD.h"
#include "Programa.h"
#include "UDM.h"

#include <QFileInfo>

namespace nuva {

// Scans from index 1 and keeps the last match: {"prog", "-pathnuva", "/a/", "-PATHNUVA", "/b/"}
// gives "/b/". A trailing -PATHNUVA or one with an empty value is ignored.
QString rutaNuvaDeArgumentos(const QStringList& args, const QString& porDefecto)
{
    QString ruta = porDefecto;
    for (int i = 1; i < args.size(); ++i)
        if (mayusculasAscii(args[i]) == QLatin1String("-PATHNUVA") && i + 1 < args.size() && !args[i + 1].isEmpty())
            ruta = args[i + 1];
    return ruta;
}

// Does not depend on locale: "-pathnuva" becomes "-PATHNUVA", and letters such as ñ stay as they
// are.
QString mayusculasAscii(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

TFDM& Lanzador::dm() const
{
    // With no data module given, FDM must already exist when this is called.
    return dm_ ? *dm_ : *FDM;
}

void Lanzador::iniciar(const QStringList& args)
{
    G_PathNUVA = rutaNuvaDeArgumentos(args, carpetaPrograma());
    // A folder typed without its final separator is still that folder: nuva.ini is read inside it.
    if (!G_PathNUVA.endsWith(QLatin1Char('/')) && !G_PathNUVA.endsWith(QLatin1Char('\\')) &&
        QFileInfo(G_PathNUVA).isDir())
        G_PathNUVA += QLatin1Char('/');
}

void Lanzador::IniPathBD()
{
    // Returns once the session is active, so nuva.ini is read only once per run.
    if (dm().Session2->Active())
        return;
    dm().G_NetFileDir = G_PathNUVA;
    dm().G_PrivateDir = G_PathNUVA;
    G_ArchivoINI = G_PathNUVA + QStringLiteral("nuva.ini");
    LeerIni();
    dm().Session2->PrivateDir = mayusculasAscii(dm().G_PrivateDir);
    dm().Session2->NetFileDir = mayusculasAscii(dm().G_NetFileDir);
    dm().Session2->AddPassword(claveBaseDatos());
    dm().Session2->setActive(true);
    // Relies on pathdbServidor ending with a separator, as in ".../servidor/" plus "centro".
    dm().Query1->DatabaseName = dm().G_PathDBServidor + G_ClaveCorta;
    // Both databases count as read from here on, before any query opens them: no save replaces them.
    if (!dm().G_PathDBServidor.isEmpty()) {
        registrarLeido(bd::rutaArchivo(dm().G_PathDBServidor), ArchivoLeido::BaseDatos);
        registrarLeido(bd::rutaArchivo(carpetaCampus()), ArchivoLeido::BaseDatos);
    }
}

void Lanzador::LeerIni()
{
    // Without the file it only reports, and the server path and short key keep their earlier
    // values.
    if (!QFileInfo(G_ArchivoINI).isFile()) {
        dialogos().mensaje(QStringLiteral("No se encuentra el archivo ini en :\r") + G_ArchivoINI);
        return;
    }
    const ArchivoIni ini(G_ArchivoINI);
    dm().G_PathDBServidor = ini.leer(QStringLiteral("conf11"), QStringLiteral("pathdbServidor"));
    G_ClaveCorta = ini.leer(QStringLiteral("conf11"), QStringLiteral("clavecorta"));
}

void Lanzador::prepararCobros()
{
    IniPathBD();
    if (dm().G_ClavePlantel.isEmpty()) {
        dm().G_ClaveCorta = G_ClaveCorta;
        dm().CargarDatosPlantel(G_ClaveCorta);
    }
}

QString Lanzador::carpetaCampus() const
{
    return dm().G_PathDBServidor + G_ClaveCorta;
}

} // namespace nuva
