#pragma once

#include "TablaVista.h"

#include <QLocale>
#include <functional>

// A grid as the exporters see it, filled by the tests: cell values come from a function, and
// the displayed text is derived from the value unless the test gives its own.
class TablaPrueba : public nuva::TablaVista {
public:
    QVector<Columna> cols;
    qsizetype n = 0;
    std::function<QVariant(qsizetype, int)> fValor;
    std::function<QString(qsizetype, int)> fTexto;

    QVector<Columna> columnas() const override { return cols; }
    qsizetype filas() const override { return n; }
    QVariant valor(qsizetype f, int c) const override { return fValor(f, c); }
    QString texto(qsizetype f, int c) const override { return fTexto ? fTexto(f, c) : textoDe(fValor(f, c)); }

    // Numbers with two decimals, so that a test can tell the displayed text from the value.
    static QString textoDe(const QVariant& v)
    {
        if (v.typeId() == QMetaType::Double)
            return QLocale::c().toString(v.toDouble(), 'f', 2);
        return v.toString();
    }

    static TablaPrueba deFilas(QVector<Columna> columnas, QVector<QVariantList> filas)
    {
        TablaPrueba t;
        t.cols = std::move(columnas);
        t.n = filas.size();
        t.fValor = [filas](qsizetype f, int c) { return filas[f][c]; };
        return t;
    }

    // Texts with accents, ñ, leading zeros, a 28-digit reference, characters beyond Latin-1,
    // markup characters; numbers as double and int; null cells.
    static TablaPrueba muestra()
    {
        return deFilas({{"Referencia", false}, {"Nombre", false}, {"Importe", true}, {"Clave", false},
                        {"Piezas", true}},
                       {
                           {"0120000047112", "Peña Muñoz", 850.75, "0850", 3},
                           {"0120000047112345678901234567", "José Íñigo", 1200.5, " 007 ", QVariant()},
                           {"", "Łódź € <&> \"Ñ\" 'x'", -0.5, "", qlonglong(-2)},
                       });
    }
};
