#pragma once

#include <QCollator>
#include <QHash>
#include <QVariant>

#include <vector>

namespace nuva {

// The sort keys of one column of a grid's rows, one per row, and the order they give: missing
// values first, then numbers, dates and texts; numbers and dates by value, texts in the collation
// of the default locale; equal keys keep the rows' order.
//
// Made for large tables: one collation key per distinct text; texts of digits only (references,
// register keys), most columns of distinct texts, carry the number of their digits instead
// (CodigoDigitos.h), which keeps their collation order; a full sort ranks every distinct text
// once and then sorts the rows on plain numbers.
class ClavesOrden {
public:
    // The keys of `filas` rows, the value of each read by `valorDe(fila)`, under the default
    // locale's collation as it is now.
    template <typename ValorDe>
    void calcular(int filas, ValorDe&& valorDe)
    {
        empezar(filas);
        for (int s = 0; s < filas; ++s) {
            claves_[s] = clave(valorDe(s));
            // A column of mostly distinct texts: make room at once rather than growing step by step.
            if (s == 1000 && idTexto_.size() > 500)
                reservar(filas);
        }
    }
    // Forgets every key.
    void vaciar();

    // Rows [primera, primera + cuantas) arrive, with no value yet.
    void insertar(int primera, int cuantas);
    // Rows [primera, ultima] go.
    void quitar(int primera, int ultima);
    // The key of a row whose value is now this.
    void poner(int fila, const QVariant& valor) { claves_[size_t(fila)] = clave(valor); }

    // <0, 0 or >0 as row a's key sorts before, with or after row b's.
    int comparar(int a, int b) const { return comparar(claves_[size_t(a)], claves_[size_t(b)]); }
    // Sorts these rows by their keys, descending when asked (equal keys still in the rows' order).
    void ordenar(std::vector<int>& filas, bool descendente);

private:
    // missing < number < date < text
    struct Clave {
        qint8 clase = 0;
        int texto = -1;      // entry of textos_; -1 for a text of digits
        double numero = 0;   // number, or date as milliseconds
        quint64 digitos = 0; // text of digits
    };

    void empezar(int filas);
    void reservar(int filas);
    Clave clave(const QVariant& valor);
    int comparar(const Clave& a, const Clave& b) const;
    int compararTextos(const Clave& a, const Clave& b) const;
    const QCollatorSortKey& claveDe(const Clave& k) const;

    std::vector<Clave> claves_; // per row
    // The other texts, one collation key per distinct text.
    std::vector<QCollatorSortKey> textos_;
    QHash<QString, int> idTexto_;
    std::vector<int> rangos_; // order of textos_, kept for the next full sort
    // Keys of texts of digits, for the rare column that mixes them with other texts.
    mutable QHash<quint64, QCollatorSortKey> clavesDigitos_;
    QCollator collator_;
};

} // namespace nuva
