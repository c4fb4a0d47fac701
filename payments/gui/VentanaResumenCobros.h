#pragma once

#include "ResumenCobros.h"

#include <QDialog>
#include <QImage>

#include <memory>
#include <vector>

class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QTabWidget;

namespace nuva {

class MemTable;
class Rejilla;

// "Resumen" of the payments window: what the summary covers, its tables as grids (copied and saved
// as the other grids are), a bar chart of the amount by payment date that follows the window's
// size, and "Imprimir resumen" through the report engine. The summary is taken when the window
// opens; it does not follow later changes of the list.
class VentanaResumenCobros : public QDialog {
    Q_OBJECT
public:
    explicit VentanaResumenCobros(ResumenCobros resumen, QWidget* parent = nullptr);
    ~VentanaResumenCobros() override;

    const ResumenCobros& resumen() const { return resumen_; }
    QChart* grafica() const { return grafica_; }
    // The grid of each table, in ResumenCobros::Tabla's order.
    Rejilla* rejilla(ResumenCobros::Tabla t) const { return rejillas_.at(size_t(t)); }
    // The grid of the tab in front.
    Rejilla* rejillaActual() const;
    // The chart drawn at a size of its own, for paper.
    QImage imagenGrafica(const QSize& tamano) const;

    void copiar();
    void guardar();
    // Offers the report engine's output options and prints, previews or writes the PDF.
    void imprimir();

private:
    QChartView* crearGrafica();

    ResumenCobros resumen_;
    std::vector<std::unique_ptr<MemTable>> tablas_;
    std::vector<Rejilla*> rejillas_;
    QTabWidget* pestanas_ = nullptr;
    QChart* grafica_ = nullptr;
    QChartView* vistaGrafica_ = nullptr;
    QLabel* alcance_ = nullptr;
};

} // namespace nuva
