#pragma once

#include "ImporteCobro.h"
#include "IndiceFilas.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

namespace nuva {

class MemTable;
class ProgresoCarga;
class Query;

// What a review did.
enum class ResultadoRevision { Hecha, ListaVacia, SinClaves };

// Why a row needs the operator's eye in "Vista Cobros": its prospect was not found by the last
// review, it was paid for another campus, or what was paid differs from the cost in NUVA; or the
// review across every campus could not reach its campus's database (PlantelSinRevisar).
// The last is PlantelSinRevisar: tables indexed by warning are sized from it.
enum class AvisoCobro { Ninguno, NoEncontrado, Importe, OtroPlantel, PlantelSinRevisar };

// The review of the payment list against the campus database: the list's register numbers go
// into the database, one query brings back their prospects, and the found rows are completed
// with their group, names and cost. Keeps what the last review said of each row, and follows the
// list's rows as they are removed, inserted or all replaced.
class RevisionCobros {
public:
    // How the query's rows are read. Aparte: the engine reads on a thread of its own while the
    // first row of each register number is noted as the rows come, the path the window and the
    // command line take. EnEsteHilo: everything on the calling thread, the rows looked at once the
    // query ends; the reference the other is held against.
    enum class Lectura { Aparte, EnEsteHilo };

    // avisosCambiados: called when a completion ends, whether or not it failed.
    RevisionCobros(MemTable& lista, std::function<void()> avisosCambiados);

    // Looks up the list's prospects in one query and completes the found rows. Refusals show
    // their message and change nothing. Errors of the database and of the conversions go through.
    // With a progress, its positions run over the three steps (the keys into the database, the
    // rows read back, the rows completed), so that the window repaints all along.
    // numeroPlantel: the open campus's number; rows whose Plantel names another campus are not
    // completed. Unset or empty, every row is looked up.
    ResultadoRevision revisar(Query& q, const std::optional<QString>& numeroPlantel, ProgresoCarga* progreso,
                              Lectura lectura);
    // The same review of the given rows alone (ascending, each once) against q's database, whose
    // campus they all belong to: the other rows keep their marks and values, and the window
    // hears of the rows once the completion ends. No box: the caller tells what it needs to.
    ResultadoRevision revisarFilas(Query& q, const std::vector<int>& filas, ProgresoCarga* progreso);
    // The rows of a campus the review could not reach (all with that Plantel) stay as they are
    // and carry the reason.
    void marcarSinRevisar(const QString& plantel, const std::vector<int>& filas, const QString& motivo);
    // The review's statement over a list of register numbers ("select n from ...").
    static QString sqlRevision(const QString& claves);
    // The register numbers of the rows that have one, first to last; leaves the last row current.
    QVector<qint64> registrosCargados();
    // Completes every row whose register number q returned; expects it open.
    void complementar(Query& q, const std::optional<QString>& numeroPlantel);

    AvisoCobro aviso(int fila) const;
    // What the last review did with a row: not reviewed (also a row loaded after it), completed,
    // not found, or left alone as another campus's payment.
    enum class Estado { SinRevisar, Completado, NoEncontrado, OtroPlantel, PlantelSinRevisar };
    Estado estado(int fila) const;
    // Whether some row of the list went through a review.
    bool revisada() const;
    QString motivoAviso(int fila, AvisoCobro aviso) const;

    // While one lives, the reviews of parts of the list hold their notice, and it is given once when
    // the last one ends, if some review gave it: a review across every campus completes many parts
    // of one list, and whoever shows it (the possible doubles rebuilt from the whole list) hears once.
    class AvisoUnico {
    public:
        explicit AvisoUnico(RevisionCobros& revision);
        ~AvisoUnico() noexcept(false);
        AvisoUnico(const AvisoUnico&) = delete;
        AvisoUnico& operator=(const AvisoUnico&) = delete;

    private:
        RevisionCobros& revision_;
        int excepciones_; // in flight when it began
    };

    // The list's rows moved: the marks follow them.
    void filasQuitadas(int primera, int ultima);
    void filasInsertadas(int primera, int cuantas);
    // The list was replaced, or a new review across every campus starts: no row is reviewed.
    void olvidar(int filas);

private:
    ResultadoRevision revisarEn(Query& q, const std::optional<QString>& numeroPlantel, const std::vector<int>* filas,
                                ProgresoCarga* progreso, Lectura lectura);
    // The register numbers of the given rows, or of all, that have one, in order.
    QVector<qint64> clavesDe(const std::vector<int>* filas, ProgresoCarga* progreso) const;
    void complementarEn(Query& q, const std::optional<QString>& numeroPlantel, const std::vector<int>* filas);

    void avisar();

    MemTable& t_;
    std::function<void()> avisosCambiados_;
    int avisosRetenidos_ = 0; // AvisoUnico guards alive
    bool avisoPendiente_ = false;
    std::vector<char> estado_; // per row: 0 not reviewed, 1 found by the last review, 2 not found,
                               // 3 another campus's payment, 4 its campus could not be reached
    LectorImporte importes_; // the locale read once, not for each row asked about
    QHash<QString, QString> motivos_; // reasons of the rows in state 4, by their Plantel
    ProgresoCarga* progreso_ = nullptr; // during a review that shows its progress
    // The first row of the query of each register number, gathered while the review's query
    // reads; complete when every register it read was a whole number or empty.
    IndiceFilas registrosLeidos_;
    bool registrosLeidosCompletos_ = false;
};

} // namespace nuva
