#pragma once

#include "PlantillaReporte.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

class QUndoStack;

namespace nuva {

// An item of the template being designed: of the page header or of the band.
struct RefElemento {
    bool banda = false;
    int indice = -1;
    bool valido() const { return indice >= 0; }
    bool operator==(const RefElemento&) const = default;
};

enum class Alineacion { Izquierda, CentroH, Derecha, Arriba, CentroV, Abajo };

// The designer's working copy of a template, free of widgets: the selection, and every change as one
// undoable step whose name the Edit menu shows ("mover 2 elementos"). The canvas, the properties panel
// and the tests all edit through it. Positions are millimetres; "page" boxes place band items in the
// band's first cell.
class EdicionPlantilla : public QObject {
    Q_OBJECT
public:
    explicit EdicionPlantilla(const PlantillaReporte& plantilla, QObject* padre = nullptr);
    ~EdicionPlantilla() override;

    const PlantillaReporte& plantilla() const { return plantilla_; }
    QUndoStack* pila() const { return pila_; }

    QList<RefElemento> todos() const; // in drawing order: page header, then band
    const ElementoReporte* elemento(RefElemento ref) const;
    QPointF origen(bool banda) const; // where an item's own coordinates start on the page
    QRectF cajaEnPagina(RefElemento ref) const;

    // The selection. Changing it is no step of its own; undo and redo put back the selection of theirs.
    const QList<RefElemento>& seleccion() const { return seleccion_; }
    // The item whose properties the panel shows and which "same width" copies: the last one clicked.
    RefElemento principal() const { return principal_; }
    bool seleccionado(RefElemento ref) const { return seleccion_.contains(ref); }
    void seleccionar(const QList<RefElemento>& refs, RefElemento principal = {});
    void seleccionarTodo();
    QRectF cajaSeleccion() const; // union of the selected boxes on the page, normalised

    // Undoable changes of the selected items. A change that changes nothing leaves no step. Steps with
    // the same non-empty 'claveFusion' on the same selection, one right after the other, become one
    // (the clicks of a spin box, a run of arrow keys) until cerrarFusion().
    void mover(QPointF delta, const QString& claveFusion = {});
    void modificar(const QString& accion, const std::function<void(ElementoReporte&)>& cambio,
                   const QString& claveFusion = {});
    void cerrarFusion() { ++serieFusion_; }
    void alinear(Alineacion alineacion);
    void igualarAncho();
    void igualarAlto();
    void distribuir(Qt::Orientation orientacion); // equal gaps; the two outer items stay
    void eliminar();
    void duplicar();
    void traerAlFrente();
    void enviarAlFondo();
    // Adds an item (to the band only when the template has one) and selects it.
    RefElemento agregar(const ElementoReporte& elemento, bool banda, const QString& accion);

    // A drag with the mouse: shown as it goes, one step when it ends. The changes above do nothing
    // while a drag is in progress, nor should undo and redo be asked for.
    void comenzarArrastre();
    void arrastrarSeleccion(QPointF delta); // from where the drag began
    void arrastrarCaja(RefElemento ref, const QRectF& caja); // the item's own coordinates
    void terminarArrastre(const QString& accion);
    void cancelarArrastre();
    bool arrastrando() const { return arrastre_; }

    // Copy and paste: the selected items as a template fragment (the template's own JSON), so that they
    // keep every property and go back to the band or the page header they came from.
    static QString tipoMime();
    QByteArray copiarSeleccion() const;
    // Pastes a fragment moved by 'desplazamiento' mm and selects what it pasted. False when the data is
    // not a fragment; band items go to the page when this template has no band.
    bool pegar(const QByteArray& fragmento, QPointF desplazamiento, const QString& accion = {});
    // Through the system clipboard. Each paste of the same items lands a little further; the first
    // paste after a cut lands where the items were.
    void copiar();
    void cortar();
    bool pegarDelPortapapeles();
    static bool portapapelesTieneElementos();

    static constexpr double kDesplazamientoPegado = 5; // mm

    // "1 elemento", "3 elementos".
    static QString cantidad(int n);

signals:
    void cambiada();           // the template changed: draw it again
    void seleccionCambiada();

private:
    struct Estado {
        PlantillaReporte plantilla;
        QList<RefElemento> seleccion;
        RefElemento principal;
    };
    class Paso;

    Estado estado() const { return {plantilla_, seleccion_, principal_}; }
    void restaurar(const Estado& e);
    // Records the step from 'antes' to the current state.
    void registrar(const Estado& antes, const QString& accion, const QString& claveFusion = {});
    // Moves the selected elements, in their order, to the top (front) or the bottom of their list.
    void moverAlExtremo(bool alFrente, const QString& accion);
    QList<ElementoReporte>& lista(bool banda) { return banda ? plantilla_.banda.elementos : plantilla_.encabezado; }
    ElementoReporte* editable(RefElemento ref);
    QList<RefElemento> validos(const QList<RefElemento>& refs) const;
    QList<RefElemento> seleccionOrdenada() const;
    void quitarSeleccionados();

    PlantillaReporte plantilla_;
    QList<RefElemento> seleccion_;
    RefElemento principal_;
    QUndoStack* pila_;
    int serieFusion_ = 0;
    bool arrastre_ = false;
    Estado antesArrastre_;
    QByteArray ultimoPegado_;
    int pegados_ = 0;
};

} // namespace nuva
