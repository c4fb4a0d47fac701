#include "ModeloCabeceraFilas.h"

namespace nuva {

ModeloCabeceraFilas::ModeloCabeceraFilas(QAbstractItemModel* filas, QObject* parent)
    : QAbstractTableModel(parent), filas_(filas)
{
    cuenta_ = filas->rowCount();
    connect(filas, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& padre, int primera, int ultima) {
        if (padre.isValid())
            return;
        ponerAlDia();
        beginInsertRows({}, primera, ultima);
        cuenta_ += ultima - primera + 1;
        endInsertRows();
    });
    connect(filas, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& padre, int primera, int ultima) {
        if (padre.isValid())
            return;
        pendientes_ += ultima - primera + 1;
        if (programado_)
            return;
        programado_ = true;
        QMetaObject::invokeMethod(this, &ModeloCabeceraFilas::ponerAlDia, Qt::QueuedConnection);
    });
    connect(filas, &QAbstractItemModel::modelReset, this, &ModeloCabeceraFilas::reiniciar);
    connect(filas, &QAbstractItemModel::layoutChanged, this, &ModeloCabeceraFilas::reiniciar);
    connect(filas, &QAbstractItemModel::rowsMoved, this, &ModeloCabeceraFilas::reiniciar);
    connect(filas, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation o, int primera, int ultima) {
                if (o == Qt::Vertical)
                    emit headerDataChanged(o, primera, std::min(ultima, cuenta_ - 1));
            });
}

void ModeloCabeceraFilas::ponerAlDia()
{
    programado_ = false;
    if (pendientes_ == 0)
        return;
    // Every row looks alike to the header: the last ones go.
    beginRemoveRows({}, cuenta_ - pendientes_, cuenta_ - 1);
    cuenta_ -= pendientes_;
    pendientes_ = 0;
    endRemoveRows();
}

void ModeloCabeceraFilas::reiniciar()
{
    const int filas = filas_ ? filas_->rowCount() : 0;
    if (filas == cuenta_ - pendientes_ && cuenta_ == filas)
        return;
    if (filas == cuenta_ - pendientes_) {
        ponerAlDia();
        return;
    }
    beginResetModel();
    cuenta_ = filas;
    pendientes_ = 0;
    endResetModel();
}

int ModeloCabeceraFilas::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cuenta_; }

int ModeloCabeceraFilas::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant ModeloCabeceraFilas::data(const QModelIndex&, int) const { return {}; }

QVariant ModeloCabeceraFilas::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && filas_ && section < filas_->rowCount())
        return filas_->headerData(section, orientation, role);
    return {};
}

} // namespace nuva

#include "moc_ModeloCabeceraFilas.cpp"
