#pragma once

#include "Alta_.h"

// The credential record dialog: edits the current row of the print list.
class TFAlta_Credencial : public TFAlta_ {
    Q_OBJECT
public:
    explicit TFAlta_Credencial(QWidget* parent = nullptr);
    void BitBtn2Click();
};

extern TFAlta_Credencial* FAlta_Credencial;
