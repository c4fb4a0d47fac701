#pragma once

#include "DataSet.h"

#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

namespace nuva {

// Appends UTF-8 bytes, as QString::fromUtf8 reads them.
void agregarUtf8(QString& destino, QByteArrayView texto);

// A read-only query: runs its SQL text through the named session against the database folder
// DatabaseName and holds all result rows in memory.
// Values the operator typed go in Params and reach SQL as bound parameters (the `?` placeholders).
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);

    QString SessionName = QStringLiteral("S2");
    QString DatabaseName;
    QStringList SQL;    // lines joined with a blank
    QVariantList Params;
    // When set, the engine reads on a thread of its own and Open tells avance, on this thread,
    // how many rows it has read, every few milliseconds however long one call of the engine
    // takes: a long query keeps the window painted.
    std::function<void(int)> avance;
    // With avance set, alLeer is handed the rows from desde to hasta (excluded) as they are read,
    // on this thread; meanwhile enteroLeido and columnaLeida read them (and only them). A job
    // that takes the rows one after another starts on them before the query ends.
    std::function<void(int desde, int hasta)> alLeer;
    bool enteroLeido(int fila, int col, qint64* v, bool* nulo = nullptr) const;
    int columnaLeida(const QString& nombre) const; // -1 when the result has no such column

    // Raises NuvaError (Spanish text) when the session is missing or inactive, the folder or its
    // nuva.db is missing, the password does not open it, a table is missing or the SQL fails.
    // On failure the query stays closed. Opening an open query runs its SQL again.
    // Only one statement that reads is accepted; Params must match the placeholders in number.
    void Open();
    void Close();
    bool Active() const override { return activa_; }

    int RecordCount() const override { return filas_; }
    int FieldCount() const override { return int(campos_.size()); }
    DefCampo campo(int col) const override { return campos_.at(col); }
    QVariant valor(int fila, int col) const override;
    void leerTextoCampo(int fila, int col, QString& destino) const override;

    // A cell read without a QVariant, for copying many rows: a whole number the engine gave as
    // such, or the bytes of a text (UTF-8). False when the cell holds something else (null
    // included: see esNulo).
    bool enteroEn(int fila, int col, qint64* v) const;
    bool realEn(int fila, int col, double* v) const;
    bool textoUtf8En(int fila, int col, QByteArrayView* v) const;
    bool esNulo(int fila, int col) const;
    // Bring a row's cells, or the bytes of one of its texts, towards the cache ahead of reading
    // them: a job that reads rows in another order than the result's does not wait on memory.
    void precargarFila(int fila) const;
    void precargarTexto(int fila, int col) const;

    // The rows as stored: 16 bytes a value, texts as the database gives them (UTF-8) in large
    // blocks, so that a result of a million rows costs no allocation per value; a value is made
    // when it is read.
    struct Celda {
        qint64 v = 0;      // the number, the double's bits, where a text starts, or an index
        quint32 largo = 0; // bytes of a text
        quint8 tipo = 0;   // see Query.cpp
    };

private:
    bool activa_ = false;
    QVector<DefCampo> campos_;
    // Row after row, in blocks of kCeldasBloque: the result grows without copying what it holds.
    static constexpr int kBitsBloque = 16;
    static constexpr qsizetype kCeldasBloque = qsizetype(1) << kBitsBloque;
    std::vector<std::unique_ptr<Celda[]>> celdas_;
    static const Celda& celdaDe(const std::vector<std::unique_ptr<Celda[]>>& bloques, qsizetype i)
    {
        return bloques[size_t(i >> kBitsBloque)][i & (kCeldasBloque - 1)];
    }
    const Celda& celda(qsizetype i) const { return celdaDe(celdas_, i); }
    // The cell of a row and column, or nullptr outside the result.
    const Celda* celdaEn(int fila, int col) const
    {
        if (fila < 0 || fila >= filas_ || col < 0 || col >= campos_.size())
            return nullptr;
        return &celda(qsizetype(fila) * campos_.size() + col);
    }
    // The bytes of a text or blob cell.
    QByteArrayView bytesDe(const Celda& c) const
    {
        return QByteArrayView(textos_[size_t(c.v >> 32)].constData() + (c.v & 0xFFFFFFFF), qsizetype(c.largo));
    }
    std::vector<QByteArray> textos_; // blocks of UTF-8 text and blobs
    QVector<QVariant> otros_;         // values of other kinds (dates), as read
    int filas_ = 0;
    struct Leyendo {
        const std::vector<std::unique_ptr<Celda[]>>* bloques = nullptr;
        const QVector<DefCampo>* campos = nullptr;
    } leyendo_; // the rows being handed to alLeer
};

} // namespace nuva
