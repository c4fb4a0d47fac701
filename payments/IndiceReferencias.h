#pragma once

#include "IndiceFilas.h"

#include <QHash>
#include <QString>
#include <QStringView>

namespace nuva {

class MemTable;

// The row of each reference of the payment list, which keeps one row per reference: the check of
// each loaded line costs the same whatever the list holds.
//
// A reference is filed under the key the list's own search gives its text (claveTexto): a
// reference of up to 18 digits, nearly every one, under that number in a compact table; any other
// under its text. Rows are counted from an origin: removing rows from the top moves the origin and
// touches no entry (a list emptied from the top one row at a time costs no shifting); removing or
// inserting rows elsewhere shifts the entries below them.
class IndiceReferencias {
public:
    struct Clave {
        quint64 numero = 0;
        QString texto;
        bool esNumero = false;
    };
    static Clave clave(QStringView referencia);

    // The row of the reference, or -1.
    int buscar(const Clave& c) const;
    int buscar(QStringView referencia) const { return buscar(clave(referencia)); }
    // Brings the reference's slot towards the cache ahead of a lookup.
    void precargar(const Clave& c) const;
    // Files the reference under this row.
    void poner(const Clave& c, int fila);
    // Forgets the reference when it names this row.
    void quitar(const Clave& c, int fila);
    // Room for this many references without growing.
    void reservar(std::size_t n);

    // Rows primera..ultima went (their references already forgotten): the rows below move up.
    void filasQuitadas(int primera, int ultima);
    // cuantas rows went in at primera, before `siguientes` rows that move down.
    void filasInsertadas(int primera, int cuantas, int siguientes);
    // Every reference of the table's column, the first row of each.
    void reconstruir(const MemTable& tabla, int columna);

private:
    void desplazar(int despuesDe, int delta);

    IndiceFilas numeros_;
    QHash<QString, int> textos_;
    int origen_ = 0; // an entry holds its row plus this
};

} // namespace nuva
