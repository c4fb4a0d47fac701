#pragma once

#include "EdicionPlantilla.h"
#include "LienzoDisenador.h"
#include "PlantillaReporte.h"

#include <QDialog>

#include <optional>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;

namespace nuva {

class PanelPropiedades;
class ProyectoReporte;
class ReglaDisenador;

// The report designer: menus and tool bars, the page with rulers on the left, the selected items'
// properties on the right, the mouse position and the selection's box in the status bar. Items are
// added, selected, moved, resized, aligned, copied and pasted, deleted and reordered; every change can
// be undone. "Vista previa" lays the edited template out with the project's current rows and parameters.
// "Guardar" writes the template file (or the user's copy of an installed one), "Aceptar" hands the
// changed template back.
class DisenadorReporte : public QDialog {
    Q_OBJECT
public:
    // 'datos', when given, is the project whose rows and parameters the preview uses (not owned).
    DisenadorReporte(const PlantillaReporte& plantilla, const QString& archivo,
                     const ProyectoReporte* datos = nullptr, QWidget* padre = nullptr);

    // Runs the designer modally. True when the operator changed the template (accepted with changes, or
    // saved it to its file); 'plantilla' then holds the designer's version.
    static bool disenar(QWidget* padre, PlantillaReporte& plantilla, const QString& archivo,
                        const ProyectoReporte* datos = nullptr);

    const PlantillaReporte& plantilla() const { return edicion_->plantilla(); }
    bool modificada() const { return !(plantilla() == original_); }
    // The version last written to the file, if the operator saved.
    const std::optional<PlantillaReporte>& guardada() const { return guardada_; }
    EdicionPlantilla* edicion() const { return edicion_; }
    LienzoDisenador* lienzo() const { return lienzo_; }
    QScrollArea* desplazamiento() const { return desplazamiento_; }
    // The window's commands by object name ("deshacer", "alinearIzquierda", ...).
    QAction* accion(const QString& nombre) const;

    // What the commands do.
    void agregar(TipoElemento tipo);
    void agregarImagen();
    void eliminarSeleccion();
    // Writes the template where it was opened, or into the user's folder when that is read-only.
    bool guardar();
    // After a question, removes the user's copy of the template and closes with the original.
    void restaurarOriginal();
    void vistaPrevia();
    QString archivo() const { return archivo_; }

public slots:
    void reject() override; // asks before dropping unsaved changes

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QAction* crearAccion(const QString& nombre, const QString& texto, const QString& icono,
                         const QString& ayuda, const QList<QKeySequence>& atajos = {});
    void crearAcciones();
    QWidget* crearBarras();
    void actualizarEstado();
    void actualizarTitulo();
    void mostrarPosicion(QPointF mm, bool dentro);
    void mostrarZoom(int porcentaje);
    void fijarPaso(double mm);
    bool pendiente() const;
    QPointF origenNuevo(bool banda, QSizeF tamano) const; // of a new item, in its own coordinates

    EdicionPlantilla* edicion_;
    PlantillaReporte original_;
    std::optional<PlantillaReporte> guardada_;
    QString archivo_;
    const ProyectoReporte* datos_;

    LienzoDisenador* lienzo_;
    QScrollArea* desplazamiento_;
    ReglaDisenador* reglaSuperior_;
    ReglaDisenador* reglaIzquierda_;
    PanelPropiedades* panel_;
    QCheckBox* enBanda_;
    QComboBox* zoom_;
    QComboBox* paso_;
    QLabel* posicion_;
    QLabel* seleccion_;
    QMenu* menuContextual_;
    QActionGroup* pasos_;
    QList<QAction*> acciones_;
};

} // namespace nuva
