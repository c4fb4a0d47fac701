#pragma once

#include "CamposPagos.h"
#include "MemTable.h"

#include <QSet>
#include <QString>

#include <vector>

namespace nuva {

class IndiceReferencias;
class LectorImporte;

// The possible double payments of the payment list. A loaded line whose reference is already in
// the list is omitted, as always; when it differs from the kept row in Tienda, Fecha, Hora or
// Importe (texts as the list stores them, the amount by value) it is also kept aside as a
// possible double payment of that row, once: a line whose pair (kept row and omitted texts) is
// already listed adds no new one. It lives as long as the row it was compared with: removing the
// row or emptying the list drops it too, so it never speaks of a row that is gone.
class PosiblesDobles {
public:
    struct Doble {
        QString referencia;
        QString tienda, fecha, hora, importe; // of the omitted line: as read, the date as the list keeps it
        QString archivo;                      // where it came from (file name)
        int linea = 0;                        // 1-based line of that file
    };

    // tabla: the table the fourth view shows, opened empty with campos().
    explicit PosiblesDobles(MemTable& tabla);
    static const QVector<DefCampo>& campos();

    // Whether a line differs from the kept row `fila` (read through the load's appender, which
    // also sees the rows it has not shown yet) in what makes it a possible double payment.
    static bool difiere(const pagos::CamposLinea& leida, const MemTable::Agregador& filas, int fila,
                        const LectorImporte& importes);
    // Lists the pair unless it is listed already; true when it is new.
    bool anotar(Doble d);

    const std::vector<Doble>& lista() const { return dobles_; }
    bool vacia() const { return dobles_.empty(); }
    // The kept row of this reference goes: its pairs go with it. True when some went; after the
    // last removal of a batch, olvidarQuitados() forgets their keys.
    bool quitarDe(const QString& referencia);
    void olvidarQuitados();
    // Every pair goes.
    void vaciar();

    // Fills the table again: each pair beside its kept row, as the list and its index hold it now.
    void mostrar(const MemTable& lista, const IndiceReferencias& indice);
    // The status line after a load: how many possible double payments the table shows; empty
    // when none.
    QString texto() const;

private:
    static QString clave(const Doble& d);

    MemTable& tabla_;
    std::vector<Doble> dobles_;
    QSet<QString> vistos_; // clave of every pair in dobles_
};

} // namespace nuva
