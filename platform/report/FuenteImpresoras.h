#pragma once

#include <QList>
#include <QPageSize>
#include <QString>

namespace nuva {

// An installed printer as the device lists it. 'puerto' is where it prints: Qt tells no port,
// so the printer's location stands in for it (empty when the system gives none).
struct InfoImpresora {
    QString nombre;
    QString puerto;
};

// Where the printer device learns which printers are installed. Printers come and go while the
// program runs, so the device asks again whenever it needs the list.
class FuenteImpresoras {
public:
    virtual ~FuenteImpresoras() = default;
    // The installed printers, in the system's order.
    virtual QList<InfoImpresora> impresoras() const = 0;
    // The user's default printer; empty when there is none.
    virtual QString predeterminada() const = 0;
    // The papers a printer takes; empty when it does not say.
    virtual QList<QPageSize> papeles(const QString& impresora) const;

    // The system's print service (QPrinterInfo).
    static const FuenteImpresoras& sistema();
};

} // namespace nuva
