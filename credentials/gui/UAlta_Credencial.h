#pragma once

#include "Alta_.h"

class QLabel;

namespace nuva {
class EditFechaDatos;
class EditTextoDatos;
class MemTable;
} // namespace nuva

// The credential record dialog: its editors show and change the current row of the print list,
// which the credentials window has put into insert or edit state; "Aceptar" ends it with OK,
// "Cancelar", Esc and the close box with Cancel, and Enter does not end it.
class TFAlta_Credencial : public TFAlta_ {
    Q_OBJECT
public:
    // Bound to 'lista', or else to the print list of FCredencial when that window exists.
    explicit TFAlta_Credencial(QWidget* parent = nullptr, nuva::MemTable* lista = nullptr);

    void vincular(nuva::MemTable* lista);

    QWidget* PanelEditores;
    nuva::EditTextoDatos* cxDBTextEdit5; // Autorizacion
    nuva::EditTextoDatos* cxDBTextEdit1; // RegistroAlumno
    nuva::EditTextoDatos* cxDBTextEdit2; // Nombres
    nuva::EditTextoDatos* cxDBTextEdit3; // Apellidos
    nuva::EditFechaDatos* cxDBDateEdit1; // FInicio
    nuva::EditFechaDatos* cxDBDateEdit2; // FFin
    nuva::EditTextoDatos* cxDBTextEdit6; // Curso
    nuva::EditTextoDatos* cxDBTextEdit7; // Director

    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* evento) override;
};

extern TFAlta_Credencial* FAlta_Credencial;
