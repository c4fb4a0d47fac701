#pragma once

#include <QTableView>

namespace nuva {

// The table of a grid: whole rows, of which only whole ones show; the current row is framed across
// its visible columns, selected or not (it is the row that commands on "the current row" act on,
// while selecting it is the operator's choice); no cell draws a focus frame of its own; a text cut
// to its column's width shows whole in the cell's tooltip.
class TablaRejilla : public QTableView {
public:
    explicit TablaRejilla(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* evento) override;
    void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;
    void updateGeometries() override;

private:
    bool ajustando_ = false;
};

} // namespace nuva
