/*
 * Builds the shared record frame in code. A green strip on top holds the read-only bold key field,
 * starting at "0", and a disabled registration date set to today from the program's clock. A
 * stretch follows, then a gray strip with the status label and the two buttons. Only "Cancelar" is
 * wired here, to reject; "Aceptar" is left for derived dialogs to connect.
 */
#include "Alta_.h"

#include "Reloj.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFAlta_* FAlta_ = nullptr;

TFAlta_::TFAlta_(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FAlta_"));
    // Derived dialogs call setFixedSize again for their own layout.
    setFixedSize(575, 309);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(33);
    Panel3->setStyleSheet(QStringLiteral("QFrame#Panel3 { background: rgb(193, 255, 193); }"));
    EditClave = new QLineEdit(QStringLiteral("0"), Panel3);
    EditClave->setObjectName(QStringLiteral("EditClave"));
    EditClave->setReadOnly(true);
    EditClave->setFrame(false);
    QFont negrita = EditClave->font();
    negrita.setBold(true);
    negrita.setPixelSize(13);
    EditClave->setFont(negrita);
    Label13 = new QLabel(QStringLiteral("Alta"), Panel3);
    DateTimePickerFechaAlta = new QDateEdit(nuva::Reloj::hoy(), Panel3);
    DateTimePickerFechaAlta->setEnabled(false);
    auto* arriba = new QHBoxLayout(Panel3);
    arriba->addWidget(EditClave);
    arriba->addStretch();
    arriba->addWidget(Label13);
    arriba->addWidget(DateTimePickerFechaAlta);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(49);
    Panel1->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: gray; }"));
    Label_STATUS = new QLabel(QStringLiteral("Label_STATUS"), Panel1);
    Label_STATUS->setObjectName(QStringLiteral("Label_STATUS"));
    QFont f = Label_STATUS->font();
    f.setBold(true);
    Label_STATUS->setFont(f);
    BitBtn2 = new QPushButton(QStringLiteral("Aceptar"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(QStringLiteral("Cancelar"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Neither button is default or auto-default, so pressing Enter in an editor presses no button
    // and does not end the dialog.
    for (QPushButton* b : {BitBtn2, BitBtn1}) {
        b->setFixedSize(75, 33);
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    auto* abajo = new QHBoxLayout(Panel1);
    abajo->addWidget(Label_STATUS);
    abajo->addStretch();
    abajo->addWidget(BitBtn2);
    abajo->addWidget(BitBtn1);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Panel3);
    // The stretch at index 1 keeps the middle free; derived dialogs insert their editors at that
    // index of this layout.
    v->addStretch();
    v->addWidget(Panel1);
    setTabOrder(BitBtn2, BitBtn1);
}
