#include "DispositivoImpresora.h"

#include <QPrinterInfo>

namespace nuva {

DispositivoImpresora::DispositivoImpresora()
{
    recargar();
}

DispositivoImpresora::DispositivoImpresora(QList<InfoImpresora> impresoras, int actual)
{
    fijarImpresoras(std::move(impresoras), actual);
}

DispositivoImpresora& DispositivoImpresora::global()
{
    static DispositivoImpresora dispositivo;
    return dispositivo;
}

void DispositivoImpresora::recargar()
{
    QList<InfoImpresora> lista;
    const QString predeterminada = QPrinterInfo::defaultPrinterName();
    int actual = -1;
    for (const QString& nombre : QPrinterInfo::availablePrinterNames()) {
        if (nombre == predeterminada)
            actual = int(lista.size());
        lista << InfoImpresora{nombre, QPrinterInfo::printerInfo(nombre).location()};
    }
    fijarImpresoras(std::move(lista), actual);
    sistema_ = true;
}

void DispositivoImpresora::fijarImpresoras(QList<InfoImpresora> impresoras, int actual)
{
    impresoras_ = std::move(impresoras);
    actual_ = actual >= 0 && actual < impresoras_.size() ? actual : -1;
    sistema_ = false;
    papel_.reset();
}

QStringList DispositivoImpresora::Printers() const
{
    QStringList r;
    for (const InfoImpresora& i : impresoras_)
        r << i.nombre;
    return r;
}

QString DispositivoImpresora::impresoraActual() const
{
    return actual_ >= 0 ? impresoras_.at(actual_).nombre : QString();
}

bool DispositivoImpresora::SelectPrinter(const QString& nombre)
{
    if (nombre.isEmpty())
        return false;
    for (int i = 0; i < impresoras_.size(); ++i) {
        const InfoImpresora& imp = impresoras_.at(i);
        const QString texto = imp.nombre + QStringLiteral(" on ") + imp.puerto;
        if (texto.contains(nombre, Qt::CaseInsensitive)) {
            actual_ = i;
            return true;
        }
    }
    return false;
}

bool DispositivoImpresora::elegirImpresora(const QString& nombreExacto)
{
    const int i = int(Printers().indexOf(nombreExacto));
    if (i < 0)
        return false;
    actual_ = i;
    return true;
}

QList<QPageSize> DispositivoImpresora::papelesDisponibles() const
{
    if (sistema_ && actual_ >= 0) {
        const QList<QPageSize> propios = QPrinterInfo::printerInfo(impresoraActual()).supportedPageSizes();
        if (!propios.isEmpty())
            return propios;
    }
    QList<QPageSize> r;
    for (int id = 0; id <= QPageSize::LastPageSize; ++id)
        if (id != QPageSize::Custom)
            r << QPageSize(QPageSize::PageSizeId(id));
    return r;
}

bool DispositivoImpresora::SelectPaper(const QString& papel)
{
    if (papel.isEmpty())
        return false;
    for (const QPageSize& p : papelesDisponibles()) {
        if (p.name().contains(papel, Qt::CaseInsensitive) || p.key().contains(papel, Qt::CaseInsensitive)) {
            papel_ = p;
            return true;
        }
    }
    return false;
}

} // namespace nuva
