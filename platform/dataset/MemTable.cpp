/*
 * Keeps a dataset's rows in memory, one ColumnaMem per field, with a row count, a current row and
 * a Browse, Edit or Insert state. Single-row changes go through Append, Insert, Edit, Post, Cancel
 * and Delete; edits are written straight into the columns, and a copy of the edited row is kept
 * for Cancel. Bulk loads go through an Agregador, which appends past the shown rows and later
 * makes complete rows part of the table. In-place writes go through Escritor, or through
 * EscritorColumnas, which claims fields and blocks row-changing operations while any exists.
 * Locate builds an IndiceMem per column on demand, and the other operations either keep it current
 * or drop it.
 */
#include "MemTable.h"

#include "ColumnaMem.h"
#include "ConversionCampo.h"
#include "Formato.h"
#include "NuvaError.h"

#include <QLocale>
#include <QThread>

#include <algorithm>
#include <limits>

namespace nuva {

namespace {

[[noreturn]] void errorCerrada()
{
    throw NuvaError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

} // namespace

// ---- MemTable ----

MemTable::MemTable(QObject* parent) : DataSet(parent)
{
    // Moving off the row being edited posts it; see alCambiarFilaActual.
    connect(this, &DataSet::filaActualCambiada, this, &MemTable::alCambiarFilaActual);
}

MemTable::MemTable(const QVector<DefCampo>& campos, QObject* parent) : MemTable(parent)
{
    setCampos(campos);
}

MemTable::~MemTable() = default;

void MemTable::setCampos(const QVector<DefCampo>& campos)
{
    // Columns are built from campos_ when the table opens, so the definitions must not change
    // under them.
    if (activa_)
        throw NuvaError(QStringLiteral("Cannot perform this operation on an open dataset"));
    campos_ = campos;
}

void MemTable::ponerEstado(Estado estado)
{
    // The signal is emitted only on a real change of state.
    if (estado == estado_)
        return;
    estado_ = estado;
    emit estadoEdicionCambiado();
}

QString MemTable::textoSinFilaActual() { return QStringLiteral("No hay un registro seleccionado."); }

void MemTable::verificarAbierta() const
{
    if (!activa_)
        errorCerrada();
}

void MemTable::verificarEdicion() const
{
    verificarAbierta();
    if (estado_ == Estado::Browse)
        throw NuvaError(QStringLiteral("Dataset not in edit or insert mode"));
}

void MemTable::CreateDataSet()
{
    if (campos_.isEmpty())
        throw NuvaError(QStringLiteral("Field definitions required"));
    // Creating an already open table empties it.
    reiniciar(true);
}

// Opening, emptying and closing all drop every row, any edit in progress and the indexes. The
// fields cannot change while the table is open, so an open table's columns are only emptied.
void MemTable::reiniciar(bool abrir)
{
    // The state is read before the reset, so the signal below fires only if an edit or insert was
    // really dropped.
    const bool editando = estado_ != Estado::Browse;
    iniciarCambioTotal();
    // An Agregador's counts go to zero, so it cannot later publish rows whose values the emptied
    // columns no longer hold.
    olvidarPendientes();
    if (!abrir)
        columnas_.clear();
    else if (columnas_.empty())
        crearColumnas();
    else
        for (auto& c : columnas_)
            c->vaciar();
    filas_ = 0;
    activa_ = abrir;
    estado_ = Estado::Browse;
    filaEdicion_ = -1;
    respaldo_.clear();
    // Indexes refer to row numbers, so they go with the rows, and the index origin returns to 0.
    olvidarIndices();
    terminarCambioTotal(-1);
    if (editando)
        emit estadoEdicionCambiado();
}

void MemTable::crearColumnas()
{
    columnas_.clear();
    for (const DefCampo& c : std::as_const(campos_))
        columnas_.push_back(ColumnaMem::crear(c.tipo));
}

void MemTable::Close()
{
    // Closing is refused while any column writer exists, even if the table is already closed.
    verificarSinEscritoresColumnas();
    if (activa_)
        reiniciar(false);
}

void MemTable::EmptyDataSet()
{
    verificarAbierta();
    verificarSinEscritoresColumnas();
    reiniciar(true);
}

QVariant MemTable::valor(int fila, int col) const
{
    // An out-of-range row or column reads as no value rather than failing.
    if (fila < 0 || fila >= filas_ || col < 0 || col >= int(columnas_.size()))
        return {};
    return columnas_[col]->leer(fila);
}

void MemTable::leerTextoCampo(int fila, int col, QString& destino) const
{
    if (fila < 0 || fila >= filas_ || col < 0 || col >= int(columnas_.size()))
        return;
    // Only a date field asks for the date alone; a date-time field's text keeps its time.
    columnas_[size_t(col)]->leerTexto(fila, destino, campos_[col].tipo == TipoCampo::Fecha);
}

qsizetype MemTable::largoTextoCampo(int fila, int col) const
{
    if (fila < 0 || fila >= filas_ || col < 0 || col >= int(columnas_.size()))
        return 0;
    return columnas_[size_t(col)]->largoTexto(fila, campos_[col].tipo == TipoCampo::Fecha);
}

// Straight to the column's storage: one call per cell. The table's row count and columns are
// read on every cell, so a reader over a table that changed reads no text rather than freed memory.
template <bool ConFilas>
class MemTable::Lector : public LectorTexto {
public:
    Lector(const MemTable& t, int col, const std::vector<int>* filas)
        : t_(t), col_(size_t(col)), filas_(filas), soloFecha_(t.campos_[col].tipo == TipoCampo::Fecha)
    {
    }
    void leer(qsizetype fila, QString& destino) const override
    {
        if (const ColumnaMem* c = columna(&fila))
            c->leerTexto(fila, destino, soloFecha_);
    }
    qsizetype largo(qsizetype fila) const override
    {
        const ColumnaMem* c = columna(&fila);
        return c ? c->largoTexto(fila, soloFecha_) : 0;
    }

private:
    const ColumnaMem* columna(qsizetype* fila) const
    {
        // With a row list, the reader's row is a position in that list. For example, with filas
        // {7, 2}, position 1 reads table row 2, and a position past the list reads nothing.
        if constexpr (ConFilas) {
            if (*fila < 0 || *fila >= qsizetype(filas_->size()))
                return nullptr;
            *fila = (*filas_)[size_t(*fila)];
        }
        if (*fila < 0 || *fila >= t_.filas_ || col_ >= t_.columnas_.size())
            return nullptr;
        return t_.columnas_[col_].get();
    }

    const MemTable& t_;
    size_t col_;
    const std::vector<int>* filas_;
    bool soloFecha_;
};

// The reader keeps the table by reference and the row list by pointer, so both must outlive it.
std::unique_ptr<LectorTexto> MemTable::lectorTextoCampo(int col, const std::vector<int>* filas) const
{
    // A column the table does not have is left to the base class.
    if (col < 0 || col >= int(columnas_.size()))
        return DataSet::lectorTextoCampo(col, filas);
    if (filas)
        return std::make_unique<Lector<true>>(*this, col, filas);
    return std::make_unique<Lector<false>>(*this, col, nullptr);
}

QVariant MemTable::convertir(int col, const QVariant& v) const { return convertirParaCampo(campos_[col], v); }

void MemTable::guardar(int fila, int col, const QVariant& convertido)
{
    // Only columns that Locate has searched have an index; indices_ may be shorter than the
    // columns or hold null.
    const bool indexada = size_t(col) < indices_.size() && indices_[col];
    // The row leaves the index under its old key before the value changes, and rejoins it under
    // the new key afterwards.
    if (indexada)
        desindexar(fila, col);
    columnas_[col]->poner(fila, convertido);
    if (indexada)
        indexar(fila, col);
}

void MemTable::asignar(int col, const QVariant& v)
{
    verificarEdicion();
    if (col < 0 || col >= campos_.size())
        throw NuvaError(QStringLiteral("Field index out of range"));
    const QVariant convertido = convertir(col, v); // a failed conversion changes nothing
    guardar(filaEdicion_, col, convertido);
    filaModificada(filaEdicion_);
}

QVector<QVariant> MemTable::copiarFila(int fila) const
{
    QVector<QVariant> r;
    r.reserve(campos_.size());
    for (const auto& c : columnas_)
        r << c->leer(fila);
    return r;
}

void MemTable::ponerActual(int fila)
{
    const int antes = RecNo();
    setRecNo(fila);
    // setRecNo to the row already current changes nothing, so the row is announced explicitly.
    if (RecNo() == antes)
        anunciarFilaActual();
}

// Leaving the row being edited stores it, as moving in a client dataset does.
void MemTable::alCambiarFilaActual(int fila)
{
    // Values already sit in the columns, so posting only ends the edit state and drops the backup.
    if (estado_ != Estado::Browse && fila != filaEdicion_)
        Post();
}

void MemTable::abrirFilaNueva(int fila)
{
    // Unpublished bulk rows live in the columns past the shown rows; they are published first so
    // that inserting into the columns does not shift them.
    publicarPendientes();
    if (fila < filas_)
        olvidarIndices(); // the rows below move down
    iniciarInsercion(fila);
    // Every column gets an empty cell at the new row.
    for (auto& c : columnas_)
        c->insertarVacias(fila, 1);
    ++filas_;
    terminarInsercion();
    estado_ = Estado::Insert;
    filaEdicion_ = fila;
    respaldo_.clear();
    ponerActual(fila);
    emit estadoEdicionCambiado(); // Post() made it Browse before
}

void MemTable::Append()
{
    verificarAbierta();
    verificarSinEscritoresColumnas();
    // An edit in progress is posted before the new row opens.
    Post();
    abrirFilaNueva(filas_);
}

void MemTable::Insert()
{
    verificarAbierta();
    verificarSinEscritoresColumnas();
    Post();
    // With no current row, Insert appends.
    abrirFilaNueva(RecNo() < 0 ? filas_ : RecNo());
}

void MemTable::Edit()
{
    verificarAbierta();
    verificarSinEscritoresColumnas();
    // Calling Edit while already editing or inserting does nothing.
    if (estado_ != Estado::Browse)
        return;
    // On an empty table, Edit becomes Insert.
    if (filas_ == 0) {
        Insert();
        return;
    }
    if (RecNo() < 0)
        throw NuvaError(textoSinFilaActual());
    // This copy of every field is what Cancel writes back.
    respaldo_ = copiarFila(RecNo());
    filaEdicion_ = RecNo();
    ponerEstado(Estado::Edit);
}

void MemTable::Post()
{
    // Posting a closed table or one in Browse does nothing, which lets every operation that
    // changes rows call Post first.
    if (!activa_ || estado_ == Estado::Browse)
        return;
    filaEdicion_ = -1;
    respaldo_.clear();
    ponerEstado(Estado::Browse);
}

void MemTable::Cancel()
{
    if (!activa_ || estado_ == Estado::Browse)
        return;
    const int fila = filaEdicion_;
    // The state becomes Browse before any row moves, so the row change below does not make
    // alCambiarFilaActual post the row being undone.
    const Estado estado = estado_;
    const QVector<QVariant> respaldo = respaldo_;
    estado_ = Estado::Browse; // announced once the row is back as it was
    filaEdicion_ = -1;
    respaldo_.clear();
    if (estado == Estado::Insert) {
        borrarFila(fila);
        // The current row becomes the row that took the removed row's place, or the new last row;
        // on a now empty table, min gives -1.
        ponerActual(std::min(fila, filas_ - 1));
    } else {
        // The old values go back through guardar, so the index follows them.
        for (int c = 0; c < respaldo.size(); ++c)
            guardar(fila, c, respaldo[c]);
        filaModificada(fila);
        ponerActual(fila);
    }
    emit estadoEdicionCambiado();
}

void MemTable::borrarFila(int fila)
{
    publicarPendientes();
    // Removing the first or last row keeps the index. For the first row the origin moves up
    // instead. For example, with base 0 and 5 rows, deleting row 0 makes the base 1, so old row 3,
    // indexed as 3, is now row 2, and 2 + 1 still gives 3.
    if (fila == filas_ - 1 || fila == 0) {
        for (size_t col = 0; col < indices_.size(); ++col)
            if (indices_[col])
                desindexar(fila, int(col));
        if (fila == 0 && filas_ > 1)
            ++baseIndices_; // the rows below keep their numbers in the index
    } else {
        olvidarIndices(); // the rows below move up
    }
    iniciarBorrado(fila);
    for (auto& c : columnas_)
        c->quitar(fila);
    --filas_;
    terminarBorrado();
}

void MemTable::Delete()
{
    verificarAbierta();
    verificarSinEscritoresColumnas();
    // Deleting a row that is still being inserted cancels it instead.
    if (estado_ == Estado::Insert) {
        Cancel();
        return;
    }
    if (filas_ == 0)
        throw NuvaError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (RecNo() < 0)
        throw NuvaError(textoSinFilaActual());
    const bool editando = estado_ != Estado::Browse;
    // The state becomes Browse before rows move, so the row change does not post.
    estado_ = Estado::Browse;
    filaEdicion_ = -1;
    respaldo_.clear();
    const int fila = std::min(RecNo(), filas_ - 1);
    borrarFila(fila);
    ponerActual(std::min(fila, filas_ - 1));
    if (editando)
        emit estadoEdicionCambiado();
}

void MemTable::AppendRecord(const QVariantList& valores)
{
    // One row is the bulk path with a single entry, and it gets the same rollback on a bad value.
    agregarFilas({valores});
}

void MemTable::agregarFilas(const QVector<QVariantList>& filas)
{
    verificarAbierta();
    verificarSinEscritoresColumnas();
    Post();
    if (filas.isEmpty())
        return;
    // Publishing leaves the columns exactly filas_ long, so the appends below start right after
    // the shown rows.
    publicarPendientes();
    const int n = int(filas.size());
    const int primera = filas_;
    // The rows go into the columns past the last row the table shows, so a bad value can take
    // them all back before anyone sees them.
    const int ncol = int(columnas_.size());
    for (auto& c : columnas_)
        c->reservar(qsizetype(primera) + n);
    try {
        for (int f = 0; f < n; ++f) {
            const QVariantList& valores = filas[f];
            // Values beyond the last field are ignored, and fields with no value given are left
            // empty.
            const int m = std::min(int(valores.size()), ncol);
            for (int c = 0; c < m; ++c)
                columnas_[c]->agregar(convertir(c, valores[c]));
            for (int c = m; c < ncol; ++c)
                columnas_[c]->agregar(QVariant());
        }
    } catch (...) {
        // Cutting back to primera removes every row of this call, including a half-filled one.
        for (auto& c : columnas_)
            c->truncar(primera);
        throw;
    }
    mostrarAgregadas(n, true);
}

// Rows already in the columns past the last one shown become part of the table.
void MemTable::mostrarAgregadas(int n, bool moverActual)
{
    const int primera = filas_;
    iniciarInsercion(primera, n);
    filas_ += n;
    terminarInsercion();
    // Only indexes that already exist are extended; the others are built when Locate needs them.
    for (size_t col = 0; col < indices_.size(); ++col)
        if (indices_[col])
            for (int f = primera; f < filas_; ++f)
                indexar(f, int(col));
    if (moverActual)
        ponerActual(filas_ - 1);
}

// ---- Bulk appends ----

void MemTable::publicarPendientes()
{
    // Pending rows are shown without moving the current row.
    if (agregador_)
        agregador_->publicar(false);
}

void MemTable::olvidarPendientes()
{
    if (agregador_) {
        // Zeroing both counts means a later publish has nothing to show and no partial row to cut.
        agregador_->completas_ = 0;
        agregador_->columna_ = 0;
    }
}

MemTable::Agregador::Agregador(MemTable& tabla, qsizetype filasPrevistas) : tabla_(tabla)
{
    tabla_.verificarAbierta();
    tabla_.verificarSinEscritoresColumnas();
    // Only one Agregador may fill a table at a time.
    if (tabla_.agregador_)
        throw NuvaError(QStringLiteral("The table is already taking rows in bulk"));
    tabla_.Post();
    if (filasPrevistas > 0)
        for (auto& c : tabla_.columnas_)
            c->reservar(qsizetype(tabla_.filas_) + filasPrevistas);
    // Once registered, row-changing operations publish this Agregador's complete rows before they
    // run.
    tabla_.agregador_ = this;
}

MemTable::Agregador::~Agregador()
{
    // Appended rows that were never published, complete or not, are dropped; only publicar makes
    // them part of the table.
    tabla_.agregador_ = nullptr;
    for (auto& c : tabla_.columnas_)
        c->truncar(tabla_.filas_);
}

void MemTable::Agregador::avanzarA(int col)
{
    tabla_.verificarAbierta();
    // Fields are filled in increasing order, and skipped ones get no value. For example, with
    // columna_ at 1, texto(3, s) fills columns 1 and 2 with null, then column 3 with s. A column
    // already passed raises.
    if (col < columna_ || col > int(tabla_.columnas_.size()))
        throw NuvaError(QStringLiteral("Field index out of range"));
    for (; columna_ < col; ++columna_)
        tabla_.columnas_[columna_]->agregar(QVariant());
}

void MemTable::Agregador::texto(int col, QStringView s)
{
    avanzarA(col);
    // The column count is accepted by avanzarA only so that finFila can pad the row.
    if (col == int(tabla_.columnas_.size()))
        throw NuvaError(QStringLiteral("Field index out of range"));
    const DefCampo& campo = tabla_.campos_[col];
    // Fields that are not text take the full conversion.
    if (campo.tipo != TipoCampo::Texto) {
        valor(col, QVariant(s.toString()));
        return;
    }
    ColumnaMem& columna = *tabla_.columnas_[col];
    if (s.isEmpty()) {
        columna.agregar(QVariant());
    } else {
        s = s.left(largoCortado(s, campo.tamano));
        // This happens with width 1 and a text starting with a surrogate pair, where largoCortado
        // gives 0.
        if (s.isEmpty())
            columna.agregar(QVariant(QStringLiteral(""))); // as a write stores it
        else
            columna.agregarTexto(s);
    }
    ++columna_;
}

void MemTable::Agregador::entero(int col, qint64 v)
{
    // An integer field with a value in 32-bit range is stored without conversion; anything else is
    // converted and raises as a write would.
    if (col >= 0 && col < int(tabla_.campos_.size()) && tabla_.campos_[col].tipo == TipoCampo::Entero &&
        v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
        avanzarA(col);
        tabla_.columnas_[col]->agregar(QVariant(v));
        ++columna_;
        return;
    }
    valor(col, QVariant(v));
}

void MemTable::Agregador::valor(int col, const QVariant& v)
{
    avanzarA(col);
    if (col == int(tabla_.columnas_.size()))
        throw NuvaError(QStringLiteral("Field index out of range"));
    const QVariant convertido = tabla_.convertir(col, v);
    tabla_.columnas_[col]->agregar(convertido);
    ++columna_;
}

void MemTable::Agregador::finFila()
{
    avanzarA(int(tabla_.columnas_.size()));
    // Missing trailing fields are padded with nulls before the row counts as complete.
    ++completas_;
    columna_ = 0;
}

void MemTable::Agregador::descartarFila()
{
    // Nothing has been written for the current row, so there is nothing to drop.
    if (columna_ == 0)
        return;
    // Every column is cut back to filaSiguiente(), removing what the unfinished row had put in it.
    const int filas = filaSiguiente();
    for (auto& c : tabla_.columnas_)
        c->truncar(filas);
    columna_ = 0;
}

QVariant MemTable::Agregador::leer(int fila, int col) const
{
    // Rows not yet published can be read here too.
    if (fila < 0 || fila >= filaSiguiente() || col < 0 || col >= int(tabla_.columnas_.size()))
        return {};
    return tabla_.columnas_[col]->leer(fila);
}

void MemTable::Agregador::publicar(bool moverActual)
{
    // A half-written row is dropped, not published.
    descartarFila();
    if (completas_ == 0)
        return;
    const int n = completas_;
    completas_ = 0;
    tabla_.mostrarAgregadas(n, moverActual);
}

// ---- Writes in place ----

MemTable::Escritor::Escritor(MemTable& tabla) : tabla_(tabla)
{
    tabla_.verificarAbierta();
    // An edit in progress is posted when the writer is created.
    tabla_.Post();
}

MemTable::Escritor::~Escritor()
{
    // One range covering all rows written is reported, clamped to the rows left; writes to rows 2
    // and 9 report 2 to 9. A closed table gets no report.
    if (primera_ >= 0 && tabla_.activa_)
        tabla_.filasModificadas(primera_, std::min(ultima_, tabla_.filas_ - 1));
}

void MemTable::Escritor::verificar(int fila, int col)
{
    MemTable& t = tabla_;
    t.verificarAbierta();
    if (fila < 0 || fila >= t.filas_ || col < 0 || col >= int(t.campos_.size()))
        throw NuvaError(QStringLiteral("Field index out of range"));
    // A field claimed by a column writer cannot be written through an Escritor.
    if (size_t(col) < t.columnasTomadas_.size() && t.columnasTomadas_[size_t(col)])
        throw NuvaError(QStringLiteral("El campo %1 lo está escribiendo un escritor por columnas.")
                            .arg(t.campos_.at(col).nombre));
    // An edit started after the writer was created is posted before the write.
    if (t.estado_ != Estado::Browse)
        t.Post();
}

void MemTable::Escritor::marcar(int fila)
{
    primera_ = primera_ < 0 ? fila : std::min(primera_, fila);
    ultima_ = std::max(ultima_, fila);
}

void MemTable::Escritor::escribir(int fila, int col, const QVariant& v)
{
    verificar(fila, col);
    tabla_.escribirCelda(fila, col, v);
    marcar(fila);
}

void MemTable::Escritor::escribirTexto(int fila, int col, QStringView s)
{
    verificar(fila, col);
    tabla_.escribirTextoCelda(fila, col, s);
    marcar(fila);
}

void MemTable::Escritor::escribirEntero(int fila, int col, qint64 v)
{
    verificar(fila, col);
    tabla_.escribirEnteroCelda(fila, col, v);
    marcar(fila);
}

void MemTable::Escritor::escribirFlotante(int fila, int col, double v)
{
    verificar(fila, col);
    tabla_.escribirFlotanteCelda(fila, col, v);
    marcar(fila);
}

// These run on the thread of an EscritorColumnas too: fields are read with at(), which never
// detaches the shared list of fields.
void MemTable::escribirCelda(int fila, int col, const QVariant& v)
{
    const QVariant convertido = convertir(col, v); // a failed conversion changes nothing
    guardar(fila, col, convertido);
}

void MemTable::escribirTextoCelda(int fila, int col, QStringView s)
{
    const DefCampo& campo = campos_.at(col);
    // Non-text fields and empty text go through the conversion; empty text becomes no value.
    if (campo.tipo != TipoCampo::Texto || s.isEmpty()) {
        escribirCelda(fila, col, s.isEmpty() ? QVariant() : QVariant(s.toString()));
        return;
    }
    // Texts are cut the same way convertirParaCampo cuts them.
    s = s.left(largoCortado(s, campo.tamano));
    if (s.isEmpty()) {
        guardar(fila, col, QVariant(QStringLiteral(""))); // as a write stores it
        return;
    }
    // Same index upkeep as guardar, but the text reaches the column without a variant.
    const bool indexada = size_t(col) < indices_.size() && indices_[col];
    if (indexada)
        desindexar(fila, col);
    columnas_[size_t(col)]->ponerTexto(fila, s);
    if (indexada)
        indexar(fila, col);
}

void MemTable::escribirEnteroCelda(int fila, int col, qint64 v)
{
    // A number that fits the field is stored as it is; any other goes through the conversion.
    if (campos_.at(col).tipo != TipoCampo::Entero || v < std::numeric_limits<qint32>::min() ||
        v > std::numeric_limits<qint32>::max()) {
        escribirCelda(fila, col, QVariant(v));
        return;
    }
    guardar(fila, col, QVariant(v));
}

void MemTable::escribirFlotanteCelda(int fila, int col, double v)
{
    // A double into a float field is stored as the conversion would store it.
    if (campos_.at(col).tipo != TipoCampo::Flotante) {
        escribirCelda(fila, col, QVariant(v));
        return;
    }
    guardar(fila, col, QVariant(v));
}

// ---- Writes in place by fields, from more than one thread ----

void MemTable::verificarSinEscritoresColumnas() const
{
    // Row-changing operations call this, so they fail while any EscritorColumnas exists.
    if (escritoresColumnas_ > 0)
        throw NuvaError(QStringLiteral("La tabla se está completando por columnas; la operación debe esperar a "
                                       "que termine."));
}

MemTable::EscritorColumnas::EscritorColumnas(MemTable& tabla, std::initializer_list<int> columnas)
    : tabla_(tabla), columnas_(columnas)
{
    MemTable& t = tabla_;
    // The claim counters are plain members, so a writer is created only on the table's thread.
    if (QThread::currentThread() != t.thread())
        throw NuvaError(QStringLiteral("El escritor por columnas se crea en el hilo de la tabla."));
    t.verificarAbierta();
    if (t.estado_ != Estado::Browse)
        throw NuvaError(QStringLiteral("Dataset not in browse mode"));
    // The claim list is sized to the fields the first time it is used, with no field claimed.
    if (t.columnasTomadas_.size() != size_t(t.campos_.size()))
        t.columnasTomadas_.assign(size_t(t.campos_.size()), 0);
    for (size_t i = 0; i < columnas_.size(); ++i) {
        const int col = columnas_[i];
        if (col < 0 || col >= int(t.campos_.size()))
            throw NuvaError(QStringLiteral("Field index out of range"));
        // A field claimed by another writer, or listed twice here, is refused. Every check runs
        // before any claim, so a failure claims nothing.
        if (t.columnasTomadas_[size_t(col)] || std::find(columnas_.begin(), columnas_.begin() + i, col) != columnas_.begin() + i)
            throw NuvaError(QStringLiteral("El campo %1 ya lo escribe otro escritor por columnas.")
                                .arg(t.campos_.at(col).nombre));
    }
    for (const int col : columnas_)
        t.columnasTomadas_[size_t(col)] = 1;
    ++t.escritoresColumnas_;
}

MemTable::EscritorColumnas::~EscritorColumnas()
{
    MemTable& t = tabla_;
    for (const int col : columnas_)
        t.columnasTomadas_[size_t(col)] = 0;
    --t.escritoresColumnas_;
    // The rows written are reported once, clamped to the rows left.
    if (primera_ >= 0)
        t.filasModificadas(primera_, std::min(ultima_, t.filas_ - 1));
}

void MemTable::EscritorColumnas::verificar(int fila, int col) const
{
    // Only fields this writer claimed may be written; both failures raise the same message.
    if (std::find(columnas_.begin(), columnas_.end(), col) == columnas_.end())
        throw NuvaError(QStringLiteral("Field index out of range"));
    // A row must exist now; rows added through other paths count as they appear.
    if (fila < 0 || fila >= tabla_.filas_)
        throw NuvaError(QStringLiteral("Field index out of range"));
}

void MemTable::EscritorColumnas::marcar(int fila)
{
    primera_ = primera_ < 0 ? fila : std::min(primera_, fila);
    ultima_ = std::max(ultima_, fila);
}

void MemTable::EscritorColumnas::escribir(int fila, int col, const QVariant& v)
{
    verificar(fila, col);
    tabla_.escribirCelda(fila, col, v);
    marcar(fila);
}

void MemTable::EscritorColumnas::escribirTexto(int fila, int col, QStringView s)
{
    verificar(fila, col);
    tabla_.escribirTextoCelda(fila, col, s);
    marcar(fila);
}

void MemTable::EscritorColumnas::escribirEntero(int fila, int col, qint64 v)
{
    verificar(fila, col);
    tabla_.escribirEnteroCelda(fila, col, v);
    marcar(fila);
}

void MemTable::EscritorColumnas::escribirFlotante(int fila, int col, double v)
{
    verificar(fila, col);
    tabla_.escribirFlotanteCelda(fila, col, v);
    marcar(fila);
}

// ---- Locate ----

void MemTable::indexar(int fila, int col)
{
    quint64 clave;
    // Cells with no value get no key and are never indexed.
    if (columnas_[col]->clave(fila, &clave))
        indices_[col]->agregar(clave, quint32(fila) + baseIndices_);
}

void MemTable::desindexar(int fila, int col)
{
    quint64 clave;
    if (columnas_[col]->clave(fila, &clave))
        indices_[col]->quitar(clave, quint32(fila) + baseIndices_);
}

void MemTable::olvidarIndices()
{
    indices_.clear();
    baseIndices_ = 0;
}

bool MemTable::Locate(const QString& nombreCampo, const QVariant& valorBuscado)
{
    const int col = indiceCampo(nombreCampo);
    if (col < 0)
        throw NuvaError(QStringLiteral("Field '%1' not found").arg(nombreCampo));
    verificarAbierta();
    verificarSinEscritoresColumnas();
    Post();
    // A null search value matches nothing.
    if (esNulo(valorBuscado))
        return false;
    // Cells are compared by display text, so the value searched for is turned into text.
    const QString buscado = valorBuscado.toString();
    // Numbers and dates are indexed by their display text, which follows the locale.
    const QString locale = QLocale().name();
    // Keys of numbers and dates depend on the locale, so a change of locale drops every index.
    if (locale != localeIndices_) {
        olvidarIndices();
        localeIndices_ = locale;
    }
    // Row numbers in the index must stay below its list marker.
    if (quint64(baseIndices_) + quint64(filas_) >= 0x80000000ull)
        olvidarIndices();
    if (indices_.size() != columnas_.size())
        indices_.resize(columnas_.size());
    // The index is built on the first search of a column; afterwards guardar, borrarFila and
    // mostrarAgregadas keep it current.
    if (!indices_[col]) {
        indices_[col] = std::make_unique<IndiceMem>();
        indices_[col]->reservar(filas_);
        for (int f = 0; f < filas_; ++f)
            indexar(f, col);
    }
    const quint64 clave = claveTexto(buscado);
    const ColumnaMem& columna = *columnas_[col];
    const qint64 hallada = indices_[col]->buscar(clave, [&](quint32 f) {
        // A digits-only key names exactly one text, so any row under it matches. A hashed key is
        // confirmed against the cell's text, at the row found minus the origin.
        return claveExacta(clave) || columna.muestra(qsizetype(f - baseIndices_), buscado);
    });
    if (hallada < 0)
        return false;
    // Back to table numbering: with base 1, an index entry of 4 is row 3.
    setRecNo(int(quint32(hallada) - baseIndices_));
    return true;
}

} // namespace nuva

// Compiled here rather than with the library's other meta-object code, so that linking this
// class does not pull in the rest.
#include "moc_MemTable.cpp"
