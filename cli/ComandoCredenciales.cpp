#include "ComandoCredenciales.h"

#include "DialogosConsola.h"
#include "Lanzador.h"
#include "NucleoCredencial.h"
#include "UDM.h"
#include "UImpresionCrede.h"

#include <numeric>

int comandoCredenciales(const QString& pathNuva, const QString& autorizacion, const QString& director,
                        const QString& pdf, DialogosConsola& dialogos)
{
    TFDM dm;
    nuva::Lanzador lanzador(&dm);
    lanzador.iniciar({QString(), QStringLiteral("-PATHNUVA"), pathNuva});
    lanzador.IniPathBD();
    nuva::NucleoCredencial credencial;
    credencial.QAlumnos->DatabaseName = lanzador.carpetaCampus();

    credencial.buscarPorAutorizacion(autorizacion);
    const int alumnos = credencial.QAlumnos->Active() ? credencial.QAlumnos->RecordCount() : 0;
    if (alumnos == 0) {
        dialogos.volcar(true);
        return 1;
    }
    // Every student, in the order the search grid shows them before any sorting.
    QVector<int> filas(alumnos);
    std::iota(filas.begin(), filas.end(), 0);
    if (!credencial.AgregarSeleccionados(filas, director)) {
        dialogos.volcar(true);
        return 1;
    }
    dialogos.volcar(false);
    TFImpresionCrede impresion(credencial.ClientDataSet_impresion);
    // Cards off the sheet make an incomplete print: not a success, though the file is written. Keys
    // without bars are asked about before printing, and No (without --si) prints nothing.
    const bool incompleta = impresion.imprimirEnArchivo(TFImpresionCrede::rutaPlantilla(), pdf).celdasFuera > 0;
    const bool fallida = incompleta || dialogos.huboPreguntaNegada();
    dialogos.volcar(fallida);
    return fallida ? 1 : 0;
}
