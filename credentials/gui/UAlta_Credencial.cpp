#include "UAlta_Credencial.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

TFAlta_Credencial* FAlta_Credencial = nullptr;

TFAlta_Credencial::TFAlta_Credencial(QWidget* parent) : TFAlta_(parent)
{
    setObjectName(QStringLiteral("FAlta_Credencial"));
    setWindowTitle(QStringLiteral("Alta Credencial"));
    setFixedSize(547, 359);
    Label_STATUS->hide();
    Panel3->hide();
    connect(BitBtn2, &QPushButton::clicked, this, &TFAlta_Credencial::BitBtn2Click);
}

void TFAlta_Credencial::BitBtn2Click()
{
    // Closing a modal dialog sets Cancel; the result that counts is set after it.
    close();
    setResult(QDialog::Accepted);
}
