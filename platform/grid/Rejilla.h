#pragma once

#include "BarraNavegador.h"
#include "ColumnaRejilla.h"
#include "DataSet.h"
#include "EstiloFila.h"
#include "TablaVista.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTableView;

namespace nuva {

class AnchosColumnas;
class BarraFiltro;
class ModeloRejilla;

// The grid of every window: a table of a dataset's rows with the columns its window defines, whole
// rows selected (several at once), sorting by a click on a header, a filter the operator can set,
// and a navigator bar with the record panel ("3 de 25").
//
// The current (focused) row is framed, not selected: only the operator's click, Shift/Ctrl+click,
// Ctrl+A or keyboard selects rows, and the selection stays drawn when the grid loses the focus,
// so what is highlighted is what a command that takes the selection writes. While a filter is set
// a bar under the rows says which and how many rows it leaves, with a button that clears it; the
// filter goes when its dataset is left without rows (emptied, closed, every row removed).
//
// The grid's current row and the dataset's RecNo follow each other (the grid catches up with the
// dataset when control returns to the event loop, or when asked anything about its rows, so that
// a burst of appends costs no scrolling). The dataset's current row is always one the grid shows:
// when a filter, a removal or a change of value hides it, the grid's current row (or the first
// row shown) takes its place, and with no row shown the dataset has none (RecNo -1), so commands
// that act on the current row never reach a hidden one. "View" rows and columns are
// positions as shown (after the sort and the filter; columns in the order they were defined,
// hidden ones included); "source" rows are the dataset's row numbers.
//
// Its parts: the rows shown and their order (ModeloRejilla), the navigator bar (BarraNavegador),
// the filter bar (BarraFiltro) and the columns' widths (AnchosColumnas); the grid binds them.
class Rejilla : public QWidget {
    Q_OBJECT
public:
    using Boton = BarraNavegador::Boton;
    enum class PosicionNavegador { Abajo, Arriba };

    explicit Rejilla(QWidget* parent = nullptr);
    ~Rejilla() override;

    void setDataSet(DataSet* ds);
    DataSet* dataSet() const { return ds_; }

    // Columns: none defined gives one column per field, headed by the field name.
    void setColumnas(const QVector<ColumnaRejilla>& columnas);
    int columnaPorNombre(const QString& campo) const; // view column of a field; -1 when not defined
    void setColumnaVisible(int columna, bool visible);
    void setColumnaVisible(const QString& campo, bool visible);
    bool columnaVisible(int columna) const;
    bool columnaVisible(const QString& campo) const;
    int anchoColumna(int columna) const;
    // The width the grid needs to show its visible columns whole, with its frame and room for the
    // vertical scroll bar.
    int anchoColumnasVisibles() const;
    QString tituloColumna(int columna) const;
    int columnasVista() const;
    // Whether the operator may drag columns to other places (not by default).
    void setColumnasMovibles(bool movibles);

    // Navigator bar.
    void setNavegadorVisible(bool visible);
    void setPosicionNavegador(PosicionNavegador posicion);
    void setBotonNavegador(Boton boton, bool visible, bool habilitado = true);
    // Shows exactly these buttons, enabled, and hides the others.
    void setBotonesNavegador(const QList<Boton>& visibles);
    bool botonVisible(Boton boton) const;
    bool botonHabilitado(Boton boton) const;
    void setPanelInfoVisible(bool visible);
    QString textoPanelInfo() const;

    // Sort by a view column (-1: the dataset's order); the header shows it.
    void ordenar(int columna, Qt::SortOrder sentido = Qt::AscendingOrder);
    int columnaOrden() const;
    Qt::SortOrder sentidoOrden() const;
    // Rows whose display text in the column contains the text (case and accents ignored).
    void setFiltro(int columna, const QString& texto);
    void setFiltro(const QString& campo, const QString& texto);
    // Rows a condition of the window accepts (by dataset row), described in the filter bar
    // ("Filtro: <descripcion>"), which clears it as it clears any other.
    void setFiltroFilas(const QString& descripcion, std::function<bool(int filaFuente)> condicion);
    void quitarFiltro();
    // What that condition reads changed outside the rows (the rows' marks after a review): the
    // rows are filtered again, so the view never keeps rows the condition no longer takes.
    void condicionCambiada();
    bool hayFiltro() const;
    // The filter button: asks for a column and a text, or clears the filter.
    void mostrarDialogoFiltro();
    // The bar under the rows while a filter is set: "Filtro: Tienda contiene «50CEN»", "5 de 11
    // registros visibles" and the button "Quitar filtro".
    QWidget* barraFiltro() const;
    QString textoBarraFiltro() const;

    void setMenuContextual(QMenu* menu);

    // Background and tooltip of rows, by dataset row (see ModeloRejilla::setEstiloFila).
    void setEstiloFila(FuncionEstilo funcion);
    void actualizarEstilos();

    int filasVista() const;
    int filaActual() const; // view row of the current row; -1 when none
    int filaFuente(int filaVista) const;
    int filaVista(int filaFuente) const;
    // Selected rows as dataset row numbers, top to bottom as shown.
    QVector<int> filasSeleccionadas() const;
    QVector<int> filasVistaSeleccionadas() const;
    QVariant valor(int filaVista, int columnaVista) const; // stored value
    QString texto(int filaVista, int columnaVista) const;  // display text

    // The visible columns and, in the view's order, all rows (todas) or the selected ones (all
    // rows when none is selected).
    std::unique_ptr<TablaVista> vista(bool todas) const;
    // The clipboard copy: captions, then the selected rows only. Ctrl+C in the grid does the same.
    QString textoCopia() const;
    void copiar() const;

    QTableView* tabla() const { return tabla_; }
    ModeloRejilla* modelo() const { return modelo_; }

signals:
    void dobleClic();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    std::unique_ptr<TablaVista> tablaDeFilas(const QVector<int>& filasVista, bool todas) const;
    void aplicarColumnas();
    void seguirDataSet();
    void sincronizar() const;
    bool dataSetEditando() const;
    void moverDataSet(int filaFuente); // -1: no current row
    int filaActualVista() const;
    void alCambiarFilaVista(const QModelIndex& actual);
    void irAFila(int filaVista);
    int filasPorPagina() const;
    int columnaFoco() const;
    void actualizarPanel();
    void actualizarBotonFiltro();
    void actualizarBarraFiltro();
    int filasDataSet() const;
    void pulsar(Boton boton);

    QPointer<DataSet> ds_;
    QMetaObject::Connection conexionDataSet_;
    QVector<ColumnaRejilla> columnas_;
    ModeloRejilla* modelo_ = nullptr;
    QTableView* tabla_ = nullptr;
    BarraNavegador* navegador_ = nullptr;
    QPointer<QMenu> menu_;
    BarraFiltro* barraFiltro_ = nullptr;
    AnchosColumnas* anchos_ = nullptr;
    bool sincronizando_ = false;
    mutable bool seguimientoPendiente_ = false;
    bool seguimientoProgramado_ = false;
    bool cambiando_ = false; // the model is in the middle of a change
    QMetaObject::Connection conexionEstado_;
};

} // namespace nuva
