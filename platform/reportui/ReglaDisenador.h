#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace nuva {

class LienzoDisenador;

// A ruler in millimetres along the top or the left of the designer's page. It measures from the page's
// corner, follows the canvas's zoom and scrolling, shades the selection's extent and marks the mouse.
class ReglaDisenador : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGrosor = 22; // pixels

    ReglaDisenador(Qt::Orientation orientacion, LienzoDisenador* lienzo, QWidget* padre = nullptr);

    Qt::Orientation orientacion() const { return orientacion_; }
    // The millimetre under a pixel of the ruler, and back.
    double mmEn(double pixel) const;
    double pixelDe(double mm) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    double desplazamiento() const; // canvas coordinate of the ruler's first pixel

    Qt::Orientation orientacion_;
    QPointer<LienzoDisenador> lienzo_;
    double raton_ = 0;
    bool ratonDentro_ = false;
};

} // namespace nuva
