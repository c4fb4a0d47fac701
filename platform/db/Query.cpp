#include "Query.h"

#include "MensajesBD.h"
#include "NuvaError.h"
#include "Sesion.h"
#include "TrabajoAparte.h"

#include <sqlite3.h>

#include <algorithm>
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

// A column's value into the result, as the engine gives it.
void guardar(ResultadoQuery& r, sqlite3_stmt* st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
        r.entero(sqlite3_column_int64(st, col));
        return;
    case SQLITE_FLOAT:
        r.real(sqlite3_column_double(st, col));
        return;
    case SQLITE_TEXT:
        r.texto(reinterpret_cast<const char*>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
        return;
    case SQLITE_BLOB:
        r.blob(static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col));
        return;
    default:
        r.nulo();
    }
}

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

Query::Query(QObject* parent) : DataSet(parent) {}

Query::~Query() = default;

void Query::Open() { abrir(nullptr); }

void Query::abrirObservando(const std::function<void(const FilasPublicadas&)>& observador)
{
    abrir(&observador);
}

void Query::abrir(const std::function<void(const FilasPublicadas&)>* observador)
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

    auto resultado = std::make_unique<ResultadoQuery>(columnas);
    auto leerFilas = [&] {
        while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
            for (int c = 0; c < columnas; ++c) {
                if (fecha[c])
                    resultado->otro(comoFecha(leer(s.st, c), campos[c].tipo));
                else
                    guardar(*resultado, s.st, c);
            }
            resultado->finFila();
        }
    };
    if (!observador || !*observador) {
        leerFilas();
    } else {
        // The engine steps on a thread of its own, however long one of its calls takes (a list of
        // keys made into a temporary index, a long scan); this one hands the rows over as they
        // come. Shared meanwhile: the statement and the result (each stated in its type), and
        // the column names, which neither thread changes.
        std::vector<QString> nombres;
        for (const DefCampo& c : std::as_const(campos))
            nombres.push_back(c.nombre);
        int entregadas = 0;
        auto entregar = [&] {
            resultado->observar(
                [&](const FilasPublicadas& vista) {
                    (*observador)(vista);
                    entregadas = vista.hasta();
                },
                entregadas, nombres);
        };
        resultado->publicar();
        const Sesion::EnUso enUso(*sesion, DatabaseName);
        TrabajoAparte lector(leerFilas);
        lector.esperar(entregar, 10);
        if (rc == SQLITE_DONE)
            entregar();
    }
    if (rc != SQLITE_DONE)
        bd::fallaMotor(db, rc, DatabaseName);
    if (resultado->filas() > std::numeric_limits<int>::max())
        throw NuvaError(QStringLiteral("La consulta devolvió demasiadas filas."));
    if (resultado->bloquesDeTexto() >= (size_t(1) << 31))
        throw NuvaError(QStringLiteral("La consulta devolvió demasiado texto."));

    // Expressions carry no declared type: the first value that is not null tells it.
    for (int c = 0; c < columnas; ++c) {
        if (!sinTipo[c])
            continue;
        for (qsizetype f = 0; f < resultado->filas(); ++f) {
            const ResultadoQuery::Tipo t = resultado->tipoEn(f, c);
            if (t != ResultadoQuery::kNulo) {
                campos[c].tipo = t == ResultadoQuery::kEntero ? TipoCampo::Entero
                                 : t == ResultadoQuery::kReal ? TipoCampo::Flotante
                                 : t == ResultadoQuery::kOtro ? tipoAlmacenado(resultado->otroDe(f, c))
                                                              : TipoCampo::Texto;
                break;
            }
        }
    }

    iniciarCambioTotal();
    campos_ = std::move(campos);
    filas_ = int(resultado->filas());
    resultado_ = std::move(resultado);
    activa_ = true;
    terminarCambioTotal(filas_ > 0 ? 0 : -1);
}

void Query::Close()
{
    if (!activa_ && campos_.isEmpty() && !resultado_)
        return;
    iniciarCambioTotal();
    activa_ = false;
    campos_ = {};
    resultado_.reset();
    filas_ = 0;
    terminarCambioTotal(-1);
}

void Query::leerTextoCampo(int fila, int col, QString& destino) const
{
    if (!resultado_)
        return;
    const ResultadoQuery::Celda* c = resultado_->celdaEn(fila, col);
    if (!c || c->tipo == ResultadoQuery::kNulo || resultado_->leerTexto(fila, col, destino))
        return;
    DataSet::leerTextoCampo(fila, col, destino);
}

QVariant Query::valor(int fila, int col) const { return resultado_ ? resultado_->valor(fila, col) : QVariant(); }

} // namespace nuva
