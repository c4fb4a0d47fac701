#include "Rejilla.h"

#include "AnchosColumnas.h"
#include "BarraFiltro.h"
#include "DialogoFiltro.h"
#include "Dialogos.h"
#include "MemTable.h"
#include "ModeloCabeceraFilas.h"
#include "ModeloRejilla.h"
#include "NuvaError.h"
#include "Portapapeles.h"
#include "Protegido.h"
#include "TablaConProgreso.h"
#include "TablaDataSet.h"
#include "TablaRejilla.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace nuva {

namespace {

// Columns only, for a grid without a dataset.
class TablaSinDatos : public TablaVista {
public:
    explicit TablaSinDatos(QVector<Columna> columnas) : columnas_(std::move(columnas)) {}
    QVector<Columna> columnas() const override { return columnas_; }
    qsizetype filas() const override { return 0; }
    QVariant valor(qsizetype, int) const override { return {}; }
    QString texto(qsizetype, int) const override { return {}; }

private:
    QVector<Columna> columnas_;
};

} // namespace

Rejilla::Rejilla(QWidget* parent) : QWidget(parent)
{
    modelo_ = new ModeloRejilla(this);
    // Connected before the view's own connections: while rows come and go, the view moves its
    // current row on its own, and that must not move the dataset.
    auto empieza = [this] { cambiando_ = true; };
    connect(modelo_, &QAbstractItemModel::rowsAboutToBeInserted, this, empieza);
    connect(modelo_, &QAbstractItemModel::rowsAboutToBeRemoved, this, empieza);
    connect(modelo_, &QAbstractItemModel::rowsAboutToBeMoved, this, empieza);
    connect(modelo_, &QAbstractItemModel::layoutAboutToBeChanged, this, empieza);
    connect(modelo_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { cambiando_ = true; });
    tabla_ = new TablaRejilla(this);
    tabla_->setObjectName(QStringLiteral("tabla"));
    tabla_->setModel(modelo_);
    tabla_->verticalHeader()->setModel(new ModeloCabeceraFilas(modelo_, tabla_)); // rows may go by the million
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->setWordWrap(false);
    tabla_->setCornerButtonEnabled(false);
    tabla_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Uniform rows: a million of them scroll as smoothly as ten.
    QHeaderView* vertical = tabla_->verticalHeader();
    vertical->setSectionResizeMode(QHeaderView::Fixed);
    vertical->setDefaultSectionSize(tabla_->fontMetrics().height() + 6);
    vertical->hide();
    QHeaderView* horizontal = tabla_->horizontalHeader();
    horizontal->setSectionResizeMode(QHeaderView::Interactive);
    horizontal->setSectionsMovable(false);
    horizontal->setHighlightSections(false);
    // The captions show no selection (rows are selected whole), yet on every paint Qt asks the
    // header's selection whether each column is selected in all its rows, row by row: with a
    // million rows selected a paint took seconds. The header gets a selection of its own, empty.
    horizontal->setSelectionModel(new QItemSelectionModel(modelo_, horizontal));
    horizontal->setSortIndicator(-1, Qt::AscendingOrder);
    horizontal->setSortIndicatorShown(true);
    tabla_->setSortingEnabled(true);
    tabla_->viewport()->installEventFilter(this);
    tabla_->installEventFilter(this);
    anchos_ = new AnchosColumnas(tabla_, [this] { return cambiando_; }, this);

    // Connected after them: the view has taken the change in by then.
    auto termina = [this] {
        cambiando_ = false;
        actualizarPanel();
    };
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, termina);
    connect(modelo_, &QAbstractItemModel::rowsInserted, anchos_, &AnchosColumnas::alLlegarFilas);
    connect(modelo_, &QAbstractItemModel::rowsRemoved, this, termina);
    // A change of a value can take the current row out of the filter, with no move of the dataset.
    connect(modelo_, &QAbstractItemModel::rowsRemoved, this, [this] { seguirDataSet(); });
    connect(modelo_, &QAbstractItemModel::rowsMoved, this, termina);
    connect(modelo_, &QAbstractItemModel::layoutChanged, this, [this] {
        cambiando_ = false;
        actualizarPanel();
        if (tabla_->currentIndex().isValid())
            tabla_->scrollTo(tabla_->currentIndex());
    });
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
        cambiando_ = false;
        aplicarColumnas();
        actualizarBotonFiltro();
        seguirDataSet();
        actualizarPanel();
    });

    connect(tabla_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) { alCambiarFilaVista(actual); });
    connect(tabla_, &QWidget::customContextMenuRequested, this, [this](const QPoint& donde) {
        if (menu_)
            ejecutarProtegido([&] { menu_->exec(tabla_->viewport()->mapToGlobal(donde)); });
    });

    navegador_ = new BarraNavegador(this);
    connect(navegador_, &BarraNavegador::pulsado, this,
            [this](Boton boton) { ejecutarProtegido([&] { pulsar(boton); }); });

    barraFiltro_ = new BarraFiltro(this);
    connect(barraFiltro_, &BarraFiltro::quitar, this, [this] { ejecutarProtegido([this] { quitarFiltro(); }); });

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    capa->addWidget(tabla_, 1);
    capa->addWidget(barraFiltro_);
    capa->addWidget(navegador_);
    actualizarPanel();
}

Rejilla::~Rejilla()
{
    // The view goes before the model it shows, and without this grid watching it go.
    tabla_->viewport()->removeEventFilter(this);
    tabla_->removeEventFilter(this);
    delete tabla_;
    tabla_ = nullptr;
}

void Rejilla::pulsar(Boton boton)
{
    const int actual = filaActual(); // settles the view first
    switch (boton) {
    case Boton::Primero:
        irAFila(0);
        break;
    case Boton::PaginaAnterior:
        irAFila(std::max(0, actual - filasPorPagina()));
        break;
    case Boton::Anterior:
        irAFila(std::max(0, actual - 1));
        break;
    case Boton::Siguiente:
        irAFila(actual + 1);
        break;
    case Boton::PaginaSiguiente:
        irAFila(actual + filasPorPagina());
        break;
    case Boton::Ultimo:
        irAFila(filasVista() - 1);
        break;
    case Boton::Refrescar:
        modelo_->refrescar();
        sincronizar();
        break;
    case Boton::Filtro:
        mostrarDialogoFiltro();
        break;
    }
}

// ---- Binding ----

void Rejilla::setDataSet(DataSet* ds)
{
    if (conexionDataSet_)
        disconnect(conexionDataSet_);
    ds_ = ds;
    anchos_->olvidarMedida();
    modelo_->setSourceModel(ds ? ds->modelo() : nullptr);
    if (conexionEstado_)
        disconnect(conexionEstado_);
    if (ds) {
        conexionDataSet_ = connect(ds, &DataSet::filaActualCambiada, this, [this] { seguirDataSet(); });
        // Opened, closed or refilled: the columns fit the new rows.
        conexionEstado_ = connect(ds, &DataSet::estadoCambiado, anchos_, &AnchosColumnas::medir);
    }
    seguirDataSet();
}

// Read through the model: while a dataset is being destroyed its rows are already gone from it.
int Rejilla::filasDataSet() const
{
    const QAbstractItemModel* fuente = modelo_->sourceModel();
    return fuente ? fuente->rowCount() : 0;
}

void Rejilla::setColumnas(const QVector<ColumnaRejilla>& columnas)
{
    columnas_ = columnas;
    QVector<int> anchos;
    for (const ColumnaRejilla& c : columnas)
        anchos << c.ancho;
    anchos_->setDefinidos(anchos);
    modelo_->setColumnas(columnas);
}

void Rejilla::aplicarColumnas()
{
    QHeaderView* h = tabla_->horizontalHeader();
    const int n = modelo_->columnCount();
    if (!anchos_->medidos())
        anchos_->calcular();
    anchos_->ajustar([&] {
        for (int c = 0; c < n; ++c) {
            tabla_->setColumnHidden(c, c < columnas_.size() && !columnas_[c].visible);
            if (!tabla_->isColumnHidden(c))
                tabla_->setColumnWidth(c, anchos_->anchoPara(c));
        }
    });
    if (modelo_->columnaOrden() != h->sortIndicatorSection() || modelo_->sentidoOrden() != h->sortIndicatorOrder()) {
        const QSignalBlocker bloqueo(h);
        h->setSortIndicator(modelo_->columnaOrden(), modelo_->sentidoOrden());
    }
}

int Rejilla::columnaPorNombre(const QString& campo) const
{
    if (!columnas_.isEmpty()) {
        for (int c = 0; c < columnas_.size(); ++c)
            if (columnas_[c].campo.compare(campo, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    for (int c = 0; c < modelo_->columnCount(); ++c)
        if (modelo_->headerData(c, Qt::Horizontal).toString().compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void Rejilla::setColumnaVisible(int columna, bool visible)
{
    if (columna < 0)
        return;
    if (columna < columnas_.size())
        columnas_[columna].visible = visible;
    if (columna < modelo_->columnCount()) {
        anchos_->ajustar([&] {
            tabla_->setColumnHidden(columna, !visible);
            if (visible)
                tabla_->setColumnWidth(columna, anchos_->anchoPara(columna));
        });
    }
}

void Rejilla::setColumnaVisible(const QString& campo, bool visible) { setColumnaVisible(columnaPorNombre(campo), visible); }

bool Rejilla::columnaVisible(int columna) const
{
    if (columna >= 0 && columna < columnas_.size())
        return columnas_[columna].visible;
    return columna >= 0 && columna < modelo_->columnCount() && !tabla_->isColumnHidden(columna);
}

bool Rejilla::columnaVisible(const QString& campo) const { return columnaVisible(columnaPorNombre(campo)); }

int Rejilla::anchoColumna(int columna) const
{
    if (columna >= 0 && columna < modelo_->columnCount() && !tabla_->isColumnHidden(columna))
        return tabla_->columnWidth(columna);
    return anchos_->anchoPara(columna); // what it will have when shown
}

int Rejilla::anchoColumnasVisibles() const
{
    int ancho = 0;
    for (int c = 0; c < modelo_->columnCount(); ++c)
        if (columnaVisible(c))
            ancho += anchoColumna(c);
    const QScrollBar* barra = tabla_->verticalScrollBar();
    return ancho + 2 * tabla_->frameWidth() + barra->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, barra);
}

// Texts measure as the screen shows them only once the grid is on one: the widths measured before
// are measured again.
void Rejilla::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    anchos_->alMostrar();
}

QString Rejilla::tituloColumna(int columna) const { return modelo_->headerData(columna, Qt::Horizontal).toString(); }

int Rejilla::columnasVista() const { return modelo_->columnCount(); }

void Rejilla::setColumnasMovibles(bool movibles) { tabla_->horizontalHeader()->setSectionsMovable(movibles); }

// ---- Navigator ----

void Rejilla::setNavegadorVisible(bool visible) { navegador_->setVisible(visible); }

void Rejilla::setPosicionNavegador(PosicionNavegador posicion)
{
    auto* capa = static_cast<QVBoxLayout*>(layout());
    capa->removeWidget(navegador_);
    capa->insertWidget(posicion == PosicionNavegador::Arriba ? 0 : 1, navegador_);
}

void Rejilla::setBotonNavegador(Boton boton, bool visible, bool habilitado)
{
    navegador_->setBoton(boton, visible, habilitado);
}

void Rejilla::setBotonesNavegador(const QList<Boton>& visibles) { navegador_->setBotones(visibles); }

bool Rejilla::botonVisible(Boton boton) const { return navegador_->botonVisible(boton); }

bool Rejilla::botonHabilitado(Boton boton) const { return navegador_->botonHabilitado(boton); }

void Rejilla::setPanelInfoVisible(bool visible) { navegador_->setPanelInfoVisible(visible); }

QString Rejilla::textoPanelInfo() const
{
    sincronizar();
    return navegador_->textoPanel();
}

void Rejilla::actualizarPanel()
{
    const int n = filasVista();
    const int actual = filaActualVista();
    navegador_->setTextoPanel(tr("%1 de %2").arg(n == 0 ? 0 : actual + 1).arg(n));
    actualizarBarraFiltro();
}

int Rejilla::filasPorPagina() const
{
    const int alto = tabla_->verticalHeader()->defaultSectionSize();
    return std::max(1, tabla_->viewport()->height() / std::max(1, alto));
}

int Rejilla::columnaFoco() const
{
    const QModelIndex actual = tabla_->currentIndex();
    if (actual.isValid() && !tabla_->isColumnHidden(actual.column()))
        return actual.column();
    const QHeaderView* h = tabla_->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logica = h->logicalIndex(v);
        if (!h->isSectionHidden(logica))
            return logica;
    }
    return 0;
}

void Rejilla::irAFila(int filaVista)
{
    const int n = filasVista();
    if (n == 0)
        return;
    const QModelIndex destino = modelo_->index(std::clamp(filaVista, 0, n - 1), columnaFoco());
    tabla_->selectionModel()->setCurrentIndex(destino,
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tabla_->scrollTo(destino);
}

// ---- Current row, both ways ----

void Rejilla::alCambiarFilaVista(const QModelIndex& actual)
{
    actualizarPanel();
    if (sincronizando_ || cambiando_ || !ds_ || !actual.isValid())
        return;
    const int fuente = modelo_->filaFuente(actual.row());
    if (fuente < 0 || fuente == ds_->RecNo())
        return;
    moverDataSet(fuente);
}

// The dataset moved: the grid follows once control returns to the event loop.
void Rejilla::seguirDataSet()
{
    if (sincronizando_)
        return; // the grid itself moved it
    seguimientoPendiente_ = true;
    if (seguimientoProgramado_)
        return;
    seguimientoProgramado_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            seguimientoProgramado_ = false;
            sincronizar();
        },
        Qt::QueuedConnection);
}

bool Rejilla::dataSetEditando() const
{
    const auto* tabla = qobject_cast<const MemTable*>(ds_.data());
    return tabla && tabla->State() != MemTable::Estado::Browse;
}

void Rejilla::moverDataSet(int filaFuente)
{
    sincronizando_ = true;
    ejecutarProtegido([&] {
        if (filaFuente >= 0)
            ds_->setRecNo(filaFuente);
        else
            ds_->dejarSinFilaActual();
    });
    sincronizando_ = false;
}

void Rejilla::sincronizar() const
{
    modelo_->ordenarPendientes();
    if (!seguimientoPendiente_ || cambiando_)
        return;
    auto* yo = const_cast<Rejilla*>(this);
    const int fuente = ds_ ? ds_->RecNo() : -1;
    int fila = fuente >= 0 ? modelo_->filaVista(fuente) : -1;
    if (fila < 0 && ds_ && ds_->RecordCount() > 0) {
        // Commands act on the dataset's current row, so it must be one the operator sees: the
        // view's current row, else the first one shown, else none. A row being edited is not left
        // (the check stays pending until it is stored).
        if (dataSetEditando())
            return;
        const QModelIndex enVista = tabla_->currentIndex();
        fila = enVista.isValid() ? enVista.row() : modelo_->rowCount() > 0 ? 0 : -1;
        yo->moverDataSet(fila >= 0 ? modelo_->filaFuente(fila) : -1);
    }
    seguimientoPendiente_ = false;
    if (fila < 0) {
        yo->actualizarPanel();
        return;
    }
    // The grid follows with its focus only: a load, a filter or a removal selects nothing, and
    // what the operator selected stays.
    QItemSelectionModel* sm = tabla_->selectionModel();
    const QModelIndex destino = modelo_->index(fila, columnaFoco());
    yo->sincronizando_ = true;
    if (sm->currentIndex().row() != fila)
        sm->setCurrentIndex(destino, QItemSelectionModel::NoUpdate);
    yo->sincronizando_ = false;
    tabla_->scrollTo(destino);
    yo->actualizarPanel();
}

// ---- Sort and filter ----

void Rejilla::ordenar(int columna, Qt::SortOrder sentido)
{
    if (columna < 0 || columna >= modelo_->columnCount()) {
        tabla_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        modelo_->sort(-1);
        return;
    }
    tabla_->sortByColumn(columna, sentido);
}

int Rejilla::columnaOrden() const { return modelo_->columnaOrden(); }

Qt::SortOrder Rejilla::sentidoOrden() const { return modelo_->sentidoOrden(); }

void Rejilla::setFiltro(int columna, const QString& texto)
{
    modelo_->setFiltro(columna, texto);
    sincronizar(); // the current row may be hidden now
}

void Rejilla::setFiltro(const QString& campo, const QString& texto) { setFiltro(columnaPorNombre(campo), texto); }

void Rejilla::setFiltroFilas(const QString& descripcion, std::function<bool(int filaFuente)> condicion)
{
    modelo_->setFiltroFilas(descripcion, std::move(condicion));
    sincronizar();
}

void Rejilla::condicionCambiada()
{
    modelo_->condicionCambiada();
    sincronizar();
}

void Rejilla::quitarFiltro()
{
    modelo_->quitarFiltro();
    sincronizar();
}

bool Rejilla::hayFiltro() const { return modelo_->hayFiltro(); }

void Rejilla::actualizarBotonFiltro()
{
    if (!modelo_->descripcionFiltroFilas().isEmpty())
        navegador_->setFiltro(true, tr("Filtrar (%1)").arg(modelo_->descripcionFiltroFilas()));
    else if (modelo_->hayFiltro())
        navegador_->setFiltro(true, tr("Filtrar (%1 contiene \"%2\")")
                                        .arg(tituloColumna(modelo_->columnaFiltro()), modelo_->textoFiltro()));
    else
        navegador_->setFiltro(false, tr("Filtrar"));
}

void Rejilla::actualizarBarraFiltro()
{
    if (!modelo_->hayFiltro()) {
        barraFiltro_->hide();
        return;
    }
    const QString condicion = !modelo_->descripcionFiltroFilas().isEmpty()
                                  ? tr("Filtro: %1").arg(modelo_->descripcionFiltroFilas())
                                  : tr("Filtro: %1 contiene «%2»")
                                        .arg(tituloColumna(modelo_->columnaFiltro()), modelo_->textoFiltro());
    barraFiltro_->mostrar(condicion, tr("%1 de %2 registros visibles").arg(filasVista()).arg(filasDataSet()));
}

QWidget* Rejilla::barraFiltro() const { return barraFiltro_; }

QString Rejilla::textoBarraFiltro() const
{
    sincronizar();
    if (!modelo_->hayFiltro())
        return {};
    return barraFiltro_->texto();
}

void Rejilla::mostrarDialogoFiltro()
{
    QVector<std::pair<int, QString>> columnas;
    const QHeaderView* h = tabla_->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!h->isSectionHidden(c))
            columnas.push_back({c, tituloColumna(c)});
    }
    DialogoFiltro dialogo(this);
    dialogo.setColumnas(columnas, modelo_->hayFiltro() ? modelo_->columnaFiltro() : columnaFoco());
    dialogo.setTexto(modelo_->textoFiltro());
    dialogo.exec();
    switch (dialogo.resultado()) {
    case DialogoFiltro::Resultado::Filtrar:
        setFiltro(dialogo.columna(), dialogo.texto());
        break;
    case DialogoFiltro::Resultado::Quitar:
        quitarFiltro();
        break;
    case DialogoFiltro::Resultado::Cancelar:
        break;
    }
    actualizarBotonFiltro();
}

// ---- Menu, double click ----

void Rejilla::setMenuContextual(QMenu* menu) { menu_ = menu; }

void Rejilla::setEstiloFila(FuncionEstilo funcion) { modelo_->setEstiloFila(std::move(funcion)); }

void Rejilla::actualizarEstilos() { modelo_->actualizarEstilos(); }

bool Rejilla::eventFilter(QObject* objeto, QEvent* evento)
{
    // Ctrl+C copies as the copy command does, not just the focused cell.
    if (objeto == tabla_ && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->matches(QKeySequence::Copy)) {
        ejecutarProtegido([this] { copiar(); });
        return true;
    }
    // Esc lets go of the selection: the commands then take every visible row again.
    if (objeto == tabla_ && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(evento)->modifiers() == Qt::NoModifier && tabla_->selectionModel()->hasSelection()) {
        tabla_->selectionModel()->clearSelection();
        return true;
    }
    if (tabla_ && objeto == tabla_->viewport() && evento->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton)
        ejecutarProtegido([this] { emit dobleClic(); });
    return QWidget::eventFilter(objeto, evento);
}

// ---- Rows ----

int Rejilla::filasVista() const { return modelo_->rowCount(); }

int Rejilla::filaActualVista() const
{
    const QModelIndex actual = tabla_->currentIndex();
    return actual.isValid() ? actual.row() : -1;
}

int Rejilla::filaActual() const
{
    sincronizar();
    return filaActualVista();
}

int Rejilla::filaFuente(int filaVista) const
{
    sincronizar();
    return modelo_->filaFuente(filaVista);
}

int Rejilla::filaVista(int filaFuente) const
{
    sincronizar();
    return modelo_->filaVista(filaFuente);
}

QVector<int> Rejilla::filasVistaSeleccionadas() const
{
    sincronizar();
    // Selection ranges come in the order they were made; the view's order is what counts.
    std::vector<std::pair<int, int>> tramos;
    for (const QItemSelectionRange& r : tabla_->selectionModel()->selection())
        if (r.isValid())
            tramos.push_back({r.top(), r.bottom()});
    std::sort(tramos.begin(), tramos.end());
    QVector<int> filas;
    int siguiente = 0;
    for (const auto& [desde, hasta] : tramos) {
        for (int f = std::max(desde, siguiente); f <= hasta; ++f)
            filas.push_back(f);
        siguiente = std::max(siguiente, hasta + 1);
    }
    return filas;
}

QVector<int> Rejilla::filasSeleccionadas() const
{
    QVector<int> filas = filasVistaSeleccionadas();
    for (int& f : filas)
        f = modelo_->filaFuente(f);
    return filas;
}

QVariant Rejilla::valor(int filaVista, int columnaVista) const
{
    sincronizar();
    return modelo_->index(filaVista, columnaVista).data(Qt::EditRole);
}

QString Rejilla::texto(int filaVista, int columnaVista) const
{
    sincronizar();
    return modelo_->index(filaVista, columnaVista).data(Qt::DisplayRole).toString();
}

// ---- Exports and copy ----

std::unique_ptr<TablaVista> Rejilla::tablaDeFilas(const QVector<int>& filasVista, bool todas) const
{
    sincronizar();
    QVector<TablaDataSet::Columna> columnas;
    const QHeaderView* h = tabla_->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!h->isSectionHidden(c))
            columnas << TablaDataSet::Columna{modelo_->columnaFuente(c), tituloColumna(c)};
    }
    if (!ds_) {
        QVector<TablaVista::Columna> soloTitulos;
        for (const auto& c : columnas)
            soloTitulos << TablaVista::Columna{c.titulo, false};
        return std::make_unique<TablaSinDatos>(soloTitulos);
    }
    std::vector<int> filas;
    if (todas) {
        const int n = modelo_->rowCount();
        if (n == ds_->RecordCount() && modelo_->columnaOrden() < 0 && !modelo_->hayFiltro())
            return std::make_unique<TablaDataSet>(*ds_, columnas);
        filas.reserve(n);
        for (int f = 0; f < n; ++f)
            filas.push_back(modelo_->filaFuente(f));
    } else {
        // Every row selected in the dataset's own order reads as every row does, without a row
        // list to look each cell's row up in.
        const int n = modelo_->rowCount();
        if (filasVista.size() == n && n == ds_->RecordCount() && modelo_->columnaOrden() < 0 && !modelo_->hayFiltro()) {
            int f = 0;
            while (f < n && filasVista[f] == f)
                ++f;
            if (f == n)
                return std::make_unique<TablaDataSet>(*ds_, columnas);
        }
        filas.reserve(filasVista.size());
        for (const int f : filasVista)
            filas.push_back(modelo_->filaFuente(f));
    }
    return std::make_unique<TablaDataSet>(*ds_, columnas, std::move(filas));
}

std::unique_ptr<TablaVista> Rejilla::vista(bool todas) const
{
    const QVector<int> seleccion = todas ? QVector<int>() : filasVistaSeleccionadas();
    return tablaDeFilas(seleccion, todas || seleccion.isEmpty());
}

QString Rejilla::textoCopia() const
{
    return textoPortapapeles(TablaConProgreso(*tablaDeFilas(filasVistaSeleccionadas(), false), tr("Copiando")));
}

void Rejilla::copiar() const { QApplication::clipboard()->setText(textoCopia()); }

} // namespace nuva

#include "moc_Rejilla.cpp"
