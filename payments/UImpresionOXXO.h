#pragma once

#include "NucleoCobros.h"

#include <QObject>
#include <memory>

namespace nuva {
class ConexionDatos;
class ProyectoReporte;
class SistemaReporte;
} // namespace nuva

// Holder of the payment-order report: the project, its engine and the prospect list's connection.
class TFImpresionOXXO : public QObject {
    Q_OBJECT
public:
    // The connection publishes the payments window's prospect list; without one it publishes nothing.
    explicit TFImpresionOXXO(nuva::DataSet* prospectos = nullptr, QObject* parent = nullptr);
    ~TFImpresionOXXO() override;

    std::unique_ptr<nuva::SistemaReporte> RvSystemOXXO;
    std::unique_ptr<nuva::ProyectoReporte> RvProjectOXXO;
    std::unique_ptr<nuva::ConexionDatos> RvDataSetConnectionOXXO;

    // Runs the order's template with its nine parameters through the engine's output choice.
    void imprimirOrden(const nuva::OrdenPago& orden, const QString& plantilla);
    // The same run straight to a PDF file (the command line's way).
    void imprimirOrdenEnArchivo(const nuva::OrdenPago& orden, const QString& plantilla, const QString& pdf);
    // Several orders as one job, one page each in the list's order, through the engine's output
    // choice; each page is laid out as it is drawn. False when the operator cancelled.
    bool imprimirOrdenes(const QList<nuva::OrdenPago>& ordenes, const QString& plantilla);
    // The same job straight to a PDF file.
    bool imprimirOrdenesEnArchivo(const QList<nuva::OrdenPago>& ordenes, const QString& plantilla,
                                  const QString& pdf);
    bool seleccionarimpresora(const QString& V_NomImpresora);
};

extern TFImpresionOXXO* FImpresionOXXO;
