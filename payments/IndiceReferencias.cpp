/*
 * Each reference's row is filed in one of two stores: a number in `numeros_` when claveExacta
 * accepts the key claveTexto gives, otherwise the text in `textos_`. Every stored value is the row
 * plus `origen_`, so lookups subtract it and `poner`/`quitar` add it. `filasQuitadas` and
 * `filasInsertadas` keep that relation as rows move. At the top they do so by changing `origen_`
 * alone; elsewhere they shift the stored entries.
 */
#include "IndiceReferencias.h"

#include "ColumnaMem.h"
#include "MemTable.h"

namespace nuva {

IndiceReferencias::Clave IndiceReferencias::clave(QStringView referencia)
{
    Clave c;
    const quint64 k = claveTexto(referencia);
    if (claveExacta(k)) {
        c.numero = k;
        c.esNumero = true;
    } else {
        c.texto = referencia.toString();
    }
    return c;
}

int IndiceReferencias::buscar(const Clave& c) const
{
    // QHash::value gives the -1 default when the text is absent, so both stores answer -1 for "not
    // filed".
    const int guardada = c.esNumero ? numeros_.buscar(c.numero) : textos_.value(c.texto, -1);
    return guardada < 0 ? -1 : guardada - origen_;
}

void IndiceReferencias::precargar(const Clave& c) const
{
    // Text keys are not prefetched: only the numeric table exposes a slot to touch ahead of time.
    if (c.esNumero)
        numeros_.precargar(c.numero);
}

void IndiceReferencias::poner(const Clave& c, int fila)
{
    if (c.esNumero)
        numeros_.poner(c.numero, fila + origen_);
    else
        textos_.insert(c.texto, fila + origen_);
}

void IndiceReferencias::quitar(const Clave& c, int fila)
{
    if (c.esNumero) {
        numeros_.quitar(c.numero, fila + origen_);
    } else {
        const auto it = textos_.find(c.texto);
        if (it != textos_.end() && it.value() == fila + origen_)
            textos_.erase(it);
    }
}

// Only the numeric table is reserved, for `n` more keys on top of those it already holds.
void IndiceReferencias::reservar(std::size_t n) { numeros_.reservar(numeros_.size() + n); }

void IndiceReferencias::filasQuitadas(int primera, int ultima)
{
    const int k = ultima - primera + 1;
    if (primera > 0) {
        // Example: rows 3..5 go, k = 3; only entries held above 5 + origen_ move up by 3.
        desplazar(ultima + origen_, -k);
        return;
    }
    // Removal from the top: an entry held as 7 with origen_ 0 still holds 7, but with origen_ 3 it
    // now reads as row 4.
    origen_ += k;
    // Entries hold a row plus the origin in an int: far from its end, the origin starts again.
    if (origen_ > (1 << 30)) {
        // Every held value is at least 0, so all entries lose the origin and read the same rows as
        // before.
        desplazar(-1, -origen_);
        origen_ = 0;
    }
}

void IndiceReferencias::filasInsertadas(int primera, int cuantas, int siguientes)
{
    if (siguientes <= 0)
        return; // appended rows move nobody
    // Example: origen_ 5, two rows inserted at 0: origen_ becomes 3, and an entry held as 9 (row
    // 4) reads as row 6.
    if (primera == 0 && origen_ >= cuantas) {
        origen_ -= cuantas;
        return;
    }
    desplazar(primera - 1 + origen_, cuantas);
}

void IndiceReferencias::reconstruir(const MemTable& tabla, int columna)
{
    numeros_.vaciar();
    textos_.clear();
    origen_ = 0;
    const int n = tabla.RecordCount();
    numeros_.reservar(std::size_t(n));
    for (int f = 0; f < n; ++f) {
        const Clave c = clave(tabla.valor(f, columna).toString());
        // Only the first row of a repeated reference is filed; later duplicates are skipped.
        if (buscar(c) < 0)
            poner(c, f);
    }
}

// Entries past despuesDe (as held, origin included) move by delta.
void IndiceReferencias::desplazar(int despuesDe, int delta)
{
    numeros_.desplazar(despuesDe, delta);
    for (auto it = textos_.begin(); it != textos_.end(); ++it)
        if (it.value() > despuesDe)
            it.value() += delta;
}

} // namespace nuva
