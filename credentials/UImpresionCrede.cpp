/*
 * Builds and drives the credential report. The constructor creates the engine first, then the
 * project bound to that engine, then the connection that publishes the print list. It adds the
 * connection to the project and sets the engine's titles, scales and default destination. imprimir
 * and disenar both point the project at a template file before running or designing it, and
 * imprimirEnArchivo only changes the shared engine's destination and file name before taking the
 * same path. The confirmation hook on the project lets the operator stop a run when some registers
 * cannot be printed as barcodes.
 */
#include "UImpresionCrede.h"

#include "ConexionDatos.h"
#include "Dialogos.h"
#include "DispositivoImpresora.h"
#include "Plantillas.h"
#include "ProyectoReporte.h"
#include "SistemaReporte.h"

#include <QDir>
#include <QLocale>

TFImpresionCrede* FImpresionCrede = nullptr;

// Members are built in declaration order, and the project takes the engine's pointer, so RvSystem1
// must stay declared before RvProjectCrede. The connection may receive a null list and then
// publishes nothing.
TFImpresionCrede::TFImpresionCrede(nuva::DataSet* listaImpresion, QObject* parent)
    : QObject(parent), RvSystem1(std::make_unique<nuva::SistemaReporte>()),
      RvProjectCrede(std::make_unique<nuva::ProyectoReporte>(RvSystem1.get())),
      RvDataSetConnection1(std::make_unique<nuva::ConexionDatos>(QStringLiteral("RvDataSetConnection1"), listaImpresion))
{
    setObjectName(QStringLiteral("FImpresionCrede"));
    RvProjectCrede->DLLFile = QStringLiteral("ravesolo.dll");
    // Registers the connection with the project so that runs of the template can read the print
    // list through it.
    RvProjectCrede->agregarConexion(RvDataSetConnection1.get());

    nuva::SistemaReporte& s = *RvSystem1;
    s.TitleSetup = QStringLiteral("Output Options");
    s.TitleStatus = QStringLiteral("Report Status");
    s.TitlePreview = QStringLiteral("Report Preview");
    s.SystemFiler.StatusFormat = QStringLiteral("Generating page %p");
    s.SystemPrinter.StatusFormat = QStringLiteral("Printing page %p");
    s.SystemPrinter.Title = QStringLiteral("Rave Report");
    s.SystemPreview.ZoomFactor = 100;
    s.SystemPrinter.ScaleX = 100;
    s.SystemPrinter.ScaleY = 100;
    s.SystemPrinter.UnitsFactor = 1;
    // Preview is the starting destination; imprimirEnArchivo replaces it with file output.
    s.DefaultDest = nuva::SistemaReporte::rdPreview;

    // A register Code 128 cannot carry is printed as words; the operator decides before the run.
    RvProjectCrede->antesDeImprimir = [](const nuva::AvisosReporte& avisos) {
        using nuva::Dialogos;
        // When no register was flagged, the run goes on without asking.
        if (avisos.sinBarras.isEmpty())
            return true;
        // The flagged registers appear comma-separated inside the question, e.g. two keys give
        // "A1, B2" on their own line. Only Yes returns true and lets the run go on.
        return nuva::dialogos().pregunta(
                   Dialogos::Tipo::Confirmacion,
                   QStringLiteral("Estos registros tienen caracteres que el código de barras no admite: sus "
                                  "credenciales llevarán el registro escrito en lugar del código de barras.\r%1\r"
                                  "¿Desea imprimirlas de todos modos?")
                       .arg(avisos.sinBarras.join(QStringLiteral(", "))),
                   Dialogos::Botones::YesNo) == Dialogos::Respuesta::Yes;
    };
}

TFImpresionCrede::~TFImpresionCrede() = default;

QString TFImpresionCrede::rutaPlantilla()
{
    return nuva::rutaPlantilla(QStringLiteral("Imp_Crede.rav"));
}

bool TFImpresionCrede::seleccionarimpresora(const QString& V_NomImpresora)
{
    return RvSystem1->dispositivo().SelectPrinter(V_NomImpresora);
}

void TFImpresionCrede::seleccionarPapel(const QString& V_Papel)
{
    RvSystem1->dispositivo().SelectPaper(V_Papel);
}

nuva::AvisosReporte TFImpresionCrede::imprimir(const QString& plantilla)
{
    // The file is set on every call, so the run always uses the template named now, not the one
    // loaded last.
    RvProjectCrede->setProjectFile(plantilla);
    // When Execute fails, the caller gets empty warnings and no count is shown.
    if (!RvProjectCrede->Execute())
        return {};
    const nuva::AvisosReporte avisos = RvProjectCrede->avisos();
    using nuva::Dialogos;
    // Credentials out of the area are counted against all laid out, using the locale's digits. For
    // example, 1 of 12 reads "1 de 12 credenciales quedó" and 3 of 12 takes "quedaron".
    if (avisos.celdasFuera > 0)
        nuva::dialogos().pregunta(
            Dialogos::Tipo::Advertencia,
            QStringLiteral("%1 de %2 credenciales %3 fuera del área imprimible de la hoja y no se imprimieron "
                           "completas. Revise el formato de la credencial.")
                .arg(QLocale().toString(avisos.celdasFuera), QLocale().toString(avisos.celdas))
                .arg(avisos.celdasFuera == 1 ? QStringLiteral("quedó") : QStringLiteral("quedaron")),
            Dialogos::Botones::Ok);
    return avisos;
}

nuva::AvisosReporte TFImpresionCrede::imprimirEnArchivo(const QString& plantilla, const QString& pdf)
{
    // The engine is shared, so the destination and file name set here remain in place for any
    // later imprimir on this holder.
    RvSystem1->DefaultDest = nuva::SistemaReporte::rdFile;
    RvSystem1->OutputFileName = pdf;
    return imprimir(plantilla);
}

void TFImpresionCrede::disenar(const QString& plantilla)
{
    RvProjectCrede->setProjectFile(plantilla);
    RvProjectCrede->Design();
    // Saving may have put the operator's copy in the user's folder, and restoring may have removed it.
    RvProjectCrede->reubicar(rutaPlantilla());
}
