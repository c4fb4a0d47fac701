#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

namespace nuva {

// The status line after a grid is saved or exported: where the file went and how many rows.
inline QString textoGuardado(const QString& ruta, qsizetype filas)
{
    return QStringLiteral("Guardado en %1: %2 %3")
        .arg(ruta, QLocale().toString(filas), filas == 1 ? QStringLiteral("registro") : QStringLiteral("registros"));
}

// The status line after a copy with no row highlighted: only the captions went to the clipboard.
inline QString textoCopiaSoloTitulos()
{
    return QStringLiteral("No hay filas resaltadas: se copiaron solo los títulos de las columnas.");
}

} // namespace nuva
