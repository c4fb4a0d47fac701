#pragma once

#include <QString>
#include <QStringList>

namespace nuva {

enum class DestinoReporte { Impresora, VistaPrevia, Archivo };

// What the "Output Options" dialog proposes and what the operator chose in it.
struct OpcionesSalida {
    QString titulo; // window title of the dialog
    DestinoReporte destino = DestinoReporte::VistaPrevia;
    QString archivo;        // PDF file for DestinoReporte::Archivo
    QString impresora;      // printer name for DestinoReporte::Impresora
    QStringList impresoras; // installed printers, to choose from
    int copias = 1;
    bool intercalar = false;
    bool duplex = false;

    // Which choices the dialog offers (the engine's setup permissions).
    bool permitirImpresora = true;
    bool permitirVistaPrevia = true;
    bool permitirArchivo = true;
    bool permitirCopias = true;
    bool permitirIntercalar = true;
    bool permitirDuplex = true;
    bool permitirConfigurarImpresora = true;

    bool destinoPermitido(DestinoReporte d) const
    {
        switch (d) {
        case DestinoReporte::Impresora: return permitirImpresora;
        case DestinoReporte::VistaPrevia: return permitirVistaPrevia;
        case DestinoReporte::Archivo: return permitirArchivo;
        }
        return false;
    }
};

} // namespace nuva
