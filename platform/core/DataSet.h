#pragma once

#include "TablaVista.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace nuva {

enum class TipoCampo { Texto, Entero, Flotante, Fecha, FechaHora };

// A field's value is missing: a dataset gives no value or a null one alike.
inline bool esNulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A value is a number: a whole or a floating one of any width. A boolean, a character or a text
// of digits is not.
inline bool esNumero(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

struct DefCampo {
    QString nombre;
    TipoCampo tipo = TipoCampo::Texto;
    int tamano = 0; // characters for text fields (0: no limit)
    // Where a query read the column from (empty for expressions and in-memory tables): messages
    // about a stored value name them.
    QString tablaOrigen;
    QString columnaOrigen;
};

// The error text for a stored value that should be a date and is not: it names the table and the
// column the value was read from when the field knows them, whichever query read it.
QString textoFechaIlegible(const DefCampo& campo, const QString& valor);

class DataSet;

// A field of the current row, looked up by name. Reads convert like the database layer does.
class Field {
public:
    Field(DataSet* ds, int columna) : ds_(ds), col_(columna) {}
    QString FieldName() const;
    TipoCampo tipo() const;
    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;   // display text; null gives ""
    double AsFloat() const;     // null gives 0; text that is not a number raises ConversionError
    qint64 AsInteger() const;   // null gives 0; text that is not a whole number raises ConversionError
    // Null gives an invalid QDateTime; a text that is no date raises ConversionError, naming the
    // table and column it was read from when the field knows them.
    QDateTime AsDateTime() const;
    // Writes (only in edit or insert state of a writable dataset).
    void setValue(const QVariant& v);
    void setAsString(const QString& s);
    void setAsFloat(double v) { setValue(v); }
    void setAsInteger(qint64 v) { setValue(v); }
    void setAsDateTime(const QDateTime& v) { setValue(v); }
    void Clear() { setValue(QVariant()); }

private:
    DataSet* ds_;
    int col_;
};

class DataSetModel;

// Rows and columns with a current row, as queries and in-memory tables both offer them.
// Row numbers are 0-based; RecNo() is -1 when there is no current row.
class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    virtual bool Active() const = 0;
    virtual int RecordCount() const = 0;
    virtual int FieldCount() const = 0;
    virtual DefCampo campo(int col) const = 0;
    // Stored value of a cell (the edit buffer for the current row while editing).
    virtual QVariant valor(int fila, int col) const = 0;
    // Writes a field of the current row; read-only datasets raise NuvaError.
    virtual void asignar(int col, const QVariant& v);

    int indiceCampo(const QString& nombre) const; // without regard to case; -1 when missing
    QString textoCampo(int fila, int col) const;   // display text of a cell
    // Appends a cell's display text to destino: the one way cells are read as text (grid, writers,
    // clipboard, listings). Storages that can, give it without a QVariant per cell.
    virtual void leerTextoCampo(int fila, int col, QString& destino) const;
    virtual qsizetype largoTextoCampo(int fila, int col) const; // the length of that text
    // A reader of a field's texts for a long job. Its rows are the dataset's, or, given filas,
    // those rows of the dataset; a row out of range reads as no text.
    virtual std::unique_ptr<LectorTexto> lectorTextoCampo(int col, const std::vector<int>* filas) const;
    Field FieldByName(const QString& nombre);     // raises NuvaError "Field 'x' not found"
    Field campoEn(int col) { return Field(this, col); }

    int RecNo() const { return recNo_; }
    void setRecNo(int fila);
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return RecordCount() == 0; }
    // No current row although there are rows: a grid's filter hides them all. RecNo() is -1, Eof()
    // and Bof() are true and fields read empty; First() or Next() go to the first row.
    void dejarSinFilaActual();
    // First row whose field equals the value (compared as text, exactly); becomes current.
    virtual bool Locate(const QString& nombreCampo, const QVariant& valor);

    QAbstractTableModel* modelo();

signals:
    void filaActualCambiada(int fila);
    void estadoCambiado(); // opened, closed, emptied or refilled

protected:
    // Subclasses announce changes so the model and the current row stay consistent.
    void iniciarCambioTotal();
    void terminarCambioTotal(int filaActual); // after open/close/empty; sets the current row
    void iniciarInsercion(int fila, int cuantas = 1);
    void terminarInsercion();
    void iniciarBorrado(int fila);
    void terminarBorrado();
    void filaModificada(int fila);
    void filasModificadas(int primera, int ultima);
    void moverA(int fila); // sets the current row without resetting Eof/Bof rules of Next/Prior
    // Announces the current row again: another row took its number (insert, delete) or its values
    // were put back (cancel), so whoever shows it must read it afresh.
    void anunciarFilaActual();

private:
    friend class DataSetModel;
    int recNo_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    std::unique_ptr<DataSetModel> modelo_;
};

// Qt model over a dataset: one column per field, headed by the field name.
// DisplayRole gives the display text, EditRole the raw value.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSet* ds);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    friend class DataSet;
    DataSet* ds_;
    int columnas_ = 0;
};

} // namespace nuva
