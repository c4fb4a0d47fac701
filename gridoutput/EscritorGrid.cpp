#include "EscritorGrid.h"

#include "DataSet.h"
#include "Destino.h"
#include "Formato.h"
#include "MotivoSistema.h"

#include <QFile>
#include <cmath>

namespace nuva {

std::optional<double> EscritorGrid::numero(const QVariant& valor)
{
    if (!esNumero(valor))
        return std::nullopt;
    const double v = valor.toDouble();
    // Neither format stores NaN or infinity: such a cell is written as its text.
    if (std::isfinite(v))
        return v;
    return std::nullopt;
}

QString EscritorGrid::recortarCelda(const QString& texto)
{
    if (texto.size() <= maxCaracteresCelda)
        return texto;
    qsizetype n = maxCaracteresCelda;
    if (texto.at(n - 1).isHighSurrogate())
        --n;
    return texto.left(n);
}

std::optional<double> EscritorGrid::fecha(const QVariant& valor)
{
    switch (valor.typeId()) {
    case QMetaType::QDate:
        if (valor.toDate().isValid())
            return oleDesdeFecha(valor.toDate().startOfDay());
        return std::nullopt;
    case QMetaType::QDateTime:
        if (valor.toDateTime().isValid())
            return oleDesdeFecha(valor.toDateTime());
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

EscritorGrid::CeldaHoja EscritorGrid::celdaHoja(const TablaVista& tabla, const TablaVista::Columna& columna,
                                                qsizetype fila, int indice)
{
    CeldaHoja celda;
    if (columna.numerica)
        celda.numero = numero(tabla.valor(fila, indice));
    else if (columna.fecha)
        celda.fecha = fecha(tabla.valor(fila, indice));
    if (!celda.numero && !celda.fecha)
        celda.texto = recortarCelda(tabla.texto(fila, indice));
    return celda;
}

bool EscritorGrid::escribirBytes(QIODevice& destino, const QByteArray& datos)
{
    if (!escribirTodo(destino, datos))
        return fallar(motivoEnEspanol(destino.errorString()));
    return true;
}

bool EscritorGrid::copiarArchivo(const QString& ruta, QIODevice& destino)
{
    QFile origen(ruta);
    if (!origen.open(QIODevice::ReadOnly))
        return fallar(motivoEnEspanol(origen.errorString()));
    while (!origen.atEnd()) {
        const QByteArray bloque = origen.read(1 << 20);
        if (bloque.isEmpty() && origen.error() != QFileDevice::NoError)
            return fallar(motivoEnEspanol(origen.errorString()));
        if (!escribirBytes(destino, bloque))
            return false;
    }
    return true;
}

} // namespace nuva
