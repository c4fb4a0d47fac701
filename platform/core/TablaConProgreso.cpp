#include "TablaConProgreso.h"

#include "NuvaError.h"

#include <algorithm>

namespace nuva {

TablaConProgreso::TablaConProgreso(const TablaVista& tabla, const QString& titulo, int pasadas)
    : tabla_(tabla), propio_(iniciarProgreso(titulo, tabla.filas())), progreso_(propio_.get()),
      pasadas_(std::max(1, pasadas))
{
}

TablaConProgreso::TablaConProgreso(const TablaVista& tabla, Progreso& progreso, int pasadas)
    : tabla_(tabla), progreso_(&progreso), pasadas_(std::max(1, pasadas))
{
}

void TablaConProgreso::leer(qsizetype fila) const
{
    if (fila == ultima_)
        return;
    ultima_ = fila;
    const qint64 hechas = ++lecturas_ / pasadas_;
    if (hechas == informadas_)
        return;
    const qint64 nuevas = hechas - informadas_;
    informadas_ = hechas;
    if (!progreso_->avanzar(nuevas))
        throw OperacionCancelada();
}

QVariant TablaConProgreso::valor(qsizetype fila, int columna) const
{
    leer(fila);
    return tabla_.valor(fila, columna);
}

QString TablaConProgreso::texto(qsizetype fila, int columna) const
{
    leer(fila);
    return tabla_.texto(fila, columna);
}

void TablaConProgreso::leerTexto(qsizetype fila, int columna, QString& destino) const
{
    leer(fila);
    tabla_.leerTexto(fila, columna, destino);
}

qsizetype TablaConProgreso::largoTexto(qsizetype fila, int columna) const
{
    leer(fila);
    return tabla_.largoTexto(fila, columna);
}

} // namespace nuva
