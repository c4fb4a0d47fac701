#include "PosiblesDobles.h"

#include "ImporteCobro.h"
#include "IndiceReferencias.h"
#include "NuvaError.h"

#include <cmath>

namespace nuva {

using namespace pagos;

namespace {

// Fields of the possible double payments: the kept row's store, date, time and amount beside the
// omitted line's, where that line came from, and the kept row's prospect once a review named it
// (last, so that what reads the listing's first columns reads them as before).
enum CampoDoble { dReferencia, dTienda, dFecha, dHora, dImporte, dTiendaOmitida, dFechaOmitida, dHoraOmitida,
                  dImporteOmitido, dArchivo, dLinea, dNombre };

QString nombreProspecto(const MemTable& t, int fila)
{
    QStringList partes;
    for (const int campo : {int(kNombres), int(kApellidoPaterno), int(kApellidoMaterno)}) {
        const QString parte = t.valor(fila, campo).toString().trimmed();
        if (!parte.isEmpty())
            partes << parte;
    }
    return partes.join(QLatin1Char(' '));
}

} // namespace

const QVector<DefCampo>& PosiblesDobles::campos()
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
        {QStringLiteral("Nombre"), TipoCampo::Texto, 0},
    };
    return campos;
}

PosiblesDobles::PosiblesDobles(MemTable& tabla) : tabla_(tabla) {}

bool PosiblesDobles::difiere(const CamposLinea& r, const MemTable::Agregador& filas, int fila,
                             const LectorImporte& importes)
{
    const QVector<DefCampo>& campos = camposPagos();
    auto cortada = [&](QStringView leido, int campo) {
        const int ancho = campos[campo].tamano;
        if (leido.size() <= ancho)
            return leido;
        return leido.left(leido.at(ancho - 1).isHighSurrogate() ? ancho - 1 : ancho);
    };
    auto difiere = [&](int campo, QStringView leido) {
        return filas.leer(fila, campo).toString() != cortada(leido, campo);
    };
    char16_t fecha[8];
    if (difiere(kTienda, r[1]) || difiere(kFecha, fechaGuardada(r[2], fecha)) || difiere(kHora, r[3]))
        return true;
    // The amount by value: 850 and 850.00 are the same payment.
    const QString guardado = filas.leer(fila, kImporte).toString();
    try {
        return std::abs(importes.leer(guardado) - importes.leer(r[6])) > 0.0049;
    } catch (const ConversionError&) {
        return guardado != cortada(r[6], kImporte);
    }
}

bool PosiblesDobles::anotar(Doble d)
{
    // The same file loaded again, or two files that share lines: a pair already listed is not
    // a new one.
    const QString k = clave(d);
    if (vistos_.contains(k))
        return false;
    vistos_.insert(k);
    dobles_.push_back(std::move(d));
    return true;
}

// The kept row (its reference) and the omitted line's texts, each preceded by its length so that
// no two different pairs give the same key.
QString PosiblesDobles::clave(const Doble& d)
{
    QString k;
    for (const QString* t : {&d.referencia, &d.tienda, &d.fecha, &d.hora, &d.importe})
        k += QString::number(t->size()) + QLatin1Char(':') + *t;
    return k;
}

bool PosiblesDobles::quitarDe(const QString& referencia)
{
    const auto antes = dobles_.size();
    std::erase_if(dobles_, [&](const Doble& d) { return d.referencia == referencia; });
    return dobles_.size() != antes;
}

void PosiblesDobles::olvidarQuitados()
{
    vistos_.clear();
    for (const Doble& d : dobles_)
        vistos_.insert(clave(d));
}

void PosiblesDobles::vaciar()
{
    dobles_.clear();
    vistos_.clear();
}

void PosiblesDobles::mostrar(const MemTable& t, const IndiceReferencias& indice)
{
    MemTable& d = tabla_;
    d.EmptyDataSet();
    QVector<QVariantList> filas;
    filas.reserve(qsizetype(dobles_.size()));
    for (const Doble& x : dobles_) {
        const int fila = indice.buscar(x.referencia);
        if (fila < 0 || fila >= t.RecordCount())
            continue;
        QVariantList v(campos().size());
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
        v[dNombre] = nombreProspecto(t, fila);
        filas.append(v);
    }
    d.agregarFilas(filas);
    if (d.RecordCount() > 0)
        d.First();
}

QString PosiblesDobles::texto() const
{
    const int n = tabla_.RecordCount();
    if (n == 0)
        return {};
    if (n == 1)
        return QStringLiteral("1 posible pago doble (repetido con otra tienda, fecha, hora o importe): "
                              "véalo en Ver, «Posibles pagos dobles».");
    return QStringLiteral("%1 posibles pagos dobles (repetidos con otra tienda, fecha, hora o importe): "
                          "véalos en Ver, «Posibles pagos dobles».")
        .arg(n);
}

} // namespace nuva
