#pragma once

#include "EdicionPlantilla.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace nuva {

// The side panel of the designer: the properties of the selected items. It shows the values of the
// principal item and the rows that every selected item has; an edit applies to all of them as one
// undoable step named after the property ("cambiar fuente"), the clicks of one spin box merged.
//
// Each row is one call in the constructor; a further property of ElementoReporte takes one more, e.g.
//     casilla(QStringLiteral("nombre"), QStringLiteral("Texto de la casilla"),
//             QStringLiteral("cambiar ..."), esTexto, &ElementoReporte::miembro);
class PanelPropiedades : public QWidget {
    Q_OBJECT
public:
    // Which items a row is for (the item, and whether it belongs to the band).
    using Aplica = std::function<bool(const ElementoReporte&, bool banda)>;
    static bool todos(const ElementoReporte&, bool) { return true; }
    static bool conTexto(const ElementoReporte& e, bool); // texts and barcodes
    static bool esTexto(const ElementoReporte& e, bool);
    static bool esCodigo(const ElementoReporte& e, bool);
    static bool esTrazo(const ElementoReporte& e, bool); // lines and rectangles
    static bool esRectangulo(const ElementoReporte& e, bool);
    static bool esImagen(const ElementoReporte& e, bool);

    explicit PanelPropiedades(EdicionPlantilla* edicion, QWidget* padre = nullptr);

    // Shows the selection again (after a change of it or of the template).
    void cargar();
    // Puts the cursor in the text or name of the item, for a double click on the page.
    void editarValor();

    // The kinds of row. Each editor writes only its own property.
    QCheckBox* casilla(const QString& nombre, const QString& texto, const QString& accion, Aplica aplica,
                       bool ElementoReporte::*miembro);
    QCheckBox* casilla(const QString& nombre, const QString& texto, const QString& accion, Aplica aplica,
                       std::function<bool(const ElementoReporte&)> leer,
                       std::function<void(ElementoReporte&, bool)> escribir);
    QDoubleSpinBox* numero(const QString& nombre, const QString& etiqueta, const QString& accion, Aplica aplica,
                           double minimo, double maximo, double paso, const QString& sufijo,
                           std::function<double(const ElementoReporte&)> leer,
                           std::function<void(ElementoReporte&, double)> escribir);
    QComboBox* opciones(const QString& nombre, const QString& etiqueta, const QString& accion, Aplica aplica,
                        const QList<std::pair<QString, int>>& valores, std::function<int(const ElementoReporte&)> leer,
                        std::function<void(ElementoReporte&, int)> escribir);
    QLineEdit* linea(const QString& nombre, const QString& etiqueta, const QString& accion, Aplica aplica,
                     const QString& indicacion, std::function<QString(const ElementoReporte&)> leer,
                     std::function<void(ElementoReporte&, const QString&)> escribir);
    QFontComboBox* familia(const QString& nombre, const QString& etiqueta, const QString& accion, Aplica aplica);

private:
    struct Propiedad {
        QWidget* editor;
        Aplica aplica;
        std::function<void(const ElementoReporte&)> mostrar;
    };
    void agregarFila(const QString& etiqueta, QWidget* editor, Aplica aplica,
                     std::function<void(const ElementoReporte&)> mostrar);
    // Applies an edit to the selection, unless the panel is only showing values.
    void aplicar(const QString& accion, const std::function<void(ElementoReporte&)>& cambio,
                 const QString& claveFusion = {});

    QPointer<EdicionPlantilla> edicion_;
    QFormLayout* formulario_;
    QLabel* tipo_;
    QLabel* vacio_;
    QLineEdit* valor_ = nullptr;
    QList<Propiedad> propiedades_;
    bool cargando_ = false;
};

} // namespace nuva
