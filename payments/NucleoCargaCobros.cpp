#include "NucleoCargaCobros.h"

#include "CamposPagos.h"

#include "ArchivoCargado.h"
#include "Dialogos.h"
#include "Exportadores.h"
#include "Formato.h"
#include "ImporteCobro.h"
#include "LecturaCobros.h"
#include "ListaTemporal.h"
#include "NuvaError.h"
#include "Reloj.h"
#include "TablaDataSet.h"
#include "UOXXO.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <limits>

namespace nuva {

using namespace pagos;

namespace {


const QVector<DefCampo>& camposPagos()
{
    static const QVector<DefCampo> campos = {
        {QStringLiteral("Plaza"), TipoCampo::Texto, 50},
        {QStringLiteral("Tienda"), TipoCampo::Texto, 20},
        {QStringLiteral("Fecha"), TipoCampo::Texto, 8},
        {QStringLiteral("Hora"), TipoCampo::Texto, 5},
        {QStringLiteral("RPU"), TipoCampo::Texto, 25},
        {QStringLiteral("Sin_uso"), TipoCampo::Texto, 25},
        {QStringLiteral("Referencia"), TipoCampo::Texto, 50},
        {QStringLiteral("Importe"), TipoCampo::Texto, 16},
        {QStringLiteral("Plantel"), TipoCampo::Texto, 3},
        {QStringLiteral("CGrupo"), TipoCampo::Entero, 0},
        {QStringLiteral("RegistroProspecto"), TipoCampo::Entero, 0},
        {QStringLiteral("ImporteNUVA"), TipoCampo::Flotante, 0},
        {QStringLiteral("Nombres"), TipoCampo::Texto, 20},
        {QStringLiteral("ApellidoPaterno"), TipoCampo::Texto, 20},
        {QStringLiteral("ApellidoMaterno"), TipoCampo::Texto, 20},
    };
    return campos;
}

// Fields of the possible double payments: the kept row's store, date, time and amount beside the
// omitted line's, and where that line came from.
enum CampoDoble { dReferencia, dTienda, dFecha, dHora, dImporte, dTiendaOmitida, dFechaOmitida, dHoraOmitida,
                  dImporteOmitido, dArchivo, dLinea };

const QVector<DefCampo>& camposDobles()
{
    static const QVector<DefCampo> campos = {
        {QStringLiteral("Referencia"), TipoCampo::Texto, 50},
        {QStringLiteral("Tienda"), TipoCampo::Texto, 20},
        {QStringLiteral("Fecha"), TipoCampo::Texto, 8},
        {QStringLiteral("Hora"), TipoCampo::Texto, 5},
        {QStringLiteral("Importe"), TipoCampo::Texto, 16},
        {QStringLiteral("TiendaOmitida"), TipoCampo::Texto, 0},
        {QStringLiteral("FechaOmitida"), TipoCampo::Texto, 0},
        {QStringLiteral("HoraOmitida"), TipoCampo::Texto, 0},
        {QStringLiteral("ImporteOmitido"), TipoCampo::Texto, 0},
        {QStringLiteral("Archivo"), TipoCampo::Texto, 0},
        {QStringLiteral("Linea"), TipoCampo::Entero, 0},
    };
    return campos;
}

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
    MemTable::Agregador filas;
    int actual = -1; // the row the last line added or found
    QString archivo;
    int linea = 0;
    int dobles = 0;
    LectorImporte importes;

    explicit Lote(MemTable& t, qsizetype previstas = 0) : filas(t, previstas) {}
};

NucleoCargaCobros::NucleoCargaCobros(Query* revisar, QObject* parent) : QObject(parent)
{
    if (!revisar) {
        propia_ = new Query(this);
        propia_->setObjectName(QStringLiteral("QRevisar"));
        revisar = propia_;
    }
    QRevisar = revisar;
    ClientDataSet_DTSOXXO = new MemTable(camposPagos(), this);
    ClientDataSet_DTSOXXO->setObjectName(QStringLiteral("ClientDataSet_DTSOXXO"));
    ClientDataSet_Dobles = new MemTable(camposDobles(), this);
    ClientDataSet_Dobles->setObjectName(QStringLiteral("ClientDataSet_Dobles"));

    // Whoever removes rows or empties the list, the index, the review marks and the possible
    // double payments follow.
    QAbstractItemModel* m = ClientDataSet_DTSOXXO->modelo();
    connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int primera, int ultima) { alQuitarFilas(primera, ultima); });
    connect(m, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int primera, int ultima) { alQuitadas(primera, ultima); });
    connect(m, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int primera, int ultima) { alInsertar(primera, ultima); });
    connect(ClientDataSet_DTSOXXO, &DataSet::estadoCambiado, this, &NucleoCargaCobros::alReiniciar);

    ClientDataSet_DTSOXXO->CreateDataSet();
    ClientDataSet_Dobles->CreateDataSet();
}

NucleoCargaCobros::~NucleoCargaCobros() = default;

// ---- Index ----

NucleoCargaCobros::Clave NucleoCargaCobros::claveDe(QStringView referencia)
{
    Clave c;
    if (referencia.size() == 13) {
        quint64 v = 0;
        bool digitos = true;
        for (const QChar ch : referencia) {
            if (ch < u'0' || ch > u'9') {
                digitos = false;
                break;
            }
            v = v * 10 + (ch.unicode() - u'0');
        }
        if (digitos) {
            c.numero = v;
            c.esNumero = true;
            return c;
        }
    }
    c.texto = referencia.toString();
    return c;
}

int NucleoCargaCobros::buscar(const Clave& c) const
{
    return c.esNumero ? indiceNumero_.buscar(c.numero) : indiceTexto_.value(c.texto, -1);
}

void NucleoCargaCobros::indexar(const Clave& c, int fila)
{
    if (c.esNumero)
        indiceNumero_.poner(c.numero, fila);
    else
        indiceTexto_.insert(c.texto, fila);
}

void NucleoCargaCobros::olvidar(const Clave& c, int fila)
{
    if (c.esNumero) {
        indiceNumero_.quitar(c.numero, fila);
    } else {
        const auto it = indiceTexto_.find(c.texto);
        if (it != indiceTexto_.end() && it.value() == fila)
            indiceTexto_.erase(it);
    }
}

void NucleoCargaCobros::reconstruirIndice()
{
    indiceNumero_.vaciar();
    indiceTexto_.clear();
    const MemTable& t = *ClientDataSet_DTSOXXO;
    const int n = t.RecordCount();
    indiceNumero_.reservar(size_t(n));
    for (int f = 0; f < n; ++f) {
        const Clave c = claveDe(t.valor(f, kReferencia).toString());
        if (buscar(c) < 0)
            indexar(c, f);
    }
}

void NucleoCargaCobros::alQuitarFilas(int primera, int ultima)
{
    const MemTable& t = *ClientDataSet_DTSOXXO;
    bool doblesQuitados = false;
    for (int f = primera; f <= ultima; ++f) {
        const QString referencia = t.valor(f, kReferencia).toString();
        olvidar(claveDe(referencia), f);
        const auto antes = dobles_.size();
        std::erase_if(dobles_, [&](const PosibleDoble& d) { return d.referencia == referencia; });
        doblesQuitados = doblesQuitados || dobles_.size() != antes;
    }
    if (doblesQuitados)
        olvidarDobles();
    doblesQuitados_ = doblesQuitados_ || doblesQuitados;
}

// Rows past despuesDe moved by delta: both indexes follow them.
void NucleoCargaCobros::desplazarIndices(int despuesDe, int delta)
{
    indiceNumero_.desplazar(despuesDe, delta);
    for (auto it = indiceTexto_.begin(); it != indiceTexto_.end(); ++it)
        if (it.value() > despuesDe)
            it.value() += delta;
}

void NucleoCargaCobros::alQuitadas(int primera, int ultima)
{
    const int k = ultima - primera + 1;
    desplazarIndices(ultima, -k);
    if (size_t(primera) < estado_.size())
        estado_.erase(estado_.begin() + primera, estado_.begin() + std::min(estado_.size(), size_t(ultima) + 1));
    if (doblesQuitados_) {
        doblesQuitados_ = false;
        reconstruirDobles();
    }
}

void NucleoCargaCobros::alInsertar(int primera, int ultima)
{
    const int k = ultima - primera + 1;
    const int antes = ClientDataSet_DTSOXXO->RecordCount() - k;
    if (primera < antes) {
        // A row went in between others: those below move down.
        desplazarIndices(primera - 1, k);
    }
    estado_.insert(estado_.begin() + std::min(size_t(primera), estado_.size()), size_t(k), char(0));
}

void NucleoCargaCobros::alReiniciar()
{
    reconstruirIndice();
    estado_.assign(size_t(ClientDataSet_DTSOXXO->RecordCount()), char(0));
    if (!dobles_.empty()) {
        dobles_.clear();
        doblesVistos_.clear();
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
    const QVector<DefCampo>& campos = camposPagos();
    auto cortada = [&](QStringView leido, int campo) {
        const int ancho = campos[campo].tamano;
        if (leido.size() <= ancho)
            return leido;
        return leido.left(leido.at(ancho - 1).isHighSurrogate() ? ancho - 1 : ancho);
    };
    auto difiere = [&](int campo, QStringView leido) {
        return lote.filas.leer(fila, campo).toString() != cortada(leido, campo);
    };
    bool distinto = difiere(kTienda, r[1]) || difiere(kFecha, r[2]) || difiere(kHora, r[3]);
    if (!distinto) {
        // The amount by value: 850 and 850.00 are the same payment.
        const QString guardado = lote.filas.leer(fila, kImporte).toString();
        try {
            distinto = std::abs(lote.importes.leer(guardado) - lote.importes.leer(r[6])) > 0.0049;
        } catch (const ConversionError&) {
            distinto = guardado != cortada(r[6], kImporte);
        }
    }
    if (!distinto)
        return;
    PosibleDoble d{referencia.toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[6].toString(),
                   lote.archivo, lote.linea};
    // The same file loaded again, or two files that share lines: a pair already listed is not
    // a new one.
    if (doblesVistos_.contains(claveDoble(d)))
        return;
    doblesVistos_.insert(claveDoble(d));
    dobles_.push_back(std::move(d));
    ++lote.dobles;
}

// The kept row (its reference) and the omitted line's texts, each preceded by its length so that
// no two different pairs give the same key.
QString NucleoCargaCobros::claveDoble(const PosibleDoble& d)
{
    QString k;
    for (const QString* t : {&d.referencia, &d.tienda, &d.fecha, &d.hora, &d.importe})
        k += QString::number(t->size()) + QLatin1Char(':') + *t;
    return k;
}

void NucleoCargaCobros::olvidarDobles()
{
    doblesVistos_.clear();
    for (const PosibleDoble& d : dobles_)
        doblesVistos_.insert(claveDoble(d));
}

namespace {

// The payment code is RPU followed by Sin_uso; only its first fifteen characters matter.
struct CodigoPago {
    char16_t c[15];
    int n = 0;

    explicit CodigoPago(QStringView rpu, QStringView sinUso)
    {
        for (const QStringView parte : {rpu, sinUso})
            for (qsizetype i = 0; i < parte.size() && n < 15; ++i)
                c[n++] = parte[i].unicode();
    }
    // Characters from position desde (0-based), as many as there are up to cuantos.
    QStringView tramo(int desde, int cuantos) const
    {
        return desde >= n ? QStringView() : QStringView(c, n).mid(desde, std::min(cuantos, n - desde));
    }
    QStringView referencia() const { return tramo(2, 13); }
};

} // namespace

void NucleoCargaCobros::precargar(const Campos& r) const
{
    const Clave c = claveDe(CodigoPago(r[4], r[5]).referencia());
    if (c.esNumero)
        indiceNumero_.precargar(c.numero);
}

bool NucleoCargaCobros::alta(const Campos& r, Lote& lote)
{
    const CodigoPago codigo(r[4], r[5]);
    auto tramo = [&](int desde, int cuantos) { return codigo.tramo(desde, cuantos); };
    const QStringView referencia = codigo.referencia();
    const Clave c = claveDe(referencia);
    const int existente = buscar(c);
    if (existente >= 0) {
        compararConGuardada(r, referencia, existente, lote);
        lote.actual = existente;
        return false;
    }
    // Converted before the row exists: a register that is not a whole number leaves no half row.
    const std::optional<qint64> registro = registroDe(tramo(6, 9), *ClientDataSet_DTSOXXO);

    MemTable::Agregador& f = lote.filas;
    const int fila = f.filaSiguiente();
    f.texto(kPlaza, r[0]);
    f.texto(kTienda, r[1]);
    f.texto(kFecha, r[2]);
    f.texto(kHora, r[3]);
    f.texto(kRPU, r[4]);
    f.texto(kSinUso, r[5]);
    f.texto(kReferencia, referencia);
    f.texto(kImporte, r[6]);
    f.texto(kPlantel, tramo(2, 3));
    if (registro)
        f.entero(kRegistroProspecto, *registro);
    f.finFila();
    indexar(c, fila);
    lote.actual = fila;
    return true;
}

bool NucleoCargaCobros::AltaCobroOXXO(TCobrosOXXO V_CobrosOXXO)
{
    const TCobrosOXXO& v = V_CobrosOXXO;
    const Campos campos = {v.Plaza, v.Tienda, v.Fecha, v.Hora, v.RPU, v.Sin_Uso, v.Importe};
    Lote lote(*ClientDataSet_DTSOXXO);
    const bool agregado = alta(campos, lote);
    lote.filas.publicar();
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
    tabla.Post();
    CursorLineas lineas(std::move(datos));
    const qsizetype total = lineas.contarLineas();
    // Room for every line at once: the storage is not copied as the list grows.
    Lote lote(tabla, std::min<qsizetype>(total, std::numeric_limits<int>::max()));
    lote.archivo = nombreParaDobles;
    cargando_ = true;
    try {
        if (total == 0)
            throw NuvaError(QStringLiteral("El archivo está vacío."));
        if (total > std::numeric_limits<int>::max())
            throw NuvaError(QStringLiteral("El archivo tiene demasiadas líneas."));
        if (progreso)
            progreso->rango(int(total - 1));
        indiceNumero_.reservar(indiceNumero_.size() + size_t(total));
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
        QString espacio[kGrupo][7]; // each field's characters, reused from group to group
        Tramo tramos[7];
        for (bool quedan = true; quedan;) {
            int g = 0;
            while (g < kGrupo && (quedan = lineas.siguiente())) {
                Linea& l = grupo[g];
                l.numero = int(lineas.numero());
                l.campos = -1;
                if (!(IncluyeEncabezados && l.numero == 0) && !lineas.vacia() && !lineas.es(kEncabezado)) {
                    l.campos = lineas.partir(tramos, 7);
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
                if (l.campos < 7)
                    throw NuvaError(QStringLiteral("List index out of bounds (%1)").arg(l.campos));
                lote.importes.leer(l.vistas[6]); // must be a number, though the list keeps the text
                lote.linea = l.numero + 1;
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
            lote.filas.publicar();
        } catch (...) {
        }
        const auto* nuva = dynamic_cast<const NuvaError*>(&e);
        r.error = nuva ? nuva->mensaje() : QString::fromLocal8Bit(e.what());
        r.mensaje = QStringLiteral("Ocurrio un fallo en la lectura del archivo, se dieron de alta %1 registros.\r%2")
                        .arg(r.agregados)
                        .arg(r.error);
    }
    cargando_ = false;
    r.dobles = lote.dobles;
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
    const QString falla = leerArchivoCargado(V_ArchivoOXXO, ArchivoLeido::Cobros, datos);
    if (!falla.isEmpty()) {
        r.error = falla;
        r.mensaje =
            QStringLiteral("Ocurrio un fallo en la lectura del archivo, se dieron de alta 0 registros.\r") + falla;
    } else {
        r = cargarBytes(std::move(datos), IncluyeEncabezados, progreso,
                        nombreParaDobles.isEmpty() ? QFileInfo(V_ArchivoOXXO).fileName() : nombreParaDobles);
    }
    dialogos().pregunta(Dialogos::Tipo::Informacion, r.mensaje, Dialogos::Botones::Ok);
    return r;
}

// ---- Possible double payments ----

void NucleoCargaCobros::reconstruirDobles()
{
    MemTable& d = *ClientDataSet_Dobles;
    const MemTable& t = *ClientDataSet_DTSOXXO;
    d.EmptyDataSet();
    QVector<QVariantList> filas;
    filas.reserve(qsizetype(dobles_.size()));
    for (const PosibleDoble& x : dobles_) {
        const int fila = buscar(claveDe(x.referencia));
        if (fila < 0 || fila >= t.RecordCount())
            continue;
        QVariantList v(camposDobles().size());
        v[dReferencia] = x.referencia;
        v[dTienda] = t.valor(fila, kTienda);
        v[dFecha] = t.valor(fila, kFecha);
        v[dHora] = t.valor(fila, kHora);
        v[dImporte] = t.valor(fila, kImporte);
        v[dTiendaOmitida] = x.tienda;
        v[dFechaOmitida] = x.fecha;
        v[dHoraOmitida] = x.hora;
        v[dImporteOmitido] = x.importe;
        v[dArchivo] = x.archivo;
        v[dLinea] = x.linea;
        filas.append(v);
    }
    d.agregarFilas(filas);
    if (d.RecordCount() > 0)
        d.First();
    emit doblesCambiados();
}

QString NucleoCargaCobros::textoDobles() const
{
    const int n = ClientDataSet_Dobles->RecordCount();
    if (n == 0)
        return {};
    if (n == 1)
        return QStringLiteral("1 posible pago doble (repetido con otra tienda, fecha, hora o importe): "
                              "véalo en Ver, «Posibles pagos dobles».");
    return QStringLiteral("%1 posibles pagos dobles (repetidos con otra tienda, fecha, hora o importe): "
                          "véalos en Ver, «Posibles pagos dobles».")
        .arg(n);
}

// ---- Removal ----

void NucleoCargaCobros::eliminarFila(int fila)
{
    MemTable& t = *ClientDataSet_DTSOXXO;
    if (fila >= 0 && fila < t.RecordCount())
        t.setRecNo(fila);
    t.Delete();
}

void NucleoCargaCobros::eliminarTodo()
{
    MemTable& t = *ClientDataSet_DTSOXXO;
    // An empty list has nothing to remove and nothing to say.
    if (t.RecordCount() > 0)
        t.EmptyDataSet();
}

// ---- Warnings ----

NucleoCargaCobros::Aviso NucleoCargaCobros::aviso(int fila) const
{
    const MemTable& t = *ClientDataSet_DTSOXXO;
    if (fila < 0 || fila >= t.RecordCount() || size_t(fila) >= estado_.size())
        return Aviso::Ninguno;
    if (estado_[size_t(fila)] == 2)
        return Aviso::NoEncontrado;
    if (estado_[size_t(fila)] == 3)
        return Aviso::OtroPlantel;
    const QVariant nuva = t.valor(fila, kImporteNUVA);
    if (esNulo(nuva))
        return estado_[size_t(fila)] == 1 ? Aviso::Importe : Aviso::Ninguno;
    try {
        const double pagado = LectorImporte().leer(t.valor(fila, kImporte).toString());
        return std::abs(pagado - nuva.toDouble()) > 0.0049 ? Aviso::Importe : Aviso::Ninguno;
    } catch (const ConversionError&) {
        return Aviso::Importe;
    }
}

QString NucleoCargaCobros::motivoAviso(int fila, Aviso a) const
{
    const MemTable& t = *ClientDataSet_DTSOXXO;
    switch (a) {
    case Aviso::Ninguno:
        return {};
    case Aviso::NoEncontrado: {
        const QVariant reg = t.valor(fila, kRegistroProspecto);
        if (esNulo(reg))
            return QStringLiteral("El cobro no trae número de prospecto: no se pudo buscar en NUVA.");
        return QStringLiteral("No se encontró el prospecto %1 en NUVA al revisar.").arg(reg.toLongLong());
    }
    case Aviso::OtroPlantel:
        return QStringLiteral("Cobro de otro plantel (%1)").arg(t.valor(fila, kPlantel).toString());
    case Aviso::Importe: {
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

// ---- Views and files ----

const QVector<ColumnaRejilla>& NucleoCargaCobros::columnasPagos()
{
    static const QVector<ColumnaRejilla> columnas = [] {
        const int anchos[kCampos] = {94, 93, 0, 40, 0, 0, 0, 106, 43, 0, 104, 95, 0, 0, 0};
        QVector<ColumnaRejilla> r;
        for (int c = 0; c < kCampos; ++c)
            r.append({camposPagos()[c].nombre, QString(), anchos[c], true});
        return r;
    }();
    return columnas;
}

QVector<ColumnaRejilla> NucleoCargaCobros::columnasVista(VistaPagos vista)
{
    // Shown in "Vista Cobros" / "Vista Exportación", by field.
    static const bool cobros[kCampos] = {false, false, true, true, false, false, false, true,
                                         true,  true,  true, true, true,  true,  true};
    static const bool exportacion[kCampos] = {true,  true,  true,  true,  true,  true,  false, true,
                                              true,  false, false, false, false, false, false};
    if (vista == VistaPagos::Dobles)
        return columnasDobles();
    QVector<ColumnaRejilla> r = columnasPagos();
    for (int c = 0; c < kCampos; ++c)
        r[c].visible = vista == VistaPagos::Todos || (vista == VistaPagos::Cobros ? cobros[c] : exportacion[c]);
    return r;
}

const QVector<ColumnaRejilla>& NucleoCargaCobros::columnasDobles()
{
    static const QVector<ColumnaRejilla> columnas = [] {
        QVector<ColumnaRejilla> r;
        for (const DefCampo& c : camposDobles())
            r.append({c.nombre});
        return r;
    }();
    return columnas;
}

std::optional<VistaPagos> NucleoCargaCobros::vistaPorNombre(const QString& nombre)
{
    const QString n = nombre.toLower();
    if (n == QLatin1String("cobros"))
        return VistaPagos::Cobros;
    if (n == QLatin1String("exportacion") || n == QStringLiteral("exportación"))
        return VistaPagos::Exportacion;
    if (n == QLatin1String("todos"))
        return VistaPagos::Todos;
    if (n == QLatin1String("dobles"))
        return VistaPagos::Dobles;
    return std::nullopt;
}

std::unique_ptr<TablaVista> NucleoCargaCobros::tablaVista(VistaPagos vista) const
{
    const MemTable& t = vista == VistaPagos::Dobles ? *ClientDataSet_Dobles : *ClientDataSet_DTSOXXO;
    QVector<TablaDataSet::Columna> columnas;
    for (const ColumnaRejilla& c : columnasVista(vista))
        if (c.visible)
            columnas.append({t.indiceCampo(c.campo), c.titulo.isEmpty() ? c.campo : c.titulo});
    return std::make_unique<TablaDataSet>(t, columnas);
}

QString NucleoCargaCobros::nombreGuardar()
{
    return formatearFechaHora(QStringLiteral("YYYYMMDD"), Reloj::ahora()) + QStringLiteral("_Cobros.xls");
}

QString NucleoCargaCobros::nombreExportar() const
{
    const MemTable& t = *ClientDataSet_DTSOXXO;
    const QString plantel = t.RecNo() >= 0 ? t.valor(t.RecNo(), kPlantel).toString() : QString();
    return formatearFechaHora(QStringLiteral("YYYYMMDD"), Reloj::ahora()) + QStringLiteral("_Cobros") + plantel +
           QStringLiteral(".CSV");
}

QString NucleoCargaCobros::exportarCsv(const QString& nombre, const TablaVista& tabla)
{
    return exportar(FormatoExport::Texto, nombre, QStringLiteral("CSV"), tabla, OpcionesTexto{QStringLiteral(",")});
}

} // namespace nuva
