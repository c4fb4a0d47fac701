#pragma once

#include "OpcionesSalida.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace nuva {

// The report engine's "Output Options": printer, preview or PDF file, copies, collation, duplex and
// the printer's own setup. Offers only what the proposal allows; preselects the proposed destination.
class DialogoOpcionesSalida : public QDialog {
    Q_OBJECT
public:
    explicit DialogoOpcionesSalida(const OpcionesSalida& propuestas, QWidget* padre = nullptr);

    // The choices as they stand in the dialog.
    OpcionesSalida opciones() const;

    // Shows it modally; nullopt when cancelled.
    static std::optional<OpcionesSalida> pedir(QWidget* padre, const OpcionesSalida& propuestas);

public slots:
    void accept() override; // refuses a file destination without a file name

private:
    void actualizar();
    void examinar();
    void configurarImpresora();

    OpcionesSalida propuestas_;
    QRadioButton* impresora_;
    QRadioButton* vistaPrevia_;
    QRadioButton* archivo_;
    QComboBox* impresoras_;
    QPushButton* configurar_;
    QLineEdit* nombreArchivo_;
    QToolButton* examinar_;
    QSpinBox* copias_;
    QCheckBox* intercalar_;
    QCheckBox* duplex_;
};

} // namespace nuva
