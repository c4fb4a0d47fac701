#pragma once

#include "LienzoDisenador.h"
#include "PlantillaReporte.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nuva {

class ProyectoReporte;

// The report designer: the page on the left, the selected item's properties on the right. Items are
// added, deleted, moved and resized; "Guardar" writes the template file, "Aceptar" hands the changed
// template back. Used on the credential template; works on any template.
class DisenadorReporte : public QDialog {
    Q_OBJECT
public:
    DisenadorReporte(const PlantillaReporte& plantilla, const QString& archivo, QWidget* padre = nullptr);

    // Runs the designer modally. True when the operator changed the template (accepted with changes, or
    // saved it to its file); 'plantilla' then holds the designer's version.
    static bool disenar(QWidget* padre, PlantillaReporte& plantilla, const QString& archivo,
                        const ProyectoReporte* datos = nullptr);

    const PlantillaReporte& plantilla() const { return plantilla_; }
    bool modificada() const { return !(plantilla_ == original_); }
    // The version last written to the file, if the operator saved.
    const std::optional<PlantillaReporte>& guardada() const { return guardada_; }
    LienzoDisenador* lienzo() const { return lienzo_; }

    // What the buttons do.
    void agregar(TipoElemento tipo);
    void eliminarSeleccion();
    bool guardar();

public slots:
    void reject() override; // asks before dropping unsaved changes

private:
    void cargarPropiedades();
    void agregarImagen();
    void cambiado();

    PlantillaReporte plantilla_;
    PlantillaReporte original_;
    std::optional<PlantillaReporte> guardada_;
    QString archivo_;
    bool cargando_ = false;

    LienzoDisenador* lienzo_;
    QCheckBox* enBanda_;
    QPushButton* eliminar_;
    QFormLayout* propiedades_;
    QLabel* tipo_;
    QDoubleSpinBox* x_;
    QDoubleSpinBox* y_;
    QDoubleSpinBox* ancho_;
    QDoubleSpinBox* alto_;
    QComboBox* origen_;
    QLineEdit* valor_;
    QLineEdit* formato_;
    QLineEdit* conexion_;
    QFontComboBox* familia_;
    QDoubleSpinBox* tamano_;
    QCheckBox* negrita_;
    QCheckBox* cursiva_;
    QComboBox* alineacion_;
    QComboBox* vertical_;
    QCheckBox* ajustar_;
    QLineEdit* color_;
    QDoubleSpinBox* modulo_;
    QCheckBox* mostrarTexto_;
    QDoubleSpinBox* grosor_;
    QDoubleSpinBox* radio_;
    QLineEdit* relleno_;
    QCheckBox* proporcion_;
};

} // namespace nuva
