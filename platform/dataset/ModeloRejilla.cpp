#include "ModeloRejilla.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace nuva {

namespace {

// Above this many rows (or separate stretches of rows) changed at once, reading everything again
// is cheaper than following the change piece by piece.
constexpr int kCambioGrande = 64;

} // namespace

ModeloRejilla::ModeloRejilla(QObject* parent) : QAbstractProxyModel(parent) {}

ModeloRejilla::~ModeloRejilla() = default;

QString ModeloRejilla::plegar(const QString& texto)
{
    bool ascii = true;
    for (const QChar c : texto) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return texto.toLower();
    const QString descompuesto = texto.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(descompuesto.size());
    for (const QChar c : descompuesto)
        if (c.category() != QChar::Mark_NonSpacing)
            r.append(c);
    return r.toCaseFolded();
}

void ModeloRejilla::setSourceModel(QAbstractItemModel* modelo)
{
    beginResetModel();
    for (const auto& c : std::as_const(conexiones_))
        disconnect(c);
    conexiones_.clear();
    QAbstractProxyModel::setSourceModel(modelo);
    if (modelo)
        conectar();
    reconstruir();
    endResetModel();
}

void ModeloRejilla::conectar()
{
    QAbstractItemModel* m = sourceModel();
    conexiones_ << connect(m, &QAbstractItemModel::rowsAboutToBeInserted, this, &ModeloRejilla::alAntesDeInsertar)
                << connect(m, &QAbstractItemModel::rowsInserted, this, &ModeloRejilla::alInsertar)
                << connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this, &ModeloRejilla::alAntesDeQuitar)
                << connect(m, &QAbstractItemModel::rowsRemoved, this, &ModeloRejilla::alQuitar)
                << connect(m, &QAbstractItemModel::dataChanged, this, &ModeloRejilla::alCambiarDatos)
                << connect(m, &QAbstractItemModel::modelAboutToBeReset, this, &ModeloRejilla::alAntesDeReiniciar)
                << connect(m, &QAbstractItemModel::modelReset, this, &ModeloRejilla::alReiniciar)
                << connect(m, &QAbstractItemModel::headerDataChanged, this,
                           [this](Qt::Orientation o, int, int) {
                               if (o == Qt::Horizontal && columnas_ > 0)
                                   emit headerDataChanged(o, 0, columnas_ - 1);
                           })
                << connect(m, &QObject::destroyed, this, [this]() {
                       beginResetModel();
                       conexiones_.clear();
                       olvidarFiltro();
                       reconstruir();
                       endResetModel();
                   });
    // Changes of shape this model does not follow in detail: read everything again.
    conexiones_ << connect(m, &QAbstractItemModel::layoutAboutToBeChanged, this, &ModeloRejilla::alAntesDeReiniciar)
                << connect(m, &QAbstractItemModel::layoutChanged, this, &ModeloRejilla::alReiniciar);
    for (auto antes : {&QAbstractItemModel::columnsAboutToBeInserted, &QAbstractItemModel::columnsAboutToBeRemoved})
        conexiones_ << connect(m, antes, this, &ModeloRejilla::alAntesDeReiniciar);
    for (auto despues : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        conexiones_ << connect(m, despues, this, &ModeloRejilla::alReiniciar);
    conexiones_ << connect(m, &QAbstractItemModel::columnsAboutToBeMoved, this, &ModeloRejilla::alAntesDeReiniciar)
                << connect(m, &QAbstractItemModel::columnsMoved, this, &ModeloRejilla::alReiniciar)
                << connect(m, &QAbstractItemModel::rowsAboutToBeMoved, this, &ModeloRejilla::alAntesDeReiniciar)
                << connect(m, &QAbstractItemModel::rowsMoved, this, &ModeloRejilla::alReiniciar);
}

void ModeloRejilla::setColumnas(const QVector<ColumnaRejilla>& columnas)
{
    beginResetModel();
    definidas_ = columnas;
    columnaOrden_ = -1;
    columnaFiltro_ = -1;
    textoFiltro_.clear();
    filtroPlegado_.clear();
    condicion_ = nullptr;
    reconstruir();
    endResetModel();
}

int ModeloRejilla::columnaFuente(int columna) const
{
    return columna >= 0 && columna < int(fuenteDe_.size()) ? fuenteDe_[columna] : -1;
}

int ModeloRejilla::filasFuente() const
{
    const QAbstractItemModel* m = sourceModel();
    return m ? m->rowCount() : 0;
}

void ModeloRejilla::resolverColumnas()
{
    const QAbstractItemModel* m = sourceModel();
    const int enFuente = m ? m->columnCount() : 0;
    fuenteDe_.clear();
    if (definidas_.isEmpty()) {
        for (int c = 0; c < enFuente; ++c)
            fuenteDe_.push_back(c);
    } else {
        for (const ColumnaRejilla& def : std::as_const(definidas_)) {
            int encontrada = -1;
            for (int c = 0; c < enFuente && encontrada < 0; ++c)
                if (m->headerData(c, Qt::Horizontal).toString().compare(def.campo, Qt::CaseInsensitive) == 0)
                    encontrada = c;
            fuenteDe_.push_back(encontrada);
        }
    }
    columnas_ = int(fuenteDe_.size());
    if (columnaOrden_ >= columnas_)
        columnaOrden_ = -1;
    if (columnaFiltro_ >= columnas_) {
        columnaFiltro_ = -1;
        textoFiltro_.clear();
        filtroPlegado_.clear();
    }
}

void ModeloRejilla::reconstruir()
{
    resolverColumnas();
    claves_.vaciar();
    orden_.clear();
    posicion_.clear();
    movida_.clear();
    movidas_ = 0;
    identidad_ = !ordenado() && !hayFiltro();
    if (identidad_) {
        orden_.shrink_to_fit();
        posicion_.shrink_to_fit();
        movida_.shrink_to_fit();
        return;
    }
    const int n = filasFuente();
    movida_.assign(n, 0);
    orden_.reserve(n);
    if (condicion_) {
        for (int s = 0; s < n; ++s)
            if (condicion_(s))
                orden_.push_back(s);
    } else if (hayFiltro()) {
        // Columns repeat their texts: each distinct one is folded once.
        const int col = columnaFuente(columnaFiltro_);
        const QAbstractItemModel* m = sourceModel();
        QHash<QString, bool> vistos;
        for (int s = 0; s < n && col >= 0; ++s) {
            const QString texto = m->data(m->index(s, col), Qt::DisplayRole).toString();
            const auto it = vistos.constFind(texto);
            bool queda;
            if (it != vistos.cend()) {
                queda = it.value();
            } else {
                queda = plegar(texto).contains(filtroPlegado_);
                if (vistos.size() < 100000)
                    vistos.insert(texto, queda);
            }
            if (queda)
                orden_.push_back(s);
        }
    } else {
        orden_.resize(n);
        std::iota(orden_.begin(), orden_.end(), 0);
    }
    if (ordenado()) {
        calcularClaves();
        ordenarTodo();
    }
    recalcularPosiciones();
}

QVariant ModeloRejilla::valorOrden(int filaFuente) const
{
    const int col = columnaFuente(columnaOrden_);
    if (col < 0)
        return {};
    const QAbstractItemModel* m = sourceModel();
    return m->data(m->index(filaFuente, col), Qt::EditRole);
}

void ModeloRejilla::calcularClaves()
{
    claves_.calcular(filasFuente(), [this](int s) { return valorOrden(s); });
}

bool ModeloRejilla::menor(int a, int b) const
{
    if (ordenado()) {
        int c = claves_.comparar(a, b);
        if (sentido_ == Qt::DescendingOrder)
            c = -c;
        if (c != 0)
            return c < 0;
    }
    return a < b; // equal keys keep the source's order
}

void ModeloRejilla::ordenarTodo()
{
    if (!ordenado()) {
        std::sort(orden_.begin(), orden_.end());
        return;
    }
    claves_.ordenar(orden_, sentido_ == Qt::DescendingOrder);
}

void ModeloRejilla::recalcularPosiciones()
{
    posicion_.assign(filasFuente(), -1);
    for (int v = 0; v < int(orden_.size()); ++v)
        posicion_[orden_[v]] = v;
}

bool ModeloRejilla::pasa(int filaFuente) const
{
    if (condicion_)
        return condicion_(filaFuente);
    if (columnaFiltro_ < 0)
        return true;
    const int col = columnaFuente(columnaFiltro_);
    if (col < 0)
        return false;
    const QAbstractItemModel* m = sourceModel();
    const QString texto = m->data(m->index(filaFuente, col), Qt::DisplayRole).toString();
    return plegar(texto).contains(filtroPlegado_);
}

int ModeloRejilla::filaFuente(int filaVista) const
{
    if (filaVista < 0 || filaVista >= rowCount())
        return -1;
    return identidad_ ? filaVista : orden_[filaVista];
}

int ModeloRejilla::filaVista(int filaFuente) const
{
    if (identidad_)
        return filaFuente >= 0 && filaFuente < filasFuente() ? filaFuente : -1;
    return filaFuente >= 0 && filaFuente < int(posicion_.size()) ? posicion_[filaFuente] : -1;
}

// A change of the order with the rows staying the same: persistent indexes follow their rows.
void ModeloRejilla::reordenar(const std::function<void()>& cambio)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList antes = persistentIndexList();
    std::vector<int> fuentes;
    fuentes.reserve(antes.size());
    for (const QModelIndex& i : antes)
        fuentes.push_back(filaFuente(i.row()));
    cambio();
    QModelIndexList despues;
    despues.reserve(antes.size());
    for (int i = 0; i < antes.size(); ++i)
        despues << index(filaVista(fuentes[i]), antes[i].column());
    changePersistentIndexList(antes, despues);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ModeloRejilla::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnas_)
        column = -1;
    if (column == columnaOrden_ && (column < 0 || order == sentido_)) {
        ordenarPendientes();
        return;
    }
    // Only the direction changes: the keys already there serve.
    const bool mismasClaves = column >= 0 && column == columnaOrden_;
    reordenar([&] {
        columnaOrden_ = column;
        sentido_ = order;
        if (!ordenado())
            claves_.vaciar();
        if (!ordenado() && !hayFiltro()) {
            identidad_ = true;
            orden_.clear();
            orden_.shrink_to_fit();
            posicion_.clear();
            posicion_.shrink_to_fit();
            movida_.clear();
            movidas_ = 0;
            return;
        }
        const int n = filasFuente();
        if (identidad_) {
            identidad_ = false;
            orden_.resize(n);
            std::iota(orden_.begin(), orden_.end(), 0);
        }
        if (ordenado() && !mismasClaves)
            calcularClaves();
        ordenarTodo();
        movida_.assign(n, 0);
        movidas_ = 0;
        recalcularPosiciones();
    });
}

void ModeloRejilla::ordenarPendientes()
{
    if (identidad_ || movidas_ == 0)
        return;
    reordenar([&] {
        if (movidas_ * 4 > int(orden_.size())) {
            ordenarTodo();
        } else {
            // The rows that stayed are still in order: sort the few that moved and merge.
            std::vector<int> quietas;
            std::vector<int> movidas;
            quietas.reserve(orden_.size());
            for (const int s : orden_)
                (movida_[s] ? movidas : quietas).push_back(s);
            const auto cmp = [this](int a, int b) { return menor(a, b); };
            std::sort(movidas.begin(), movidas.end(), cmp);
            orden_.clear();
            std::merge(quietas.begin(), quietas.end(), movidas.begin(), movidas.end(), std::back_inserter(orden_),
                       cmp);
        }
        std::fill(movida_.begin(), movida_.end(), 0);
        movidas_ = 0;
        recalcularPosiciones();
    });
}

void ModeloRejilla::marcar(int filaFuente)
{
    if (!movida_[filaFuente]) {
        movida_[filaFuente] = 1;
        ++movidas_;
    }
    if (!programado_) {
        programado_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                programado_ = false;
                ordenarPendientes();
            },
            Qt::QueuedConnection);
    }
}

void ModeloRejilla::setFiltro(int columna, const QString& texto)
{
    const QString plegado = plegar(texto);
    if (columna < 0 || columna >= columnas_ || plegado.isEmpty()) {
        quitarFiltro();
        return;
    }
    beginResetModel();
    condicion_ = nullptr;
    columnaFiltro_ = columna;
    textoFiltro_ = texto;
    filtroPlegado_ = plegado;
    reconstruir();
    endResetModel();
}

void ModeloRejilla::setFiltroFilas(const QString& descripcion, std::function<bool(int filaFuente)> condicion)
{
    if (!condicion) {
        quitarFiltro();
        return;
    }
    beginResetModel();
    olvidarFiltro();
    condicion_ = std::move(condicion);
    descripcionCondicion_ = descripcion;
    reconstruir();
    endResetModel();
}

void ModeloRejilla::condicionCambiada()
{
    if (!condicion_)
        return;
    beginResetModel();
    reconstruir();
    endResetModel();
}

void ModeloRejilla::quitarFiltro()
{
    if (!hayFiltro())
        return;
    beginResetModel();
    olvidarFiltro();
    reconstruir();
    endResetModel();
}

void ModeloRejilla::olvidarFiltro()
{
    condicion_ = nullptr;
    descripcionCondicion_.clear();
    columnaFiltro_ = -1;
    textoFiltro_.clear();
    filtroPlegado_.clear();
}

void ModeloRejilla::refrescar()
{
    beginResetModel();
    reconstruir();
    endResetModel();
}

// ---- Following the source ----

void ModeloRejilla::insertarEnVista(int filaVista, const std::vector<int>& filas)
{
    beginInsertRows({}, filaVista, filaVista + int(filas.size()) - 1);
    orden_.insert(orden_.begin() + filaVista, filas.begin(), filas.end());
    for (int v = filaVista; v < int(orden_.size()); ++v)
        posicion_[orden_[v]] = v;
    endInsertRows();
}

void ModeloRejilla::quitarDeVista(int desde, int hasta)
{
    beginRemoveRows({}, desde, hasta);
    for (int v = desde; v <= hasta; ++v)
        posicion_[orden_[v]] = -1;
    orden_.erase(orden_.begin() + desde, orden_.begin() + hasta + 1);
    for (int v = desde; v < int(orden_.size()); ++v)
        posicion_[orden_[v]] = v;
    endRemoveRows();
}

void ModeloRejilla::alAntesDeInsertar(const QModelIndex& parent, int primera, int ultima)
{
    if (!parent.isValid() && identidad_ && !reinicioPendiente_)
        beginInsertRows({}, primera, ultima);
}

// New rows go right before the row that follows them in the source, or at the end; while sorted
// they wait there for their place.
void ModeloRejilla::alInsertar(const QModelIndex& parent, int primera, int ultima)
{
    if (parent.isValid() || reinicioPendiente_)
        return;
    if (identidad_) {
        endInsertRows();
        return;
    }
    const int k = ultima - primera + 1;
    if (primera < int(posicion_.size()))
        for (int& s : orden_)
            if (s >= primera)
                s += k;
    posicion_.insert(posicion_.begin() + primera, k, -1);
    movida_.insert(movida_.begin() + primera, k, 0);
    if (ordenado()) {
        claves_.insertar(primera, k);
        for (int s = primera; s <= ultima; ++s)
            claves_.poner(s, valorOrden(s));
    }
    std::vector<int> nuevas;
    for (int s = primera; s <= ultima; ++s)
        if (pasa(s))
            nuevas.push_back(s);
    if (nuevas.empty())
        return;
    const int antes = int(orden_.size());
    int p = antes;
    if (ultima + 1 < int(posicion_.size()) && posicion_[ultima + 1] >= 0)
        p = posicion_[ultima + 1];
    const bool enSuSitio = !ordenado() && (p < antes || antes == 0 || orden_[antes - 1] < primera);
    insertarEnVista(p, nuevas);
    if (!enSuSitio)
        for (const int s : nuevas)
            marcar(s);
}

void ModeloRejilla::alAntesDeQuitar(const QModelIndex& parent, int primera, int ultima)
{
    if (parent.isValid() || reinicioPendiente_)
        return;
    if (identidad_) {
        beginRemoveRows({}, primera, ultima);
        return;
    }
    std::vector<int> posiciones;
    for (int s = primera; s <= ultima; ++s)
        if (posicion_[s] >= 0)
            posiciones.push_back(posicion_[s]);
    if (posiciones.empty())
        return;
    std::sort(posiciones.begin(), posiciones.end());
    std::vector<std::pair<int, int>> tramos;
    for (const int p : posiciones) {
        if (!tramos.empty() && tramos.back().second + 1 == p)
            tramos.back().second = p;
        else
            tramos.push_back({p, p});
    }
    if (tramos.size() > size_t(kCambioGrande)) {
        beginResetModel();
        reinicioPendiente_ = true;
        return;
    }
    for (auto it = tramos.rbegin(); it != tramos.rend(); ++it)
        quitarDeVista(it->first, it->second);
}

void ModeloRejilla::alQuitar(const QModelIndex& parent, int primera, int ultima)
{
    if (parent.isValid())
        return;
    if (reinicioPendiente_) {
        reinicioPendiente_ = false;
        if (filasFuente() == 0)
            olvidarFiltro();
        reconstruir();
        endResetModel();
        return;
    }
    if (identidad_) {
        endRemoveRows();
        return;
    }
    const int k = ultima - primera + 1;
    if (ultima + 1 < int(posicion_.size()))
        for (int& s : orden_)
            if (s > ultima)
                s -= k;
    for (int s = primera; s <= ultima; ++s)
        if (movida_[s])
            --movidas_;
    posicion_.erase(posicion_.begin() + primera, posicion_.begin() + ultima + 1);
    movida_.erase(movida_.begin() + primera, movida_.begin() + ultima + 1);
    if (ordenado())
        claves_.quitar(primera, ultima);
    if (hayFiltro() && filasFuente() == 0)
        quitarFiltro(); // the last row went: its filter with it
}

void ModeloRejilla::alCambiarDatos(const QModelIndex& desde, const QModelIndex& hasta)
{
    if (!desde.isValid() || !hasta.isValid() || desde.parent().isValid() || columnas_ == 0 || reinicioPendiente_)
        return;
    const int r1 = desde.row();
    const int r2 = hasta.row();
    if (identidad_) {
        emit dataChanged(index(r1, 0), index(r2, columnas_ - 1));
        return;
    }
    auto toca = [&](int columnaVista) {
        const int c = columnaFuente(columnaVista);
        return c >= 0 && c >= desde.column() && c <= hasta.column();
    };
    const bool tocaOrden = ordenado() && toca(columnaOrden_);
    const bool tocaFiltro = columnaFiltro_ >= 0 && toca(columnaFiltro_);
    if (tocaFiltro && r2 - r1 + 1 > kCambioGrande) {
        beginResetModel();
        reconstruir();
        endResetModel();
        return;
    }
    if (tocaOrden || tocaFiltro) {
        for (int s = r1; s <= r2; ++s) {
            if (tocaOrden)
                claves_.poner(s, valorOrden(s));
            if (tocaFiltro) {
                const int p = posicion_[s];
                const bool queda = pasa(s);
                if (p >= 0 && !queda) {
                    quitarDeVista(p, p);
                    continue;
                }
                if (p < 0 && queda) {
                    const int antes = int(orden_.size());
                    const bool enSuSitio = !ordenado() && (antes == 0 || orden_[antes - 1] < s);
                    insertarEnVista(antes, {s});
                    if (!enSuSitio)
                        marcar(s);
                    continue;
                }
            }
            if (tocaOrden && posicion_[s] >= 0)
                marcar(s);
        }
    }
    if (r1 == r2) {
        const int p = filaVista(r1);
        if (p >= 0)
            emit dataChanged(index(p, 0), index(p, columnas_ - 1));
    } else if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnas_ - 1));
    }
}

void ModeloRejilla::alAntesDeReiniciar()
{
    if (reinicioPendiente_)
        return;
    reinicioPendiente_ = true;
    beginResetModel();
}

void ModeloRejilla::alReiniciar()
{
    if (!reinicioPendiente_)
        return;
    reinicioPendiente_ = false;
    if (filasFuente() == 0)
        olvidarFiltro();
    reconstruir();
    endResetModel();
}

// ---- Model ----

QModelIndex ModeloRejilla::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnas_)
        return {};
    return createIndex(row, column);
}

QModelIndex ModeloRejilla::parent(const QModelIndex&) const { return {}; }

QModelIndex ModeloRejilla::sibling(int row, int column, const QModelIndex&) const { return index(row, column); }

int ModeloRejilla::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return identidad_ ? filasFuente() : int(orden_.size());
}

int ModeloRejilla::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnas_; }

bool ModeloRejilla::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && rowCount() > 0 && columnas_ > 0;
}

QModelIndex ModeloRejilla::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return {};
    const int s = filaFuente(proxyIndex.row());
    const int c = columnaFuente(proxyIndex.column());
    if (s < 0 || c < 0)
        return {};
    return sourceModel()->index(s, c);
}

QModelIndex ModeloRejilla::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel())
        return {};
    const int p = filaVista(sourceIndex.row());
    if (p < 0)
        return {};
    for (int c = 0; c < columnas_; ++c)
        if (fuenteDe_[c] == sourceIndex.column())
            return index(p, c);
    return {};
}

void ModeloRejilla::setEstiloFila(FuncionEstilo funcion)
{
    estilo_ = std::move(funcion);
    actualizarEstilos();
}

void ModeloRejilla::actualizarEstilos()
{
    if (rowCount() > 0 && columnas_ > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnas_ - 1), {Qt::BackgroundRole, Qt::ToolTipRole});
}

QVariant ModeloRejilla::data(const QModelIndex& index, int role) const
{
    if (estilo_ && (role == Qt::BackgroundRole || role == Qt::ToolTipRole) && index.isValid()) {
        const int s = filaFuente(index.row());
        if (s >= 0) {
            const EstiloFila e = estilo_(s);
            if (role == Qt::BackgroundRole && e.fondo.style() != Qt::NoBrush)
                return e.fondo;
            if (role == Qt::ToolTipRole && !e.ayuda.isEmpty())
                return e.ayuda;
        }
    }
    const QModelIndex fuente = mapToSource(index);
    return fuente.isValid() ? sourceModel()->data(fuente, role) : QVariant();
}

QVariant ModeloRejilla::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole && section >= 0 && section < rowCount() ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= columnas_)
        return {};
    if (role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    if (role != Qt::DisplayRole)
        return {};
    if (!definidas_.isEmpty()) {
        const ColumnaRejilla& def = definidas_[section];
        return def.titulo.isEmpty() ? def.campo : def.titulo;
    }
    return sourceModel()->headerData(fuenteDe_[section], Qt::Horizontal, Qt::DisplayRole);
}

Qt::ItemFlags ModeloRejilla::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

} // namespace nuva

// Compiled here rather than with the library's other meta-object code, so that linking this
// class does not pull in the rest.
#include "moc_ModeloRejilla.cpp"
