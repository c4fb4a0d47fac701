#include "UImpresionOXXO.h"

#include "ConexionDatos.h"
#include "DispositivoImpresora.h"
#include "ProyectoReporte.h"
#include "SistemaReporte.h"

TFImpresionOXXO* FImpresionOXXO = nullptr;

TFImpresionOXXO::TFImpresionOXXO(nuva::DataSet* prospectos, QObject* parent)
    : QObject(parent), RvSystemOXXO(std::make_unique<nuva::SistemaReporte>()),
      RvProjectOXXO(std::make_unique<nuva::ProyectoReporte>(RvSystemOXXO.get())),
      RvDataSetConnectionOXXO(std::make_unique<nuva::ConexionDatos>(QStringLiteral("RvDataSetConnectionOXXO"), prospectos))
{
    setObjectName(QStringLiteral("FImpresionOXXO"));
    RvProjectOXXO->agregarConexion(RvDataSetConnectionOXXO.get());
}

TFImpresionOXXO::~TFImpresionOXXO() = default;

void TFImpresionOXXO::imprimirOrden(const nuva::OrdenPago& orden, const QString& plantilla)
{
    RvProjectOXXO->setProjectFile(plantilla);
    RvProjectOXXO->Open();
    for (const auto& [nombre, valor] : orden.parametros)
        RvProjectOXXO->SetParam(nombre, valor);
    RvProjectOXXO->Execute();
}

void TFImpresionOXXO::imprimirOrdenEnArchivo(const nuva::OrdenPago& orden, const QString& plantilla, const QString& pdf)
{
    RvSystemOXXO->DefaultDest = nuva::SistemaReporte::rdFile;
    RvSystemOXXO->OutputFileName = pdf;
    imprimirOrden(orden, plantilla);
}

bool TFImpresionOXXO::imprimirOrdenes(const QList<nuva::OrdenPago>& ordenes, const QString& plantilla)
{
    RvProjectOXXO->setProjectFile(plantilla);
    RvProjectOXXO->Open();
    return RvProjectOXXO->ejecutarSerie(int(ordenes.size()), [&ordenes](int i) {
        QHash<QString, QString> valores;
        for (const auto& [nombre, valor] : ordenes.at(i).parametros)
            valores.insert(nombre, valor);
        return valores;
    });
}

bool TFImpresionOXXO::imprimirOrdenesEnArchivo(const QList<nuva::OrdenPago>& ordenes, const QString& plantilla,
                                               const QString& pdf)
{
    const auto destino = RvSystemOXXO->DefaultDest;
    const QString archivo = RvSystemOXXO->OutputFileName;
    RvSystemOXXO->DefaultDest = nuva::SistemaReporte::rdFile;
    RvSystemOXXO->OutputFileName = pdf;
    struct Devolver {
        TFImpresionOXXO* h;
        nuva::SistemaReporte::ReportDest destino;
        QString archivo;
        ~Devolver()
        {
            h->RvSystemOXXO->DefaultDest = destino;
            h->RvSystemOXXO->OutputFileName = archivo;
        }
    } devolver{this, destino, archivo};
    return imprimirOrdenes(ordenes, plantilla);
}

bool TFImpresionOXXO::seleccionarimpresora(const QString& V_NomImpresora)
{
    return RvSystemOXXO->dispositivo().SelectPrinter(V_NomImpresora);
}
