#pragma once

#include "Dialogos.h"
#include "MemTable.h"
#include "NavegadorDatos.h"
#include "NucleoCredencial.h"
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
// The work itself is done by nuva::NucleoCredencial, which the command line shares.
class TFCredencial : public QWidget {
    Q_OBJECT
public:
    explicit TFCredencial(QWidget* parent = nullptr);

    nuva::NucleoCredencial* nucleo;
    nuva::Query* QAlumnos;
    nuva::MemTable* ClientDataSet_impresion;

    QTabWidget* PageControl1;
    QWidget* TabSheet_Busqueda;
    QWidget* TabSheet_Impresion;

    // "Busqueda"
    QWidget* Panel1;
    QLineEdit* Edit_Autorizacion;
    QPushButton* BitBtn_BuscarAutorizacion;
    QLineEdit* Edit_Director;
    QLineEdit* DBEdit1; // CCurso
    QLineEdit* DBEdit2; // Curso
    QLineEdit* DBEdit3; // instructor
    QLineEdit* DBEdit4; // Finicio
    QLineEdit* DBEdit5; // FFin
    QLineEdit* DBEdit6; // autorizacion, hidden
    QToolBar* ToolBar1;
    QAction* ToolButton1; // "Copiar"
    QToolButton* ToolButton2; // "Guardar"
    QAction* ToolButton4; // "Agregar a impresión"
    nuva::Rejilla* cxGrid1;
    QMenu* PopupMenu_busqueda;
    QMenu* PopupMenuXLS_Busqueda;
    QStatusBar* StatusBar1;

    // "Impresión"
    QWidget* Panel2;
    QComboBox* ComboBox1;
    QToolBar* ToolBar2;
    QAction* ToolButton5; // "Copiar"
    QToolButton* ToolButton6; // "Guardar"
    QAction* ToolButton8; // "Imprimir Credenciales"
    QAction* ToolButton10; // "Editar formato de credencial"
    QAction* ToolButton9; // hidden: ten test rows
    nuva::NavegadorDatos* DBNavigator1;
    QToolButton* SpeedButton1; // "Limpiar"
    nuva::Rejilla* cxGrid2;
    QMenu* PopupMenu_Impresion;
    QMenu* PopupMenuXLS_Impresion;
    QStatusBar* StatusBar2;

    // The window's save dialog; it offers the name and entry of the previous save.
    nuva::Dialogos::PeticionGuardar SaveDialog1;

    void buscarPorAutorizacion(const QString& V_Autorizacion);
    // Moves the search grid's selected students, in the grid's order, into the print list.
    void AgregarSeleccionados();
    void AgregarAlumnoIpresion(const TAlumnoImpresion& V_AlumnoImpresion);
    void limpiarRegImpresion();
    // Fills the printer list and selects the current (default) printer.
    void CargarImpresoras();
    // The list read again, the chosen printer kept while it is still installed (else the default).
    void ActualizarImpresoras();
    void GenerarImpresion(const QString& V_NomImpresora);
    // Writes a grid in the format of the save dialog's entry V_tipo (1 XLSX, 2 XLS, 3 aligned text,
    // 4 HTML, 5 XML): all rows, or the selected ones (all when none is selected).
    void ExportarGrid(const QString& V_Archivo, int V_tipo, bool V_Todos, nuva::Rejilla* V_Grid);

    void BitBtn_BuscarAutorizacionClick();
    void Edit_AutorizacionEnter();
    void Edit_AutorizacionExit();
    void ToolButton1Click();
    void ToolButton4Click();
    void ToolButton5Click();
    void ToolButton8Click();
    void ToolButton9Click();
    void ToolButton10Click();
    void SpeedButton1Click();
    void Guardarvista1Click();
    void GuardarSeleccin1Click();
    void MenuItem6Click();
    void MenuItem7Click();
    // After the navigator's own action: insert and edit open the record dialog; OK stores the row,
    // anything else drops the change.
    void DBNavigator1Click(nuva::NavegadorDatos::Boton Button);
    // A double click on the print grid presses the navigator's edit button.
    void cxGridDBTableView1DblClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostrarFilaActual();
    void guardarConDialogo(nuva::Rejilla* rejilla, bool todas);
    // The status line under a grid: where its saves and copies are reported.
    QStatusBar* estadoDe(const nuva::Rejilla* rejilla) const;
    void copiarRejilla(nuva::Rejilla* rejilla);
    QWidget* crearBusqueda();
    QWidget* crearImpresion();
};

extern TFCredencial* FCredencial;
