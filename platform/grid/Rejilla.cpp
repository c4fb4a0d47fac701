#include "Rejilla.h"

#include "DialogoFiltro.h"
#include "Dialogos.h"
#include "MemTable.h"
#include "ModeloCabeceraFilas.h"
#include "ModeloRejilla.h"
#include "NuvaError.h"
#include "Portapapeles.h"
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
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolButton>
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

struct DefBoton {
    Rejilla::Boton boton;
    QStyle::StandardPixmap icono;
    const char* nombre;
    const char* ayuda;
};

const DefBoton kBotones[] = {
    {Rejilla::Boton::Primero, QStyle::SP_MediaSkipBackward, "botonPrimero", QT_TRANSLATE_NOOP("Rejilla", "Primero")},
    {Rejilla::Boton::PaginaAnterior, QStyle::SP_MediaSeekBackward, "botonPaginaAnterior",
     QT_TRANSLATE_NOOP("Rejilla", "Página anterior")},
    {Rejilla::Boton::Anterior, QStyle::SP_ArrowLeft, "botonAnterior", QT_TRANSLATE_NOOP("Rejilla", "Anterior")},
    {Rejilla::Boton::Siguiente, QStyle::SP_ArrowRight, "botonSiguiente", QT_TRANSLATE_NOOP("Rejilla", "Siguiente")},
    {Rejilla::Boton::PaginaSiguiente, QStyle::SP_MediaSeekForward, "botonPaginaSiguiente",
     QT_TRANSLATE_NOOP("Rejilla", "Página siguiente")},
    {Rejilla::Boton::Ultimo, QStyle::SP_MediaSkipForward, "botonUltimo", QT_TRANSLATE_NOOP("Rejilla", "Último")},
    {Rejilla::Boton::Refrescar, QStyle::SP_BrowserReload, "botonRefrescar", QT_TRANSLATE_NOOP("Rejilla", "Refrescar")},
    {Rejilla::Boton::Filtro, QStyle::SP_FileDialogContentsView, "botonFiltro", QT_TRANSLATE_NOOP("Rejilla", "Filtrar")},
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
    // Widths the operator drags survive the dataset being opened again.
    connect(horizontal, &QHeaderView::sectionResized, this, [this](int columna, int, int ancho) {
        if (!ajustandoAnchos_ && !cambiando_ && ancho > 0 && !tabla_->isColumnHidden(columna))
            anchosOperador_.insert(columna, ancho);
    });

    // Connected after them: the view has taken the change in by then.
    auto termina = [this] {
        cambiando_ = false;
        actualizarPanel();
    };
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, termina);
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, [this] {
        // Widths measured on fewer rows than a sample grow with the rows that arrive.
        if (filasMedidas_ >= 0 && filasMedidas_ < kFilasMuestra)
            programarAnchos();
    });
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
            protegido([&] { menu_->exec(tabla_->viewport()->mapToGlobal(donde)); });
    });

    navegador_ = new QWidget(this);
    navegador_->setObjectName(QStringLiteral("navegador"));
    auto* barra = new QHBoxLayout(navegador_);
    barra->setContentsMargins(2, 1, 2, 1);
    barra->setSpacing(1);
    for (const DefBoton& def : kBotones) {
        auto* b = new QToolButton(navegador_);
        b->setObjectName(QLatin1String(def.nombre));
        b->setIcon(style()->standardIcon(def.icono));
        b->setToolTip(tr(def.ayuda));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        botones_.insert(int(def.boton), b);
        barra->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, boton = def.boton] {
            protegido([&] {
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
            });
        });
    }
    botones_.value(int(Boton::Filtro))->setCheckable(true);
    panelInfo_ = new QLabel(navegador_);
    panelInfo_->setObjectName(QStringLiteral("panelInfo"));
    panelInfo_->setMinimumWidth(panelInfo_->fontMetrics().horizontalAdvance(QStringLiteral("0000000 de 0000000")));
    panelInfo_->setAlignment(Qt::AlignCenter);
    barra->addWidget(panelInfo_);
    barra->addStretch(1);

    barraFiltro_ = new QWidget(this);
    barraFiltro_->setObjectName(QStringLiteral("barraFiltro"));
    barraFiltro_->setAutoFillBackground(true);
    QPalette aviso = barraFiltro_->palette();
    aviso.setColor(QPalette::Window, QColor(255, 236, 179));
    aviso.setColor(QPalette::WindowText, QColor(0, 0, 0));
    barraFiltro_->setPalette(aviso);
    auto* filtro = new QHBoxLayout(barraFiltro_);
    filtro->setContentsMargins(4, 2, 2, 2);
    filtro->setSpacing(8);
    condicionFiltro_ = new QLabel(barraFiltro_);
    condicionFiltro_->setObjectName(QStringLiteral("condicionFiltro"));
    condicionFiltro_->setTextFormat(Qt::PlainText);
    condicionFiltro_->setMinimumWidth(1); // a long text is cut, never the bar or its button
    QFont negrita = condicionFiltro_->font();
    negrita.setBold(true);
    condicionFiltro_->setFont(negrita);
    cuentaFiltro_ = new QLabel(barraFiltro_);
    cuentaFiltro_->setObjectName(QStringLiteral("cuentaFiltro"));
    botonQuitarFiltro_ = new QPushButton(tr("Quitar filtro"), barraFiltro_);
    botonQuitarFiltro_->setObjectName(QStringLiteral("botonQuitarFiltro"));
    botonQuitarFiltro_->setAutoDefault(false);
    botonQuitarFiltro_->setFocusPolicy(Qt::TabFocus);
    filtro->addWidget(condicionFiltro_, 1);
    filtro->addWidget(cuentaFiltro_);
    filtro->addWidget(botonQuitarFiltro_);
    barraFiltro_->hide();
    connect(botonQuitarFiltro_, &QPushButton::clicked, this, [this] { protegido([this] { quitarFiltro(); }); });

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

void Rejilla::protegido(const std::function<void()>& accion) const
{
    auto mostrar = [](const QString& texto) {
        try {
            dialogos().error(texto);
        } catch (const std::exception&) {
            qWarning("%s", qPrintable(texto));
        }
    };
    try {
        accion();
    } catch (const OperacionCancelada&) {
    } catch (const NuvaError& e) {
        mostrar(e.mensaje());
    } catch (const std::exception& e) {
        mostrar(QString::fromLocal8Bit(e.what()));
    }
}

// ---- Binding ----

void Rejilla::setDataSet(DataSet* ds)
{
    if (conexionDataSet_)
        disconnect(conexionDataSet_);
    ds_ = ds;
    filasMedidas_ = -1;
    modelo_->setSourceModel(ds ? ds->modelo() : nullptr);
    if (conexionEstado_)
        disconnect(conexionEstado_);
    if (ds) {
        conexionDataSet_ = connect(ds, &DataSet::filaActualCambiada, this, [this] { seguirDataSet(); });
        // Opened, closed or refilled: the columns fit the new rows.
        conexionEstado_ = connect(ds, &DataSet::estadoCambiado, this, [this] { medirAnchos(); });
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
    anchosOperador_.clear();
    filasMedidas_ = -1;
    modelo_->setColumnas(columnas);
}

void Rejilla::aplicarColumnas()
{
    QHeaderView* h = tabla_->horizontalHeader();
    const int n = modelo_->columnCount();
    if (filasMedidas_ < 0)
        calcularAnchos();
    ajustandoAnchos_ = true;
    for (int c = 0; c < n; ++c) {
        tabla_->setColumnHidden(c, c < columnas_.size() && !columnas_[c].visible);
        if (!tabla_->isColumnHidden(c))
            tabla_->setColumnWidth(c, anchoPara(c));
    }
    ajustandoAnchos_ = false;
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
        ajustandoAnchos_ = true;
        tabla_->setColumnHidden(columna, !visible);
        if (visible)
            tabla_->setColumnWidth(columna, anchoPara(columna));
        ajustandoAnchos_ = false;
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
    return anchoPara(columna); // what it will have when shown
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

// ---- Widths ----

// A column's width: the one the operator dragged, else the one its window gives it (never too
// narrow for its caption and the sort arrow beside it), else one that fits its caption and the
// texts of a sample of its rows.
int Rejilla::anchoPara(int columna) const
{
    if (const auto it = anchosOperador_.constFind(columna); it != anchosOperador_.cend())
        return it.value();
    if (columna >= 0 && columna < columnas_.size() && columnas_[columna].ancho > 0)
        return std::max(columnas_[columna].ancho, anchoTitulo(columna));
    if (columna >= 0 && columna < int(anchosAuto_.size()))
        return anchosAuto_[columna];
    return tabla_->horizontalHeader()->defaultSectionSize();
}

void Rejilla::calcularAnchos()
{
    const int columnas = modelo_->columnCount();
    const int filas = modelo_->rowCount();
    // The first rows and others spread evenly over the rest: a million rows cost as much as a few hundred.
    std::vector<int> muestra;
    const int primeras = std::min(filas, kFilasMuestra / 2);
    for (int f = 0; f < primeras; ++f)
        muestra.push_back(f);
    const int resto = filas - primeras;
    const int repartidas = std::min(resto, kFilasMuestra - primeras);
    for (int i = 0; i < repartidas; ++i)
        muestra.push_back(primeras + int(qint64(i) * resto / repartidas));

    const QHeaderView* h = tabla_->horizontalHeader();
    const QFontMetrics letra = tabla_->fontMetrics();
    // The item's own margins, as the style draws them, and the grid line.
    const int margen = 2 * (tabla_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabla_) + 1) + 3;
    // One very long text does not make a column wider than this.
    const int maximo = std::max(h->defaultSectionSize(), 60 * letra.averageCharWidth());
    anchosAuto_.assign(columnas, 0);
    for (int c = 0; c < columnas; ++c) {
        const int porTitulo = anchoTitulo(c);
        int porTexto = 0;
        for (const int f : muestra)
            porTexto = std::max(porTexto, letra.horizontalAdvance(modelo_->index(f, c).data().toString()));
        anchosAuto_[c] = std::max({porTitulo, std::min(porTexto + margen, maximo), 24});
    }
    filasMedidas_ = filas;
}

int Rejilla::anchoTitulo(int columna) const
{
    const QHeaderView* h = tabla_->horizontalHeader();
    QStyleOptionHeader titulo;
    titulo.initFrom(h);
    // Captions are never drawn bold (sections are not highlighted), whatever the header's own
    // size hint reserves for that.
    titulo.fontMetrics = h->fontMetrics();
    titulo.orientation = Qt::Horizontal;
    titulo.section = columna;
    titulo.text = tituloColumna(columna);
    titulo.sortIndicator = QStyleOptionHeader::SortDown; // room for the sort arrow
    return h->style()->sizeFromContents(QStyle::CT_HeaderSection, &titulo, QSize(), h).width();
}

void Rejilla::medirAnchos()
{
    calcularAnchos();
    ajustandoAnchos_ = true;
    for (int c = 0; c < modelo_->columnCount(); ++c)
        if (!tabla_->isColumnHidden(c))
            tabla_->setColumnWidth(c, anchoPara(c));
    ajustandoAnchos_ = false;
}

// Texts measure as the screen shows them only once the grid is on one: the widths measured before
// are measured again.
void Rejilla::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    if (!medidoEnPantalla_) {
        medidoEnPantalla_ = true;
        medirAnchos();
    }
}

void Rejilla::programarAnchos()
{
    if (anchosProgramado_)
        return;
    anchosProgramado_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            anchosProgramado_ = false;
            if (!cambiando_) // otherwise the next rows to arrive ask again
                medirAnchos();
        },
        Qt::QueuedConnection);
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
    QToolButton* b = botones_.value(int(boton));
    b->setVisible(visible);
    b->setEnabled(habilitado);
}

void Rejilla::setBotonesNavegador(const QList<Boton>& visibles)
{
    for (const DefBoton& def : kBotones)
        setBotonNavegador(def.boton, visibles.contains(def.boton));
}

bool Rejilla::botonVisible(Boton boton) const { return !botones_.value(int(boton))->isHidden(); }

bool Rejilla::botonHabilitado(Boton boton) const { return botones_.value(int(boton))->isEnabled(); }

void Rejilla::setPanelInfoVisible(bool visible) { panelInfo_->setVisible(visible); }

QString Rejilla::textoPanelInfo() const
{
    sincronizar();
    return panelInfo_->text();
}

void Rejilla::actualizarPanel()
{
    const int n = filasVista();
    const int actual = filaActualVista();
    panelInfo_->setText(tr("%1 de %2").arg(n == 0 ? 0 : actual + 1).arg(n));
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
    protegido([&] {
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

void Rejilla::quitarFiltro()
{
    modelo_->quitarFiltro();
    sincronizar();
}

bool Rejilla::hayFiltro() const { return modelo_->hayFiltro(); }

void Rejilla::actualizarBotonFiltro()
{
    QToolButton* b = botones_.value(int(Boton::Filtro));
    b->setChecked(modelo_->hayFiltro());
    if (modelo_->hayFiltro())
        b->setToolTip(tr("Filtrar (%1 contiene \"%2\")")
                          .arg(tituloColumna(modelo_->columnaFiltro()), modelo_->textoFiltro()));
    else
        b->setToolTip(tr("Filtrar"));
}

void Rejilla::actualizarBarraFiltro()
{
    if (!modelo_->hayFiltro()) {
        barraFiltro_->hide();
        return;
    }
    const QString condicion = tr("Filtro: %1 contiene «%2»").arg(tituloColumna(modelo_->columnaFiltro()),
                                                                  modelo_->textoFiltro());
    condicionFiltro_->setText(condicion);
    condicionFiltro_->setToolTip(condicion);
    cuentaFiltro_->setText(tr("%1 de %2 registros visibles").arg(filasVista()).arg(filasDataSet()));
    barraFiltro_->show();
}

QString Rejilla::textoBarraFiltro() const
{
    sincronizar();
    if (!modelo_->hayFiltro())
        return {};
    return condicionFiltro_->text() + QStringLiteral(" | ") + cuentaFiltro_->text();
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
        protegido([this] { copiar(); });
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
        protegido([this] { emit dobleClic(); });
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
