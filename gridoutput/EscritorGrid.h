#pragma once

#include "TablaVista.h"

#include <QIODevice>
#include <QString>
#include <optional>

namespace nuva {

// A writer of one grid file format. It writes the whole table to an open device; a failure of the
// device or of the format library makes escribir() return false with errorString() set. Errors the
// table itself raises go through unchanged.
class EscritorGrid {
public:
    virtual ~EscritorGrid() = default;
    virtual bool escribir(const TablaVista& tabla, QIODevice& destino) = 0;
    // How many times escribir() reads the rows from the first to the last.
    virtual int pasadas() const { return 1; }
    QString errorString() const { return error_; }

    // The number a spreadsheet cell holds for a numeric column, or nullopt when the value is not
    // a finite number (null cells, or something the grid holds as text).
    static std::optional<double> numero(const QVariant& valor);
    // A spreadsheet cell holds at most 32,767 characters; a longer text keeps its beginning,
    // never half of a surrogate pair.
    static QString recortarCelda(const QString& texto);
    static constexpr int maxCaracteresCelda = 32767;

    // The day number a spreadsheet date cell holds (days since 30 December 1899, the time of day
    // as fraction), or nullopt when the value is no valid date or date-time.
    static std::optional<double> fecha(const QVariant& valor);

    // What a spreadsheet cell holds: a number for a numeric column with a numeric value, a day
    // number for a date column with a date, else the displayed text (empty: no cell).
    struct CeldaHoja {
        std::optional<double> numero;
        std::optional<double> fecha;
        QString texto;
        bool vacia() const { return !numero && !fecha && texto.isEmpty(); }
    };
    static CeldaHoja celdaHoja(const TablaVista& tabla, const TablaVista::Columna& columna, qsizetype fila,
                               int indice);
    // The number format of date cells in both spreadsheet formats.
    static constexpr const char* formatoFecha = "dd/mm/yyyy";

protected:
    bool fallar(const QString& mensaje)
    {
        error_ = mensaje;
        return false;
    }
    // Writes all of data; false with the device's error otherwise.
    bool escribirBytes(QIODevice& destino, const QByteArray& datos);
    // Copies a finished scratch file into the device.
    bool copiarArchivo(const QString& ruta, QIODevice& destino);

private:
    QString error_;
};

} // namespace nuva
