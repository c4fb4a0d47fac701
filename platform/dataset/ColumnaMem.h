#pragma once

#include "DataSet.h"
#include "TiraHueco.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace nuva {

// Key under which the in-memory table's search index files a display text: a text of up to 18
// digits is its own key (digits and length packed in a number below 2^63, so no two such texts
// share one); any other text a 64-bit hash with the top bit set, which the search confirms.
quint64 claveTexto(QStringView texto);
inline bool claveExacta(quint64 clave) { return (clave >> 63) == 0; }

// The values of one field of a MemTable, stored compactly by type. Rows are addressed 0..n-1.
// Values handed in are already converted to the field's type (or null).
class ColumnaMem {
public:
    virtual ~ColumnaMem() = default;
    static std::unique_ptr<ColumnaMem> crear(TipoCampo tipo);

    virtual qsizetype filas() const = 0;
    virtual QVariant leer(qsizetype fila) const = 0;
    virtual void poner(qsizetype fila, const QVariant& valor) = 0;
    virtual void agregar(const QVariant& valor) = 0;
    // Appends a text of a text field: not empty, already cut to the field's width. Bulk loads
    // hand texts over this way, with no string or variant made for each.
    virtual void agregarTexto(QStringView texto) { agregar(QVariant(texto.toString())); }
    // Puts a text of a text field in place, on the same terms, without a variant.
    virtual void ponerTexto(qsizetype fila, QStringView texto) { poner(fila, QVariant(texto.toString())); }
    virtual void insertarVacias(qsizetype fila, qsizetype cuantas) = 0;
    virtual void quitar(qsizetype fila) = 0;
    virtual void truncar(qsizetype filas) = 0; // keeps the first rows
    virtual void vaciar() = 0;
    virtual void reservar(qsizetype filas) = 0;

    // Appends the cell's display text (textoValor of its value) to destino, read straight from the
    // storage; nothing for a cell without a value. Every writer and the clipboard read cells so.
    virtual void leerTexto(qsizetype fila, QString& destino, bool soloFecha) const;
    // The length of that text, without making it where the storage knows it.
    virtual qsizetype largoTexto(qsizetype fila, bool soloFecha) const;

    // The search key of the cell's display text; false for a cell without a value.
    virtual bool clave(qsizetype fila, quint64* clave) const;
    // Whether the cell has a value whose display text is this one.
    virtual bool muestra(qsizetype fila, const QString& texto) const;
};

// Row numbers of the cells of one column by search key, kept in row order per key. Rows are
// numbered from an origin that the table moves when its first row goes, so that emptying a list
// from the top keeps the index.
class IndiceMem {
public:
    void reservar(qsizetype n) { primeras_.reserve(n); }
    void agregar(quint64 clave, quint32 fila);
    void quitar(quint64 clave, quint32 fila);
    // The first row of the key that `acepta` takes; -1 when none.
    template <typename Acepta>
    qint64 buscar(quint64 clave, Acepta&& acepta) const
    {
        const auto it = primeras_.constFind(clave);
        if (it == primeras_.cend())
            return -1;
        if (!(it.value() & kLista))
            return acepta(it.value()) ? qint64(it.value()) : -1;
        const TiraHueco<quint32>& lista = listas_[it.value() & ~kLista];
        for (qsizetype i = 0; i < lista.size(); ++i)
            if (acepta(lista[i]))
                return lista[i];
        return -1;
    }

private:
    static constexpr quint32 kLista = 0x80000000u; // the value is a list of rows, not a row
    QHash<quint64, quint32> primeras_;
    // Rows of keys that several rows share; the first row of a list goes without shifting the rest.
    std::vector<TiraHueco<quint32>> listas_;
    std::vector<quint32> listasLibres_;
};

} // namespace nuva
