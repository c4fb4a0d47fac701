#pragma once

#include "Dialogos.h"
#include "MemTable.h"
#include "Query.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace nuva {
class Rejilla;
}

// The credentials window: students of an authorization and the print list of their credentials.
class TFCredencial : public QWidget {
    Q_OBJECT
public:
    explicit TFCredencial(QWidget* parent = nullptr);

    nuva::Query* QAlumnos;
    nuva::MemTable* ClientDataSet_impresion;

    QTabWidget* PageControl1;
    QWidget* TabSheet_Busqueda;
    QWidget* TabSheet_Impresion;
    QLineEdit* Edit_Autorizacion;
    QPushButton* BitBtn_BuscarAutorizacion;
    QLineEdit* Edit_Director;
    QComboBox* ComboBox1;

    QToolBar* ToolBar1;
    QAction* ToolButton1; // "Copiar"
    QToolButton* ToolButton2; // "Guardar"
    QAction* ToolButton4; // "Agregar a impresión"
    nuva::Rejilla* cxGrid1;
    QMenu* PopupMenu_busqueda;
    QMenu* PopupMenuXLS_Busqueda;

    QToolBar* ToolBar2;
    QAction* ToolButton5; // "Copiar"
    QToolButton* ToolButton6; // "Guardar"
    QAction* ToolButton8; // "Imprimir Credenciales"
    QAction* ToolButton10; // "Editar formato de credencial"
    nuva::Rejilla* cxGrid2;
    QMenu* PopupMenu_Impresion;
    QMenu* PopupMenuXLS_Impresion;

    QStatusBar* StatusBar1;
    QStatusBar* StatusBar2;

    // The window's save dialog; it offers the name and entry of the previous save.
    nuva::Dialogos::PeticionGuardar SaveDialog1;

    // Fills the printer list and selects the current (default) printer.
    void CargarImpresoras();
    // Writes a grid in the format of the save dialog's entry V_tipo (1 XLSX, 2 XLS, 3 aligned text,
    // 4 HTML, 5 XML): all rows, or the selected ones (all when none is selected).
    void ExportarGrid(const QString& V_Archivo, int V_tipo, bool V_Todos, nuva::Rejilla* V_Grid);

    void ToolButton1Click();
    void ToolButton5Click();
    void Guardarvista1Click();
    void GuardarSeleccin1Click();
    void MenuItem6Click();
    void MenuItem7Click();

private:
    void guardarConDialogo(nuva::Rejilla* rejilla, bool todas);
    QWidget* crearBusqueda();
    QWidget* crearImpresion();
};

extern TFCredencial* FCredencial;
