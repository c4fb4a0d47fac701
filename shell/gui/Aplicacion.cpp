#include "Aplicacion.h"

#include "Alta_.h"
#include "UAcercaDe.h"
#include "UAlta_Credencial.h"
#include "UCobros.h"
#include "UCredencial.h"
#include "UDM.h"
#include "UImpresionCrede.h"
#include "UImpresionOXXO.h"
#include "UNUVARIX.h"
#include "USetUpRegistrarCobro.h"

#include <QLocale>

namespace nuva {

void crearVentanas(const QStringList& argumentos)
{
    // The launcher's creation reads the command line before any other window exists.
    FNUVARIX = new TFNUVARIX(argumentos);
    FDM = new TFDM;
    FCobros = new TFCobros;
    FCredencial = new TFCredencial;
    FAcercaDe = new TFAcercaDe(FNUVARIX);
    FAlta_ = new TFAlta_(FNUVARIX);
    // Owned by the window that shows it, which gets the focus back when it closes.
    FAlta_Credencial = new TFAlta_Credencial(FCredencial);
    FImpresionCrede = new TFImpresionCrede(FCredencial->ClientDataSet_impresion);
    FImpresionOXXO = new TFImpresionOXXO(FCobros->QProspectosOrden);
    FSetUpRegistrarCobro = new TFSetUpRegistrarCobro;
    FNUVARIX->show();
}

void destruirVentanas()
{
    delete FSetUpRegistrarCobro;
    delete FImpresionOXXO;
    delete FImpresionCrede;
    delete FCobros;
    delete FCredencial; // owns the credential record dialog
    delete FNUVARIX;    // owns the About box and the base record dialog
    delete FDM;
    FSetUpRegistrarCobro = nullptr;
    FImpresionOXXO = nullptr;
    FImpresionCrede = nullptr;
    FCobros = nullptr;
    FCredencial = nullptr;
    FNUVARIX = nullptr;
    FAcercaDe = nullptr;
    FAlta_ = nullptr;
    FAlta_Credencial = nullptr;
    FDM = nullptr;
}

void elegirIdioma()
{
    const QByteArray elegido = !qgetenv("LC_ALL").isEmpty() ? qgetenv("LC_ALL")
                               : !qgetenv("LC_TIME").isEmpty() ? qgetenv("LC_TIME")
                                                               : qgetenv("LANG");
    if (elegido.isEmpty() || elegido == "C" || elegido.startsWith("C.") || elegido == "POSIX")
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
}

} // namespace nuva
