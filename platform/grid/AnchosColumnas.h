#pragma once

#include <QHash>
#include <QObject>
#include <QVector>

#include <functional>
#include <vector>

class QTableView;

namespace nuva {

// The widths of a grid's columns. A column's width is the one the operator dragged, else the one
// its window gives it (never too narrow for its caption and the sort arrow beside it), else one
// that fits its caption and a sample of its rows, measured when the dataset opens (and again
// while it has fewer rows than a sample, and once the grid is on a screen, where texts measure
// as they show). Widths the operator drags survive the dataset being opened again.
class AnchosColumnas : public QObject {
public:
    // `cambiando`: whether the model is in the middle of a change, when the view resizes columns
    // on its own.
    AnchosColumnas(QTableView* tabla, std::function<bool()> cambiando, QObject* parent);

    // The widths the window gives its view columns (0: none); forgets those dragged and measured.
    void setDefinidos(QVector<int> anchos);
    // The rows are others: measured again before the columns next show.
    void olvidarMedida() { filasMedidas_ = -1; }
    bool medidos() const { return filasMedidas_ >= 0; }

    int anchoPara(int columna) const;
    // Measures the sample, or measures it and gives the shown columns their widths.
    void calcular();
    void medir();
    // Rows arrived: widths measured on fewer rows than a sample grow with them, once the burst ends.
    void alLlegarFilas();
    // The grid shows: texts measured before it was on a screen are measured again.
    void alMostrar();
    // Runs a change of the view's columns (hiding, showing, widths) that is the grid's, not the
    // operator's.
    template <typename Cambio>
    void ajustar(Cambio&& cambio)
    {
        ajustando_ = true;
        cambio();
        ajustando_ = false;
    }

private:
    int anchoTitulo(int columna) const;
    void programar();

    static constexpr int kFilasMuestra = 400;
    QTableView* tabla_;
    std::function<bool()> cambiando_;
    QVector<int> definidos_;
    QHash<int, int> operador_; // view column -> width the operator dragged
    std::vector<int> automaticos_;
    int filasMedidas_ = -1; // rows there were when automaticos_ was measured; -1: not measured
    bool programado_ = false;
    bool ajustando_ = false;
    bool medidoEnPantalla_ = false;
};

} // namespace nuva
