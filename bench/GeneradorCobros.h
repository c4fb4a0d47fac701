#pragma once

#include "DatosBanco.h"

#include <QByteArray>
#include <QIODevice>

namespace nuva::banco {

struct OpcionesCobros {
    Campus campus;
    qint64 lineas = 1000000;
    double repetidas = 0.02;    // share of lines whose reference an earlier line already carried
    double identicas = 0.5;     // of those, the share that repeat the earlier line exactly
    double inexistentes = 0.005; // share of payments by register numbers the database lacks
    bool encabezado = false;    // the header line that the payments list's export writes, first
    int corte = 14;             // characters of the code in RPU; the rest goes to Sin_uso
};

struct ResumenCobros {
    qint64 lineas = 0;       // data lines
    qint64 distintas = 0;    // distinct references
    qint64 identicas = 0;    // exact repeats of an earlier line
    qint64 variantes = 0;    // repeats with another date, store, due date or amount
    qint64 inexistentes = 0; // distinct references whose register number is not in the database
    qint64 bytes = 0;
};

// The store's payments file, line by line: Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe with CR LF,
// in ASCII. Distinct references are payments of distinct prospects of the campus, in a shuffled
// order; a repeated line names a prospect that paid before.
class GeneradorCobros {
public:
    explicit GeneradorCobros(const OpcionesCobros& opciones);

    // The next line with its CR LF; empty after the last one. The header, when asked for, comes first.
    QByteArray siguiente();
    const ResumenCobros& resumen() const { return resumen_; }

    // Writes every remaining line; raises NuvaError when the device refuses.
    void escribir(QIODevice& destino);

    static QByteArray lineaEncabezado();

private:
    QByteArray linea(qint64 distinta, qint64 variante);
    qint64 prospectoDe(qint64 distinta) const;

    OpcionesCobros o_;
    ResumenCobros resumen_;
    qint64 siguienteLinea_ = 0;
    bool encabezadoPendiente_;
    quint64 multiplicador_ = 1;
    quint64 desplazamiento_ = 0;
};

// Writes a whole file through QSaveFile; raises NuvaError.
ResumenCobros escribirArchivoCobros(const OpcionesCobros& opciones, const QString& archivo);

} // namespace nuva::banco
