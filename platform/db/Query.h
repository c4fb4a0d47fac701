#pragma once

#include "DataSet.h"
#include "ResultadoQuery.h"

#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>

namespace nuva {

// A read-only query: runs its SQL text through the named session against the database folder
// DatabaseName and holds all result rows in memory (a ResultadoQuery).
// Values the operator typed go in Params and reach SQL as bound parameters (the `?` placeholders).
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    QString SessionName = QStringLiteral("S2");
    QString DatabaseName;
    QStringList SQL;    // lines joined with a blank
    QVariantList Params;

    // Raises NuvaError (Spanish text) when the session is missing or inactive, the folder or its
    // nuva.db is missing, the password does not open it, a table is missing or the SQL fails.
    // On failure the query stays closed. Opening an open query runs its SQL again.
    // Only one statement that reads is accepted; Params must match the placeholders in number.
    void Open();
    // Opens as Open does, with the engine stepping on a thread of its own while this thread hands
    // the observer, every few milliseconds however long one call of the engine takes, the rows
    // read so far (FilasPublicadas: their whole numbers and nulls); once more with all of them
    // when the reading ends well. A long query keeps the window painted, and a job that takes the
    // rows one after another starts on them before the query ends. Meanwhile the connection is
    // in use: another query on it is refused (see Sesion).
    void abrirObservando(const std::function<void(const FilasPublicadas&)>& observador);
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
    bool enteroEn(int fila, int col, qint64* v) const { return resultado_ && resultado_->enteroEn(fila, col, v); }
    bool realEn(int fila, int col, double* v) const { return resultado_ && resultado_->realEn(fila, col, v); }
    bool textoUtf8En(int fila, int col, QByteArrayView* v) const
    {
        return resultado_ && resultado_->textoUtf8En(fila, col, v);
    }
    bool esNulo(int fila, int col) const { return !resultado_ || resultado_->esNulo(fila, col); }
    // Bring a row's cells, or the bytes of one of its texts, towards the cache ahead of reading
    // them: a job that reads rows in another order than the result's does not wait on memory.
    void precargarFila(int fila) const
    {
        if (resultado_)
            resultado_->precargarFila(fila);
    }
    void precargarTexto(int fila, int col) const
    {
        if (resultado_)
            resultado_->precargarTexto(fila, col);
    }

private:
    void abrir(const std::function<void(const FilasPublicadas&)>* observador);

    bool activa_ = false;
    QVector<DefCampo> campos_;
    std::unique_ptr<ResultadoQuery> resultado_;
    int filas_ = 0;
};

} // namespace nuva
