#pragma once

#include "DataSet.h"

#include <QVector>

#include <initializer_list>
#include <memory>
#include <vector>

namespace nuva {

class ColumnaMem;
class IndiceMem;

// An in-memory table with declared fields, as a client dataset offers it: rows stay in the order
// they were added, the current row can be appended, inserted, edited, posted, cancelled and deleted,
// and writes convert to the field's type (texts cut to their size). Values are stored compactly
// (a million rows of a dozen fields take tens of megabytes), and emptying a list row by row from
// the top, or deleting the current row again and again, costs no shifting of the rows.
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
    void leerTextoCampo(int fila, int col, QString& destino) const override;
    qsizetype largoTextoCampo(int fila, int col) const override;
    std::unique_ptr<LectorTexto> lectorTextoCampo(int col, const std::vector<int>* filas) const override;
    void asignar(int col, const QVariant& v) override;

    Estado State() const { return estado_; }
    // A new blank row at the end / before the current row (at the end when there is no current
    // row), in insert state; it becomes current. A pending change is posted first.
    void Append();
    void Insert();
    // Edit state on the current row; on an empty table it inserts, as a client dataset does.
    // Rows without a current one (a grid's filter hides them all) refuse: NuvaError.
    void Edit();
    // Stores / drops the pending change of the current row; nothing in browse state.
    void Post();
    void Cancel();
    // Deletes the current row; the next row becomes current, or the last one. An empty table and
    // rows without a current one refuse: NuvaError.
    void Delete();

    // Appends one stored row in a single step (values in field order, converted like writes; missing
    // ones stay empty). The new row becomes current.
    void AppendRecord(const QVariantList& valores);
    // Appends many stored rows with one model notification; the last one becomes current.
    void agregarFilas(const QVector<QVariantList>& filas);

    // First row whose field shows this text; an index per field keeps repeated searches fast.
    bool Locate(const QString& nombreCampo, const QVariant& valor) override;

    // A value as a field stores it, converted like writes (texts cut to the width, an empty text
    // gives no value); raises the field's ConversionError. See ConversionCampo.h.
    QVariant convertir(int col, const QVariant& v) const;

    // The words of the refusal of Edit and Delete when no row is current.
    static QString textoSinFilaActual();

    // Appends many rows straight into the table's storage, value by value, with no variant or
    // list made per row: what the loader of a large file uses. Values are converted like writes
    // (texts cut to the field's width, an empty text gives no value). The rows stay out of sight
    // (RecordCount, the model) until publicar() shows them all in one notification and makes the
    // last one current. Anything that adds or removes rows of the table meanwhile publishes the
    // complete rows first. A row left half written is dropped, and so are the rows not published
    // when the appender goes. One appender per table at a time.
    class Agregador {
    public:
        // filasPrevistas: room to reserve at once (a guess is fine).
        explicit Agregador(MemTable& tabla, qsizetype filasPrevistas = 0);
        ~Agregador();
        Agregador(const Agregador&) = delete;
        Agregador& operator=(const Agregador&) = delete;

        // Values of the row being written, field by field in increasing order; fields skipped
        // have no value. A failed conversion raises the field's error and writes nothing.
        void texto(int col, QStringView s);
        void entero(int col, qint64 v);
        void valor(int col, const QVariant& v);
        // Closes the row being written.
        void finFila();
        // Drops the row being written.
        void descartarFila();

        int pendientes() const { return completas_; }
        // The row number the next row takes.
        int filaSiguiente() const { return tabla_.filas_ + completas_; }
        // A cell of a row of the table or of a complete row not published yet.
        QVariant leer(int fila, int col) const;
        void publicar() { publicar(true); }

    private:
        friend class MemTable;
        void avanzarA(int col);
        void publicar(bool moverActual);

        MemTable& tabla_;
        int completas_ = 0;
        int columna_ = 0; // the next field of the row being written
    };

    // Writes fields of stored rows in place, converted like writes, without edit state and
    // without moving the current row: for completing many rows at once. Whoever shows the table
    // hears of the changed rows once, when the writer goes. A pending change of the current row
    // is posted first.
    class Escritor {
    public:
        explicit Escritor(MemTable& tabla);
        ~Escritor();
        Escritor(const Escritor&) = delete;
        Escritor& operator=(const Escritor&) = delete;
        // A failed conversion raises the field's error and changes nothing.
        void escribir(int fila, int col, const QVariant& v);
        // The same for a text, a whole number, a double and no value, without a variant where
        // the field's kind takes the value as it is.
        void escribirTexto(int fila, int col, QStringView s);
        void escribirEntero(int fila, int col, qint64 v);
        void escribirFlotante(int fila, int col, double v);
        void escribirNulo(int fila, int col) { escribir(fila, col, QVariant()); }

    private:
        void verificar(int fila, int col);
        void marcar(int fila);

        MemTable& tabla_;
        int primera_ = -1;
        int ultima_ = -1;
    };

    // Writes stored rows in place as Escritor does, but only the fields it was given, and from
    // any one thread: a completion split between two threads gives each a writer of its own.
    // Its conditions, checked where they can be:
    // - it is made and dropped on the table's thread, with the table open and in browse state
    //   (NuvaError otherwise);
    // - its fields are its own: a field another live EscritorColumnas holds is refused when it is
    //   made, a field outside its own when it is written, and an Escritor refuses its fields
    //   meanwhile. Each field keeps its values (and its search index) apart from the others',
    //   so two threads writing different fields never meet;
    // - while one lives, the table refuses what would change its rows, its state or its indexes
    //   (Append, Insert, Edit, Delete, emptying, closing, bulk appends, Locate): NuvaError;
    // - the writes signal nothing: whoever shows the table hears of the changed rows once, when
    //   the writer goes, on the table's thread.
    // Not checkable, and the caller's part: nothing reads the fields being written but the thread
    // writing them (no repaint of the table while another thread writes).
    class EscritorColumnas {
    public:
        EscritorColumnas(MemTable& tabla, std::initializer_list<int> columnas);
        ~EscritorColumnas();
        EscritorColumnas(const EscritorColumnas&) = delete;
        EscritorColumnas& operator=(const EscritorColumnas&) = delete;
        // As Escritor's; a field not given to this writer raises NuvaError.
        void escribir(int fila, int col, const QVariant& v);
        void escribirTexto(int fila, int col, QStringView s);
        void escribirEntero(int fila, int col, qint64 v);
        void escribirFlotante(int fila, int col, double v);

    private:
        void verificar(int fila, int col) const;
        void marcar(int fila);

        MemTable& tabla_;
        std::vector<int> columnas_;
        int primera_ = -1;
        int ultima_ = -1;
    };

signals:
    // State() changed: a row went into editing or inserting, or was stored or dropped.
    void estadoEdicionCambiado();

private:
    void verificarAbierta() const;
    void ponerEstado(Estado estado);
    void verificarEdicion() const;
    void guardar(int fila, int col, const QVariant& convertido);
    // A cell written in place, converted like writes; what both writers share.
    void escribirCelda(int fila, int col, const QVariant& v);
    void escribirTextoCelda(int fila, int col, QStringView s);
    void escribirEnteroCelda(int fila, int col, qint64 v);
    void escribirFlotanteCelda(int fila, int col, double v);
    // Refuses, while an EscritorColumnas lives, what would change the rows, the state or the indexes.
    void verificarSinEscritoresColumnas() const;
    void borrarFila(int fila);
    QVector<QVariant> copiarFila(int fila) const;
    void ponerActual(int fila);
    void alCambiarFilaActual(int fila);
    void abrirFilaNueva(int fila);
    void crearColumnas();
    void reiniciar(bool abrir);
    void mostrarAgregadas(int n, bool moverActual);

    // Locate indexes: built on demand, kept up to date on writes, appends and deletes of the
    // first or the last row, dropped when rows shift in the middle. They hold row numbers counted
    // from baseIndices_, which deleting the first row moves on.
    void indexar(int fila, int col);
    void desindexar(int fila, int col);
    void olvidarIndices();

    template <bool ConFilas>
    class Lector;

    QVector<DefCampo> campos_;
    // Values by field, stored compactly by type (see ColumnaMem).
    std::vector<std::unique_ptr<ColumnaMem>> columnas_;
    int filas_ = 0;
    bool activa_ = false;
    Estado estado_ = Estado::Browse;
    int filaEdicion_ = -1;
    QVector<QVariant> respaldo_; // the edited row as it was, for Cancel
    std::vector<std::unique_ptr<IndiceMem>> indices_; // by field; null until searched
    quint32 baseIndices_ = 0;
    QString localeIndices_;
    Agregador* agregador_ = nullptr;
    std::vector<char> columnasTomadas_; // by field: an EscritorColumnas holds it
    int escritoresColumnas_ = 0;
    void publicarPendientes();
    void olvidarPendientes();
};

} // namespace nuva
