#pragma once

#include "Query.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The credentials window: students of an authorization and the print list of their credentials.
class TFCredencial : public QWidget {
    Q_OBJECT
public:
    explicit TFCredencial(QWidget* parent = nullptr);

    nuva::Query* QAlumnos;
    QTabWidget* PageControl1;
    QWidget* TabSheet_Busqueda;
    QWidget* TabSheet_Impresion;
    QLineEdit* Edit_Autorizacion;
    QPushButton* BitBtn_BuscarAutorizacion;
    QLineEdit* Edit_Director;
    QComboBox* ComboBox1;

    // Fills the printer list and selects the current (default) printer.
    void CargarImpresoras();
};

extern TFCredencial* FCredencial;
