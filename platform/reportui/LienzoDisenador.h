#pragma once

#include "DocumentoReporte.h"
#include "EdicionPlantilla.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace nuva {

// The page of the report designer, on a strip of desk: draws the template as it will print
// (parameters and fields as their names), the margins, the band's cells and a millimetre grid, and lets
// the operator select (click, Shift+click, rubber band), move and resize items with the mouse or the
// arrow keys. Band items are edited in the band's first cell; the other cells are outlines. Every change
// goes through the EdicionPlantilla, so it can be undone. Inside a QScrollArea it zooms about the mouse
// (Ctrl+wheel) or the middle of the view.
class LienzoDisenador : public QWidget {
    Q_OBJECT
public:
    using Ref = RefElemento;

    static constexpr int kMargen = 24; // pixels of desk around the page
    static constexpr int kZoomMinimo = 25;
    static constexpr int kZoomMaximo = 400;

    explicit LienzoDisenador(QWidget* padre = nullptr);

    void fijarEdicion(EdicionPlantilla* edicion); // not owned
    EdicionPlantilla* edicion() const { return edicion_; }

    // Zoom in percent of the real size. The anchored form keeps that point of the canvas (pixels)
    // where it is on the screen; the plain one keeps the middle of the visible part.
    void fijarZoom(int porcentaje);
    void fijarZoom(int porcentaje, QPointF ancla);
    int zoom() const { return zoom_; }
    void acercar();
    void alejar();
    void ajustarPagina(); // the whole page in view
    double pixelesPorMm() const;
    QPointF aPixeles(const QPointF& mm) const; // page mm to canvas pixels
    QPointF aMm(const QPointF& pixeles) const;

    // The grid: moves and resizes snap to it when 'ajustar' is on.
    void fijarPasoCuadricula(double mm);
    double pasoCuadricula() const { return pasoCuadricula_; }
    void fijarAjustarACuadricula(bool ajustar) { ajustar_ = ajustar; }
    bool ajustaACuadricula() const { return ajustar_; }
    void fijarCuadriculaVisible(bool visible);
    bool cuadriculaVisible() const { return cuadriculaVisible_; }
    // What an arrow key moves: a grid step while snapping, a tenth of a millimetre without; ten times
    // that with Shift.
    double pasoTeclado(bool grande) const;

    // The item the properties panel shows, and helpers on items.
    Ref seleccion() const;
    void seleccionar(Ref ref); // only that item (none when invalid)
    const ElementoReporte* elemento(Ref ref) const;
    QRectF cajaEnPagina(Ref ref) const; // mm
    // Topmost item under a point of the page (mm): band items first; an unfilled rectangle only by its
    // border, so that a rubber band can start inside a frame.
    Ref elementoEn(const QPointF& mm) const;

    // Where a new item goes (page mm): the last point of the page the operator clicked, or else the
    // middle of the part of the page in view.
    QPointF puntoInsercion() const;

    QSize sizeHint() const override;

signals:
    void zoomCambiado(int porcentaje);
    void vistaCambiada(); // zoom, size, place or selection changed: the rulers follow
    void posicionRaton(QPointF mm, bool dentro);
    void menuPedido(QPoint global);
    void edicionPedida(); // double click on an item

protected:
    bool event(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void leaveEvent(QEvent* evento) override;
    void moveEvent(QMoveEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    enum class Arrastre { Ninguno, Pendiente, Mover, Redimensionar, Banda };
    void refrescar();
    void actualizarTamano();
    QScrollArea* area() const;
    double ajustar(double mm) const;
    QList<QPointF> asas() const; // of the only selected item, mm on the page
    int asaEn(const QPointF& pixeles) const;
    void pintarCuadricula(QPainter& p, const QRectF& zonaPx, QPointF origenMm) const;
    void moverArrastrando(const QPointF& mm, Qt::KeyboardModifiers modificadores);
    void redimensionar(const QPointF& mm, Qt::KeyboardModifiers modificadores);
    void zoomRueda(int angulo, QPointF ancla);

    QPointer<EdicionPlantilla> edicion_;
    QPointer<QWidget> vista_; // the scroll area's viewport, for Ctrl+wheel on the desk around the page
    DocumentoReporte muestra_;
    int zoom_ = 100;
    double pasoCuadricula_ = 0.5;
    bool ajustar_ = true;
    bool cuadriculaVisible_ = true;

    Arrastre arrastre_ = Arrastre::Ninguno;
    int asa_ = -1;
    QPointF inicioPx_;
    QPointF inicioMm_;
    QRectF cajaInicial_; // of the item dragged, its own coordinates
    QList<Ref> seleccionInicial_; // before a rubber band that adds to it
    QRectF banda_;                // rubber band, mm
    std::optional<QPointF> clic_; // last point of the page clicked, mm
};

} // namespace nuva
