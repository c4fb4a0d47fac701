#pragma once

#include "FuenteImpresoras.h"

// Printers a test installs and removes while the program runs, as an operator's system would.
class FuenteImpresorasPrueba : public nuva::FuenteImpresoras {
public:
    QList<nuva::InfoImpresora> instaladas;
    QString porDefecto;
    mutable int lecturas = 0; // times the list was read

    QList<nuva::InfoImpresora> impresoras() const override
    {
        ++lecturas;
        return instaladas;
    }
    QString predeterminada() const override { return porDefecto; }

    void instalar(const QString& nombre, const QString& puerto = {}) { instaladas << nuva::InfoImpresora{nombre, puerto}; }
    void quitar(const QString& nombre)
    {
        instaladas.removeIf([&](const nuva::InfoImpresora& i) { return i.nombre == nombre; });
    }
};
