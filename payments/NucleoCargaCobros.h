#pragma once

#include "ColumnaRejilla.h"
#include "IndiceFilas.h"
#include "MemTable.h"
#include "Query.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>

#include <array>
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

// How a load tells its progress, without knowing who shows it.
class ProgresoCarga {
public:
    virtual ~ProgresoCarga() = default;
    // Before the first line: positions will run from 0 to maximo (the lines of the file less one).
    virtual void rango(int maximo) = 0;
    // The line being read. Called for the first line, the last one and every few hundred between.
    virtual void posicion(int linea) = 0;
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

// The column views of the payment list, in the order of the radio group "Ver".
enum class VistaPagos { Cobros, Exportacion, Todos, Dobles };

// The tab "Cargar cobros OXXO" without widgets: the store payment list, its loading from files,
// its review against the campus database, its removals and the possible double payments.
//
// The list keeps one row per reference. An index on Referencia (13-digit references as numbers,
// any other as text) makes the check of each loaded line cost the same whatever the list holds;
// it follows every removal and emptying of the list, whoever makes it.
//
// Possible double payments: a loaded line whose reference is already in the list is omitted, as
// always; when it differs from the kept row in Tienda, Fecha, Hora or Importe (texts as the list
// stores them, the amount by value) it is also kept aside as a possible double payment of that
// row, once: a line whose pair (kept row and omitted texts) is already listed adds no new one. It
// lives as long as the row it was compared with: removing the row, emptying the list or closing
// the window drops it too, so it never speaks of a row that is gone.
class NucleoCargaCobros : public QObject {
    Q_OBJECT
public:
    // QRevisar: the review query, run through its session on its DatabaseName; without one the
    // core keeps its own (a list that is never reviewed needs no campus).
    explicit NucleoCargaCobros(Query* QRevisar = nullptr, QObject* parent = nullptr);
    ~NucleoCargaCobros() override;

    MemTable* ClientDataSet_DTSOXXO; // the payment list, fifteen fields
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

    // ---- Review ----

    // The open campus's number, as its payment orders carry it (the campus record's). Rows whose
    // Plantel names another campus are not completed: the same register number there is another
    // person. Unset or empty (no campus record), every row is looked up.
    std::optional<QString> numeroPlantel;

    enum class Revision { Hecha, ListaVacia, SinClaves };
    // Looks up the list's prospects in one query and completes the found rows. Refusals show
    // their message and change nothing. Errors of the database and of the conversions go through.
    // With a progress, its positions run over the three steps (the keys into the database, the
    // rows read back, the rows completed), so that the window repaints all along.
    Revision RevisarCobrosCargados(ProgresoCarga* progreso = nullptr);
    // The review's statement over a list of register numbers ("select n from ...").
    static QString sqlRevision(const QString& claves);
    // The register numbers of the rows that have one, first to last, joined by commas.
    QString RegistrosProspectos();
    // Completes every row whose register number QRevisar returned; expects it open.
    void ComplementarDatosProspectos();

    // ---- Removal ----

    // Deletes a row (the list's current row when -1); an empty list raises the table's own error.
    void eliminarFila(int fila = -1);
    // Empties the list in one step: every row, also those a grid filter hides.
    void eliminarTodo();
    // What closing the window does to the list: empty and ready for the next load.
    void vaciar() { eliminarTodo(); }

    // ---- Possible double payments ----

    struct PosibleDoble {
        QString referencia;
        QString tienda, fecha, hora, importe; // of the omitted line, as read
        QString archivo;                      // where it came from (file name)
        int linea = 0;                        // 1-based line of that file
    };
    const std::vector<PosibleDoble>& posiblesDobles() const { return dobles_; }
    // The status line after a load: how many possible double payments the list keeps; empty
    // when none.
    QString textoDobles() const;

    // ---- What a row shows ----

    // Why a row needs the operator's eye in "Vista Cobros": its prospect was not found by the
    // last review, it was paid for another campus, or what was paid differs from the cost in
    // NUVA. Empty when nothing is wrong.
    enum class Aviso { Ninguno, NoEncontrado, Importe, OtroPlantel };
    Aviso aviso(int fila) const;
    QString motivoAviso(int fila) const { return motivoAviso(fila, aviso(fila)); }
    // The same for a row whose warning is already known.
    QString motivoAviso(int fila, Aviso aviso) const;

    // ---- Views and files ----

    // The list's fifteen columns with their widths, and which are shown in a view.
    static const QVector<ColumnaRejilla>& columnasPagos();
    static QVector<ColumnaRejilla> columnasVista(VistaPagos vista);
    static const QVector<ColumnaRejilla>& columnasDobles();
    // The names the views are chosen by on the command line ("cobros", "exportacion", "todos",
    // "dobles"); nullopt for any other.
    static std::optional<VistaPagos> vistaPorNombre(const QString& nombre);
    // The rows of a view as the exporters read them: the list (or the double payments) with the
    // view's visible columns, every row.
    std::unique_ptr<TablaVista> tablaVista(VistaPagos vista) const;
    // "YYYYMMDD_Cobros.xls"
    static QString nombreGuardar();
    // "YYYYMMDD_Cobros" + Plantel of the current row + ".CSV"
    QString nombreExportar() const;
    // Writes the table as comma-separated text, its extension becoming ".CSV"; the path written.
    static QString exportarCsv(const QString& nombre, const TablaVista& tabla);

signals:
    // The possible double payments changed (a load, a removal, the list emptied).
    void doblesCambiados();
    // A review ran or the list was emptied: the rows' warnings may have changed.
    void avisosCambiados();

private:
    struct Lote;
    struct Clave {
        quint64 numero = 0;
        QString texto;
        bool esNumero = false;
    };
    static Clave claveDe(QStringView referencia);
    int buscar(const Clave& c) const;
    void indexar(const Clave& c, int fila);
    void olvidar(const Clave& c, int fila);
    // The seven fields of a line, as read.
    using Campos = std::array<QStringView, 7>;
    bool alta(const Campos& r, Lote& lote);
    void precargar(const Campos& r) const;
    void compararConGuardada(const Campos& r, QStringView referencia, int fila, Lote& lote);
    // The register numbers of the rows that have one, first to last; leaves the last row current.
    QVector<qint64> registrosCargados();
    void reconstruirIndice();
    void reconstruirDobles();
    static QString claveDoble(const PosibleDoble& d);
    void olvidarDobles(); // the keys of the pairs still listed, after some went
    void alQuitarFilas(int primera, int ultima);
    void desplazarIndices(int despuesDe, int delta);
    void alQuitadas(int primera, int ultima);
    void alInsertar(int primera, int ultima);
    void alReiniciar();

    IndiceFilas indiceNumero_;
    QHash<QString, int> indiceTexto_;
    std::vector<char> estado_; // per row: 0 not reviewed, 1 found by the last review, 2 not found,
                               // 3 another campus's payment
    ProgresoCarga* progresoRevision_ = nullptr; // during a review that shows its progress
    // The first row of QRevisar of each register number, gathered while the review's query
    // reads; complete when every register it read was a whole number or empty.
    IndiceFilas registrosLeidos_;
    bool registrosLeidosCompletos_ = false;
    std::vector<PosibleDoble> dobles_;
    QSet<QString> doblesVistos_; // claveDoble of every pair in dobles_
    bool cargando_ = false;
    bool doblesQuitados_ = false;
    Query* propia_ = nullptr;
};

} // namespace nuva
