/*
 * Field is a small handle, a dataset pointer plus a column, that reads the dataset's current row
 * on every call and converts the value to text, float, integer or date. DataSet builds name
 * lookup, cursor navigation with bof/eof flags, Locate, a per-column text reader and a lazily made
 * table model on top of campo, valor, RecordCount and FieldCount. Changes to the data are
 * bracketed by the iniciar/terminar pairs, which forward to the model's begin/end notifications
 * when a model exists. terminarCambioTotal then sets the current row again and emits
 * estadoCambiado.
 */
#include "DataSet.h"

#include "Formato.h"
#include "NuvaError.h"

#include <QLocale>

#include <algorithm>

namespace nuva {

// ---- Field ----

QString Field::FieldName() const { return ds_->campo(col_).nombre; }
TipoCampo Field::tipo() const { return ds_->campo(col_).tipo; }

QVariant Field::Value() const
{
    const int fila = ds_->RecNo();
    // With no current row (RecNo -1), the result is an invalid QVariant, which the As* conversions
    // treat as null.
    if (fila < 0)
        return {};
    return ds_->valor(fila, col_);
}

bool Field::IsNull() const
{
    return esNulo(Value());
}

QString Field::AsString() const
{
    const int fila = ds_->RecNo();
    return fila < 0 ? QString() : ds_->textoCampo(fila, col_);
}

double Field::AsFloat() const
{
    const QVariant v = Value();
    // Null gives 0.0; dates become an OLE serial number, and a plain date counts from the start of
    // its day.
    if (!v.isValid() || v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString)
        return flotanteDesdeTexto(v.toString());
    if (v.typeId() == QMetaType::QDateTime)
        return oleDesdeFecha(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return oleDesdeFecha(v.toDate().startOfDay());
    return v.toDouble();
}

qint64 Field::AsInteger() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return 0;
    // Text goes through enteroDesdeTexto; anything else goes through QVariant::toLongLong.
    if (v.typeId() == QMetaType::QString)
        return enteroDesdeTexto(v.toString());
    return v.toLongLong();
}

QDateTime Field::AsDateTime() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    // Text is tried as an ISO date-time first, then as an ISO date, which becomes that day's
    // start.
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(s, Qt::ISODate);
            if (d.isValid())
                dt = d.startOfDay();
        }
        // The message names the source column and table when the field has both.
        if (!dt.isValid())
            throw ConversionError(textoFechaIlegible(ds_->campo(col_), v.toString()));
        return dt;
    }
    default:
        // Any other type is taken as an OLE serial number.
        return fechaDesdeOle(v.toDouble());
    }
}

QString textoFechaIlegible(const DefCampo& c, const QString& valor)
{
    if (!c.tablaOrigen.isEmpty() && !c.columnaOrigen.isEmpty())
        return QStringLiteral("No se puede leer como fecha el valor '%1' de la columna %2 de la tabla %3.")
            .arg(valor, c.columnaOrigen, c.tablaOrigen);
    // Without a full source, the fallback message shows the value trimmed.
    return QStringLiteral("'%1' is not a valid date").arg(valor.trimmed());
}

void Field::setValue(const QVariant& v) { ds_->asignar(col_, v); }

void Field::setAsString(const QString& s) { ds_->asignar(col_, s); }

// ---- DataSet ----

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() = default;

void DataSet::asignar(int, const QVariant&)
{
    // The base class refuses every write; setValue and setAsString both end here.
    throw NuvaError(QStringLiteral("Cannot modify a read-only dataset"));
}

int DataSet::indiceCampo(const QString& nombre) const
{
    const int n = FieldCount();
    // The search ignores case, the first match wins, and -1 means no field has that name.
    for (int i = 0; i < n; ++i)
        if (campo(i).nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString DataSet::textoCampo(int fila, int col) const
{
    QString r;
    leerTextoCampo(fila, col, r);
    return r;
}

void DataSet::leerTextoCampo(int fila, int col, QString& destino) const
{
    // Appends rather than replaces, so a caller can build one string from several fields; the
    // field type decides whether the value is formatted as a date.
    destino += textoValor(valor(fila, col), campo(col).tipo == TipoCampo::Fecha);
}

// The length is found by building the whole text.
qsizetype DataSet::largoTextoCampo(int fila, int col) const { return textoCampo(fila, col).size(); }

namespace {

class LectorCampo : public LectorTexto {
public:
    // The reader keeps a reference to the dataset and the row vector's pointer, so both must
    // outlive it.
    LectorCampo(const DataSet& ds, int col, const std::vector<int>* filas) : ds_(ds), col_(col), filas_(filas) {}
    void leer(qsizetype fila, QString& destino) const override
    {
        const int f = filaDataSet(fila);
        if (f >= 0)
            ds_.leerTextoCampo(f, col_, destino);
    }
    qsizetype largo(qsizetype fila) const override
    {
        const int f = filaDataSet(fila);
        return f >= 0 ? ds_.largoTextoCampo(f, col_) : 0;
    }

private:
    int filaDataSet(qsizetype fila) const
    {
        // Positions outside the vector or the dataset give -1; leer then appends nothing and largo
        // reports 0.
        if (fila < 0 || (filas_ && fila >= qsizetype(filas_->size())))
            return -1;
        const qsizetype f = filas_ ? (*filas_)[size_t(fila)] : fila;
        // With filas {4, 9} and RecordCount 5, position 0 maps to row 4 and position 1 gives -1; a
        // null filas maps each position to itself.
        return f < ds_.RecordCount() ? int(f) : -1;
    }

    const DataSet& ds_;
    int col_;
    const std::vector<int>* filas_;
};

} // namespace

std::unique_ptr<LectorTexto> DataSet::lectorTextoCampo(int col, const std::vector<int>* filas) const
{
    return std::make_unique<LectorCampo>(*this, col, filas);
}

Field DataSet::FieldByName(const QString& nombre)
{
    const int i = indiceCampo(nombre);
    if (i < 0)
        throw NuvaError(QStringLiteral("Field '%1' not found").arg(nombre));
    return Field(this, i);
}

void DataSet::moverA(int fila)
{
    // filaActualCambiada is emitted only when the row really changes.
    if (fila == recNo_)
        return;
    recNo_ = fila;
    emit filaActualCambiada(recNo_);
}

void DataSet::anunciarFilaActual() { emit filaActualCambiada(recNo_); }

void DataSet::setRecNo(int fila)
{
    const int n = RecordCount();
    // On an empty dataset both flags are set and there is no current row.
    if (n == 0) {
        eof_ = bof_ = true;
        moverA(-1);
        return;
    }
    // Out-of-range rows are clamped: setRecNo(10) with 3 rows lands on row 2.
    fila = std::clamp(fila, 0, n - 1);
    eof_ = bof_ = false;
    moverA(fila);
}

void DataSet::dejarSinFilaActual()
{
    eof_ = bof_ = true;
    moverA(-1);
}

void DataSet::First()
{
    setRecNo(0);
    // setRecNo cleared bof, so First sets it again; eof holds only when there are no rows.
    bof_ = true;
    eof_ = RecordCount() == 0;
}

void DataSet::Last()
{
    // On an empty dataset this passes -1, which the n == 0 branch of setRecNo handles.
    setRecNo(RecordCount() - 1);
    eof_ = true;
    bof_ = RecordCount() == 0;
}

void DataSet::Next()
{
    const int n = RecordCount();
    // At the last row, Next only raises eof and keeps the row.
    if (n == 0 || recNo_ >= n - 1) {
        eof_ = true;
        return;
    }
    bof_ = false;
    moverA(recNo_ + 1);
}

void DataSet::Prior()
{
    // At the first row, Prior only raises bof and keeps the row.
    if (RecordCount() == 0 || recNo_ <= 0) {
        bof_ = true;
        return;
    }
    eof_ = false;
    moverA(recNo_ - 1);
}

bool DataSet::Locate(const QString& nombreCampo, const QVariant& valorBuscado)
{
    const int col = indiceCampo(nombreCampo);
    if (col < 0)
        throw NuvaError(QStringLiteral("Field '%1' not found").arg(nombreCampo));
    // Compares the display text of each non-null value with the sought value's text, exactly and
    // with case; the first match becomes the current row, and no match leaves the cursor where it
    // was.
    const QString buscado = valorBuscado.toString();
    const int n = RecordCount();
    for (int f = 0; f < n; ++f) {
        const QVariant v = valor(f, col);
        if (v.isValid() && !v.isNull() && textoCampo(f, col) == buscado) {
            setRecNo(f);
            return true;
        }
    }
    return false;
}

QAbstractTableModel* DataSet::modelo()
{
    // Until the model is first requested, the notification methods below do nothing.
    if (!modelo_)
        modelo_ = std::make_unique<DataSetModel>(this);
    return modelo_.get();
}

void DataSet::iniciarCambioTotal()
{
    if (modelo_)
        modelo_->beginResetModel();
}

void DataSet::terminarCambioTotal(int filaActual)
{
    if (modelo_) {
        // The column count is refreshed before endResetModel so that views query the new shape; it
        // is 0 while the dataset is inactive.
        modelo_->columnas_ = Active() ? FieldCount() : 0;
        modelo_->endResetModel();
    }
    // moverA skips an unchanged row, and no real row is -2.
    recNo_ = -2; // force the signal even when the row number stays the same
    setRecNo(filaActual);
    // A reload that lands at or before the start counts as being at the beginning.
    if (RecordCount() > 0 && filaActual <= 0)
        bof_ = true;
    emit estadoCambiado();
}

void DataSet::iniciarInsercion(int fila, int cuantas)
{
    // The range is inclusive: fila 3 with cuantas 2 announces rows 3 and 4.
    if (modelo_)
        modelo_->beginInsertRows({}, fila, fila + cuantas - 1);
}

void DataSet::terminarInsercion()
{
    if (modelo_)
        modelo_->endInsertRows();
}

void DataSet::iniciarBorrado(int fila)
{
    if (modelo_)
        modelo_->beginRemoveRows({}, fila, fila);
}

void DataSet::terminarBorrado()
{
    if (modelo_)
        modelo_->endRemoveRows();
}

void DataSet::filaModificada(int fila) { filasModificadas(fila, fila); }

void DataSet::filasModificadas(int primera, int ultima)
{
    // Nothing is emitted when the model has no columns or the range is empty.
    if (modelo_ && modelo_->columnas_ > 0 && primera <= ultima)
        emit modelo_->dataChanged(modelo_->index(primera, 0), modelo_->index(ultima, modelo_->columnas_ - 1));
}

// ---- DataSetModel ----

DataSetModel::DataSetModel(DataSet* ds) : ds_(ds)
{
    columnas_ = ds->Active() ? ds->FieldCount() : 0;
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // With no columns the model shows no rows either, so an inactive dataset appears empty.
    return parent.isValid() || columnas_ == 0 ? 0 : ds_->RecordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnas_;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The display role gives formatted text, the edit role gives the raw value, and integer and
    // float fields are right-aligned.
    if (role == Qt::DisplayRole)
        return ds_->textoCampo(index.row(), index.column());
    if (role == Qt::EditRole)
        return ds_->valor(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const TipoCampo t = ds_->campo(index.column()).tipo;
        if (t == TipoCampo::Entero || t == TipoCampo::Flotante)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section < columnas_)
        return ds_->campo(section).nombre;
    // Row headers are numbered from 1.
    if (role == Qt::DisplayRole && orientation == Qt::Vertical)
        return section + 1;
    return {};
}

} // namespace nuva

// Compiled here rather than with the library's other meta-object code, so that linking this
// class does not pull in the rest.
#include "moc_DataSet.cpp"
