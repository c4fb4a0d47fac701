/*
 * Keeps the columns of an in-memory table, one class per field type, and an index from value keys
 * to rows. A text column starts as a dictionary of distinct strings with use counts, and each row
 * holds an id whose width grows from 1 to 2 to 4 bytes as needed. Once distinct texts dominate it
 * switches, until vaciar, to 8-byte cells. A cell holds a digit code, a short Latin-1 text inline,
 * or an offset into a character arena that is compacted now and then. Number and date columns hold
 * one fixed-size value per row, with a flag or a reserved value for none. claveTexto gives the
 * 64-bit key that IndiceMem maps to one row or to a sorted list of rows.
 */
#include "ColumnaMem.h"

#include "AgregarTexto.h"
#include "CodigoDigitos.h"
#include "Formato.h"
#include "NuvaError.h"

#include <QSysInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cmath>
#include <limits>

namespace nuva {

namespace {

// Appends a whole number as QString::number writes it.
void agregarEntero(QString& destino, qint64 v)
{
    // The magnitude is taken in unsigned arithmetic so the lowest qint64 does not overflow: 0 -
    // 2^63 wraps to exactly 2^63.
    const quint64 absoluto = v < 0 ? quint64(0) - quint64(v) : quint64(v);
    nuva::agregarEscrito<22>(destino, [&](char16_t* a) {
        qsizetype signo = 0;
        if (v < 0)
            a[signo++] = u'-';
        return signo + escribirDigitos(a + signo, absoluto);
    });
}

// ---- Texts ----

// Texts of a column, in one of two forms chosen by what the column holds:
// - a dictionary: each distinct text stored once, rows holding its number in 1, 2 or 4 bytes
//   (as many as the dictionary needs); numbers of texts no row uses any more are reused;
// - cells of 8 bytes, once most rows hold texts of their own (references, codes): a text of up
//   to 18 digits or of up to 7 Latin-1 characters lives in the cell itself, a longer one in a
//   shared run of characters that is compacted when half of it is left over from changes.
class ColumnaTexto : public ColumnaMem {
public:
    // vaciar sets up the dictionary's entry 0, the no-value slot, before any row arrives.
    ColumnaTexto() { vaciar(); }

    qsizetype filas() const override { return enCeldas_ ? celdas_.size() : ids_.size(); }

    QVariant leer(qsizetype fila) const override
    {
        if (enCeldas_) {
            const quint64 c = celdas_[fila];
            // kNulo, all bits set, is the cell of a row with no value.
            return c == kNulo ? QVariant() : QVariant(decodificar(c));
        }
        const quint32 id = ids_.get(fila);
        return id ? QVariant(textos_[id]) : QVariant();
    }

    void poner(qsizetype fila, const QVariant& v) override
    {
        const bool nulo = !v.isValid() || v.isNull();
        const QString s = nulo ? QString() : v.toString();
        // decidirForma may switch the column to cells first, so the branch below reads enCeldas_
        // after it.
        if (!nulo)
            decidirForma(s);
        if (enCeldas_) {
            const quint64 nueva = nulo ? kNulo : codificar(s);
            // The old cell's arena run is counted as garbage before it is overwritten; compaction
            // may then move every run and rewrite their offsets.
            soltarCelda(celdas_[fila]);
            celdas_[fila] = nueva;
            compactarArena();
            return;
        }
        // The new text is interned before the old one is released. Rewriting a row's only text
        // raises its count to 2, then back to 1, so the entry is never freed and rebuilt.
        const quint32 nuevo = nulo ? 0 : internar(s);
        const quint32 viejo = ids_.get(fila);
        ids_.set(fila, nuevo);
        soltar(viejo);
    }

    void ponerTexto(qsizetype fila, QStringView s) override
    {
        if (!enCeldas_) {
            // A text the dictionary has costs one lookup and no copy.
            quint32 nuevo = buscar(s);
            if (nuevo) {
                ++usos_[nuevo];
            } else if (!celdasConvienen(0)) {
                nuevo = internarNuevo(s.toString());
            } else {
                pasarACeldas();
            }
            if (!enCeldas_) {
                const quint32 viejo = ids_.get(fila);
                ids_.set(fila, nuevo);
                soltar(viejo);
                return;
            }
        }
        const quint64 nueva = codificar(s);
        soltarCelda(celdas_[fila]);
        celdas_[fila] = nueva;
        compactarArena();
    }

    void agregar(const QVariant& v) override
    {
        const bool nulo = !v.isValid() || v.isNull();
        const QString s = nulo ? QString() : v.toString();
        // filasNuevas = 1 counts the row being appended in the ratio celdasConvienen checks.
        if (!nulo)
            decidirForma(s, 1);
        if (enCeldas_)
            celdas_.agregar(nulo ? kNulo : codificar(s));
        else
            ids_.agregar(nulo ? 0 : internar(s));
    }

    void agregarTexto(QStringView s) override
    {
        if (!enCeldas_) {
            // A text the dictionary has costs one lookup and no copy.
            if (const quint32 id = buscar(s)) {
                ++usos_[id];
                ids_.agregar(id);
                return;
            }
            // Same decision as decidirForma, made without building a QString unless the text is
            // really new.
            if (!celdasConvienen(1)) {
                ids_.agregar(internarNuevo(s.toString()));
                return;
            }
            pasarACeldas();
        }
        celdas_.agregar(codificar(s));
    }

    void insertarVacias(qsizetype fila, qsizetype cuantas) override
    {
        // Inserted rows hold no value, kNulo or id 0, and touch no use count.
        if (enCeldas_)
            celdas_.insertar(fila, cuantas, kNulo);
        else
            ids_.insertar(fila, cuantas, 0);
    }

    void quitar(qsizetype fila) override
    {
        if (enCeldas_) {
            // Removing a row drops one use of its text or adds its run to the garbage before the
            // row goes.
            soltarCelda(celdas_[fila]);
            celdas_.quitar(fila);
            compactarArena();
        } else {
            soltar(ids_.get(fila));
            ids_.quitar(fila);
        }
    }

    void truncar(qsizetype n) override
    {
        // Every cut row releases its text or its arena run first, so use counts and garbage stay
        // exact.
        for (qsizetype f = n; f < filas(); ++f) {
            if (enCeldas_)
                soltarCelda(celdas_[f]);
            else
                soltar(ids_.get(f));
        }
        if (enCeldas_)
            celdas_.truncar(n);
        else
            ids_.truncar(n);
    }

    void vaciar() override
    {
        enCeldas_ = false;
        olvidarDiccionario();
        celdas_.vaciar();
        // Swapping with an empty vector gives the arena's memory back, which clear would keep.
        std::vector<char16_t>().swap(arena_);
        basura_ = 0;
    }

    void reservar(qsizetype n) override
    {
        if (enCeldas_)
            celdas_.reservar(n);
        else
            ids_.reservar(n);
    }

    void leerTexto(qsizetype fila, QString& destino, bool) const override
    {
        // Appends straight from storage with no QVariant; the date flag means nothing for texts.
        if (!enCeldas_) {
            if (const quint32 id = ids_.get(fila))
                nuva::agregarTexto(destino, textos_[id]);
            return;
        }
        const quint64 c = celdas_[fila];
        if (c == kNulo)
            return;
        // The top bit clear marks a digit code; top bits 10 mark an arena run, and 11 a short
        // inline text.
        if ((c >> 63) == 0) {
            agregarCodigo(destino, c);
        } else if (esArena(c)) {
            const auto [desde, largo] = tramo(c);
            nuva::agregarTexto(destino, reinterpret_cast<const QChar*>(arena_.data() + desde), qsizetype(largo));
        } else {
            // A short cell keeps its length in bits 56-58 and character i in byte i.
            const qsizetype largo = qsizetype((c >> 56) & 7);
            nuva::agregarEscrito<8>(destino, [&](char16_t* a) {
                // Each byte is widened to a 16-bit character by two shift-and-mask steps: 0x4241
                // becomes 0x00420041, which is 0x41 then 0x42 in memory.
                if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
                    // Four bytes spread to four characters at once; the eighth character (the
                    // length's byte) lies past the text.
                    const auto esparcir = [](quint64 x) {
                        x &= 0xFFFFFFFFull;
                        x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
                        return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
                    };
                    const quint64 bajos = esparcir(c), altos = esparcir(c >> 32);
                    std::memcpy(a, &bajos, 8);
                    std::memcpy(a + 4, &altos, 8);
                } else {
                    for (qsizetype i = 0; i < largo; ++i)
                        a[i] = char16_t((c >> (8 * i)) & 0xFF);
                }
                // Only largo characters count; the rest of the eight written lie past the text.
                return largo;
            });
        }
    }

    qsizetype largoTexto(qsizetype fila, bool) const override
    {
        if (!enCeldas_) {
            const quint32 id = ids_.get(fila);
            return id ? textos_[id].size() : 0;
        }
        const quint64 c = celdas_[fila];
        if (c == kNulo)
            return 0;
        // A digit code's length is its count of places before the trailing empty ones.
        if ((c >> 63) == 0)
            return largoCodigo(c);
        if (esArena(c))
            return qsizetype(tramo(c).second);
        return qsizetype((c >> 56) & 7);
    }

    bool clave(qsizetype fila, quint64* k) const override
    {
        // Digit codes are their own key, and any other cell is decoded and hashed. Both forms
        // therefore give claveTexto of the same text, as claves_ does in dictionary form.
        if (enCeldas_) {
            const quint64 c = celdas_[fila];
            if (c == kNulo)
                return false;
            *k = (c >> 63) == 0 ? c : claveTexto(decodificar(c));
            return true;
        }
        const quint32 id = ids_.get(fila);
        if (!id)
            return false;
        *k = claves_[id];
        return true;
    }

    bool muestra(qsizetype fila, const QString& texto) const override
    {
        if (enCeldas_) {
            const quint64 c = celdas_[fila];
            return c != kNulo && decodificar(c) == texto;
        }
        const quint32 id = ids_.get(fila);
        return id && textos_[id] == texto;
    }

private:
    // ---- Row numbers of dictionary entries, 1, 2 or 4 bytes each ----
    class Ids {
        // Runs f on the array of the width in use (defined first: callers deduce its type).
        template <typename F>
        decltype(auto) con(F&& f) const
        {
            // Calls f on the one array of the current width.
            switch (ancho_) {
            case 1: return f(a8_);
            case 2: return f(a16_);
            default: return f(a32_);
            }
        }
        template <typename F>
        decltype(auto) con(F&& f)
        {
            switch (ancho_) {
            case 1: return f(a8_);
            case 2: return f(a16_);
            default: return f(a32_);
            }
        }

    public:
        qsizetype size() const { return con([](const auto& t) { return t.size(); }); }
        // Read for every cell a writer reads: without a call.
        Q_ALWAYS_INLINE quint32 get(qsizetype i) const
        {
            // A plain switch, not con, so reads of single cells stay a branch and a load.
            switch (ancho_) {
            case 1: return a8_[i];
            case 2: return a16_[i];
            default: return a32_[i];
            }
        }
        void set(qsizetype i, quint32 id)
        {
            // asegurar widens the array first, so the new id always fits the element type the cast
            // narrows to.
            asegurar(id);
            con([&](auto& t) { t[i] = static_cast<std::remove_reference_t<decltype(t[i])>>(id); });
        }
        void agregar(quint32 id)
        {
            asegurar(id);
            con([&](auto& t) { t.agregar(static_cast<std::remove_reference_t<decltype(t[0])>>(id)); });
        }
        void insertar(qsizetype p, qsizetype n, quint32 id)
        {
            asegurar(id);
            con([&](auto& t) { t.insertar(p, n, static_cast<std::remove_reference_t<decltype(t[0])>>(id)); });
        }
        void quitar(qsizetype p) { con([p](auto& t) { t.quitar(p); }); }
        void truncar(qsizetype n) { con([n](auto& t) { t.truncar(n); }); }
        void reservar(qsizetype n) { con([n](auto& t) { t.reservar(n); }); }
        qsizetype capacidad() const { return con([](const auto& t) { return t.capacidad(); }); }
        void vaciar()
        {
            a8_.vaciar();
            a16_.vaciar();
            a32_.vaciar();
            ancho_ = 1;
        }

    private:
        template <typename De, typename A>
        static void copiar(De& de, A& a)
        {
            // The wider array also reserves the old capacity, keeping room asked for by reservar.
            a.reservar(std::max(de.size(), de.capacidad()));
            for (qsizetype i = 0; i < de.size(); ++i)
                a.agregar(de[i]);
            de.vaciar();
        }
        void asegurar(quint32 id)
        {
            // Widening goes straight to the width the id needs: id 70000 in a 1-byte array skips
            // the 2-byte form. Only vaciar goes back to 1 byte.
            if (ancho_ == 1 && id > 0xFF) {
                if (id > 0xFFFF) {
                    copiar(a8_, a32_);
                    ancho_ = 4;
                } else {
                    copiar(a8_, a16_);
                    ancho_ = 2;
                }
            } else if (ancho_ == 2 && id > 0xFFFF) {
                copiar(a16_, a32_);
                ancho_ = 4;
            }
        }

        int ancho_ = 1;
        TiraHueco<quint8> a8_;
        TiraHueco<quint16> a16_;
        TiraHueco<quint32> a32_;
    };

    // ---- Dictionary ----

    // The dictionary number of a text, 0 when it has none. Bulk appends ask for the same few
    // texts again and again: a small table of recent answers, keyed like the search index, saves
    // most lookups in the dictionary.
    quint32 buscar(QStringView s)
    {
        // The same key the search index uses; hashed keys can collide, so a hit must also match
        // the text.
        const quint64 clave = claveTexto(s);
        // The table's size is the next power of two at or above twice the distinct count plus one,
        // held between 256 and 65536: 300 distinct texts give bit_ceil(601) = 1024. It only grows,
        // and regrowing clears every slot.
        const auto quiere = size_t(std::clamp<quint64>(std::bit_ceil(quint64(distintos()) * 2 + 1), 256, kMaxRecientes));
        if (recientes_.size() < quiere)
            recientes_.assign(quiere, 0);
        // A few places from the key's home: an answer found there is checked, never trusted.
        const size_t mascara = recientes_.size() - 1;
        // The mask keeps the place in range because the table's size is a power of two.
        const size_t casa = size_t((clave * 0x9E3779B97F4A7C15ull) >> 32) & mascara;
        for (size_t k = 0; k < kSondeos; ++k) {
            const quint32 id = recientes_[(casa + k) & mascara];
            // A remembered id may be stale, freed or reused for another text. So the bounds, the
            // stored key and a live use count are checked, and the characters too unless
            // claveExacta holds for the key.
            if (id != 0 && id < claves_.size() && claves_[id] == clave && usos_[id] > 0 &&
                (claveExacta(clave) || igual(textos_[id], s)))
                return id;
        }
        // The lookup reads the characters where they are.
        const auto it = porTexto_.constFind(QString::fromRawData(reinterpret_cast<const QChar*>(s.data()), s.size()));
        if (it == porTexto_.cend())
            return 0;
        // Into a free or stale place near home, or else in place of the first.
        size_t sitio = casa;
        for (size_t k = 0; k < kSondeos; ++k) {
            const size_t i = (casa + k) & mascara;
            const quint32 id = recientes_[i];
            // A place is stale when it holds no id or an id whose entry has no uses left.
            if (id == 0 || id >= usos_.size() || usos_[id] == 0) {
                sitio = i;
                break;
            }
        }
        recientes_[sitio] = it.value();
        return it.value();
    }

    static bool igual(const QString& a, QStringView b)
    {
        // Compares lengths, then raw UTF-16 units.
        return a.size() == b.size() && std::memcmp(a.constData(), b.data(), size_t(b.size()) * sizeof(char16_t)) == 0;
    }

    quint32 internar(const QString& s)
    {
        const auto it = porTexto_.constFind(s);
        if (it != porTexto_.cend()) {
            // A text already present only gains a use.
            ++usos_[it.value()];
            return it.value();
        }
        return internarNuevo(s);
    }

    // A text the dictionary does not have yet.
    quint32 internarNuevo(const QString& s)
    {
        // A text built with room to spare is kept without it.
        const QString guardado = s.capacity() > s.size() + 8 ? QString(s.constData(), s.size()) : s;
        quint32 id;
        // Freed numbers are reused first, keeping ids small and the row array narrow.
        if (!libres_.empty()) {
            id = libres_.back();
            libres_.pop_back();
            textos_[id] = guardado;
            usos_[id] = 1;
            claves_[id] = claveTexto(guardado);
        } else {
            // Ids are quint32, so the entry count must stay below 2^32.
            if (textos_.size() >= 0xFFFFFFFFu)
                throw NuvaError(QStringLiteral("Too many distinct texts in one field"));
            id = quint32(textos_.size());
            textos_.push_back(guardado);
            usos_.push_back(1);
            claves_.push_back(claveTexto(guardado));
        }
        porTexto_.insert(guardado, id);
        return id;
    }

    void soltar(quint32 id)
    {
        // Id 0 has no count. An entry goes only when its last row lets go, and its number then
        // waits in libres_ for reuse.
        if (id == 0 || --usos_[id] != 0)
            return;
        porTexto_.remove(textos_[id]);
        textos_[id] = QString();
        libres_.push_back(id);
    }

    // Entry 0 and freed entries are not counted: textos_ of size 10 with 2 free gives 7.
    qsizetype distintos() const { return qsizetype(textos_.size() - 1 - libres_.size()); }

    // A new distinct text in a column where most rows already hold texts of their own: cells
    // cost less than dictionary entries from here on.
    void decidirForma(const QString& s, qsizetype filasNuevas = 0)
    {
        // A text already in the dictionary adds no distinct entry, so it never triggers the
        // switch.
        if (enCeldas_ || !celdasConvienen(filasNuevas) || porTexto_.contains(s))
            return;
        pasarACeldas();
    }

    // Whether one more distinct text would make cells the cheaper form.
    bool celdasConvienen(qsizetype filasNuevas) const
    {
        // Cells win once the column would reach 16384 distinct texts and they would exceed three
        // quarters of the rows. With 20000 rows and 16383 distinct texts, one more gives 16384 * 4
        // = 65536 > 60000.
        return distintos() + 1 >= kMinDistintos && (distintos() + 1) * 4 > (ids_.size() + filasNuevas) * 3;
    }

    void pasarACeldas()
    {
        const qsizetype n = ids_.size();
        celdas_.reservar(std::max(n, ids_.capacidad())); // the room asked for the rows to come
        for (qsizetype f = 0; f < n; ++f) {
            const quint32 id = ids_.get(f);
            // Every row is encoded from the dictionary before the dictionary is dropped.
            celdas_.agregar(id ? codificar(textos_[id]) : kNulo);
        }
        olvidarDiccionario();
        enCeldas_ = true;
    }

    // Every row's number and every dictionary entry gone, their memory given back.
    void olvidarDiccionario()
    {
        ids_.vaciar();
        // Entry 0 is kept as the no-value slot, with no uses and key 0.
        textos_.assign(1, QString());
        textos_.shrink_to_fit();
        usos_.assign(1, 0);
        usos_.shrink_to_fit();
        claves_.assign(1, 0);
        claves_.shrink_to_fit();
        // Fresh containers, not clear, so their memory is returned.
        porTexto_ = QHash<QString, quint32>();
        std::vector<quint32>().swap(recientes_);
        std::vector<quint32>().swap(libres_);
    }

    // ---- Cells ----

    static constexpr quint64 kNulo = ~quint64(0);
    static constexpr quint64 kLargoEscape = (quint64(1) << 22) - 1; // longer: length stored in the run
    // A run's offset takes the 40 bits between the two tag bits and the 22-bit length.
    static constexpr quint64 kMaxDesplazamiento = quint64(1) << 40;

    static bool esArena(quint64 c) { return (c >> 62) == 2; }
    static bool esCorta(quint64 c) { return c != kNulo && (c >> 62) == 3; }

    quint64 codificar(QStringView s)
    {
        quint64 c;
        // Texts of up to 18 digits become their code, which has the top bit clear.
        if (codigoDigitos(s, &c))
            return c;
        // Up to 7 characters below 0xFF fit in the cell: tag 11, length in bits 56-58, character i
        // in byte i.
        if (s.size() <= 7) {
            bool latin = true;
            for (const QChar ch : s)
                latin = latin && ch.unicode() < 0xFF;
            if (latin) {
                c = (quint64(3) << 62) | (quint64(s.size()) << 56);
                for (int i = 0; i < s.size(); ++i)
                    c |= quint64(s[i].unicode()) << (8 * i);
                return c;
            }
        }
        const auto desplazamiento = quint64(arena_.size());
        // The offset must stay within 40 bits, counting the run and a possible two-character
        // length prefix.
        if (desplazamiento + quint64(s.size()) + 2 >= kMaxDesplazamiento)
            throw NuvaError(QStringLiteral("Too much text in one field"));
        quint64 largo = quint64(s.size());
        // A length of 2^22 - 1 or more is stored as two 16-bit halves ahead of the characters, and
        // the cell holds the escape value; tramo reads the halves back.
        if (largo >= kLargoEscape) {
            arena_.push_back(char16_t(largo & 0xFFFF));
            arena_.push_back(char16_t(largo >> 16));
            largo = kLargoEscape;
        }
        const auto* datos = reinterpret_cast<const char16_t*>(s.constData());
        arena_.insert(arena_.end(), datos, datos + s.size());
        return (quint64(2) << 62) | (desplazamiento << 22) | largo;
    }

    // Where a run's characters start, and how many.
    std::pair<quint64, quint64> tramo(quint64 c) const
    {
        quint64 desde = (c >> 22) & (kMaxDesplazamiento - 1);
        quint64 largo = c & kLargoEscape;
        // An escaped length is read from the two characters at the offset, and the text starts
        // after them.
        if (largo == kLargoEscape) {
            largo = quint64(arena_[desde]) | (quint64(arena_[desde + 1]) << 16);
            desde += 2;
        }
        return {desde, largo};
    }

    QString decodificar(quint64 c) const
    {
        if ((c >> 63) == 0)
            return textoDeCodigo(c);
        if (esArena(c)) {
            const auto [desde, largo] = tramo(c);
            return QString(reinterpret_cast<const QChar*>(arena_.data() + desde), qsizetype(largo));
        }
        const int largo = int((c >> 56) & 7);
        QString r = QStringLiteral("");
        // Short cells are rebuilt character by character from their bytes.
        r.resize(largo);
        for (int i = 0; i < largo; ++i)
            r[i] = QChar(char16_t((c >> (8 * i)) & 0xFF));
        return r;
    }

    void soltarCelda(quint64 c)
    {
        if (!esArena(c))
            return;
        // Only arena runs leave garbage, and the count includes a long run's two-character prefix,
        // so compaction's reserve is exact.
        basura_ += qint64(tramo(c).second) + ((c & kLargoEscape) == kLargoEscape ? 2 : 0);
    }

    void compactarArena()
    {
        // Compaction waits until at least 2^20 characters are waste and the waste is half the
        // arena or more: 1.5M waste in a 2M arena compacts, in a 4M arena it does not.
        if (basura_ < (1 << 20) || basura_ * 2 < qint64(arena_.size()))
            return;
        std::vector<char16_t> nuevo;
        nuevo.reserve(arena_.size() - size_t(basura_));
        // Only runs that a cell still references are copied, in row order; each cell gets its new
        // offset and keeps its length field.
        for (qsizetype f = 0; f < celdas_.size(); ++f) {
            const quint64 c = celdas_[f];
            if (!esArena(c))
                continue;
            const auto [desde, largo] = tramo(c);
            const auto destino = quint64(nuevo.size());
            if ((c & kLargoEscape) == kLargoEscape) {
                // A long run's length prefix sits just before its characters and moves with them.
                nuevo.push_back(arena_[desde - 2]);
                nuevo.push_back(arena_[desde - 1]);
            }
            nuevo.insert(nuevo.end(), arena_.begin() + qsizetype(desde), arena_.begin() + qsizetype(desde + largo));
            celdas_[f] = (quint64(2) << 62) | (destino << 22) | (c & kLargoEscape);
        }
        arena_.swap(nuevo);
        basura_ = 0;
    }

    // The fewest distinct texts before cells are considered, the largest size of the table of
    // recent answers, and how many places from home it probes.
    static constexpr qsizetype kMinDistintos = 16384;
    static constexpr quint64 kMaxRecientes = 65536;
    static constexpr size_t kSondeos = 4;

    bool enCeldas_ = false;
    Ids ids_;
    std::vector<QString> textos_; // entry 0: no value
    // usos_ and claves_ run parallel to textos_, indexed by dictionary number.
    std::vector<quint32> usos_;
    std::vector<quint64> claves_;
    QHash<QString, quint32> porTexto_;
    std::vector<quint32> recientes_; // dictionary numbers of texts asked for lately, by key
    std::vector<quint32> libres_;
    TiraHueco<quint64> celdas_;
    std::vector<char16_t> arena_;
    // Characters of the arena that no cell references any more; drives compactarArena.
    qint64 basura_ = 0;
};

// ---- Numbers and dates ----

// 32-bit integers (the range the table's integer fields accept) and a byte per row for "no value".
class ColumnaEntero : public ColumnaMem {
public:
    qsizetype filas() const override { return valores_.size(); }
    // Values are widened to qint64 on reading.
    QVariant leer(qsizetype f) const override { return nulos_[f] ? QVariant() : QVariant(qint64(valores_[f])); }
    void leerTexto(qsizetype f, QString& destino, bool) const override
    {
        if (!nulos_[f])
            agregarEntero(destino, valores_[f]);
    }
    qsizetype largoTexto(qsizetype f, bool) const override
    {
        if (nulos_[f])
            return 0;
        qint64 v = valores_[f];
        // Starts at 2 for a minus sign and one digit, otherwise 1, and adds one per further digit:
        // -305 gives 2, then 3 and 4 as 305 and 30 are at least 10.
        qsizetype n = v < 0 ? 2 : 1;
        for (v = v < 0 ? -v : v; v >= 10; v /= 10)
            ++n;
        return n;
    }
    void poner(qsizetype f, const QVariant& v) override
    {
        const bool nulo = !v.isValid() || v.isNull();
        nulos_[f] = nulo;
        // A null stores 0 with its flag set, so the flag alone tells no value from zero.
        valores_[f] = nulo ? 0 : qint32(v.toLongLong());
    }
    void agregar(const QVariant& v) override
    {
        const bool nulo = !v.isValid() || v.isNull();
        nulos_.agregar(nulo);
        valores_.agregar(nulo ? 0 : qint32(v.toLongLong()));
    }
    void insertarVacias(qsizetype f, qsizetype n) override
    {
        valores_.insertar(f, n, 0);
        // Inserted rows are flagged as having no value.
        nulos_.insertar(f, n, 1);
    }
    void quitar(qsizetype f) override
    {
        valores_.quitar(f);
        nulos_.quitar(f);
    }
    void truncar(qsizetype n) override
    {
        valores_.truncar(n);
        nulos_.truncar(n);
    }
    void vaciar() override
    {
        valores_.vaciar();
        nulos_.vaciar();
    }
    void reservar(qsizetype n) override
    {
        valores_.reservar(n);
        nulos_.reservar(n);
    }

private:
    TiraHueco<qint32> valores_;
    TiraHueco<quint8> nulos_;
};

// A column kept as one array of T, where "no value" is a value of T that no real value takes.
// `Tipo` gives `codificar` (QVariant to T), `decodificar` (T to QVariant) and `nulo()`.
template <typename T, typename Tipo>
class ColumnaCodificada : public ColumnaMem {
public:
    qsizetype filas() const override { return valores_.size(); }
    QVariant leer(qsizetype f) const override { return Tipo::decodificar(valores_[f]); }
    void poner(qsizetype f, const QVariant& v) override { valores_[f] = Tipo::codificar(v); }
    void agregar(const QVariant& v) override { valores_.agregar(Tipo::codificar(v)); }
    // Inserted rows get Tipo::nulo() and read back as no value.
    void insertarVacias(qsizetype f, qsizetype n) override { valores_.insertar(f, n, Tipo::nulo()); }
    void quitar(qsizetype f) override { valores_.quitar(f); }
    void truncar(qsizetype n) override { valores_.truncar(n); }
    void vaciar() override { valores_.vaciar(); }
    void reservar(qsizetype n) override { valores_.reservar(n); }

protected:
    const T& valor(qsizetype f) const { return valores_[f]; }

private:
    TiraHueco<T> valores_;
};

// Doubles; "no value" is a NaN that no arithmetic makes (NaNs that come in are stored as the
// ordinary quiet NaN, so they never look like it).
struct TipoFlotante {
    static constexpr quint64 kNulo = 0x7FF000004E554C4Cull; // a signalling NaN
    static quint64 nulo() { return kNulo; }
    static quint64 codificar(const QVariant& v)
    {
        if (!v.isValid() || v.isNull())
            return kNulo;
        double d = v.toDouble();
        // Every incoming NaN is stored as the ordinary quiet NaN, so no stored value can equal
        // kNulo.
        if (std::isnan(d))
            d = std::numeric_limits<double>::quiet_NaN();
        return std::bit_cast<quint64>(d);
    }
    static QVariant decodificar(quint64 b) { return b == kNulo ? QVariant() : QVariant(std::bit_cast<double>(b)); }
};

class ColumnaFlotante : public ColumnaCodificada<quint64, TipoFlotante> {
public:
    void leerTexto(qsizetype f, QString& destino, bool) const override
    {
        const quint64 b = valor(f);
        // A no-value row appends nothing.
        if (b != TipoFlotante::kNulo)
            agregarFlotante(destino, std::bit_cast<double>(b));
    }
};

// Dates as Julian days.
struct TipoFecha {
    static constexpr qint64 kNulo = std::numeric_limits<qint64>::min();
    static qint64 nulo() { return kNulo; }
    static qint64 codificar(const QVariant& v)
    {
        if (!v.isValid() || v.isNull())
            return kNulo;
        const QDate d = v.toDate();
        // An invalid date is stored and read back as no value.
        return d.isValid() ? d.toJulianDay() : kNulo;
    }
    static QVariant decodificar(qint64 d) { return d == kNulo ? QVariant() : QVariant(QDate::fromJulianDay(d)); }
};
using ColumnaFecha = ColumnaCodificada<qint64, TipoFecha>;

// Date-times; "no value" is the invalid one.
struct TipoMomento {
    static QDateTime nulo() { return {}; }
    static QDateTime codificar(const QVariant& v)
    {
        return !v.isValid() || v.isNull() ? QDateTime() : v.toDateTime();
    }
    // An invalid date-time reads back as no value.
    static QVariant decodificar(const QDateTime& m) { return m.isValid() ? QVariant(m) : QVariant(); }
};
using ColumnaMomento = ColumnaCodificada<QDateTime, TipoMomento>;

} // namespace

quint64 claveTexto(QStringView texto)
{
    quint64 c;
    // Digit codes, with the top bit clear, are keys on their own. Every other text is its qHash
    // with the top bit set, so the two kinds never share a key, though two other texts may.
    if (codigoDigitos(texto, &c))
        return c;
    return quint64(qHash(texto, 0)) | (quint64(1) << 63);
}

std::unique_ptr<ColumnaMem> ColumnaMem::crear(TipoCampo tipo)
{
    switch (tipo) {
    case TipoCampo::Texto: return std::make_unique<ColumnaTexto>();
    case TipoCampo::Entero: return std::make_unique<ColumnaEntero>();
    case TipoCampo::Flotante: return std::make_unique<ColumnaFlotante>();
    case TipoCampo::Fecha: return std::make_unique<ColumnaFecha>();
    case TipoCampo::FechaHora: return std::make_unique<ColumnaMomento>();
    }
    // Reached only for a tipo outside the listed cases; such a column keeps texts.
    return std::make_unique<ColumnaTexto>();
}

void ColumnaMem::leerTexto(qsizetype fila, QString& destino, bool soloFecha) const
{
    // The generic path through QVariant and textoValor, for columns that do not write their own
    // text.
    destino += textoValor(leer(fila), soloFecha);
}

qsizetype ColumnaMem::largoTexto(qsizetype fila, bool soloFecha) const
{
    QString s;
    // Builds the text only to measure it.
    leerTexto(fila, s, soloFecha);
    return s.size();
}

bool ColumnaMem::clave(qsizetype fila, quint64* k) const
{
    const QVariant v = leer(fila);
    if (!v.isValid() || v.isNull())
        return false;
    *k = claveTexto(textoValor(v));
    return true;
}

bool ColumnaMem::muestra(qsizetype fila, const QString& texto) const
{
    const QVariant v = leer(fila);
    // A no-value row matches no text.
    return v.isValid() && !v.isNull() && textoValor(v) == texto;
}

// ---- IndiceMem ----

namespace {

// Position of the first row of the list not below `fila`.
qsizetype primeraNoMenor(const TiraHueco<quint32>& lista, quint32 fila)
{
    qsizetype desde = 0;
    qsizetype hasta = lista.size();
    if (hasta > 0 && lista[hasta - 1] < fila)
        return hasta; // appended rows come last
    // Binary search over a list kept ascending by agregar.
    while (desde < hasta) {
        const qsizetype medio = desde + (hasta - desde) / 2;
        if (lista[medio] < fila)
            desde = medio + 1;
        else
            hasta = medio;
    }
    return desde;
}

} // namespace

void IndiceMem::agregar(quint64 clave, quint32 fila)
{
    // A key maps either to one row directly or, with the kLista bit set, to the number of a sorted
    // row list in listas_.
    const auto it = primeras_.find(clave);
    if (it == primeras_.end()) {
        primeras_.insert(clave, fila);
        return;
    }
    if (it.value() & kLista) {
        TiraHueco<quint32>& lista = listas_[it.value() & ~kLista];
        // The insert keeps the list sorted, so quitar can binary search; appended rows take
        // primeraNoMenor's end check.
        lista.insertar(primeraNoMenor(lista, fila), 1, fila);
        return;
    }
    const quint32 otra = it.value();
    quint32 id;
    // Emptied lists are reused before new ones are made.
    if (!listasLibres_.empty()) {
        id = listasLibres_.back();
        listasLibres_.pop_back();
    } else {
        id = quint32(listas_.size());
        listas_.emplace_back();
    }
    TiraHueco<quint32>& lista = listas_[id];
    // A second row turns the single entry into a two-row list, in ascending order.
    lista.agregar(std::min(otra, fila));
    lista.agregar(std::max(otra, fila));
    it.value() = kLista | id;
}

void IndiceMem::quitar(quint64 clave, quint32 fila)
{
    const auto it = primeras_.find(clave);
    if (it == primeras_.end())
        return;
    if (!(it.value() & kLista)) {
        // A single-row entry goes only if it is that row.
        if (it.value() == fila)
            primeras_.erase(it);
        return;
    }
    const quint32 id = it.value() & ~kLista;
    TiraHueco<quint32>& lista = listas_[id];
    const qsizetype p = primeraNoMenor(lista, fila);
    // A row that is not in the list changes nothing.
    if (p == lista.size() || lista[p] != fila)
        return;
    lista.quitar(p);
    // Down to one row: the key holds that row directly again, and the emptied list's number waits
    // for reuse.
    if (lista.size() == 1) {
        it.value() = lista[0];
        lista.vaciar();
        listasLibres_.push_back(id);
    }
}

} // namespace nuva
