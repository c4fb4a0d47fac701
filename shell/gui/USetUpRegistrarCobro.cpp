/*
 * Builds a small form window for payment registration with three choices: one of three numbered
 * accounts or a fourth lettered one, a deposit date that starts at the day nuva::Reloj gives, and
 * an automatic-deposit box that starts checked.
 */
#include "USetUpRegistrarCobro.h"

#include "Reloj.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>

TFSetUpRegistrarCobro* FSetUpRegistrarCobro = nullptr;

TFSetUpRegistrarCobro::TFSetUpRegistrarCobro(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FSetUpRegistrarCobro"));
    setWindowTitle(QStringLiteral("SetUpRegistrarCobro"));
    // This window is not counted when Qt decides to quit on the last window closing.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* forma = new QFormLayout(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems({QStringLiteral("1-Cuenta 1"), QStringLiteral("2-Cuenta 2"), QStringLiteral("3-Cuenta 3"),
                         QStringLiteral("X-Cuenta OXXO")});
    ComboBox1->setCurrentIndex(0);
    DateTimePicker1 = new QDateEdit(nuva::Reloj::hoy(), this);
    CheckBox1 = new QCheckBox(QStringLiteral("Realizar depósito automático"), this);
    CheckBox1->setChecked(true);
    forma->addRow(QStringLiteral("Cuentas"), ComboBox1);
    forma->addRow(QStringLiteral("Fecha de Depósito"), DateTimePicker1);
    forma->addRow(CheckBox1);
}
