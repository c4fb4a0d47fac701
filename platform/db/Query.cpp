#include "Query.h"

#include "MensajesBD.h"
#include "NuvaError.h"
#include "Sesion.h"
#include "TrabajoAparte.h"

#include <sqlite3.h>

#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <bit>
#include <limits>
#include <utility>

namespace nuva {

namespace {

struct Sentencia {
    sqlite3_stmt* st = nullptr;
    ~Sentencia() { sqlite3_finalize(st); }
};

TipoCampo tipoDeclarado(const char* decl)
{
    const QByteArray t = QByteArray(decl).toUpper();
    if (t.contains("DATETIME") || t.contains("TIMESTAMP"))
        return TipoCampo::FechaHora;
    if (t.contains("DATE"))
        return TipoCampo::Fecha;
    if (t.contains("INT"))
        return TipoCampo::Entero;
    if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB") || t.contains("NUMERIC") ||
        t.contains("DECIMAL"))
        return TipoCampo::Flotante;
    return TipoCampo::Texto;
}

TipoCampo tipoAlmacenado(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return TipoCampo::Entero;
    case QMetaType::Double:
        return TipoCampo::Flotante;
    default:
        return TipoCampo::Texto;
    }
}

int enlazarTexto(sqlite3_stmt* st, int i, const QString& s)
{
    const QByteArray b = s.toUtf8();
    return sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

int enlazar(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (!v.isValid())
        return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
    case QMetaType::QString:
        return enlazarTexto(st, i, v.toString());
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QDate:
        return enlazarTexto(st, i, v.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return enlazarTexto(st, i, dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                                            : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default:
        if (v.isNull())
            return sqlite3_bind_null(st, i);
        return enlazarTexto(st, i, v.toString());
    }
}

// A stored date text as the date it names; anything else keeps its text, so that one bad row
// shows as it is stored instead of failing the whole list.
QVariant comoFecha(const QVariant& v, TipoCampo tipo)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    const QString s = v.toString().trimmed();
    const QDate d = QDate::fromString(s, Qt::ISODate);
    if (d.isValid())
        return tipo == TipoCampo::Fecha ? QVariant(d) : QVariant(d.startOfDay());
    if (tipo == TipoCampo::FechaHora) {
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid())
            return dt;
    }
    return v;
}

enum TipoCelda : quint8 { kNulo, kEntero, kReal, kTexto, kBlob, kOtro };

constexpr qsizetype kBloque = 4 << 20;

// Where the values of an open statement's rows go.
struct Almacen {
    std::vector<std::unique_ptr<Query::Celda[]>>& bloques;
    int bitsBloque; // a block holds 2^bitsBloque cells: a cell is found by shifts, not divisions
    std::vector<QByteArray>& textos;
    QVector<QVariant>& otros;
    qsizetype celdas = 0;
    std::mutex* cerrojo = nullptr; // taken to add a block while another thread may read the list

    qsizetype mascara() const { return (qsizetype(1) << bitsBloque) - 1; }
    Query::Celda& nueva()
    {
        if ((celdas & mascara()) == 0) {
            auto bloque = std::make_unique_for_overwrite<Query::Celda[]>(size_t(1) << bitsBloque);
            std::unique_lock<std::mutex> bloqueo;
            if (cerrojo)
                bloqueo = std::unique_lock<std::mutex>(*cerrojo);
            bloques.push_back(std::move(bloque));
        }
        return bloques.back()[celdas++ & mascara()];
    }
    const Query::Celda& en(qsizetype i) const { return bloques[size_t(i >> bitsBloque)][i & mascara()]; }

    void texto(const char* datos, qsizetype n, TipoCelda tipo)
    {
        if (textos.empty() || textos.back().size() + n > textos.back().capacity()) {
            textos.emplace_back();
            textos.back().reserve(std::max(kBloque, n));
        }
        QByteArray& b = textos.back();
        Query::Celda c;
        c.v = (qint64(textos.size() - 1) << 32) | b.size();
        c.largo = quint32(n);
        c.tipo = tipo;
        b.append(datos, n);
        nueva() = c;
    }

    void guardar(sqlite3_stmt* st, int col)
    {
        Query::Celda c;
        switch (sqlite3_column_type(st, col)) {
        case SQLITE_INTEGER:
            c.v = sqlite3_column_int64(st, col);
            c.tipo = kEntero;
            break;
        case SQLITE_FLOAT:
            c.v = std::bit_cast<qint64>(sqlite3_column_double(st, col));
            c.tipo = kReal;
            break;
        case SQLITE_TEXT: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            texto(t, sqlite3_column_bytes(st, col), kTexto);
            return;
        }
        case SQLITE_BLOB: {
            const auto* b = static_cast<const char*>(sqlite3_column_blob(st, col));
            texto(b, sqlite3_column_bytes(st, col), kBlob);
            return;
        }
        default:
            break;
        }
        nueva() = c;
    }

    void otro(const QVariant& v)
    {
        Query::Celda c;
        c.v = otros.size();
        c.tipo = kOtro;
        otros.append(v);
        nueva() = c;
    }
};

QVariant leer(sqlite3_stmt* st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, col));
    case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(st, col)));
    }
    case SQLITE_BLOB: {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(st, col));
        return QVariant(QByteArray(b, sqlite3_column_bytes(st, col)));
    }
    default:
        return QVariant();
    }
}

} // namespace

void agregarUtf8(QString& destino, QByteArrayView texto)
{
    const qsizetype n = texto.size();
    const auto* b = reinterpret_cast<const uchar*>(texto.data());
    qsizetype i = 0;
    while (i < n && b[i] < 0x80)
        ++i;
    const qsizetype antes = destino.size();
    if (i < n) {
        // Decoded into the text's own room, as QString::fromUtf8 decodes (a leading byte-order
        // mark dropped, a broken sequence replaced), without a new text for each value.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        destino.resize(antes + utf8.requiredSpace(n));
        const QChar* fin = utf8.appendToBuffer(destino.data() + antes, texto);
        destino.resize(fin - destino.constData());
        return;
    }
    // Plain ASCII, the usual case, is widened in place.
    destino.resize(antes + n);
    QChar* p = destino.data() + antes;
    for (i = 0; i < n; ++i)
        p[i] = QChar(char16_t(b[i]));
}

Query::Query(QObject* parent) : DataSet(parent) {}

void Query::Open()
{
    // Opening again runs the SQL again; a failure leaves the query closed either way.
    Close();

    Sesion* sesion = Sesion::buscar(SessionName);
    if (!sesion)
        throw NuvaError(QStringLiteral("No existe la sesión de base de datos \"%1\".").arg(SessionName));
    if (!sesion->Active())
        throw NuvaError(QStringLiteral("La sesión de base de datos \"%1\" no está activa.").arg(SessionName));
    sqlite3* db = sesion->conexion(DatabaseName);

    const QByteArray texto = SQL.join(QLatin1Char(' ')).toUtf8();
    Sentencia s;
    const char* resto = nullptr;
    int rc = sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &s.st, &resto);
    if (rc != SQLITE_OK)
        bd::fallaMotor(db, rc, DatabaseName);
    if (!s.st)
        throw NuvaError(QStringLiteral("La consulta no tiene texto SQL."));
    {
        // One statement only: whatever follows it must compile to nothing (blanks, ';', comments).
        Sentencia siguiente;
        const char* fin = texto.constData() + texto.size();
        rc = sqlite3_prepare_v2(db, resto, int(fin - resto), &siguiente.st, nullptr);
        if (rc != SQLITE_OK)
            bd::fallaMotor(db, rc, DatabaseName);
        if (siguiente.st)
            throw NuvaError(QStringLiteral("La consulta debe tener una sola sentencia SQL."));
    }
    if (!sqlite3_stmt_readonly(s.st))
        throw NuvaError(QStringLiteral("La consulta intentó modificar la base de datos de la carpeta \"%1\"; "
                                       "solo se permite leerla.")
                            .arg(DatabaseName));

    const int esperados = sqlite3_bind_parameter_count(s.st);
    if (esperados != Params.size())
        throw NuvaError(QStringLiteral("La consulta espera %1 parámetros y recibió %2.")
                            .arg(esperados)
                            .arg(Params.size()));
    for (int i = 0; i < esperados; ++i) {
        rc = enlazar(s.st, i + 1, Params.at(i));
        if (rc != SQLITE_OK)
            bd::fallaMotor(db, rc, DatabaseName);
    }

    const int columnas = sqlite3_column_count(s.st);
    QVector<DefCampo> campos(columnas);
    QVector<bool> sinTipo(columnas, false);
    QVector<bool> fecha(columnas, false);
    for (int c = 0; c < columnas; ++c) {
        campos[c].nombre = QString::fromUtf8(sqlite3_column_name(s.st, c));
        const char* decl = sqlite3_column_decltype(s.st, c);
        sinTipo[c] = decl == nullptr;
        if (decl)
            campos[c].tipo = tipoDeclarado(decl);
        // A column taken straight from a table knows its origin; the school's date columns are
        // declared TEXT but hold dates.
        const char* tabla = sqlite3_column_table_name(s.st, c);
        const char* origen = sqlite3_column_origin_name(s.st, c);
        if (tabla && origen) {
            campos[c].tablaOrigen = QString::fromUtf8(tabla);
            campos[c].columnaOrigen = QString::fromUtf8(origen);
            if (bd::esColumnaFecha(campos[c].tablaOrigen, campos[c].columnaOrigen))
                campos[c].tipo = TipoCampo::Fecha;
        }
        fecha[c] = campos[c].tipo == TipoCampo::Fecha || campos[c].tipo == TipoCampo::FechaHora;
    }

    std::vector<std::unique_ptr<Celda[]>> celdas;
    std::vector<QByteArray> textos;
    QVector<QVariant> otros;
    Almacen almacen{celdas, kBitsBloque, textos, otros};
    qsizetype filas = 0;
    std::atomic<qsizetype> leidas{0};
    auto leerFilas = [&] {
        while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
            for (int c = 0; c < columnas; ++c) {
                if (fecha[c])
                    almacen.otro(comoFecha(leer(s.st, c), campos[c].tipo));
                else
                    almacen.guardar(s.st, c);
            }
            ++filas;
            if (avance)
                leidas.store(filas, std::memory_order_release);
        }
    };
    if (!avance) {
        leerFilas();
    } else {
        // The engine reads on a thread of its own, however long one of its calls takes (a list
        // of keys made into a temporary index, a long scan): this one reports the rows read so
        // far every few milliseconds and hands them over to whoever takes them as they come.
        std::mutex cerrojo; // the list of blocks grows while the rows read are handed over
        almacen.cerrojo = &cerrojo;
        qsizetype entregadas = 0;
        auto entregar = [&] {
            const qsizetype hasta = std::min<qsizetype>(leidas.load(std::memory_order_acquire),
                                                        std::numeric_limits<int>::max());
            avance(int(hasta));
            if (!alLeer || hasta <= entregadas)
                return;
            const std::lock_guard<std::mutex> bloqueo(cerrojo);
            struct Leyendo {
                Query& q;
                ~Leyendo() { q.leyendo_ = {}; }
            } leyendo{*this};
            leyendo_ = {&celdas, &campos};
            alLeer(int(entregadas), int(hasta));
            entregadas = hasta;
        };
        TrabajoAparte lector(leerFilas);
        lector.esperar(entregar, 10);
        if (rc == SQLITE_DONE)
            entregar();
    }
    if (rc != SQLITE_DONE)
        bd::fallaMotor(db, rc, DatabaseName);
    if (filas > std::numeric_limits<int>::max())
        throw NuvaError(QStringLiteral("La consulta devolvió demasiadas filas."));
    if (textos.size() >= (size_t(1) << 31))
        throw NuvaError(QStringLiteral("La consulta devolvió demasiado texto."));

    // Expressions carry no declared type: the first value that is not null tells it.
    for (int c = 0; c < columnas; ++c) {
        if (!sinTipo[c])
            continue;
        for (qsizetype f = 0; f < filas; ++f) {
            const Celda& v = almacen.en(f * columnas + c);
            if (v.tipo != kNulo) {
                campos[c].tipo = v.tipo == kEntero  ? TipoCampo::Entero
                                 : v.tipo == kReal  ? TipoCampo::Flotante
                                 : v.tipo == kOtro  ? tipoAlmacenado(otros.at(v.v))
                                                    : TipoCampo::Texto;
                break;
            }
        }
    }

    iniciarCambioTotal();
    campos_ = std::move(campos);
    celdas_ = std::move(celdas);
    textos_ = std::move(textos);
    otros_ = std::move(otros);
    filas_ = int(filas);
    activa_ = true;
    terminarCambioTotal(filas_ > 0 ? 0 : -1);
}

void Query::Close()
{
    if (!activa_ && campos_.isEmpty() && celdas_.empty())
        return;
    iniciarCambioTotal();
    activa_ = false;
    campos_ = {};
    std::vector<std::unique_ptr<Celda[]>>().swap(celdas_);
    std::vector<QByteArray>().swap(textos_);
    otros_ = {};
    filas_ = 0;
    terminarCambioTotal(-1);
}

void Query::leerTextoCampo(int fila, int col, QString& destino) const
{
    const Celda* c = celdaEn(fila, col);
    if (!c)
        return;
    switch (c->tipo) {
    case kNulo:
        return;
    case kTexto:
        agregarUtf8(destino, bytesDe(*c));
        return;
    default:
        DataSet::leerTextoCampo(fila, col, destino);
    }
}

bool Query::enteroEn(int fila, int col, qint64* v) const
{
    const Celda* c = celdaEn(fila, col);
    if (!c || c->tipo != kEntero)
        return false;
    *v = c->v;
    return true;
}

bool Query::realEn(int fila, int col, double* v) const
{
    const Celda* c = celdaEn(fila, col);
    if (!c || c->tipo != kReal)
        return false;
    *v = std::bit_cast<double>(c->v);
    return true;
}

bool Query::textoUtf8En(int fila, int col, QByteArrayView* v) const
{
    const Celda* c = celdaEn(fila, col);
    if (!c || c->tipo != kTexto)
        return false;
    *v = bytesDe(*c);
    return true;
}

namespace {

inline void precargarEn(const void* p)
{
#if defined(__GNUC__) && defined(__x86_64__)
    // GCC 12 may drop __builtin_prefetch once the function is inlined.
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

} // namespace

void Query::precargarFila(int fila) const
{
    if (fila < 0 || fila >= filas_ || campos_.isEmpty())
        return;
    const qsizetype primera = qsizetype(fila) * campos_.size();
    precargarEn(&celda(primera));
    precargarEn(&celda(primera + campos_.size() - 1));
}

void Query::precargarTexto(int fila, int col) const
{
    if (const Celda* c = celdaEn(fila, col); c && c->tipo == kTexto)
        precargarEn(bytesDe(*c).data());
}

bool Query::enteroLeido(int fila, int col, qint64* v, bool* nulo) const
{
    if (!leyendo_.bloques || fila < 0 || col < 0 || col >= leyendo_.campos->size())
        return false;
    const Celda& c = celdaDe(*leyendo_.bloques, qsizetype(fila) * leyendo_.campos->size() + col);
    if (nulo)
        *nulo = c.tipo == kNulo;
    if (c.tipo != kEntero)
        return false;
    *v = c.v;
    return true;
}

int Query::columnaLeida(const QString& nombre) const
{
    if (!leyendo_.campos)
        return -1;
    for (int c = 0; c < leyendo_.campos->size(); ++c)
        if (leyendo_.campos->at(c).nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

bool Query::esNulo(int fila, int col) const
{
    const Celda* c = celdaEn(fila, col);
    return !c || c->tipo == kNulo;
}

QVariant Query::valor(int fila, int col) const
{
    const Celda* c = celdaEn(fila, col);
    if (!c)
        return {};
    switch (c->tipo) {
    case kEntero:
        return QVariant(qint64(c->v));
    case kReal:
        return QVariant(std::bit_cast<double>(c->v));
    case kTexto:
        return QVariant(QString::fromUtf8(bytesDe(*c)));
    case kBlob:
        // An empty blob comes from the engine as no bytes at all.
        return c->largo == 0 ? QVariant(QByteArray()) : QVariant(bytesDe(*c).toByteArray());
    case kOtro:
        return otros_.at(c->v);
    default:
        return QVariant();
    }
}

} // namespace nuva
