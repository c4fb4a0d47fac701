#pragma once

// Slow, plain restatements of how a store payments file is read and what the payment list then
// holds, written from the rules rather than from the reader, for the fuzz targets to hold the real
// reader against. Any difference aborts with both sides printed.

#include "LecturaCobros.h"
#include "NucleoCargaCobros.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace modelo {

// Stops the run with a message; libFuzzer keeps the input that got here.
[[noreturn]] void falla(const char* que, const QString& detalle = {});
#define EXIGIR(cond, detalle)                                                                                \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::modelo::falla(#cond, (detalle));                                                               \
    } while (0)

// A text with its characters as code units, for messages: "A\x0d\ufeff...".
QString mostrar(const QString& s);

// ---- The splitting rule ----

struct Item {
    qsizetype inicio;
    qsizetype largo;
    bool operator==(const Item&) const = default;
};

// The rule, in two plain passes: first which characters cut (commas, CR and LF outside a quoted
// stretch; a quote opens a stretch that runs to the next quote of the same kind or to the end),
// then the stretches between cuts without their leading blanks, the empty ones dropped.
template <typename Ch> std::vector<Item> partir(const Ch* p, qsizetype n) {
    std::vector<bool> corta(size_t(n), false);
    Ch abierta = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const Ch c = p[i];
        if (abierta) {
            if (c == abierta)
                abierta = 0;
        } else if (c == Ch(',') || c == Ch('\r') || c == Ch('\n')) {
            corta[size_t(i)] = true;
        } else if (c == Ch('\'') || c == Ch('"')) {
            abierta = c;
        }
    }
    std::vector<Item> r;
    qsizetype desde = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !corta[size_t(i)])
            continue;
        qsizetype a = desde;
        while (a < i && (p[a] == Ch(' ') || p[a] == Ch('\r') || p[a] == Ch('\n')))
            ++a;
        if (a < i)
            r.push_back({a, i - a});
        desde = i + 1;
    }
    return r;
}

QStringList partirTexto(const QString& linea);

// ---- The file ----

struct Archivo {
    nuva::Codificacion codificacion;
    QString texto; // the whole text after the byte-order mark
    QStringList lineas;
};

// A mark decides; without one, valid UTF-8 (as Qt's own decoder judges it) or else Windows-1252
// (ICU's table). UTF-16 keeps its code units as they are, an odd last byte left out.
Archivo leerArchivo(QByteArrayView bytes);
bool utf8Valido(QByteArrayView bytes);
// CR LF, LF or CR end a line; a break at the very end adds no empty last line.
QStringList partirLineas(const QString& texto);

// ---- The payment list ----

inline constexpr int kAnchos[9] = {50, 20, 8, 5, 25, 25, 50, 16, 3}; // the list's first nine fields
QString cortar(const QString& s, int ancho);

struct Fila {
    QString t[9]; // Plaza .. Plantel as the list stores them; a null text is a missing value
    std::optional<qint64> registro;
    bool deArchivo = false; // from a file line, whose seven fields are never empty
};

struct Doble {
    QString referencia, tienda, fecha, hora, importe, archivo;
    int linea = 0;
};

struct Esperado {
    bool exito = false;
    int agregados = 0;
    int omitidos = 0;
    int dobles = 0;
    QString error;
    int lineas = 0;     // lines of the file
    int alcanzada = -1; // the last line looked at
};

class Lista {
  public:
    Esperado cargar(const Archivo& archivo, bool IncluyeEncabezados, const QString& nombre);
    // One payment (seven texts, any of them may be empty): added, repeated (the row found becomes
    // current, a possible double payment noted), or the register's error with nothing changed.
    struct Alta {
        bool agregada = false;
        bool doble = false;
        QString error;
    };
    Alta alta(const QStringList& campos, const QString& archivo, int linea);
    void eliminar(int fila);
    void vaciar();

    std::vector<Fila> filas;
    std::vector<Doble> dobles;
    int actual = -1; // the current row the last operation left

  private:
    int buscar(const QString& referencia) const;
    QHash<QString, int> porReferencia_; // kept with filas; rebuilt after a removal
};

// Everything a load reports, against the model.
void compararResultado(const nuva::ResultadoCarga& r, const Esperado& e);
// The real list against the model, and the invariants that hold whatever the model says: widths,
// unique references all found through the core's index, Plantel and RegistroProspecto as the
// reference says, nothing of the review filled, the possible double payments of rows that exist.
void compararLista(nuva::NucleoCargaCobros& nucleo, const Lista& m);
// The reader's view of the file (encoding, lines) against the model's.
void compararCursor(const QByteArray& bytes, const Archivo& a);

// Progress as a load reports it: one range, positions rising within it.
struct Avance : nuva::ProgresoCarga {
    int rangos = 0;
    int maximo = -2;
    std::vector<int> posiciones;
    void rango(int m) override;
    void posicion(int i) override;
    void comprobar(const Esperado& e) const;
};

// Set once per process: Spanish (Mexico) numbers, as the tests run.
void preparar();

} // namespace modelo
