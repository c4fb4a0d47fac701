#pragma once

#include "NucleoCobros.h"

#include <QObject>

// Holder of the payment-order report: the project, its engine and the prospect list's connection.
class TFImpresionOXXO : public QObject {
    Q_OBJECT
public:
    explicit TFImpresionOXXO(QObject* parent = nullptr);

    // Runs the order's template with its nine parameters through the engine's output choice.
    void imprimirOrden(const nuva::OrdenPago& orden, const QString& plantilla);
    // The same run straight to a PDF file, without the output dialog (the command line's way).
    void imprimirOrdenEnArchivo(const nuva::OrdenPago& orden, const QString& plantilla, const QString& pdf);
    bool seleccionarimpresora(const QString& V_NomImpresora);
};

extern TFImpresionOXXO* FImpresionOXXO;
