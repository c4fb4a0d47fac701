#pragma once

#include "Dialogos.h"
#include "EstiloFila.h"
#include "NucleoCargaCobros.h"
#include "NucleoCobros.h"

#include <QWidget>

class QButtonGroup;
class QDateTimeEdit;
class QGroupBox;
class QProgressBar;
class QStackedWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QAction;

namespace nuva {
class LeyendaAvisos;
class Rejilla;
}

// One line of the store payments file, as the loader hands it on.
using TCobrosOXXO = nuva::TCobrosOXXO;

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
    QAction* ToolButton_OrdenesSeleccionados; // "Imprimir órdenes de los seleccionados"
    nuva::Rejilla* cxGrid1;
    QMenu* PopupMenu_cobros;
    QAction* Copiar1;
    QAction* Guardarvista1;
    QAction* GenerarOrdendepago1;
    QAction* GenerarOrdenesSeleccionados1; // "Imprimir órdenes de los seleccionados"
    QStatusBar* StatusBar1;

    // "Buscar código", above both tabs: what a store scanner types (28 digits and Enter) or a pasted
    // code, and what it names, shown in Label_ResultadoCodigo.
    QLineEdit* Edit_Codigo;
    QPushButton* BitBtn_BuscarCodigo;
    QLabel* Label_ResultadoCodigo;
    // The save dialog the window's save commands share; each sets its filter before showing it.
    nuva::Dialogos::PeticionGuardar SaveDialog1;

    // "Cargar cobros OXXO": the store payment list, its grid and its commands.
    nuva::NucleoCargaCobros* cargaCobros;
    nuva::MemTable* ClientDataSet_DTSOXXO;
    QProgressBar* ProgressBar1;
    QGroupBox* RadioGroup1; // "Ver": Vista Cobros, Vista Exportación, Todos, Posibles pagos dobles
    QToolButton* SpeedButton2; // "Cargar"
    QToolButton* SpeedButton3; // "Revisar"
    QToolButton* BotonRevisarTodos; // "Revisar en todos los planteles"
    QToolButton* SpeedButton4; // "Registrar", disabled
    QToolButton* SpeedButton_Resumen; // "Resumen": the summary of every row, with its chart
    QToolBar* ToolBar2;
    QAction* ToolButton9;  // "Eliminar registro actual"
    QAction* ToolButton12; // "Eliminar todo"
    QAction* ToolButton5;  // "Copiar"
    QAction* ToolButton6;  // "Guardar"
    QAction* ToolButton11; // "Exportar"
    QAction* ToolButton8;  // "Cobrar en NUVA", disabled
    nuva::Rejilla* cxGrid2;
    // The possible double payments, shown in place of cxGrid2 by the fourth view.
    nuva::Rejilla* cxGrid2Dobles;
    QMenu* PopupMenu_OXXO;
    QAction* Eilminarseleccionados1;
    QAction* Eliminartodoslosregistros1;
    QAction* MenuItem1;    // "Copiar"
    QAction* Guardarvista2;
    QAction* MenuItem5;    // "Generar Cobro en NUVA": enabled, does nothing
    QStatusBar* StatusBar2; // how many possible double payments the list keeps
    // Under the grid after a review: the colours' meanings and counts, and the not-found filter.
    nuva::LeyendaAvisos* Leyenda;

    // The radio group's chosen item, 0 to 3. Choosing another one runs RadioGroup1Click, as the
    // operator's click does.
    int RadioGroup1ItemIndex() const;
    void setRadioGroup1ItemIndex(int indice);
    // The grid the chosen view shows: cxGrid2, or cxGrid2Dobles.
    nuva::Rejilla* rejillaPagos() const;

    void CargarDatosOXXO();
    void CargarArchivoOXXO(const QString& V_ArchivoOXXO, bool IncluyeEncabezados);
    bool AltaCobroOXXO(TCobrosOXXO V_CobrosOXXO);
    void limpiarPagosOXXO(TCobrosOXXO& V_PagosOXXO);
    void RevisarCobrosCargados();
    void RevisarTodosLosPlanteles();
    QString RegistrosProspectos();
    void ComplementarDatosProspectos();
    void VistaCobros();
    void VistaExportacion();
    void VistaTodos();
    void VistaDobles();

    void FormCreate();
    void FormClose();
    void buscarporGrupo(const QString& V_Grupo);
    void GenerarImpresionOrdenActual();
    // One order per highlighted prospect of the grid, in the grid's order, as one job.
    void GenerarImpresionOrdenesSeleccionadas();
    // Reads the code field, shows what it names and, when the loaded payments list holds that
    // payment, makes its row the current, highlighted row of the payments grid, on its tab.
    void BuscarCodigo();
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
    void RadioGroup1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void ToolButton9Click();
    void ToolButton12Click();
    void ToolButton5Click();
    void ToolButton6Click();
    void ToolButton11Click();
    // Opens the summary of the whole list (VentanaResumenCobros).
    void ResumenClick();

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostrarFilaActual();
    QWidget* crearPestanaOrdenPago();
    QWidget* crearPestanaCargaOXXO();
    QWidget* crearPanelCodigo();
    void mostrarPago(int fila);
    void aplicarVista(nuva::VistaPagos vista);
    QVector<nuva::ColumnaRejilla> columnasRejillaPagos() const;
    nuva::EstiloFila estiloPago(int fila) const;
    void actualizarLeyenda();
    void verNoEncontrados();

    QButtonGroup* grupoVer_ = nullptr;
    QStackedWidget* pilaPagos_ = nullptr;
    nuva::VistaPagos vista_ = nuva::VistaPagos::Cobros;
    bool nombresEnRejilla_ = false; // the grid has the campus-name column
};

extern TFCobros* FCobros;
