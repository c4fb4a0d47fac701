#include "DispositivoImpresora.h"

namespace nuva {

DispositivoImpresora::DispositivoImpresora() : DispositivoImpresora(FuenteImpresoras::sistema()) {}

DispositivoImpresora::DispositivoImpresora(const FuenteImpresoras& fuente) : fuente_(&fuente)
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
    if (!fuente_)
        return;
    const QString antes = impresoraActual();
    impresoras_ = fuente_->impresoras();
    const QStringList nombres = Printers();
    actual_ = elegida_ ? int(nombres.indexOf(antes)) : -1;
    if (actual_ < 0) {
        elegida_ = false;
        const QString predeterminada = fuente_->predeterminada();
        actual_ = predeterminada.isEmpty() ? -1 : int(nombres.indexOf(predeterminada));
    }
}

void DispositivoImpresora::fijarImpresoras(QList<InfoImpresora> impresoras, int actual)
{
    fuente_ = nullptr;
    impresoras_ = std::move(impresoras);
    actual_ = actual >= 0 && actual < impresoras_.size() ? actual : -1;
    predeterminadaFija_ = impresoraActual();
    elegida_ = false;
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

QString DispositivoImpresora::predeterminada() const
{
    return fuente_ ? fuente_->predeterminada() : predeterminadaFija_;
}

bool DispositivoImpresora::SelectPrinter(const QString& nombre)
{
    if (nombre.isEmpty())
        return false;
    recargar();
    for (int i = 0; i < impresoras_.size(); ++i) {
        const InfoImpresora& imp = impresoras_.at(i);
        const QString texto = imp.nombre + QStringLiteral(" on ") + imp.puerto;
        if (texto.contains(nombre, Qt::CaseInsensitive)) {
            actual_ = i;
            elegida_ = true;
            return true;
        }
    }
    return false;
}

bool DispositivoImpresora::elegirImpresora(const QString& nombreExacto)
{
    recargar();
    const int i = int(Printers().indexOf(nombreExacto));
    if (i < 0)
        return false;
    actual_ = i;
    elegida_ = true;
    return true;
}

bool DispositivoImpresora::instalada(const QString& nombreExacto)
{
    recargar();
    return !nombreExacto.isEmpty() && Printers().contains(nombreExacto);
}

QList<QPageSize> DispositivoImpresora::papelesDisponibles() const
{
    if (fuente_ && actual_ >= 0) {
        const QList<QPageSize> propios = fuente_->papeles(impresoraActual());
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
