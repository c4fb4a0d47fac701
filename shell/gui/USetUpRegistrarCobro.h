#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;

// Payment-registration setup; created at start-up and kept for a later version.
class TFSetUpRegistrarCobro : public QWidget {
    Q_OBJECT
public:
    explicit TFSetUpRegistrarCobro(QWidget* parent = nullptr);
    QComboBox* ComboBox1;
    QDateEdit* DateTimePicker1;
    QCheckBox* CheckBox1;
};

extern TFSetUpRegistrarCobro* FSetUpRegistrarCobro;
