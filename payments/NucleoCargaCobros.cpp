/*
 * Keeps the store payment list in step with its loads, removals and reviews. A load reads a file's
 * bytes line by line and cuts each line into seven fields. It builds the payment code from RPU and
 * Sin_uso and adds one row per new reference, noting it in the reference index. For a reference
 * already listed, it compares the line with the stored row and may note a possible double payment.
 * The table's model signals drive the upkeep: removed, inserted or reset rows renumber or rebuild
 * the index, the review marks and the double payments. Reviews, views and removal questions are
 * passed on to the review object and the list's rows.
 */
#include "NucleoCargaCobros.h"

#include "Programa.h"

#include "TablaCobrosRevisada.h"

#include "CamposPagos.h"

#include "ArchivoCargado.h"
#include "Dialogos.h"
#include "ImporteCobro.h"
#include "LecturaCobros.h"
#include "NuvaError.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <limits>

namespace nuva {

using namespace pagos;

namespace {

// A line equal to this header is skipped at any position in the file, not only as the first line.
const QLatin1StringView kEncabezado("Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe,Plantel");

// Lines between two progress reports.
constexpr int kCadaLineas = 256;

// The register number of a reference: empty gives no value; otherwise a whole number as the
// list's integer field takes it, or the field's own error. Short runs of digits, nearly every
// line of a store file, need no conversion.
std::optional<qint64> registroDe(QStringView texto, const MemTable& lista)
{
    if (texto.isEmpty())
        return std::nullopt;
    qint64 v = 0;
    // Up to nine digits always fit a qint64 and take the loop: "000123450" gives 123450. A tenth
    // character, a sign, a space or any other non-digit sends the text to the field's conversion,
    // which may raise its error; the value built so far is then ignored.
    bool digitos = texto.size() <= 9;
    for (qsizetype i = 0; digitos && i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        digitos = c >= u'0' && c <= u'9';
        v = v * 10 + (c - u'0');
    }
    if (digitos)
        return v;
    return lista.convertir(kRegistroProspecto, QVariant(texto.toString())).toLongLong();
}

} // namespace

// A load on its way into the list: its rows go straight into the list's storage and show when
// it ends; what the load remembers meanwhile.
struct NucleoCargaCobros::Lote {
    // Rows appended through this go into the table's storage but appear only when publicar is
    // called.
    MemTable::Agregador filas;
    int actual = -1; // the row the last line added or found
    QString archivo;
    // The 1-based number of the line being added, stored with each possible double it notes.
    int linea = 0;
    // Possible doubles this load noted; any one of them makes the caller rebuild the doubles view
    // at the end.
    int dobles = 0;
    // Checks that each Importe is a number, and is handed to the comparison with an already stored
    // row.
    LectorImporte importes;

    explicit Lote(MemTable& t, qsizetype previstas = 0) : filas(t, previstas) {}
};

// ClientDataSet_DTSOXXO and ClientDataSet_Dobles are public members declared before dobles_ and
// revision_, so both tables exist when those two are built from them; reordering the header's
// members would break that.
NucleoCargaCobros::NucleoCargaCobros(Query* revisar, QObject* parent)
    : QObject(parent),
      ClientDataSet_DTSOXXO(new MemTable(camposPagos(), this)),
      ClientDataSet_Dobles(new MemTable(PosiblesDobles::campos(), this)),
      dobles_(*ClientDataSet_Dobles),
      revision_(*ClientDataSet_DTSOXXO,
                [this] {
                    // The possible doubles show the names the review found.
                    if (!dobles_.vacia())
                        reconstruirDobles();
                    emit avisosCambiados();
                })
{
    // Without a query from the caller, the core makes one that it parents itself, so QRevisar is
    // never null afterwards.
    if (!revisar) {
        propia_ = new Query(this);
        propia_->setObjectName(QStringLiteral("QRevisar"));
        revisar = propia_;
    }
    QRevisar = revisar;
    ClientDataSet_DTSOXXO->setObjectName(QStringLiteral("ClientDataSet_DTSOXXO"));
    ClientDataSet_Dobles->setObjectName(QStringLiteral("ClientDataSet_Dobles"));

    // Whoever removes rows or empties the list, the index, the review marks and the possible
    // double payments follow.
    QAbstractItemModel* m = ClientDataSet_DTSOXXO->modelo();
    // Removal is followed in two steps: before it, the rows still hold the references to take out
    // of the index; after it, the rows below are renumbered.
    connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int primera, int ultima) { alQuitarFilas(primera, ultima); });
    connect(m, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int primera, int ultima) { alQuitadas(primera, ultima); });
    connect(m, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int primera, int ultima) { alInsertar(primera, ultima); });
    // A change of the table's state rebuilds the index and resets the review from whatever rows
    // remain, instead of following single rows.
    connect(ClientDataSet_DTSOXXO, &DataSet::estadoCambiado, this, &NucleoCargaCobros::alReiniciar);

    ClientDataSet_DTSOXXO->CreateDataSet();
    ClientDataSet_Dobles->CreateDataSet();
}

NucleoCargaCobros::~NucleoCargaCobros() = default;

// ---- The list's rows move ----

void NucleoCargaCobros::alQuitarFilas(int primera, int ultima)
{
    const MemTable& t = *ClientDataSet_DTSOXXO;
    bool doblesQuitados = false;
    // The rows are still in the table here, so each reference can be read and its index entry and
    // possible doubles dropped.
    for (int f = primera; f <= ultima; ++f) {
        const QString referencia = t.valor(f, kReferencia).toString();
        indice_.quitar(IndiceReferencias::clave(referencia), f);
        // quitarDe is called first so that it runs for every row, whatever the earlier rows
        // returned.
        doblesQuitados = dobles_.quitarDe(referencia) || doblesQuitados;
    }
    if (doblesQuitados)
        dobles_.olvidarQuitados();
    // The flag carries over to rowsRemoved: the doubles view is rebuilt only after the index has
    // been renumbered, since reconstruirDobles reads the index.
    doblesQuitados_ = doblesQuitados_ || doblesQuitados;
}

void NucleoCargaCobros::alQuitadas(int primera, int ultima)
{
    indice_.filasQuitadas(primera, ultima);
    revision_.filasQuitadas(primera, ultima);
    if (doblesQuitados_) {
        doblesQuitados_ = false;
        reconstruirDobles();
    }
}

void NucleoCargaCobros::alInsertar(int primera, int ultima)
{
    const int k = ultima - primera + 1;
    // A row that went in between others moves those below down.
    indice_.filasInsertadas(primera, k, ClientDataSet_DTSOXXO->RecordCount() - 1 - ultima);
    revision_.filasInsertadas(primera, k);
}

void NucleoCargaCobros::alReiniciar()
{
    // The index is rebuilt from the rows as they are now, and the review forgets every mark, sized
    // to the new row count.
    indice_.reconstruir(*ClientDataSet_DTSOXXO, kReferencia);
    revision_.olvidar(ClientDataSet_DTSOXXO->RecordCount());
    // Only an empty list forgets the loaded file names and the fact that the rows carry campus
    // names.
    if (ClientDataSet_DTSOXXO->RecordCount() == 0)
        {
            archivos_.clear();
            nombresPlantel_ = false;
        }
    // Possible doubles are dropped as a whole; rebuilding then shows the empty set, and is skipped
    // when there was nothing to drop.
    if (!dobles_.vacia()) {
        dobles_.vaciar();
        reconstruirDobles();
    }
    emit avisosCambiados();
}

// ---- Loading ----

void NucleoCargaCobros::limpiarPagosOXXO(TCobrosOXXO& V_PagosOXXO)
{
    V_PagosOXXO.Plaza.clear();
    V_PagosOXXO.Tienda.clear();
    V_PagosOXXO.Fecha.clear();
    V_PagosOXXO.Hora.clear();
    V_PagosOXXO.RPU.clear();
    V_PagosOXXO.Sin_Uso.clear();
    V_PagosOXXO.Importe.clear();
}

void NucleoCargaCobros::compararConGuardada(const Campos& r, QStringView referencia, int fila, Lote& lote)
{
    // Only a line whose fields differ from the stored row, as PosiblesDobles::difiere judges it,
    // is a possible double; an identical line is just a repeat.
    if (!PosiblesDobles::difiere(r, lote.filas, fila, lote.importes))
        return;
    // fechaGuardada writes into this buffer and returns a view of it, so the buffer must outlive
    // the toString copy below.
    char16_t fecha[8];
    // The count grows only when anotar accepts the entry.
    if (dobles_.anotar({referencia.toString(), r[1].toString(), fechaGuardada(r[2], fecha).toString(), r[3].toString(),
                        r[6].toString(), lote.archivo, lote.linea}))
        ++lote.dobles;
}

namespace {

// The payment code is RPU followed by Sin_uso; only its first fifteen characters matter.
struct CodigoPago {
    // Only the first n slots are ever written, and tramo never reads past n.
    char16_t c[15];
    int n = 0;

    explicit CodigoPago(QStringView rpu, QStringView sinUso)
    {
        // RPU goes first, then Sin_uso, and writing stops once fifteen characters are in.
        for (const QStringView parte : {rpu, sinUso})
            for (qsizetype i = 0; i < parte.size() && n < 15; ++i)
                c[n++] = parte[i].unicode();
    }
    // Characters from position desde (0-based), as many as there are up to cuantos.
    QStringView tramo(int desde, int cuantos) const
    {
        // A start at or beyond the code's end gives an empty view; a code that ends early gives a
        // shorter piece.
        return desde >= n ? QStringView() : QStringView(c, n).mid(desde, std::min(cuantos, n - desde));
    }
    // Example: RPU "1102700001" and Sin_uso "23450" make the code "110270000123450", its reference
    // "0270000123450", the campus tramo(2, 3) "027" and the register tramo(6, 9) "000123450".
    QStringView referencia() const { return tramo(2, 13); }
};

} // namespace

void NucleoCargaCobros::precargar(const Campos& r) const
{
    // Only looks up the slot of the line's reference ahead of alta, so that alta's lookup finds it
    // in the cache; nothing is changed.
    indice_.precargar(IndiceReferencias::clave(CodigoPago(r[4], r[5]).referencia()));
}

bool NucleoCargaCobros::alta(const Campos& r, Lote& lote)
{
    const CodigoPago codigo(r[4], r[5]);
    auto tramo = [&](int desde, int cuantos) { return codigo.tramo(desde, cuantos); };
    const QStringView referencia = codigo.referencia();
    const IndiceReferencias::Clave c = IndiceReferencias::clave(referencia);
    // A reference already in the list adds no row: the line is compared with that row, which
    // becomes the current one.
    const int existente = indice_.buscar(c);
    if (existente >= 0) {
        compararConGuardada(r, referencia, existente, lote);
        lote.actual = existente;
        return false;
    }
    // Converted before the row exists: a register that is not a whole number leaves no half row.
    const std::optional<qint64> registro = registroDe(tramo(6, 9), *ClientDataSet_DTSOXXO);

    MemTable::Agregador& f = lote.filas;
    // The number the new row will have once finished, kept for the index.
    const int fila = f.filaSiguiente();
    f.texto(kPlaza, r[0]);
    f.texto(kTienda, r[1]);
    char16_t fecha[8];
    f.texto(kFecha, fechaGuardada(r[2], fecha));
    f.texto(kHora, r[3]);
    f.texto(kRPU, r[4]);
    f.texto(kSinUso, r[5]);
    f.texto(kReferencia, referencia);
    f.texto(kImporte, r[6]);
    // The campus is taken from the code's characters 2 to 4, such as "027" in the example above.
    f.texto(kPlantel, tramo(2, 3));
    // A code too short to reach character 6 leaves the register field unset.
    if (registro)
        f.entero(kRegistroProspecto, *registro);
    f.finFila();
    // The index learns the row only after finFila has completed it.
    indice_.poner(c, fila);
    lote.actual = fila;
    return true;
}

bool NucleoCargaCobros::AltaCobroOXXO(TCobrosOXXO V_CobrosOXXO)
{
    const TCobrosOXXO& v = V_CobrosOXXO;
    // The same seven fields, in the same order, that a line of a file gives.
    const Campos campos = {v.Plaza, v.Tienda, v.Fecha, v.Hora, v.RPU, v.Sin_Uso, v.Importe};
    Lote lote(*ClientDataSet_DTSOXXO);
    const bool agregado = alta(campos, lote);
    // Publishing shows the new row, if there is one, before it is made current.
    lote.filas.publicar();
    // The current row becomes either the new row or the one already listed with the same
    // reference.
    ClientDataSet_DTSOXXO->setRecNo(lote.actual);
    if (lote.dobles > 0)
        reconstruirDobles();
    return agregado;
}

ResultadoCarga NucleoCargaCobros::cargarBytes(QByteArray datos, bool IncluyeEncabezados, ProgresoCarga* progreso,
                                              const QString& nombreParaDobles)
{
    ResultadoCarga r;
    MemTable& tabla = *ClientDataSet_DTSOXXO;
    // Any edit pending on the list is posted before rows are appended to its storage.
    tabla.Post();
    CursorLineas lineas(std::move(datos));
    const qsizetype total = lineas.contarLineas();
    // Room for every line at once: the storage is not copied as the list grows.
    Lote lote(tabla, std::min<qsizetype>(total, std::numeric_limits<int>::max()));
    lote.archivo = nombreParaDobles;
    // cargando() reports true for the whole load, also while a progress report runs.
    cargando_ = true;
    try {
        if (total == 0)
            throw NuvaError(QStringLiteral("El archivo está vacío."));
        if (total > std::numeric_limits<int>::max())
            throw NuvaError(QStringLiteral("El archivo tiene demasiadas líneas."));
        if (progreso)
            progreso->rango(int(total - 1));
        indice_.reservar(size_t(total));
        // Lines go in small groups: a group is read and split first, and the index slots of its
        // references are on their way to the cache while its lines are added one by one. Only
        // adding has effects, in line order, so a failing line still stops everything after it.
        constexpr int kGrupo = 8;
        struct Linea {
            int numero = 0;
            int campos = 0; // -1: a line that is skipped
            Campos vistas;
        };
        Linea grupo[kGrupo];
        // A line's views may point into its slot here, so a slot is rewritten only after all of
        // the group's lines have been added.
        QString espacio[kGrupo][7]; // each field's characters, reused from group to group
        Tramo tramos[7];
        for (bool quedan = true; quedan;) {
            int g = 0;
            // quedan turns false at the end of the bytes; the group then holds the last lines
            // read, possibly none.
            while (g < kGrupo && (quedan = lineas.siguiente())) {
                Linea& l = grupo[g];
                l.numero = int(lineas.numero());
                l.campos = -1;
                // Skipped: the first line when IncluyeEncabezados, an empty line, and any line
                // equal to the header.
                if (!(IncluyeEncabezados && l.numero == 0) && !lineas.vacia() && !lineas.es(kEncabezado)) {
                    l.campos = lineas.partir(tramos, 7);
                    // Only a line with all seven fields is cut into views and prefetched; a
                    // shorter one fails only when its turn comes, so the lines before it still go
                    // in.
                    if (l.campos == 7) {
                        for (int k = 0; k < 7; ++k)
                            l.vistas[size_t(k)] = lineas.vista(tramos[k], espacio[g][k]);
                        precargar(l.vistas);
                    }
                }
                ++g;
            }
            for (int j = 0; j < g; ++j) {
                const Linea& l = grupo[j];
                if (progreso && (l.numero % kCadaLineas == 0 || l.numero == total - 1))
                    progreso->posicion(l.numero);
                if (l.campos < 0)
                    continue;
                // For example, a line of three fields stops the load with "List index out of
                // bounds (3)".
                if (l.campos < 7)
                    throw NuvaError(QStringLiteral("List index out of bounds (%1)").arg(l.campos));
                // Read before alta, so a non-numeric Importe stops the load without adding that
                // line's row.
                lote.importes.leer(l.vistas[6]); // must be a number, though the list keeps the text
                lote.linea = l.numero + 1;
                // false means the reference was already listed; such a line counts as omitted,
                // double or not.
                if (alta(l.vistas, lote))
                    ++r.agregados;
                else
                    ++r.omitidos;
            }
        }
        lote.filas.publicar();
        r.exito = true;
        r.mensaje = QStringLiteral("Lectura exitosa.\r%1   Agregados.\r%2   Omitidos (repetidos)")
                        .arg(r.agregados)
                        .arg(r.omitidos);
    } catch (const std::exception& e) {
        // The rows before the failing line stay.
        try {
            // A failure while publishing is swallowed, so the message reports the load's own
            // error.
            lote.filas.publicar();
        } catch (...) {
        }
        const auto* nuva = dynamic_cast<const NuvaError*>(&e);
        // A NuvaError carries its own text; any other exception gives what(), read in the local
        // 8-bit encoding.
        r.error = nuva ? nuva->mensaje() : QString::fromLocal8Bit(e.what());
        r.mensaje = QStringLiteral("Ocurrio un fallo en la lectura del archivo, se dieron de alta %1 registros.\r%2")
                        .arg(r.agregados)
                        .arg(r.error);
    }
    cargando_ = false;
    // A file is remembered when any of its lines reached the list or matched a listed reference,
    // even if the load failed later; each name is kept once.
    if ((r.agregados > 0 || r.omitidos > 0) && !archivos_.contains(nombreParaDobles))
        archivos_.append(nombreParaDobles);
    r.dobles = lote.dobles;
    // actual stays -1 when no line was added or matched, and the current row is then left alone.
    if (lote.actual >= 0)
        tabla.setRecNo(lote.actual);
    if (r.dobles > 0)
        reconstruirDobles();
    return r;
}

ResultadoCarga NucleoCargaCobros::CargarArchivoOXXO(const QString& V_ArchivoOXXO, bool IncluyeEncabezados,
                                                    ProgresoCarga* progreso, const QString& nombreParaDobles)
{
    ResultadoCarga r;
    QByteArray datos;
    // A read failure gives a message with no rows added, and cargarBytes is not called.
    const QString falla = leerArchivoCargado(V_ArchivoOXXO, ArchivoLeido::Cobros, datos);
    if (!falla.isEmpty()) {
        r.error = falla;
        r.mensaje =
            QStringLiteral("Ocurrio un fallo en la lectura del archivo, se dieron de alta 0 registros.\r") + falla;
    } else {
        r = cargarBytes(std::move(datos), IncluyeEncabezados, progreso,
                        nombreParaDobles.isEmpty() ? QFileInfo(V_ArchivoOXXO).fileName() : nombreParaDobles);
    }
    // Success and failure both end in the same information box showing r.mensaje.
    dialogos().pregunta(Dialogos::Tipo::Informacion, r.mensaje, Dialogos::Botones::Ok);
    return r;
}

// ---- Possible double payments ----

void NucleoCargaCobros::reconstruirDobles()
{
    dobles_.mostrar(*ClientDataSet_DTSOXXO, indice_);
    emit doblesCambiados();
}

// ---- Removal ----

void NucleoCargaCobros::eliminarFila(int fila)
{
    MemTable& t = *ClientDataSet_DTSOXXO;
    // A row outside the list, such as the default -1, leaves the current row as it is, and that
    // row is the one deleted.
    if (fila >= 0 && fila < t.RecordCount())
        t.setRecNo(fila);
    t.Delete();
}

QString NucleoCargaCobros::preguntaEliminarFila(int fila, int seleccionadas) const
{
    QString texto = QStringLiteral("¿Eliminar registro actual? (no se borra de base de datos NUVA ni del archivo cargado)");
    const MemTable& t = *ClientDataSet_DTSOXXO;
    // Fewer than two highlighted rows, or a row outside the list, get the plain question.
    if (seleccionadas < 2 || fila < 0 || fila >= t.RecordCount())
        return texto;
    const QString registro = t.valor(fila, kRegistroProspecto).toString().trimmed();
    QStringList nombre;
    for (int c : {kNombres, kApellidoPaterno, kApellidoMaterno})
        if (const QString parte = t.valor(fila, c).toString().trimmed(); !parte.isEmpty())
            nombre.append(parte);
    // A row with a register is named as "registro 123" followed by its non-empty name parts joined
    // by spaces; before a review it has no register and its reference is named instead.
    const QString cual = registro.isEmpty()
                             ? QStringLiteral("referencia %1").arg(t.valor(fila, kReferencia).toString())
                             : QStringLiteral("registro %1").arg(registro)
                                   + (nombre.isEmpty() ? QString() : QStringLiteral(", ") + nombre.join(QLatin1Char(' ')));
    return texto + QStringLiteral("\nHay %1 registros resaltados; solo se elimina el actual: %2.").arg(seleccionadas).arg(cual);
}

QString NucleoCargaCobros::preguntaEliminarTodo(int ocultas) const
{
    QString texto = QStringLiteral("¿Eliminar todos los registros? (no se borran de base de datos NUVA ni del archivo cargado)");
    // With no hidden rows the plain question is enough.
    if (ocultas <= 0)
        return texto;
    const int total = ClientDataSet_DTSOXXO->RecordCount();
    return texto + QStringLiteral("\nSe eliminan los %1 registros de la lista; el filtro oculta %2 de ellos.")
                       .arg(total)
                       .arg(ocultas);
}

void NucleoCargaCobros::eliminarTodo()
{
    MemTable& t = *ClientDataSet_DTSOXXO;
    // An empty list has nothing to remove and nothing to say.
    if (t.RecordCount() > 0)
        t.EmptyDataSet();
}

// ---- Review ----

NucleoCargaCobros::Revision NucleoCargaCobros::RevisarCobrosCargados(ProgresoCarga* progreso, Lectura lectura)
{
    // The campus number in effect at the time of the call decides which rows are looked up.
    return revision_.revisar(*QRevisar, numeroPlantel, progreso, lectura);
}

ResultadoTodosPlanteles NucleoCargaCobros::RevisarTodosLosPlanteles(const QString& servidor, ProgresoCarga* progreso)
{
    RevisionTodosPlanteles todos(*ClientDataSet_DTSOXXO, revision_);
    // The names go in before the first campus is reviewed: the views show them even when a
    // campus's completion fails.
    nombresPlantel_ = ClientDataSet_DTSOXXO->RecordCount() > 0;
    return todos.revisar(*QRevisar, numeroPlantel, servidor, claveBaseDatos(), progreso);
}

QString NucleoCargaCobros::RegistrosProspectos()
{
    QString s;
    // Example: registers 12 and 45 give "12,45"; with no register loaded the result is empty.
    for (const qint64 k : revision_.registrosCargados()) {
        if (!s.isEmpty())
            s += QLatin1Char(',');
        s += QString::number(k);
    }
    return s;
}

void NucleoCargaCobros::ComplementarDatosProspectos() { revision_.complementar(*QRevisar, numeroPlantel); }

std::unique_ptr<TablaVista> NucleoCargaCobros::tablaRevisada(VistaPagos vista) const
{
    // Only Vista Cobros carries review marks; the other views are returned as they are.
    if (vista != VistaPagos::Cobros)
        return tablaVista(vista);
    return std::make_unique<TablaCobrosRevisada>(tablaVista(vista), revision_);
}

std::unique_ptr<TablaVista> NucleoCargaCobros::marcarFilas(std::unique_ptr<TablaVista> tabla,
                                                           QVector<int> filasLista) const
{
    return std::make_unique<TablaCobrosRevisada>(std::move(tabla), revision_, std::move(filasLista));
}

ResumenAvisos NucleoCargaCobros::resumenAvisos() const
{
    // The summary covers all RecordCount rows of the list, each judged through aviso.
    return ResumenAvisos(ClientDataSet_DTSOXXO->RecordCount(), [this](int f) { return aviso(f); });
}

QStringList NucleoCargaCobros::avisosPorReferencia() const
{
    QStringList r;
    const MemTable& t = *ClientDataSet_DTSOXXO;
    for (int f = 0, n = t.RecordCount(); f < n; ++f) {
        // Rows with no warning are left out of the list.
        const Aviso a = aviso(f);
        if (a != Aviso::Ninguno)
            r << QStringLiteral("Referencia %1: %2").arg(t.valor(f, kReferencia).toString(), motivoAviso(f, a));
    }
    return r;
}

} // namespace nuva
