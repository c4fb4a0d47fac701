#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace nuva {

// Appends UTF-8 bytes, as QString::fromUtf8 reads them.
void agregarUtf8(QString& destino, QByteArrayView texto);

class FilasPublicadas;

// The rows of a query's result as stored: 16 bytes a value, texts as the database gives them
// (UTF-8) in large blocks, so that a result of a million rows costs no allocation per value; a
// value is made when it is read. Rows are added value by value in column order.
//
// Threads: one thread fills the result. With publicar() called first, another thread may look
// at the rows completed so far through observar(): the list of cell blocks grows under a lock
// and the count of complete rows is published after their cells, so their whole numbers and
// nulls read safely. The blocks of text and the other values grow without a lock (a block of
// text may move as the list of blocks grows), so nothing else of them is offered meanwhile.
// Once the filling thread is joined, everything reads from any one thread.
class ResultadoQuery {
public:
    struct Celda {
        qint64 v = 0;      // the number, the double's bits, where a text starts, or an index
        quint32 largo = 0; // bytes of a text
        quint8 tipo = 0;   // a Tipo
    };
    enum Tipo : quint8 { kNulo, kEntero, kReal, kTexto, kBlob, kOtro };

    explicit ResultadoQuery(int columnas) : columnas_(columnas) {}
    ResultadoQuery(const ResultadoQuery&) = delete;
    ResultadoQuery& operator=(const ResultadoQuery&) = delete;

    // ---- Filling, on one thread ----
    void nulo() { nueva() = Celda{}; }
    void entero(qint64 v);
    void real(double v);
    void texto(const char* datos, qsizetype n) { bytes(datos, n, kTexto); }
    void blob(const char* datos, qsizetype n) { bytes(datos, n, kBlob); }
    void otro(const QVariant& v); // a value of another kind (a date), kept as it is
    void finFila();
    // From now on, rows are published to observar() as they are completed.
    void publicar() { publicando_ = true; }

    // Hands the observer, on the calling thread, the rows completed so far, while another thread
    // may still be filling the result.
    void observar(const std::function<void(const FilasPublicadas&)>& observador, int desde,
                  const std::vector<QString>& nombres) const;
    qsizetype publicadas() const { return publicadas_.load(std::memory_order_acquire); }

    // ---- Reading, once filled ----
    int columnas() const { return columnas_; }
    qsizetype filas() const { return filas_; }
    size_t bloquesDeTexto() const { return textos_.size(); }
    Tipo tipoEn(qsizetype fila, int col) const { return Tipo(celda(fila * columnas_ + col).tipo); }
    const QVariant& otroDe(qsizetype fila, int col) const { return otros_.at(celda(fila * columnas_ + col).v); }

    // A cell: null outside the result.
    const Celda* celdaEn(qsizetype fila, int col) const
    {
        if (fila < 0 || fila >= filas_ || col < 0 || col >= columnas_)
            return nullptr;
        return &celda(fila * columnas_ + col);
    }
    bool enteroEn(qsizetype fila, int col, qint64* v) const;
    bool realEn(qsizetype fila, int col, double* v) const;
    bool textoUtf8En(qsizetype fila, int col, QByteArrayView* v) const;
    bool esNulo(qsizetype fila, int col) const;
    QVariant valor(qsizetype fila, int col) const;
    // Appends a text cell's characters; false when the cell is no text (null included).
    bool leerTexto(qsizetype fila, int col, QString& destino) const;
    // Bring a row's cells, or the bytes of one of its texts, towards the cache ahead of reading them.
    void precargarFila(qsizetype fila) const;
    void precargarTexto(qsizetype fila, int col) const;

private:
    friend class FilasPublicadas;
    // Row after row, in blocks of kCeldasBloque: the result grows without copying what it holds.
    static constexpr int kBitsBloque = 16;
    static constexpr qsizetype kCeldasBloque = qsizetype(1) << kBitsBloque;

    const Celda& celda(qsizetype i) const { return bloques_[size_t(i >> kBitsBloque)][i & (kCeldasBloque - 1)]; }
    QByteArrayView bytesDe(const Celda& c) const
    {
        return QByteArrayView(textos_[size_t(c.v >> 32)].constData() + (c.v & 0xFFFFFFFF), qsizetype(c.largo));
    }
    Celda& nueva();
    void bytes(const char* datos, qsizetype n, Tipo tipo);

    int columnas_ = 0;
    std::vector<std::unique_ptr<Celda[]>> bloques_;
    std::vector<QByteArray> textos_; // blocks of UTF-8 text and blobs
    QVector<QVariant> otros_;         // values of other kinds (dates), as read
    qsizetype celdas_ = 0;
    qsizetype filas_ = 0;
    bool publicando_ = false;
    std::atomic<qsizetype> publicadas_{0};
    mutable std::mutex bloquesCerrojo_; // held to grow the list of blocks while it is observed
};

// The rows of a result that an observer may read while the engine's thread goes on filling it:
// rows 0 to hasta() (excluded), of which those from desde() are new since the observer's last
// look. Only what is safe then: the column names, whole numbers and nulls.
class FilasPublicadas {
public:
    int desde() const { return desde_; }
    int hasta() const { return hasta_; }
    int columna(const QString& nombre) const; // without regard to case; -1 when missing
    // A whole number the engine gave as such; false for anything else (nulo tells a null apart).
    bool entero(int fila, int col, qint64* v, bool* nulo = nullptr) const;

private:
    friend class ResultadoQuery;
    FilasPublicadas(const ResultadoQuery& r, const std::vector<QString>& nombres, int desde, int hasta)
        : r_(r), nombres_(nombres), desde_(desde), hasta_(hasta)
    {
    }
    const ResultadoQuery& r_;
    const std::vector<QString>& nombres_;
    int desde_;
    int hasta_;
};

} // namespace nuva
