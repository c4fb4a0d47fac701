#pragma once

#include "DataSet.h"

#include <QHash>
#include <QVarLengthArray>
#include <QVector>

#include <deque>
#include <vector>

namespace nuva {

// An in-memory table with declared fields, as a client dataset offers it: rows stay in the order
// they were added, the current row can be appended, inserted, edited, posted, cancelled and deleted,
// and writes convert to the field's type (texts cut to their size).
class MemTable : public DataSet {
    Q_OBJECT
public:
    enum class Estado { Browse, Edit, Insert };

    explicit MemTable(QObject* parent = nullptr);
    explicit MemTable(const QVector<DefCampo>& campos, QObject* parent = nullptr);
    ~MemTable() override;

    // Declares the fields; only while the table is closed.
    void setCampos(const QVector<DefCampo>& campos);
    const QVector<DefCampo>& campos() const { return campos_; }

    // Opens the table empty with the declared fields (a client dataset's CreateDataSet).
    void CreateDataSet();
    void Open() { CreateDataSet(); }
    // Closes the table; its rows are gone.
    void Close();
    void EmptyDataSet();

    bool Active() const override { return activa_; }
    int RecordCount() const override { return filas_; }
    int FieldCount() const override { return int(campos_.size()); }
    DefCampo campo(int col) const override { return campos_.at(col); }
    QVariant valor(int fila, int col) const override;
    void asignar(int col, const QVariant& v) override;

    Estado State() const { return estado_; }
    // A new blank row at the end / before the current row, in insert state; it becomes current.
    // A pending change is posted first.
    void Append();
    void Insert();
    // Edit state on the current row; on an empty table it inserts, as a client dataset does.
    void Edit();
    // Stores / drops the pending change of the current row; nothing in browse state.
    void Post();
    void Cancel();
    // Deletes the current row; the next row becomes current, or the last one.
    void Delete();

    // Appends one stored row in a single step (values in field order, converted like writes; missing
    // ones stay empty). The new row becomes current.
    void AppendRecord(const QVariantList& valores);
    // Appends many stored rows with one model notification; the last one becomes current.
    void agregarFilas(const QVector<QVariantList>& filas);

    // First row whose field shows this text; an index per field keeps repeated searches fast.
    bool Locate(const QString& nombreCampo, const QVariant& valor) override;

private:
    // Values of one field, stored by type so that large tables stay compact. Double-ended, since
    // emptying a list row by row from the first row is how the windows clear them.
    struct Columna {
        TipoCampo tipo = TipoCampo::Texto;
        std::deque<QString> textos;     // Texto: a null string is a missing value
        std::deque<qint64> enteros;     // Entero
        std::deque<double> flotantes;   // Flotante
        std::deque<char> nulos;         // Entero, Flotante
        std::deque<QDate> fechas;       // Fecha: invalid is missing
        std::deque<QDateTime> momentos; // FechaHora: invalid is missing

        QVariant leer(int fila) const;
        void poner(int fila, const QVariant& convertido);
        void insertarVacias(int fila, int cuantas);
        void quitar(int fila);
        void agregar(Columna&& otra);
        void vaciar();
    };
    using Indice = QHash<QString, QVarLengthArray<int, 1>>;

    void verificarAbierta() const;
    void verificarEdicion() const;
    QVariant convertir(int col, const QVariant& v) const;
    void guardar(int fila, int col, const QVariant& convertido);
    void borrarFila(int fila);
    QVector<QVariant> copiarFila(int fila) const;
    void ponerActual(int fila);
    void alCambiarFilaActual(int fila);
    void abrirFilaNueva(int fila);
    void agregarColumnas(std::vector<Columna>&& nuevas, int cuantas);

    // Locate indexes: built on demand, kept up to date on writes and appends, dropped when rows
    // shift in the middle.
    QString claveIndice(int fila, int col) const;
    void indexar(int fila, int col);
    void desindexar(int fila, int col);
    void olvidarIndices();

    QVector<DefCampo> campos_;
    std::vector<Columna> columnas_;
    int filas_ = 0;
    bool activa_ = false;
    Estado estado_ = Estado::Browse;
    int filaEdicion_ = -1;
    QVector<QVariant> respaldo_; // the edited row as it was, for Cancel
    QHash<int, Indice> indices_;
    QString localeIndices_;
};

} // namespace nuva
