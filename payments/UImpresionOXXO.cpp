#include "UImpresionOXXO.h"

TFImpresionOXXO* FImpresionOXXO = nullptr;

TFImpresionOXXO::TFImpresionOXXO(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FImpresionOXXO"));
}

void TFImpresionOXXO::imprimirOrden(const nuva::OrdenPago&, const QString&) {}

void TFImpresionOXXO::imprimirOrdenEnArchivo(const nuva::OrdenPago&, const QString&, const QString&) {}

bool TFImpresionOXXO::seleccionarimpresora(const QString&) { return false; }
