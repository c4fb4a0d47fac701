#pragma once

#include "CamposPagos.h"
#include "IndiceReferencias.h"
#include "MemTable.h"
#include "PosiblesDobles.h"
#include "ProgresoCarga.h"
#include "ResumenAvisos.h"
#include "Query.h"
#include "RevisionCobros.h"
#include "RevisionTodosPlanteles.h"
#include "VistasPagos.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace nuva {

class TablaVista;

// One line of a store payments file: its first seven fields, as read.
struct TCobrosOXXO {
    QString Plaza;
    QString Tienda;
    QString Fecha;
    QString Hora;
    QString RPU;
    QString Sin_Uso;
    QString Importe;
};

// What a load did; the box it showed says the same.
struct ResultadoCarga {
    bool exito = false;
    int agregados = 0;
    int omitidos = 0;
    int dobles = 0;   // omitted lines that are possible double payments
    QString error;    // the failure's own text
    QString mensaje;  // the text of the box
};

// The tab "Cargar cobros OXXO" without widgets, the one door of the window, the command line and
// the fuzzers to the store payment list: its loading from files (here), its reference index
// (IndiceReferencias), its possible double payments (PosiblesDobles), its review against the
// campus database (RevisionCobros), its views and files (VistasPagos) and its removals. The list
// keeps one row per reference; whoever removes rows or empties the list, the index, the review's
// marks and the possible double payments follow. Closing the window empties the list, and so
// drops its possible double payments too.
class NucleoCargaCobros : public QObject {
    Q_OBJECT
public:
    // QRevisar: the review query, run through its session on its DatabaseName; without one the
    // core keeps its own (a list that is never reviewed needs no campus).
    explicit NucleoCargaCobros(Query* QRevisar = nullptr, QObject* parent = nullptr);
    ~NucleoCargaCobros() override;

    MemTable* ClientDataSet_DTSOXXO; // the payment list, sixteen fields
    MemTable* ClientDataSet_Dobles;  // the possible double payments, as the fourth view shows them
    Query* QRevisar;

    // ---- Loading ----

    // Loads one file into the list and shows the outcome: the information box with the counts,
    // or the failure box with the rows added before the failing line (which stay). The first line
    // is skipped whatever it holds when IncluyeEncabezados. progreso may be null.
    ResultadoCarga CargarArchivoOXXO(const QString& V_ArchivoOXXO, bool IncluyeEncabezados,
                                     ProgresoCarga* progreso = nullptr, const QString& nombreParaDobles = {});
    // The same from a file's bytes, without a box: what the load command and a fuzzer drive.
    ResultadoCarga cargarBytes(QByteArray datos, bool IncluyeEncabezados, ProgresoCarga* progreso = nullptr,
                               const QString& nombreParaDobles = {});
    // Adds the payment as a new row (true), or makes the row of its reference current and adds
    // nothing (false). A register text that is not a whole number raises ConversionError and
    // adds nothing.
    bool AltaCobroOXXO(TCobrosOXXO V_CobrosOXXO);
    static void limpiarPagosOXXO(TCobrosOXXO& V_PagosOXXO);
    bool cargando() const { return cargando_; }
    // The names of the files whose lines reached the list, each once, in the order first loaded;
    // emptying the list forgets them.
    const QStringList& archivosCargados() const { return archivos_; }

    // ---- Review ----

    // The open campus's number, as its payment orders carry it (the campus record's). Rows whose
    // Plantel names another campus are not completed: the same register number there is another
    // person. Unset or empty (no campus record), every row is looked up.
    std::optional<QString> numeroPlantel;

    using Revision = ResultadoRevision;
    using Lectura = RevisionCobros::Lectura;
    // The review (RevisionCobros::revisar) of the list through QRevisar. The window and the
    // command line read the query on a thread of their own, the window with its progress.
    Revision RevisarCobrosCargados(ProgresoCarga* progreso = nullptr, Lectura lectura = Lectura::Aparte);
    // The review across every campus (RevisionTodosPlanteles): the open campus's rows through
    // QRevisar, every other campus's through its folder under `servidor`, with the table password
    // the open campus takes. Its message at the end is the caller's to show.
    ResultadoTodosPlanteles RevisarTodosLosPlanteles(const QString& servidor, ProgresoCarga* progreso = nullptr);
    // Whether the rows carry their campus's name (a review across every campus ran since the list
    // was last emptied): the views then show it.
    bool nombresPlantel() const { return nombresPlantel_; }
    // The review's statement over a list of register numbers ("select n from ...").
    static QString sqlRevision(const QString& claves) { return RevisionCobros::sqlRevision(claves); }
    // The register numbers of the rows that have one, first to last, joined by commas.
    QString RegistrosProspectos();
    // Completes every row whose register number QRevisar returned; expects it open.
    void ComplementarDatosProspectos();

    // ---- Removal ----

    // Deletes a row (the list's current row when -1); an empty list raises the table's own error.
    void eliminarFila(int fila = -1);
    // Empties the list in one step: every row, also those a grid filter hides.
    void eliminarTodo();
    // The removal questions. The current row's names it (register and name, or its reference
    // before a review) when several rows are highlighted, since only that one goes; the question
    // for all rows says how many there are and how many of them a filter hides.
    QString preguntaEliminarFila(int fila, int seleccionadas) const;
    QString preguntaEliminarTodo(int ocultas) const;
    // What closing the window does to the list: empty and ready for the next load.
    void vaciar() { eliminarTodo(); }

    // ---- Possible double payments ----

    using PosibleDoble = PosiblesDobles::Doble;
    const std::vector<PosibleDoble>& posiblesDobles() const { return dobles_.lista(); }
    // The status line after a load: how many possible double payments the list keeps; empty
    // when none.
    QString textoDobles() const { return dobles_.texto(); }

    // ---- What a row shows ----

    // Why a row needs the operator's eye in "Vista Cobros" (AvisoCobro); its text is empty when
    // nothing is wrong.
    using Aviso = AvisoCobro;
    Aviso aviso(int fila) const { return revision_.aviso(fila); }
    // What the last review did with each row.
    const RevisionCobros& revision() const { return revision_; }
    QString motivoAviso(int fila) const { return motivoAviso(fila, aviso(fila)); }
    // The same for a row whose warning is already known.
    QString motivoAviso(int fila, Aviso aviso) const { return revision_.motivoAviso(fila, aviso); }

    // ---- Views and files ----

    // What VistasPagos says of this list.
    static const QVector<ColumnaRejilla>& columnasPagos() { return VistasPagos::columnasPagos(); }
    static QVector<ColumnaRejilla> columnasVista(VistaPagos vista) { return VistasPagos::columnasVista(vista); }
    // The same with the campus's name once the rows carry it.
    QVector<ColumnaRejilla> columnasVistaActual(VistaPagos vista) const
    {
        return VistasPagos::columnasVista(vista, nombresPlantel_);
    }
    static const QVector<ColumnaRejilla>& columnasDobles() { return VistasPagos::columnasDobles(); }
    static std::optional<VistaPagos> vistaPorNombre(const QString& nombre) { return VistasPagos::vistaPorNombre(nombre); }
    std::unique_ptr<TablaVista> tablaVista(VistaPagos vista) const
    {
        return VistasPagos::tablaVista(vista, *ClientDataSet_DTSOXXO, *ClientDataSet_Dobles, nombresPlantel_);
    }
    // The same with the marks the grid shows in "Vista Cobros" after a review (TablaCobrosRevisada);
    // the other views have none.
    std::unique_ptr<TablaVista> tablaRevisada(VistaPagos vista) const;
    // A grid's table of "Vista Cobros" with the same marks; filasLista: the list row of each of
    // its rows, as the grid shows them.
    std::unique_ptr<TablaVista> marcarFilas(std::unique_ptr<TablaVista> tabla, QVector<int> filasLista) const;
    // How many rows carry each warning now.
    ResumenAvisos resumenAvisos() const;
    // Every warning of the list, first row to last, each as its row's reference and the text the
    // grid's tooltip shows ("Referencia 123: Cobro de otro plantel (027)").
    QStringList avisosPorReferencia() const;
    static QString nombreGuardar() { return VistasPagos::nombreGuardar(); }
    QString nombreExportar() const { return VistasPagos::nombreExportar(*ClientDataSet_DTSOXXO); }
    static QString exportarCsv(const QString& nombre, const TablaVista& tabla)
    {
        return VistasPagos::exportarCsv(nombre, tabla);
    }

signals:
    // The possible double payments changed (a load, a removal, the list emptied).
    void doblesCambiados();
    // A review ran or the list was emptied: the rows' warnings may have changed.
    void avisosCambiados();

private:
    struct Lote;
    using Campos = pagos::CamposLinea;
    bool alta(const Campos& r, Lote& lote);
    void precargar(const Campos& r) const;
    void compararConGuardada(const Campos& r, QStringView referencia, int fila, Lote& lote);
    void reconstruirDobles();
    void alQuitarFilas(int primera, int ultima);
    void alQuitadas(int primera, int ultima);
    void alInsertar(int primera, int ultima);
    void alReiniciar();

    IndiceReferencias indice_;
    PosiblesDobles dobles_;
    RevisionCobros revision_;
    QStringList archivos_;
    bool cargando_ = false;
    bool nombresPlantel_ = false;
    bool doblesQuitados_ = false;
    Query* propia_ = nullptr;
};

} // namespace nuva
