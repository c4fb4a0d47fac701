#pragma once

#include "Dialogos.h"
#include "NucleoCobros.h"

#include <QWidget>

class QDateTimeEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QAction;

namespace nuva {
class Rejilla;
}

// The payments window: payment orders for the prospects of a group, and the store's payments.
class TFCobros : public QWidget {
    Q_OBJECT
public:
    explicit TFCobros(QWidget* parent = nullptr);

    nuva::NucleoCobros* nucleo;
    nuva::Query* QProspectosOrden;
    nuva::Query* QRevisar;

    QTabWidget* PageControl1;
    QWidget* TabSheet_OrdenPago;
    QWidget* TabSheet_CargaOXXO;

    QLineEdit* Edit_NumeroPlantel;
    QLineEdit* Edit_NombrePlantel;
    QDateTimeEdit* DTPFecha;
    QLineEdit* Edit_Grupo;
    QPushButton* BitBtn_BuscarGrupo;
    QDateTimeEdit* DTPVigencia;
    QLineEdit* DBEdit1; // Curso
    QLineEdit* DBEdit2; // FInicio
    QLineEdit* DBEdit3; // FFin
    QToolBar* ToolBar1;
    QAction* ToolButton1; // "Copiar"
    QAction* ToolButton2; // "Guardar"
    QAction* ToolButton4; // "Imprimir orden de pago"
    nuva::Rejilla* cxGrid1;
    QMenu* PopupMenu_cobros;
    QAction* Copiar1;
    QAction* Guardarvista1;
    QAction* GenerarOrdendepago1;
    QStatusBar* StatusBar1;
    // The save dialog the window's save commands share; each sets its filter before showing it.
    nuva::Dialogos::PeticionGuardar SaveDialog1;

    void FormCreate();
    void FormClose();
    void buscarporGrupo(const QString& V_Grupo);
    void GenerarImpresionOrdenActual();
    // Asks for a file and writes the grid in the chosen format: all rows, or the selected ones.
    void GuardarRegistrosDxDbGrid(nuva::Rejilla* V_Grid, const QString& V_archivo, bool V_todos);
    // The proposed name follows the type the operator picks in the save dialog.
    QString L_SaveDialogTypeChange(int indiceFiltro, const QString& nombre);

    void BitBtn_BuscarGrupoClick();
    void Edit_GrupoEnter();
    void Edit_GrupoExit();
    void Edit_NumeroPlantelExit();
    void Edit_NombrePlantelExit();
    void DBEdit2Change();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton4Click();

protected:
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostrarFilaActual();
    QWidget* crearPestanaOrdenPago();
};

extern TFCobros* FCobros;
