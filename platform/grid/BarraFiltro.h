#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace nuva {

// The bar under a grid's rows while a filter is set: which filter ("Filtro: Tienda contiene
// «50CEN»"), how many rows it leaves ("5 de 11 registros visibles") and the button "Quitar
// filtro". A long condition is cut, never the bar or its button.
class BarraFiltro : public QWidget {
    Q_OBJECT
public:
    explicit BarraFiltro(QWidget* parent = nullptr);

    void mostrar(const QString& condicion, const QString& cuenta);
    // "condition | count" as shown.
    QString texto() const;

signals:
    void quitar(); // "Quitar filtro" pressed

private:
    QLabel* condicion_ = nullptr;
    QLabel* cuenta_ = nullptr;
    QPushButton* botonQuitar_ = nullptr;
};

} // namespace nuva
