#include "UImpresionCrede.h"

TFImpresionCrede* FImpresionCrede = nullptr;

TFImpresionCrede::TFImpresionCrede(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FImpresionCrede"));
}
