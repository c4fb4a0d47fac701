#pragma once

#include "PlantillaReporte.h"

#include <QImage>
#include <QWidget>

namespace nuva {

// The page of the report designer: draws the template as it will print (parameters and fields as
// their names), and lets the operator pick, move and resize items with the mouse or the arrow keys.
// Band items are edited in the band's first cell; the other cells are shown as outlines.
class LienzoDisenador : public QWidget {
    Q_OBJECT
public:
    // An item of the template: of the page header or of the band.
    struct Ref {
        bool banda = false;
        int indice = -1;
        bool valido() const { return indice >= 0; }
        bool operator==(const Ref&) const = default;
    };

    explicit LienzoDisenador(QWidget* padre = nullptr);

    void fijarPlantilla(PlantillaReporte* plantilla); // not owned; redrawn from it on refrescar()
    void fijarZoom(int porcentaje);
    int zoom() const { return zoom_; }
    double pixelesPorMm() const;
    QPointF aPixeles(const QPointF& mm) const;
    QPointF aMm(const QPointF& pixeles) const;

    Ref seleccion() const { return seleccion_; }
    void seleccionar(Ref ref);
    ElementoReporte* elemento(Ref ref) const;
    QRectF cajaEnPagina(Ref ref) const; // mm
    // Topmost item under a point of the page (mm), band items first.
    Ref elementoEn(const QPointF& mm) const;

    // Draws the template again after a change.
    void refrescar();

    QSize sizeHint() const override;

signals:
    void seleccionCambiada();
    void elementoModificado(); // moved or resized by the operator
    void eliminacionPedida();

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    enum class Arrastre { Ninguno, Mover, Redimensionar };
    QList<QPointF> asas(Ref ref) const; // mm
    int asaEn(const QPointF& pixeles) const;
    void desplazar(double dx, double dy);

    PlantillaReporte* plantilla_ = nullptr;
    QImage muestra_;
    int zoom_ = 100;
    Ref seleccion_;
    Arrastre arrastre_ = Arrastre::Ninguno;
    int asa_ = -1;
    QPointF inicioMm_;
    QRectF cajaInicial_; // of the item being dragged, in its own coordinates
    bool movido_ = false;
};

} // namespace nuva
