/*
 * Turns each row's QVariant into a small key and sorts rows by those keys. A key holds a class, a
 * number, a text id or a digit code. clave() makes one collation key per distinct ordinary text
 * and stores it in textos_; texts of digits keep the code from codigoDigitos instead. comparar and
 * compararTextos order two keys by class first, then by value. ordenar avoids collating pairs of
 * rows: it ranks the distinct texts once and then sorts rows on integers. It keeps those ranks in
 * rangos_ until textos_ grows, or ranks codes and texts together per call when both kinds occur.
 */
#include "ClavesOrden.h"

#include "CodigoDigitos.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace nuva {

void ClavesOrden::vaciar()
{
    claves_.clear();
    textos_.clear();
    idTexto_.clear();
    rangos_.clear();
    clavesDigitos_.clear();
}

void ClavesOrden::empezar(int filas)
{
    // The collator is rebuilt from the current default locale, and every id, rank and digit key is
    // dropped; claves_ keeps its size because calcular overwrites each row.
    collator_ = QCollator(QLocale());
    textos_.clear();
    idTexto_.clear();
    rangos_.clear();
    clavesDigitos_.clear();
    claves_.resize(size_t(filas));
}

void ClavesOrden::reservar(int filas)
{
    idTexto_.reserve(filas);
    textos_.reserve(size_t(filas));
}

void ClavesOrden::insertar(int primera, int cuantas)
{
    // Inserted rows get a default Clave, class 0, so they sort as missing values.
    claves_.insert(claves_.begin() + primera, size_t(cuantas), Clave{});
}

void ClavesOrden::quitar(int primera, int ultima)
{
    claves_.erase(claves_.begin() + primera, claves_.begin() + ultima + 1);
}

ClavesOrden::Clave ClavesOrden::clave(const QVariant& v)
{
    Clave k;
    if (!v.isValid() || v.isNull())
        return k;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        // Every numeric type, Bool included, becomes class 1 compared as a double; true gives 1.0.
        k.clase = 1;
        k.numero = v.toDouble();
        return k;
    case QMetaType::QDate:
        k.clase = 2;
        // Dates and date-times share class 2 on one millisecond scale: a date counts as midnight
        // of its Julian day, so it ties with a date-time at 00:00 of that day.
        k.numero = double(v.toDate().toJulianDay()) * 86400000.0;
        return k;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        k.clase = 2;
        k.numero = double(dt.date().toJulianDay()) * 86400000.0 + dt.time().msecsSinceStartOfDay();
        return k;
    }
    default:
        break;
    }
    const QString texto = v.toString();
    // An empty text is a missing value, class 0, like null.
    if (texto.isEmpty())
        return k;
    k.clase = 3;
    // Texts of up to 18 digits keep texto = -1 and carry their code; no collation key is built for
    // them here.
    if (codigoDigitos(texto, &k.digitos))
        return k;
    const auto it = idTexto_.constFind(texto);
    if (it != idTexto_.cend()) {
        k.texto = it.value();
    } else {
        // A text seen for the first time gets the next id, so ids are dense indices into textos_
        // in arrival order.
        k.texto = int(textos_.size());
        textos_.push_back(collator_.sortKey(texto));
        idTexto_.insert(texto, k.texto);
    }
    return k;
}

const QCollatorSortKey& ClavesOrden::claveDe(const Clave& k) const
{
    if (k.texto >= 0)
        return textos_[k.texto];
    // Digit codes get their collation key only when a comparison needs one. It is cached in the
    // mutable clavesDigitos_, which is why this const method may insert.
    auto it = clavesDigitos_.find(k.digitos);
    if (it == clavesDigitos_.end())
        it = clavesDigitos_.insert(k.digitos, collator_.sortKey(textoDeCodigo(k.digitos)));
    return it.value();
}

int ClavesOrden::compararTextos(const Clave& a, const Clave& b) const
{
    // Two digit codes compare by their code, whose order keeps collation order.
    if (a.texto < 0 && b.texto < 0)
        return a.digitos < b.digitos ? -1 : (a.digitos > b.digitos ? 1 : 0);
    // The same id means the same text, so the key comparison is skipped.
    if (a.texto >= 0 && a.texto == b.texto)
        return 0;
    return claveDe(a).compare(claveDe(b));
}

int ClavesOrden::comparar(const Clave& a, const Clave& b) const
{
    // Class decides first: missing < number < date < text.
    if (a.clase != b.clase)
        return a.clase < b.clase ? -1 : 1;
    if (a.clase == 3)
        return compararTextos(a, b);
    if (a.numero == b.numero)
        return 0;
    return a.numero < b.numero ? -1 : 1;
}

void ClavesOrden::ordenar(std::vector<int>& filas, bool descendente)
{
    // Rank every distinct text once, then sort the rows on plain numbers.
    bool hayDigitos = false;
    for (const int s : filas)
        if (claves_[s].clase == 3 && claves_[s].texto < 0) {
            hayDigitos = true;
            break;
        }
    // Codes and collated texts can only be ordered against each other through collation keys, so
    // only the mixed case needs the joint ranking. With one kind alone, codes order by their own
    // number and texts by rangos_, and the two scales never meet.
    const bool mezcla = hayDigitos && !textos_.empty();
    QHash<quint64, int> rangoDigitos;
    std::vector<int> rangoTexto;
    if (mezcla) {
        // Texts of digits among other texts: rank them all together.
        std::vector<Clave> distintas;
        QSet<quint64> vistos;
        // Every interned text is ranked, whether or not its row is being sorted, because
        // rangoTexto is indexed by all ids.
        for (int id = 0; id < int(textos_.size()); ++id)
            distintas.push_back(Clave{3, id, 0, 0});
        for (const int s : filas) {
            const Clave& k = claves_[s];
            if (k.clase == 3 && k.texto < 0 && !vistos.contains(k.digitos)) {
                vistos.insert(k.digitos);
                distintas.push_back(k);
            }
        }
        // This sort runs over distinct keys, not rows: 100,000 rows holding 300 distinct texts
        // cost a 300-item collation sort.
        std::sort(distintas.begin(), distintas.end(),
                  [this](const Clave& a, const Clave& b) { return compararTextos(a, b) < 0; });
        rangoTexto.assign(textos_.size(), 0);
        int r = 0;
        for (size_t i = 0; i < distintas.size(); ++i) {
            // Ranks are dense and keys that collate equal share one: keys a, a2, b, with a and a2
            // equal, get ranks 0, 0, 1.
            if (i > 0 && compararTextos(distintas[i - 1], distintas[i]) != 0)
                ++r;
            if (distintas[i].texto >= 0)
                rangoTexto[distintas[i].texto] = r;
            else
                rangoDigitos.insert(distintas[i].digitos, r);
        }
    } else if (rangos_.size() != textos_.size()) {
        // Runs only when textos_ has grown since the last ranking; otherwise the kept ranks serve
        // again.
        std::vector<int> ids(textos_.size());
        std::iota(ids.begin(), ids.end(), 0);
        std::sort(ids.begin(), ids.end(), [this](int a, int b) { return textos_[a].compare(textos_[b]) < 0; });
        rangos_.assign(textos_.size(), 0);
        int r = 0;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (i > 0 && textos_[ids[i - 1]].compare(textos_[ids[i]]) != 0)
                ++r;
            rangos_[ids[i]] = r;
        }
    }
    // Sorted side by side with their weights: no jumping around memory while comparing.
    struct Elemento {
        double valor;  // numbers and dates
        quint64 orden; // texts: rank, or the number of a text of digits
        int fila;
        qint8 clase;
    };
    std::vector<Elemento> elementos;
    elementos.reserve(filas.size());
    for (const int s : filas) {
        const Clave& k = claves_[s];
        quint64 orden = 0;
        // For classes 0 to 2, orden stays 0 and valor decides; for texts, orden is a rank, or the
        // code itself when no ranked text is mixed in.
        if (k.clase == 3 && mezcla)
            orden = quint64(k.texto >= 0 ? rangoTexto[k.texto] : rangoDigitos.value(k.digitos));
        else if (k.clase == 3)
            orden = k.texto >= 0 ? quint64(rangos_[k.texto]) : k.digitos;
        elementos.push_back({k.numero, orden, s, k.clase});
    }
    // std::sort is not stable, so the final tie-break on row number keeps equal keys in the rows'
    // order; it stays ascending even when descendente.
    std::sort(elementos.begin(), elementos.end(), [descendente](const Elemento& a, const Elemento& b) {
        if (a.clase != b.clase)
            return descendente ? a.clase > b.clase : a.clase < b.clase;
        if (a.orden != b.orden)
            return descendente ? a.orden > b.orden : a.orden < b.orden;
        if (a.valor != b.valor)
            return descendente ? a.valor > b.valor : a.valor < b.valor;
        return a.fila < b.fila;
    });
    for (size_t i = 0; i < elementos.size(); ++i)
        filas[i] = elementos[i].fila;
}

} // namespace nuva
