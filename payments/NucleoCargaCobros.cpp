#include "NucleoCargaCobros.h"

#include "Dialogos.h"
#include "Exportadores.h"
#include "Formato.h"
#include "LecturaCobros.h"
#include "ListaTemporal.h"
#include "NuvaError.h"
#include "Reloj.h"
#include "TablaDataSet.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <limits>

namespace nuva {

namespace {

// Fields of the payment list, in order.
enum Campo {
    kPlaza,
    kTienda,
    kFecha,
    kHora,
    kRPU,
    kSinUso,
    kReferencia,
    kImporte,
    kPlantel,
    kCGrupo,
    kRegistroProspecto,
    kImporteNUVA,
    kNombres,
    kApellidoPaterno,
    kApellidoMaterno,
    kCampos
};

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

const char* const kSqlRevisar =
    "Select Prospectos.RegistroProspecto,Prospectos.CGrupo,Prospectos.Nombre,Prospectos.ApellidoPaterno,"
    "Prospectos.ApellidoMaterno,GruposEnFormacion.Costo From \"Prospectos\" left join \"GruposEnFormacion\" on "
    "GruposEnFormacion.Clave=Prospectos.CGrupo Where RegistroProspecto in (";

// Rows travel to the list in blocks of this many: one model notification each.
constexpr int kLote = 4096;
// Lines between two progress reports.
constexpr int kCadaLineas = 256;
// Distinct texts remembered per column while loading; past that, texts are no longer shared.
constexpr int kMaxInternos = 65536;

// A text cut to a field's width as the list stores it, never keeping half a character.
QString cortar(const QString& s, int ancho)
{
    if (ancho <= 0 || s.size() <= ancho)
        return s;
    int n = ancho;
    if (s.at(n - 1).isHighSurrogate())
        --n;
    return s.left(n);
}

bool esNulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

// An amount as the operator's regional settings write it. Plain "123" and "123.45" (with the
// regional separator) are read directly; anything else goes through the full conversion.
class LectorImporte {
public:
    LectorImporte() : separador_(QLocale().decimalPoint()) {}

    double leer(const QString& texto) const
    {
        // Up to 15 digits are exact in a double, and so is their division by a power of ten:
        // the result is the correctly rounded value, as the full conversion gives it.
        const qsizetype n = texto.size();
        if (n > 0 && n <= 16 && separador_.size() == 1) {
            const char16_t sep = separador_.at(0).unicode();
            double mantisa = 0;
            double escala = 1;
            int digitos = 0;
            bool punto = false;
            qsizetype i = 0;
            for (; i < n; ++i) {
                const char16_t c = texto.at(i).unicode();
                if (c >= u'0' && c <= u'9') {
                    mantisa = mantisa * 10 + (c - u'0');
                    ++digitos;
                    if (punto)
                        escala *= 10;
                } else if (c == sep && !punto && digitos > 0) {
                    punto = true;
                } else {
                    break;
                }
            }
            if (i == n && digitos <= 15 && (!punto || escala > 1))
                return mantisa / escala;
        }
        return flotanteDesdeTexto(texto);
    }

private:
    QString separador_;
};

// The register number of a reference: empty gives no value; otherwise a whole number as the
// list's integer field takes it, or the field's own error.
QVariant registroDe(QStringView texto)
{
    if (texto.isEmpty())
        return {};
    qint64 v = 0;
    bool digitos = texto.size() <= 9;
    for (qsizetype i = 0; digitos && i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        digitos = c >= u'0' && c <= u'9';
        v = v * 10 + (c - u'0');
    }
    if (digitos)
        return QVariant(v);
    const QString t = texto.toString();
    auto invalido = [&] {
        return ConversionError(
            QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(t, QStringLiteral("RegistroProspecto")));
    };
    try {
        v = enteroDesdeTexto(t);
    } catch (const ConversionError&) {
        throw invalido();
    }
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw invalido();
    return QVariant(v);
}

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

// The rows of a load on their way to the list, and what the load remembers meanwhile.
struct NucleoCargaCobros::Lote {
    MemTable& tabla;
    QVector<QVariantList> filas; // the inner lists are reused from block to block
    int usadas = 0;
    int base = 0;                // list row of filas[0]
    int actual = -1;             // the row the last line added or found
    QString archivo;
    int linea = 0;
    int dobles = 0;
    LectorImporte importes;
    // Equal texts of the repeating columns share one string.
    QHash<QByteArrayView, QString> internos[5];
    QHash<quint64, QString> planteles;

    explicit Lote(MemTable& t) : tabla(t), base(t.RecordCount()) {}

    QVariantList& nueva()
    {
        if (usadas == filas.size()) {
            filas.append(QVariantList());
            filas.last().resize(kCampos);
        }
        return filas[usadas++];
    }

    int siguienteFila() const { return base + usadas; }

    void volcar()
    {
        if (usadas == 0)
            return;
        if (usadas < filas.size())
            filas.resize(usadas);
        tabla.agregarFilas(filas);
        usadas = 0;
        base = tabla.RecordCount();
    }

    const QVariant& pendiente(int fila, int campo) const { return filas[fila - base][campo]; }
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
    doblesQuitados_ = doblesQuitados_ || doblesQuitados;
}

void NucleoCargaCobros::alQuitadas(int primera, int ultima)
{
    const int k = ultima - primera + 1;
    indiceNumero_.desplazar(ultima, -k);
    for (auto it = indiceTexto_.begin(); it != indiceTexto_.end(); ++it)
        if (it.value() > ultima)
            it.value() -= k;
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
        indiceNumero_.desplazar(primera - 1, k);
        for (auto it = indiceTexto_.begin(); it != indiceTexto_.end(); ++it)
            if (it.value() >= primera)
                it.value() += k;
    }
    estado_.insert(estado_.begin() + std::min(size_t(primera), estado_.size()), size_t(k), char(0));
}

void NucleoCargaCobros::alReiniciar()
{
    reconstruirIndice();
    estado_.assign(size_t(ClientDataSet_DTSOXXO->RecordCount()), char(0));
    if (!dobles_.empty()) {
        dobles_.clear();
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

QVariant NucleoCargaCobros::valorFila(int fila, int campo, const Lote* lote) const
{
    if (lote && fila >= lote->base)
        return lote->pendiente(fila, campo);
    return ClientDataSet_DTSOXXO->valor(fila, campo);
}

void NucleoCargaCobros::compararConGuardada(const TCobrosOXXO& r, const QString& referencia, int fila, Lote& lote)
{
    const QVector<DefCampo>& campos = camposPagos();
    auto difiere = [&](int campo, const QString& leido) {
        return cortar(valorFila(fila, campo, &lote).toString(), campos[campo].tamano) !=
               cortar(leido, campos[campo].tamano);
    };
    bool distinto = difiere(kTienda, r.Tienda) || difiere(kFecha, r.Fecha) || difiere(kHora, r.Hora);
    if (!distinto) {
        // The amount by value: 850 and 850.00 are the same payment.
        const QString guardado = cortar(valorFila(fila, kImporte, &lote).toString(), campos[kImporte].tamano);
        try {
            distinto = std::abs(lote.importes.leer(guardado) - lote.importes.leer(r.Importe)) > 0.0049;
        } catch (const ConversionError&) {
            distinto = guardado != cortar(r.Importe, campos[kImporte].tamano);
        }
    }
    if (!distinto)
        return;
    dobles_.push_back({referencia, r.Tienda, r.Fecha, r.Hora, r.Importe, lote.archivo, lote.linea});
    ++lote.dobles;
}

bool NucleoCargaCobros::alta(const TCobrosOXXO& r, Lote& lote)
{
    // The payment code is RPU followed by Sin_uso; only its characters 3 to 15 matter.
    char16_t clave[15];
    int n = 0;
    for (const QString* parte : {&r.RPU, &r.Sin_Uso})
        for (qsizetype i = 0; i < parte->size() && n < 15; ++i)
            clave[n++] = parte->at(i).unicode();
    const QStringView codigo(clave, n);
    auto tramo = [&](int desde, int cuantos) {
        return desde >= n ? QStringView() : codigo.mid(desde, std::min(cuantos, n - desde));
    };
    const QStringView referencia = tramo(2, 13);
    const Clave c = claveDe(referencia);
    const int existente = buscar(c);
    if (existente >= 0) {
        compararConGuardada(r, referencia.toString(), existente, lote);
        lote.actual = existente;
        return false;
    }
    // Converted before the row exists: a register that is not a whole number leaves no half row.
    const QVariant registro = registroDe(tramo(6, 9));

    QString plantel;
    const QStringView p = tramo(2, 3);
    quint64 llave = quint64(p.size());
    for (const QChar ch : p)
        llave = (llave << 16) | ch.unicode();
    const auto it = lote.planteles.constFind(llave);
    if (it != lote.planteles.cend()) {
        plantel = it.value();
    } else {
        plantel = p.toString();
        lote.planteles.insert(llave, plantel);
    }

    const int fila = lote.siguienteFila();
    QVariantList& v = lote.nueva();
    v[kPlaza] = r.Plaza;
    v[kTienda] = r.Tienda;
    v[kFecha] = r.Fecha;
    v[kHora] = r.Hora;
    v[kRPU] = r.RPU;
    v[kSinUso] = r.Sin_Uso;
    v[kReferencia] = c.esNumero ? referencia.toString() : c.texto;
    v[kImporte] = r.Importe;
    v[kPlantel] = plantel;
    v[kRegistroProspecto] = registro;
    indexar(c, fila);
    lote.actual = fila;
    if (lote.usadas == kLote)
        lote.volcar();
    return true;
}

bool NucleoCargaCobros::AltaCobroOXXO(TCobrosOXXO V_CobrosOXXO)
{
    Lote lote(*ClientDataSet_DTSOXXO);
    lote_ = &lote;
    bool agregado = false;
    try {
        agregado = alta(V_CobrosOXXO, lote);
        lote.volcar();
    } catch (...) {
        lote_ = nullptr;
        throw;
    }
    lote_ = nullptr;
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
    Lote lote(tabla);
    lote.archivo = nombreParaDobles;
    lote_ = &lote;
    cargando_ = true;
    try {
        CursorLineas lineas(std::move(datos));
        const qsizetype total = lineas.contarLineas();
        if (total == 0)
            throw NuvaError(QStringLiteral("El archivo está vacío."));
        if (total > std::numeric_limits<int>::max())
            throw NuvaError(QStringLiteral("El archivo tiene demasiadas líneas."));
        if (progreso)
            progreso->rango(int(total - 1));
        indiceNumero_.reservar(indiceNumero_.size() + size_t(total));
        // Each field is read into the record; the repeating ones are shared between lines.
        TCobrosOXXO registro;
        Tramo tramos[7];
        auto leer = [&](int i, int interno) {
            if (interno < 0)
                return lineas.texto(tramos[i]);
            QHash<QByteArrayView, QString>& h = lote.internos[interno];
            const QByteArrayView crudo = lineas.crudo(tramos[i]);
            const auto it = h.constFind(crudo);
            if (it != h.cend())
                return it.value();
            QString t = lineas.texto(tramos[i]);
            if (h.size() < kMaxInternos)
                h.insert(crudo, t);
            return t;
        };
        while (lineas.siguiente()) {
            const int i = int(lineas.numero());
            if (progreso && (i % kCadaLineas == 0 || i == total - 1))
                progreso->posicion(i);
            if (IncluyeEncabezados && i == 0)
                continue;
            if (lineas.vacia() || lineas.es(kEncabezado))
                continue;
            const int campos = lineas.partir(tramos, 7);
            limpiarPagosOXXO(registro);
            if (campos < 7)
                throw NuvaError(QStringLiteral("List index out of bounds (%1)").arg(campos));
            registro.Plaza = leer(0, 0);
            registro.Tienda = leer(1, 1);
            registro.Fecha = leer(2, 2);
            registro.Hora = leer(3, 3);
            registro.RPU = leer(4, -1);
            registro.Sin_Uso = leer(5, -1);
            registro.Importe = leer(6, 4);
            lote.importes.leer(registro.Importe); // must be a number, though the list keeps the text
            lote.linea = i + 1;
            if (alta(registro, lote))
                ++r.agregados;
            else
                ++r.omitidos;
        }
        lote.volcar();
        r.exito = true;
        r.mensaje = QStringLiteral("Lectura exitosa.\r%1   Agregados.\r%2   Omitidos (repetidos)")
                        .arg(r.agregados)
                        .arg(r.omitidos);
    } catch (const std::exception& e) {
        // The rows before the failing line stay.
        try {
            lote.volcar();
        } catch (...) {
        }
        const auto* nuva = dynamic_cast<const NuvaError*>(&e);
        r.error = nuva ? nuva->mensaje() : QString::fromLocal8Bit(e.what());
        r.mensaje = QStringLiteral("Ocurrio un fallo en la lectura del archivo, se dieron de alta %1 registros.\r%2")
                        .arg(r.agregados)
                        .arg(r.error);
    }
    cargando_ = false;
    lote_ = nullptr;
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
    QFile archivo(V_ArchivoOXXO);
    QByteArray datos;
    QString falla;
    if (!archivo.open(QIODevice::ReadOnly)) {
        falla = QStringLiteral("Cannot open file \"%1\". %2").arg(V_ArchivoOXXO, archivo.errorString());
    } else {
        datos = archivo.readAll();
        if (archivo.error() != QFileDevice::NoError)
            falla = QStringLiteral("Cannot read file \"%1\". %2").arg(V_ArchivoOXXO, archivo.errorString());
        archivo.close();
    }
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

// ---- Review ----

QString NucleoCargaCobros::RegistrosProspectos()
{
    MemTable& t = *ClientDataSet_DTSOXXO;
    QString s;
    const int n = t.RecordCount();
    for (int f = 0; f < n; ++f) {
        const QVariant v = t.valor(f, kRegistroProspecto);
        // A row without a number adds nothing: no empty place in the list.
        if (esNulo(v))
            continue;
        if (!s.isEmpty())
            s += QLatin1Char(',');
        s += QString::number(v.toLongLong());
    }
    t.Last();
    return s;
}

NucleoCargaCobros::Revision NucleoCargaCobros::RevisarCobrosCargados()
{
    MemTable& t = *ClientDataSet_DTSOXXO;
    t.Post();
    const int n = t.RecordCount();
    if (n == 0) {
        dialogos().mensaje(QStringLiteral("Carga primero los cobros"));
        return Revision::ListaVacia;
    }
    // The numbers as the list holds them, never as text put into the statement.
    QVector<qint64> claves;
    claves.reserve(n);
    for (int f = 0; f < n; ++f) {
        const QVariant v = t.valor(f, kRegistroProspecto);
        if (!esNulo(v))
            claves.append(v.toLongLong());
    }
    t.Last();
    if (claves.isEmpty()) {
        dialogos().mensaje(
            QStringLiteral("No se pudieron cargar las claves de los prospectos para la busqueda en NUVA."));
        return Revision::SinClaves;
    }
    {
        const ListaTemporal lista(QRevisar->SessionName, QRevisar->DatabaseName, claves);
        if (QRevisar->Active())
            QRevisar->Close();
        QRevisar->SQL = QStringList{QString::fromLatin1(kSqlRevisar) + QStringLiteral("select n from ") + lista.tabla() +
                                   QStringLiteral(")")};
        QRevisar->Params.clear();
        QRevisar->Open();
    }
    if (QRevisar->RecordCount() != n)
        dialogos().mensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:%1\rregistros cargados:%2")
                               .arg(QRevisar->RecordCount())
                               .arg(n));
    ComplementarDatosProspectos();
    return Revision::Hecha;
}

void NucleoCargaCobros::ComplementarDatosProspectos()
{
    Query& q = *QRevisar;
    MemTable& t = *ClientDataSet_DTSOXXO;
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

    // The first database row of each register number, found at once for every list row.
    QHash<qint64, int> porRegistro;
    const int nq = q.RecordCount();
    porRegistro.reserve(nq);
    for (int f = nq - 1; f >= 0; --f)
        if (const auto reg = numeroDe(q.valor(f, cRegistro)))
            porRegistro[*reg] = f;

    // Values go over as text, as the list's fields convert it; numbers already of the field's
    // kind go as they are (the same value, without a round trip through text).
    auto entero = [](const QVariant& v) {
        return v.typeId() == QMetaType::LongLong || esNulo(v) ? v : QVariant(textoValor(v));
    };
    auto flotante = [](const QVariant& v) {
        return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || esNulo(v)
                   ? v
                   : QVariant(textoValor(v));
    };
    auto texto = [](const QVariant& v) { return esNulo(v) ? v : QVariant(textoValor(v)); };

    const int n = t.RecordCount();
    estado_.resize(size_t(n), char(0));
    try {
        for (int f = 0; f < n; ++f) {
            const auto reg = numeroDe(t.valor(f, kRegistroProspecto));
            const auto it = reg ? porRegistro.constFind(*reg) : porRegistro.cend();
            if (it == porRegistro.cend()) {
                estado_[size_t(f)] = 2; // what an earlier review wrote stays
                continue;
            }
            estado_[size_t(f)] = 1;
            const int r = it.value();
            t.setRecNo(f);
            t.Edit();
            try {
                t.asignar(kCGrupo, entero(q.valor(r, cGrupo)));
                t.asignar(kNombres, texto(q.valor(r, cNombre)));
                t.asignar(kApellidoPaterno, texto(q.valor(r, cPaterno)));
                t.asignar(kApellidoMaterno, texto(q.valor(r, cMaterno)));
                t.asignar(kImporteNUVA, flotante(q.valor(r, cCosto)));
            } catch (...) {
                t.Post(); // the row keeps what was copied before the failing value
                throw;
            }
            t.Post();
        }
    } catch (...) {
        emit avisosCambiados();
        throw;
    }
    t.Last();
    emit avisosCambiados();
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

QString NucleoCargaCobros::motivoAviso(int fila) const
{
    const MemTable& t = *ClientDataSet_DTSOXXO;
    switch (aviso(fila)) {
    case Aviso::Ninguno:
        return {};
    case Aviso::NoEncontrado: {
        const QVariant reg = t.valor(fila, kRegistroProspecto);
        if (esNulo(reg))
            return QStringLiteral("El cobro no trae número de prospecto: no se pudo buscar en NUVA.");
        return QStringLiteral("No se encontró el prospecto %1 en NUVA al revisar.").arg(reg.toLongLong());
    }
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
