#pragma once

#include <QDialog>

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Record-entry frame shared by the record dialogs: status line, "Aceptar" and "Cancelar" below,
// record key and registration date above.
class TFAlta_ : public QDialog {
    Q_OBJECT
public:
    explicit TFAlta_(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* Label_STATUS;
    QPushButton* BitBtn2; // "Aceptar"
    QPushButton* BitBtn1; // "Cancelar"
    QFrame* Panel3;
    QLineEdit* EditClave;
    QLabel* Label13;
    QDateEdit* DateTimePickerFechaAlta;
};

extern TFAlta_* FAlta_;
