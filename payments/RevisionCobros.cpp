#include "RevisionCobros.h"

#include "ResumenAvisos.h"

#include "CamposPagos.h"
#include "ProgresoCarga.h"

#include "Dialogos.h"
#include "Formato.h"
#include "ImporteCobro.h"
#include "ListaTemporal.h"
#include "MemTable.h"
#include "NuvaError.h"
#include "Query.h"
#include "Sesion.h"
#include "TrabajoAparte.h"
#include "UOXXO.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

namespace nuva {

using namespace pagos;

namespace {

const char* const kSqlRevisar =
    "Select Prospectos.RegistroProspecto,Prospectos.CGrupo,Prospectos.Nombre,Prospectos.ApellidoPaterno,"
    "Prospectos.ApellidoMaterno,GruposEnFormacion.Costo From \"Prospectos\" left join \"GruposEnFormacion\" on "
    "GruposEnFormacion.Clave=Prospectos.CGrupo Where RegistroProspecto in (";

// A register number read back from the database or the list, when it is a whole number.
std::optional<qint64> numeroDe(const QVariant& v)
{
    if (esNulo(v))
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9e15)
            return qint64(d);
        return std::nullopt;
    }
    default: {
        try {
            return enteroDesdeTexto(v.toString());
        } catch (const ConversionError&) {
            return std::nullopt;
        }
    }
    }
}

} // namespace

RevisionCobros::RevisionCobros(MemTable& lista, std::function<void()> avisosCambiados)
    : t_(lista), avisosCambiados_(std::move(avisosCambiados))
{
}

// ---- Review ----

QVector<qint64> RevisionCobros::registrosCargados()
{
    QVector<qint64> claves = clavesDe(nullptr, nullptr);
    t_.Last();
    return claves;
}

QVector<qint64> RevisionCobros::clavesDe(const std::vector<int>* filas, ProgresoCarga* progreso) const
{
    const MemTable& t = t_;
    const int n = filas ? int(filas->size()) : t.RecordCount();
    QVector<qint64> claves;
    claves.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (progreso && (i & 16383) == 0)
            progreso->posicion(0); // a million rows take a while: the window is painted meanwhile
        const QVariant v = t.valor(filas ? (*filas)[size_t(i)] : i, kRegistroProspecto);
        // A row without a number adds nothing: no empty place in the list.
        if (!esNulo(v))
            claves.append(v.toLongLong());
    }
    return claves;
}

QString RevisionCobros::sqlRevision(const QString& claves)
{
    return QString::fromLatin1(kSqlRevisar) + claves + QStringLiteral(")");
}

ResultadoRevision RevisionCobros::revisar(Query& q, const std::optional<QString>& numeroPlantel, ProgresoCarga* progreso,
                                          Lectura lectura)
{
    return revisarEn(q, numeroPlantel, nullptr, progreso, lectura);
}

ResultadoRevision RevisionCobros::revisarFilas(Query& q, const std::vector<int>& filas, ProgresoCarga* progreso)
{
    return revisarEn(q, std::nullopt, &filas, progreso, Lectura::Aparte);
}

void RevisionCobros::marcarSinRevisar(const QString& plantel, const std::vector<int>& filas, const QString& motivo)
{
    estado_.resize(size_t(t_.RecordCount()), char(0));
    for (const int f : filas)
        estado_[size_t(f)] = 4;
    motivos_.insert(plantel, motivo);
    avisar();
}

ResultadoRevision RevisionCobros::revisarEn(Query& q, const std::optional<QString>& numeroPlantel,
                                            const std::vector<int>* filas, ProgresoCarga* progreso, Lectura lectura)
{
    Query* const QRevisar = &q;
    MemTable& t = t_;
    t.Post();
    // n: the rows reviewed, all of the list's or the given ones.
    const int n = filas ? int(filas->size()) : t.RecordCount();
    if (n == 0 && !filas) {
        dialogos().mensaje(QStringLiteral("Carga primero los cobros"));
        return ResultadoRevision::ListaVacia;
    }
    // Three steps of n positions each: the keys, the rows read, the rows completed.
    struct Avance {
        RevisionCobros& revision;
        ~Avance() { revision.progreso_ = nullptr; }
    } avance{*this};
    if (progreso) {
        progreso->rango(3 * n);
        progreso->posicion(0);
        progreso_ = progreso;
    }
    // The numbers as the list holds them, never as text put into the statement.
    const QVector<qint64> claves = clavesDe(filas, progreso);
    if (!filas)
        t.Last();
    if (claves.isEmpty() && filas) {
        // Nothing to look up: every row stays not found.
        estado_.resize(size_t(t.RecordCount()), char(0));
        for (const int f : *filas)
            estado_[size_t(f)] = 2;
        avisar();
        return ResultadoRevision::Hecha;
    }
    if (claves.isEmpty()) {
        dialogos().mensaje(
            QStringLiteral("No se pudieron cargar las claves de los prospectos para la busqueda en NUVA."));
        return ResultadoRevision::SinClaves;
    }
    const bool aparte = lectura == Lectura::Aparte;
    if (progreso) {
        // The first use of the campus database derives its key, one long call of the engine:
        // the window is painted meanwhile.
        if (Sesion* sesion = Sesion::buscar(QRevisar->SessionName); sesion && sesion->Active())
            sesion->conexion(QRevisar->DatabaseName, [progreso] { progreso->posicion(0); });
    }
    // While the engine reads, the first row of each register number is noted as the rows come.
    registrosLeidosCompletos_ = false;
    registrosLeidos_ = IndiceFilas();
    bool todosEnteros = true;
    int cLeido = -2;
    auto alLeer = [this, progreso, n, &todosEnteros, &cLeido](const FilasPublicadas& leidas) {
        if (progreso)
            progreso->posicion(n + std::min(leidas.hasta(), n));
        if (cLeido == -2)
            cLeido = leidas.columna(QStringLiteral("RegistroProspecto"));
        for (int r = leidas.desde(); r < leidas.hasta() && cLeido >= 0 && todosEnteros; ++r) {
            qint64 k;
            bool nulo = false;
            if (leidas.entero(r, cLeido, &k, &nulo)) {
                if (registrosLeidos_.buscar(quint64(k)) < 0)
                    registrosLeidos_.poner(quint64(k), r);
            } else if (!nulo) {
                todosEnteros = false; // read again from the result, as any other value
            }
        }
    };
    if (aparte)
        registrosLeidos_.reservar(size_t(n));
    {
        std::function<void(qsizetype)> claveAvance;
        if (progreso)
            claveAvance = [progreso, n](qsizetype puestas) { progreso->posicion(int(std::min<qsizetype>(puestas, n))); };
        const ListaTemporal lista(QRevisar->SessionName, QRevisar->DatabaseName, claves, claveAvance);
        if (QRevisar->Active())
            QRevisar->Close();
        QRevisar->SQL = QStringList{sqlRevision(QStringLiteral("select n from ") + lista.tabla())};
        QRevisar->Params.clear();
        if (progreso)
            progreso->posicion(n);
        // Read apart, the engine steps on a thread of its own and this one notes the registers as
        // the rows come.
        if (aparte)
            QRevisar->abrirObservando(alLeer);
        else
            QRevisar->Open();
    }
    registrosLeidosCompletos_ = aparte && todosEnteros && cLeido >= 0;
    if (progreso)
        progreso->posicion(2 * n);
    const int enNuva = QRevisar->RecordCount();
    // The message names the rows not found, which the completion marks: it follows the completion.
    complementarEn(q, numeroPlantel, filas);
    // A review of some rows (one campus of several) leaves the count to its caller.
    if (enNuva != n && !filas) {
        // Only the references named are read: a list of a million rows may have them all missing.
        const MemTable& t = t_;
        QStringList nombradas;
        qsizetype noEncontradas = 0;
        for (size_t f = 0; f < estado_.size() && int(f) < t.RecordCount(); ++f) {
            if (estado_[f] != 2)
                continue;
            if (++noEncontradas <= ResumenAvisos::kReferenciasNombradas)
                nombradas.append(t.valor(int(f), kReferencia).toString());
        }
        dialogos().mensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:%1\rregistros cargados:%2")
                               .arg(enNuva)
                               .arg(n)
                           + ResumenAvisos::textoNoEncontradas(nombradas, noEncontradas));
    }
    if (progreso)
        progreso->posicion(3 * n);
    return ResultadoRevision::Hecha;
}

void RevisionCobros::complementar(Query& q, const std::optional<QString>& numeroPlantel)
{
    complementarEn(q, numeroPlantel, nullptr);
}

void RevisionCobros::complementarEn(Query& q, const std::optional<QString>& numeroPlantel, const std::vector<int>* filas)
{
    MemTable& t = t_;
    auto columna = [&](const char* nombre) {
        q.FieldByName(QLatin1String(nombre)); // a missing column raises the dataset's own error
        return q.indiceCampo(QLatin1String(nombre));
    };
    const int cRegistro = columna("RegistroProspecto");
    const int cGrupo = columna("CGrupo");
    const int cNombre = columna("Nombre");
    const int cPaterno = columna("ApellidoPaterno");
    const int cMaterno = columna("ApellidoMaterno");
    const int cCosto = columna("Costo");
    const int nq = q.RecordCount();
    // n: the rows completed; the list's row of the i-th is fila(i).
    const int n = filas ? int(filas->size()) : t.RecordCount();
    auto fila = [filas](int i) { return filas ? (*filas)[size_t(i)] : i; };
    auto avanzar = [&](int hechas) {
        if (progreso_)
            progreso_->posicion(2 * n + hechas);
    };
    auto registroQ = [&](int r) -> std::optional<qint64> {
        qint64 k;
        if (q.enteroEn(r, cRegistro, &k))
            return k;
        return numeroDe(q.valor(r, cRegistro));
    };

    // Values go over as text, as the list's fields convert it; numbers already of the field's
    // kind go as they are (the same value, without a round trip through text).
    auto entero = [](const QVariant& v) {
        return v.typeId() == QMetaType::LongLong || esNulo(v) ? v : QVariant(textoValor(v));
    };
    auto flotante = [](const QVariant& v) {
        return esNumero(v) || esNulo(v) ? v : QVariant(textoValor(v));
    };
    auto texto = [](const QVariant& v) { return esNulo(v) ? v : QVariant(textoValor(v)); };

    estado_.resize(size_t(t.RecordCount()), char(0));
    // A payment of another campus is not the open campus's prospect of the same number.
    const bool porPlantel = numeroPlantel && !numeroPlantel->isEmpty();
    const QString propio = porPlantel ? TOOXXO::rellenaCeros(numeroPlantel->left(3), 3) : QString();
    QString plantel;
    auto deOtroPlantel = [&](int f) {
        if (!porPlantel)
            return false;
        plantel.resize(0);
        t.leerTextoCampo(f, kPlantel, plantel);
        return plantel != propio;
    };
    auto registro = [&](int f) { return numeroDe(t.valor(f, kRegistroProspecto)); };
    int f = 0;
    try {
        // The rows are written in place, and whoever shows the list hears of them once.
        MemTable::Escritor escritor(t);
        // Texts go over from the result's own bytes, decoded into a reused text as the query
        // would decode them.
        auto copiarTexto = [&](auto& e, QString& textoQ, int fila, int campo, int r, int columnaQ) {
            QByteArrayView bytes;
            if (!q.textoUtf8En(r, columnaQ, &bytes)) {
                e.escribir(fila, campo, texto(q.valor(r, columnaQ)));
                return;
            }
            textoQ.resize(0);
            agregarUtf8(textoQ, bytes);
            e.escribirTexto(fila, campo, textoQ);
        };
        auto copiarGrupo = [&](auto& e, int fila, int r) {
            if (qint64 k; q.enteroEn(r, cGrupo, &k))
                e.escribirEntero(fila, kCGrupo, k);
            else
                e.escribir(fila, kCGrupo, entero(q.valor(r, cGrupo)));
        };
        auto copiarCosto = [&](auto& e, int fila, int r) {
            if (double d; q.realEn(r, cCosto, &d))
                e.escribirFlotante(fila, kImporteNUVA, d);
            else if (qint64 k; q.enteroEn(r, cCosto, &k))
                e.escribirFlotante(fila, kImporteNUVA, double(k));
            else
                e.escribir(fila, kImporteNUVA, flotante(q.valor(r, cCosto)));
        };

        // First the database row of every list row, the lookups fetched ahead.
        IndiceFilas porRegistro; // register number -> its first database row
        if (registrosLeidosCompletos_) {
            porRegistro = std::move(registrosLeidos_);
        } else {
            porRegistro.reservar(size_t(nq));
            for (int r = nq - 1; r >= 0; --r) {
                if ((r & 16383) == 0)
                    avanzar(0);
                if (const auto reg = registroQ(r))
                    porRegistro.poner(quint64(*reg), r);
            }
        }
        registrosLeidosCompletos_ = false;
        registrosLeidos_ = IndiceFilas();
        constexpr int kAdelanto = 8;
        std::vector<qint64> registros(size_t(n), -1);
        for (int i = 0; i < n; ++i) {
            if ((i & 16383) == 0)
                avanzar(0);
            if (const auto reg = registro(fila(i)))
                registros[size_t(i)] = *reg;
        }
        std::vector<int> filaQ(size_t(n), -1); // by i
        for (int i = 0; i < n; ++i) {
            if ((i & 16383) == 0)
                avanzar(0);
            if (i + kAdelanto < n && registros[size_t(i + kAdelanto)] >= 0)
                porRegistro.precargar(quint64(registros[size_t(i + kAdelanto)]));
            if (registros[size_t(i)] >= 0)
                filaQ[size_t(i)] = porRegistro.buscar(quint64(registros[size_t(i)]));
        }
        std::vector<qint64>().swap(registros);

        // Whether every value the result holds goes into its field as it is: then no row can fail
        // halfway, and the fields may be written in any order.
        bool sinFallas = true;
        for (int r = 0; r < nq && sinFallas; ++r) {
            if ((r & 16383) == 0)
                avanzar(0);
            qint64 k;
            double d;
            QByteArrayView b;
            sinFallas = (q.esNulo(r, cGrupo) || (q.enteroEn(r, cGrupo, &k) && k >= std::numeric_limits<qint32>::min() &&
                                                  k <= std::numeric_limits<qint32>::max())) &&
                        (q.esNulo(r, cCosto) || q.realEn(r, cCosto, &d) || q.enteroEn(r, cCosto, &k)) &&
                        (q.esNulo(r, cNombre) || q.textoUtf8En(r, cNombre, &b)) &&
                        (q.esNulo(r, cPaterno) || q.textoUtf8En(r, cPaterno, &b)) &&
                        (q.esNulo(r, cMaterno) || q.textoUtf8En(r, cMaterno, &b));
        }

        // Each database row's cells and texts are fetched a few rows ahead of their list row.
        auto precargar = [&](int i, std::initializer_list<int> textos) {
            if (i + 2 * kAdelanto < n)
                q.precargarFila(filaQ[size_t(i + 2 * kAdelanto)]);
            if (i + kAdelanto < n)
                if (const int r = filaQ[size_t(i + kAdelanto)]; r >= 0)
                    for (const int c : textos)
                        q.precargarTexto(r, c);
        };
        QString textoQ;
        if (!sinFallas) {
            // Row after row and field after field, as a failing value stops the completion there.
            for (int i = 0; i < n; ++i) {
                f = fila(i);
                if ((i & 4095) == 0)
                    avanzar(i);
                precargar(i, {cNombre, cPaterno, cMaterno});
                if (deOtroPlantel(f)) {
                    estado_[size_t(f)] = 3;
                    continue;
                }
                const int r = filaQ[size_t(i)];
                if (r < 0) {
                    estado_[size_t(f)] = 2; // what an earlier review wrote stays
                    continue;
                }
                // A value that does not convert stops here: the row keeps what was copied before it,
                // and the message says whose value it is and where it comes from.
                estado_[size_t(f)] = 1;
                int columnaQ = cGrupo;
                try {
                    copiarGrupo(escritor, f, r);
                    columnaQ = cNombre;
                    copiarTexto(escritor, textoQ, f, kNombres, r, cNombre);
                    columnaQ = cPaterno;
                    copiarTexto(escritor, textoQ, f, kApellidoPaterno, r, cPaterno);
                    columnaQ = cMaterno;
                    copiarTexto(escritor, textoQ, f, kApellidoMaterno, r, cMaterno);
                    columnaQ = cCosto;
                    copiarCosto(escritor, f, r);
                } catch (const ConversionError& e) {
                    const DefCampo origen = q.campo(columnaQ);
                    throw ConversionError(
                        QStringLiteral("No se puede usar el valor de la columna %1 de la tabla %2 del registro %3: %4")
                            .arg(origen.columnaOrigen.isEmpty() ? origen.nombre : origen.columnaOrigen,
                                 origen.tablaOrigen, t.textoCampo(f, kRegistroProspecto), e.mensaje()));
                }
            }
        } else {
            for (int i = 0; i < n; ++i) {
                if ((i & 16383) == 0)
                    avanzar(0);
                f = fila(i);
                if (deOtroPlantel(f))
                    estado_[size_t(f)] = 3;
                else
                    estado_[size_t(f)] = filaQ[size_t(i)] < 0 ? 2 : 1;
            }
            // Two threads, each writing fields of its own through a writer that holds them, a
            // stretch of rows at a time; the window is painted between stretches, while no thread
            // writes. Both read the result and the rows' states, which nobody changes meanwhile.
            MemTable::EscritorColumnas escritorNombres(t, {kCGrupo, kNombres, kImporteNUVA});
            MemTable::EscritorColumnas escritorApellidos(t, {kApellidoPaterno, kApellidoMaterno});
            constexpr int kTramo = 1 << 14;
            for (int desde = 0; desde < n; desde += kTramo) {
                avanzar(desde);
                const int hasta = std::min(n, desde + kTramo);
                TrabajoAparte apellidos([&, desde, hasta] {
                    QString textoA;
                    for (int i = desde; i < hasta; ++i) {
                        precargar(i, {cPaterno, cMaterno});
                        const int g = fila(i);
                        if (estado_[size_t(g)] != 1)
                            continue;
                        const int r = filaQ[size_t(i)];
                        copiarTexto(escritorApellidos, textoA, g, kApellidoPaterno, r, cPaterno);
                        copiarTexto(escritorApellidos, textoA, g, kApellidoMaterno, r, cMaterno);
                    }
                });
                for (int i = desde; i < hasta; ++i) {
                    precargar(i, {cNombre});
                    f = fila(i);
                    if (estado_[size_t(f)] != 1)
                        continue;
                    const int r = filaQ[size_t(i)];
                    copiarGrupo(escritorNombres, f, r);
                    copiarTexto(escritorNombres, textoQ, f, kNombres, r, cNombre);
                    copiarCosto(escritorNombres, f, r);
                }
                apellidos.esperar();
            }
            f = n > 0 ? fila(n - 1) : 0;
        }
    } catch (...) {
        t.setRecNo(f); // the row being completed, as when it failed
        avisar();
        throw;
    }
    // The rows are all written: the window is painted before whoever shows them hears of it.
    avanzar(n);
    t.Last();
    avisar();
}

// ---- Warnings ----

void RevisionCobros::avisar()
{
    if (avisosRetenidos_ > 0)
        avisoPendiente_ = true;
    else
        avisosCambiados_();
}

RevisionCobros::AvisoUnico::AvisoUnico(RevisionCobros& revision)
    : revision_(revision), excepciones_(std::uncaught_exceptions())
{
    ++revision_.avisosRetenidos_;
}

RevisionCobros::AvisoUnico::~AvisoUnico() noexcept(false)
{
    if (--revision_.avisosRetenidos_ > 0 || !revision_.avisoPendiente_)
        return;
    revision_.avisoPendiente_ = false;
    if (std::uncaught_exceptions() <= excepciones_) {
        revision_.avisosCambiados_();
        return;
    }
    // Ended by an error on its way to the caller: the rows written before it are shown, and a
    // second error here would end the program, so the first one is the one told.
    try {
        revision_.avisosCambiados_();
    } catch (...) {
    }
}

AvisoCobro RevisionCobros::aviso(int fila) const
{
    const MemTable& t = t_;
    if (fila < 0 || fila >= t.RecordCount() || size_t(fila) >= estado_.size())
        return AvisoCobro::Ninguno;
    if (estado_[size_t(fila)] == 2)
        return AvisoCobro::NoEncontrado;
    if (estado_[size_t(fila)] == 3)
        return AvisoCobro::OtroPlantel;
    if (estado_[size_t(fila)] == 4)
        return AvisoCobro::PlantelSinRevisar;
    const QVariant nuva = t.valor(fila, kImporteNUVA);
    if (esNulo(nuva))
        return estado_[size_t(fila)] == 1 ? AvisoCobro::Importe : AvisoCobro::Ninguno;
    try {
        // Asked of every row by the console and the saves: the text is read into a reused buffer.
        thread_local QString importe;
        importe.resize(0);
        t.leerTextoCampo(fila, kImporte, importe);
        const double pagado = importes_.leer(importe);
        return std::abs(pagado - nuva.toDouble()) > 0.0049 ? AvisoCobro::Importe : AvisoCobro::Ninguno;
    } catch (const ConversionError&) {
        return AvisoCobro::Importe;
    }
}

RevisionCobros::Estado RevisionCobros::estado(int fila) const
{
    if (fila < 0 || size_t(fila) >= estado_.size())
        return Estado::SinRevisar;
    switch (estado_[size_t(fila)]) {
    case 1:
        return Estado::Completado;
    case 2:
        return Estado::NoEncontrado;
    case 3:
        return Estado::OtroPlantel;
    case 4:
        return Estado::PlantelSinRevisar;
    default:
        return Estado::SinRevisar;
    }
}

bool RevisionCobros::revisada() const
{
    return std::any_of(estado_.begin(), estado_.end(), [](char e) { return e != 0; });
}

QString RevisionCobros::motivoAviso(int fila, AvisoCobro a) const
{
    const MemTable& t = t_;
    switch (a) {
    case AvisoCobro::Ninguno:
        return {};
    case AvisoCobro::NoEncontrado: {
        const QVariant reg = t.valor(fila, kRegistroProspecto);
        if (esNulo(reg))
            return QStringLiteral("El cobro no trae número de prospecto: no se pudo buscar en NUVA.");
        return QStringLiteral("No se encontró el prospecto %1 en NUVA al revisar.").arg(reg.toLongLong());
    }
    case AvisoCobro::OtroPlantel:
        return QStringLiteral("Cobro de otro plantel (%1)").arg(t.valor(fila, kPlantel).toString());
    case AvisoCobro::PlantelSinRevisar:
        return motivos_.value(t.valor(fila, kPlantel).toString());
    case AvisoCobro::Importe: {
        const QString pagado = t.valor(fila, kImporte).toString();
        const QVariant nuva = t.valor(fila, kImporteNUVA);
        if (esNulo(nuva))
            return QStringLiteral("El prospecto no tiene costo en NUVA con qué comparar lo pagado (%1).").arg(pagado);
        return QStringLiteral("Lo pagado (%1) no coincide con el costo en NUVA (%2).")
            .arg(pagado, textoFlotante(nuva.toDouble()));
    }
    }
    return {};
}

// ---- The list's rows move ----

void RevisionCobros::filasQuitadas(int primera, int ultima)
{
    if (size_t(primera) < estado_.size())
        estado_.erase(estado_.begin() + primera, estado_.begin() + std::min(estado_.size(), size_t(ultima) + 1));
}

void RevisionCobros::filasInsertadas(int primera, int cuantas)
{
    estado_.insert(estado_.begin() + std::min(size_t(primera), estado_.size()), size_t(cuantas), char(0));
}

void RevisionCobros::olvidar(int filas)
{
    estado_.assign(size_t(filas), char(0));
    motivos_.clear();
}

} // namespace nuva
