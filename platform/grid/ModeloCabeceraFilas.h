#pragma once

#include <QAbstractTableModel>
#include <QPointer>

namespace nuva {

// What the grid's row header needs of the rows: only how many there are, since every row has the
// same height and none is hidden. Qt's header walks all of its sections each time a row goes, so
// a list emptied row by row would cost a pass over a million rows per row; this model gives the
// header the removals of a burst in one go, once control returns to the event loop. Until then the
// header counts the removed rows as well, which only leaves blank room below the last row.
class ModeloCabeceraFilas : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloCabeceraFilas(QAbstractItemModel* filas, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Hands the header the removals that are waiting (also done when control returns to the loop).
    void ponerAlDia();

private:
    void reiniciar();

    QPointer<QAbstractItemModel> filas_;
    int cuenta_ = 0;      // rows the header knows of
    int pendientes_ = 0;  // of them, rows already gone
    bool programado_ = false;
};

} // namespace nuva
