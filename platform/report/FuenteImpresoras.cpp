/*
 * Answers which printers are installed, which is the default and which papers each takes, by
 * asking QPrinterInfo afresh on every call; sistema hands out one shared instance.
 */
#include "FuenteImpresoras.h"

#include <QPrinterInfo>

namespace nuva {

namespace {

class FuenteSistema : public FuenteImpresoras {
public:
    QList<InfoImpresora> impresoras() const override
    {
        QList<InfoImpresora> lista;
        for (const QString& nombre : QPrinterInfo::availablePrinterNames())
            lista << InfoImpresora{nombre, QPrinterInfo::printerInfo(nombre).location()};
        return lista;
    }
    QString predeterminada() const override { return QPrinterInfo::defaultPrinterName(); }
    QList<QPageSize> papeles(const QString& impresora) const override
    {
        return QPrinterInfo::printerInfo(impresora).supportedPageSizes();
    }
};

} // namespace

// Sources that cannot tell a printer's papers inherit this empty answer.
QList<QPageSize> FuenteImpresoras::papeles(const QString&) const
{
    return {};
}

const FuenteImpresoras& FuenteImpresoras::sistema()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const FuenteSistema fuente;
    return fuente;
}

} // namespace nuva
