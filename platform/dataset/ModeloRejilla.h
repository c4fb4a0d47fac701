#pragma once

#include "ClavesOrden.h"
#include "ColumnaRejilla.h"
#include "EstiloFila.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QVector>

#include <functional>
#include <vector>

namespace nuva {

// What a grid shows of a table model: the columns its window defines (by field name), sorted by
// one column and filtered by the text of one column, as the operator chooses. Rows keep the
// source's order until a sort is chosen.
//
// Made for large tables: sorting sorts a vector of row numbers by their keys (ClavesOrden);
// without sort or filter the rows map one to one and cost nothing; appended rows cost a constant
// time whatever the view.
class ModeloRejilla : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit ModeloRejilla(QObject* parent = nullptr);
    ~ModeloRejilla() override;

    void setSourceModel(QAbstractItemModel* modelo) override;

    // The view's columns; none: one column per source column, headed as the source heads it.
    // Fields are found by the source's horizontal header, without regard to case. Clears the
    // sort and the filter.
    void setColumnas(const QVector<ColumnaRejilla>& columnas);
    // The source column that a view column shows; -1 when its field is missing.
    int columnaFuente(int columna) const;

    // Column -1 puts back the source's order. Texts sort in the collation of the default locale,
    // numbers and dates by value, missing values first.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int columnaOrden() const { return columnaOrden_; }
    Qt::SortOrder sentidoOrden() const { return sentido_; }

    // Keeps the rows whose display text in the column contains the text, without regard to case
    // or accents. An empty text removes the filter. The filter belongs to the rows it was set on:
    // it goes when the source is left without rows (emptied, reset with none, its last row
    // removed), so that rows arriving later are not hidden by a condition set on others.
    void setFiltro(int columna, const QString& texto);
    // Keeps the rows a condition on the source row accepts, in place of a text filter, described
    // for the operator by `descripcion`; it goes as a text filter goes. A condition on what the
    // source's values do not say (a review's marks) is not followed when values change.
    void setFiltroFilas(const QString& descripcion, std::function<bool(int filaFuente)> condicion);
    QString descripcionFiltroFilas() const { return condicion_ ? descripcionCondicion_ : QString(); }
    void quitarFiltro();
    // What the condition of setFiltroFilas reads changed outside the rows (a review's marks): the
    // rows are filtered again. Nothing without a condition.
    void condicionCambiada();
    bool hayFiltro() const { return columnaFiltro_ >= 0 || bool(condicion_); }
    int columnaFiltro() const { return columnaFiltro_; }
    QString textoFiltro() const { return textoFiltro_; }

    // Reads the source again, keeping the sort and the filter.
    void refrescar();

    // Rows that arrived or changed while sorted wait at a provisional place, so that a burst of
    // changes (a file import, a review) costs one sort at the end instead of one move per change.
    // They are put in place when control returns to the event loop, or now by calling this.
    void ordenarPendientes();
    bool hayPendientes() const { return movidas_ > 0; }

    int filaFuente(int filaVista) const; // -1 out of range
    int filaVista(int filaFuente) const; // -1 when the filter hides it

    // Background and tooltip of rows by source row (Qt::BackgroundRole, Qt::ToolTipRole); what the
    // function leaves empty comes from the source. None by default. actualizarEstilos() repaints
    // after what the function reads has changed.
    void setEstiloFila(FuncionEstilo funcion);
    void actualizarEstilos();

    // Text compared by the filter: no accents, case folded.
    static QString plegar(const QString& texto);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool ordenado() const { return columnaOrden_ >= 0; }
    bool menor(int a, int b) const;
    QVariant valorOrden(int filaFuente) const; // what the sort column holds in the row
    bool pasa(int filaFuente) const;
    void olvidarFiltro();
    int filasFuente() const;
    void resolverColumnas();
    void reconstruir();
    void calcularClaves();
    void ordenarTodo();
    void recalcularPosiciones();
    void insertarEnVista(int filaVista, const std::vector<int>& filasFuente);
    void quitarDeVista(int desde, int hasta);
    void marcar(int filaFuente);
    void reordenar(const std::function<void()>& cambio);
    void conectar();

    void alAntesDeInsertar(const QModelIndex& parent, int primera, int ultima);
    void alInsertar(const QModelIndex& parent, int primera, int ultima);
    void alAntesDeQuitar(const QModelIndex& parent, int primera, int ultima);
    void alQuitar(const QModelIndex& parent, int primera, int ultima);
    void alCambiarDatos(const QModelIndex& desde, const QModelIndex& hasta);
    void alAntesDeReiniciar();
    void alReiniciar();

    QVector<ColumnaRejilla> definidas_;
    std::vector<int> fuenteDe_; // view column -> source column
    int columnas_ = 0;

    bool identidad_ = true;     // no sort and no filter: view row = source row
    std::vector<int> orden_;    // otherwise: the source rows shown, in view order
    std::vector<int> posicion_; // and the view row of each source row (-1: filtered out)
    std::vector<char> movida_;  // per source row: waiting for its place
    int movidas_ = 0;
    bool programado_ = false;
    bool reinicioPendiente_ = false;

    int columnaOrden_ = -1;
    Qt::SortOrder sentido_ = Qt::AscendingOrder;
    ClavesOrden claves_; // per source row, while sorted

    int columnaFiltro_ = -1;
    QString textoFiltro_;
    QString filtroPlegado_;
    std::function<bool(int)> condicion_;
    QString descripcionCondicion_;

    QVector<QMetaObject::Connection> conexiones_;
    FuncionEstilo estilo_;
};

} // namespace nuva
