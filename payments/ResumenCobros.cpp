/*
 * Builds the summary of a payment list in one pass over its rows. Each row's amount is read in
 * cents and added to the totals and to groups by date text, by store and by campus. When a review
 * was done, the row's review state also picks a line of the comparison with NUVA. After the pass,
 * date groups are merged per day and sorted, with texts that are no date placed after them, and
 * stores and campuses are sorted by Spanish collation. tabla() turns each result into a fresh
 * MemTable of texts for the window and the printed report.
 */
#include "ResumenCobros.h"

#include "CamposPagos.h"
#include "ImporteCobro.h"
#include "RevisionCobros.h"

#include "DataSet.h"
#include "Formato.h"
#include "MemTable.h"
#include "NuvaError.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace nuva {

namespace {

// Rows and cents gathered under one key as the rows come; the order is set afterwards.
struct Acumulado {
    // Maps a key to its position in grupos, so groups keep the order in which their keys first
    // appeared until they are sorted.
    QHash<QString, int> indice;
    QVector<ResumenCobros::Grupo> grupos;

    ResumenCobros::Grupo& de(const QString& clave)
    {
        auto it = indice.constFind(clave);
        if (it == indice.constEnd()) {
            it = indice.insert(clave, int(grupos.size()));
            // A new key starts with zero rows and zero cents.
            grupos.append({clave, {}, 0, 0});
        }
        return grupos[*it];
    }
};

// Empty keys get their placeholder only after grouping, so all empty texts fall into one group.
QString claveVacia(const QString& texto) { return texto.isEmpty() ? QStringLiteral("(sin dato)") : texto; }

void ordenarEspanol(QVector<ResumenCobros::Grupo>& grupos)
{
    QCollator colador(QLocale(QLocale::Spanish, QLocale::Mexico));
    // Numeric mode sorts "Tienda 2" before "Tienda 10". The stable sort keeps first-seen order for
    // keys that collate equal.
    colador.setNumericMode(true);
    std::stable_sort(grupos.begin(), grupos.end(),
                     [&](const ResumenCobros::Grupo& a, const ResumenCobros::Grupo& b) {
                         return colador.compare(a.clave, b.clave) < 0;
                     });
}

int campoPorNombre(const DataSet& ds, const char* nombre)
{
    const int c = ds.indiceCampo(QLatin1String(nombre));
    if (c < 0)
        throw NuvaError(QStringLiteral("La lista de cobros no tiene el campo %1").arg(QLatin1String(nombre)));
    return c;
}

// The campus's name, which only a review across every campus writes.
int campoNombrePlantel(const DataSet& ds)
{
    for (int c = 0; c < ds.FieldCount(); ++c) {
        const QString n = ds.campo(c).nombre;
        // The name is matched case-insensitively. When it is absent, the result is -1 and every
        // row is grouped by its campus number.
        if (n.compare(QLatin1String("NombrePlantel"), Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

} // namespace

ResumenCobros::ResumenCobros(const DataSet& lista, const RevisionCobros* revision,
                             const std::vector<PosiblesDobles::Doble>& dobles, const QStringList& archivos,
                             ProgresoCarga* progreso)
    : archivos_(archivos)
{
    const int cTienda = campoPorNombre(lista, "Tienda");
    const int cFecha = campoPorNombre(lista, "Fecha");
    const int cImporte = campoPorNombre(lista, "Importe");
    const int cNumero = campoPorNombre(lista, "Plantel");
    const int cCosto = campoPorNombre(lista, "ImporteNUVA");
    const int cNombre = campoNombrePlantel(lista);
    // A null revision counts as not reviewed, so no comparison lines are gathered.
    revisada_ = revision && revision->revisada();

    // These are indices into lineas and also the order of the comparison rows; kLineas is their
    // count.
    enum Linea {
        kCompletados,
        kNoEncontrados,
        kMenos,
        kMas,
        kSinCosto,
        kOtroPlantel,
        kPlantelSinRevisar,
        kSinRevisar,
        kLineas
    };
    QVector<Renglon> lineas(kLineas);
    lineas[kCompletados].concepto = QStringLiteral("Completados con datos de NUVA");
    lineas[kNoEncontrados].concepto = QStringLiteral("No encontrados en NUVA");
    lineas[kMenos].concepto = QStringLiteral("Pagado menos que el costo del grupo");
    lineas[kMas].concepto = QStringLiteral("Pagado más que el costo del grupo");
    lineas[kSinCosto].concepto = QStringLiteral("Completados sin costo en NUVA");
    lineas[kOtroPlantel].concepto = QStringLiteral("Cobros de otro plantel");
    lineas[kSinRevisar].concepto = QStringLiteral("Sin revisar (cargados después)");
    lineas[kPlantelSinRevisar].concepto = QStringLiteral("De planteles que no se pudieron revisar");
    // Only these two lines carry a difference: they show $0.00 when nothing differs, while the
    // other lines leave that cell empty.
    lineas[kMenos].diferencia = 0;
    lineas[kMas].diferencia = 0;

    const LectorImporte lector;
    Acumulado fechas, tiendas, planteles;
    // These buffers are reused for every row and emptied before each read, so no text carries over
    // from the previous row.
    QString tienda, fecha, importe, plantel, nombrePlantel;
    const int n = lista.RecordCount();
    filas_ = n;
    if (progreso)
        progreso->rango(n);
    for (int f = 0; f < n; ++f) {
        // Reports progress at rows 0, 4096, 8192 and so on, then reports n once the loop ends.
        if (progreso && (f & 4095) == 0)
            progreso->posicion(f);
        tienda.resize(0);
        fecha.resize(0);
        importe.resize(0);
        plantel.resize(0);
        lista.leerTextoCampo(f, cTienda, tienda);
        lista.leerTextoCampo(f, cFecha, fecha);
        lista.leerTextoCampo(f, cImporte, importe);
        // After a review across every campus the campus goes by its name; a number no campus
        // holds keeps the number.
        nombrePlantel.resize(0);
        if (cNombre >= 0)
            lista.leerTextoCampo(f, cNombre, nombrePlantel);
        if (nombrePlantel.isEmpty()) {
            lista.leerTextoCampo(f, cNumero, plantel);
        } else {
            // The row goes under the campus name, and porNombre_ stays true once any row had one.
            plantel.swap(nombrePlantel);
            porNombre_ = true;
        }
        // An unreadable amount is counted in sinImporte_; the row still counts toward its groups
        // and lines, but it adds 0 cents.
        const std::optional<qint64> c = lector.centavos(importe);
        const qint64 pagado = c.value_or(0);
        if (c)
            centavos_ += pagado;
        else
            ++sinImporte_;
        // Each row falls in exactly one date group, one store group and one campus group.
        for (Grupo* g : {&fechas.de(fecha), &tiendas.de(tienda), &planteles.de(plantel)}) {
            ++g->filas;
            g->centavos += pagado;
        }
        if (!revisada_)
            continue;
        auto anotar = [&](Linea l) {
            ++lineas[l].filas;
            lineas[l].centavos += pagado;
        };
        switch (revision->estado(f)) {
        case RevisionCobros::Estado::SinRevisar:
            anotar(kSinRevisar);
            break;
        case RevisionCobros::Estado::NoEncontrado:
            anotar(kNoEncontrados);
            break;
        case RevisionCobros::Estado::OtroPlantel:
            anotar(kOtroPlantel);
            break;
        case RevisionCobros::Estado::PlantelSinRevisar:
            anotar(kPlantelSinRevisar);
            break;
        // A completed row is counted here and may also be counted in the no-cost, less or more
        // line. When its amount was unreadable, no comparison with the cost is made.
        case RevisionCobros::Estado::Completado: {
            anotar(kCompletados);
            const QVariant costo = lista.valor(f, cCosto);
            if (esNulo(costo)) {
                anotar(kSinCosto);
            } else if (c) {
                // The cost is kept as a number of pesos: the cent nearest to it is the cost.
                const qint64 costoC = std::llround(costo.toDouble() * 100);
                if (pagado < costoC) {
                    anotar(kMenos);
                    *lineas[kMenos].diferencia += costoC - pagado;
                } else if (pagado > costoC) {
                    anotar(kMas);
                    *lineas[kMas].diferencia += pagado - costoC;
                }
            }
            break;
        }
        }
    }
    if (progreso)
        progreso->posicion(n);
    // Only a review across every campus leaves rows of a campus it could not open.
    if (lineas[kPlantelSinRevisar].filas == 0)
        lineas.remove(kPlantelSinRevisar);
    // Without a review revision_ stays empty, and the review table shows textoSinRevisar()
    // instead.
    if (revisada_)
        revision_ = lineas;

    // Texts of one day written two ways ("20270301", "01/03/27") are the same day.
    QHash<QDate, int> porDia;
    QVector<Grupo> sinFecha;
    for (const Grupo& g : std::as_const(fechas.grupos)) {
        const QDate d = fechaDeTexto(g.clave);
        if (!d.isValid()) {
            // A text that is no date keeps its own text, or "(sin dato)" when empty, and joins the
            // list sorted after the dated groups.
            sinFecha.append({claveVacia(g.clave), {}, g.filas, g.centavos});
            continue;
        }
        // The first and last dates come only from valid dates; with none, both stay invalid and
        // print as empty.
        if (!primera_.isValid() || d < primera_)
            primera_ = d;
        if (!ultima_.isValid() || d > ultima_)
            ultima_ = d;
        auto it = porDia.constFind(d);
        if (it == porDia.constEnd()) {
            porDia.insert(d, int(porFecha_.size()));
            porFecha_.append({textoFecha(d), d, g.filas, g.centavos});
        } else {
            porFecha_[*it].filas += g.filas;
            porFecha_[*it].centavos += g.centavos;
        }
    }
    // Each day appears once after merging, so sorting by date alone gives a total order.
    std::sort(porFecha_.begin(), porFecha_.end(), [](const Grupo& a, const Grupo& b) { return a.fecha < b.fecha; });
    ordenarEspanol(sinFecha);
    porFecha_ += sinFecha;

    porTienda_ = tiendas.grupos;
    porPlantel_ = planteles.grupos;
    for (QVector<Grupo>* v : {&porTienda_, &porPlantel_}) {
        // The placeholder is set before sorting, so "(sin dato)" collates among the real keys.
        for (Grupo& g : *v)
            g.clave = claveVacia(g.clave);
        ordenarEspanol(*v);
    }

    for (const PosiblesDobles::Doble& d : dobles) {
        ++filasDobles_;
        // Counts the pairs given, not rows of the list; the amount is the omitted line's, and an
        // unreadable one adds 0.
        centavosDobles_ += lector.centavos(d.importe).value_or(0);
    }
}

QString ResumenCobros::alcance() const
{
    // The row count uses the default locale's digit grouping; only a count of exactly 1 takes the
    // singular.
    const QString filas = QStringLiteral("%1 %2").arg(QLocale().toString(filas_), filas_ == 1 ? QStringLiteral("fila")
                                                                                                : QStringLiteral("filas"));
    if (archivos_.isEmpty())
        return filas;
    return QStringLiteral("%1 de %2").arg(filas, archivos_.join(QStringLiteral(", ")));
}

QString ResumenCobros::textoSinRevisar()
{
    return QStringLiteral("La comparación con NUVA necesita \"Revisar\".");
}

QString ResumenCobros::titulo(Tabla t)
{
    switch (t) {
    case Tabla::Totales:
        return QStringLiteral("Totales");
    case Tabla::PorFecha:
        return QStringLiteral("Por fecha de pago");
    case Tabla::PorTienda:
        return QStringLiteral("Por tienda");
    case Tabla::PorPlantel:
        return QStringLiteral("Por plantel");
    case Tabla::Revision:
        return QStringLiteral("Comparación con NUVA");
    case Tabla::Dobles:
        return QStringLiteral("Posibles pagos dobles");
    }
    return {};
}

// Each call builds a new table that the caller owns; every table is left on its first row.
std::unique_ptr<MemTable> ResumenCobros::tabla(Tabla t) const
{
    auto texto = [](const char* nombre) { return DefCampo{QLatin1String(nombre), TipoCampo::Texto, 0}; };
    const DefCampo filas{QStringLiteral("Filas"), TipoCampo::Entero, 0};
    auto m = std::make_unique<MemTable>();
    // Group tables have three fields: the key, the row count, and the amount as text.
    auto grupos = [&](const char* clave, const QVector<Grupo>& v) {
        m->setCampos({texto(clave), filas, texto("Importe")});
        m->CreateDataSet();
        QVector<QVariantList> r;
        r.reserve(v.size());
        for (const Grupo& g : v)
            r.append({g.clave, g.filas, textoImporte(g.centavos)});
        m->agregarFilas(r);
    };
    switch (t) {
    case Tabla::Totales: {
        m->setCampos({texto("Concepto"), texto("Valor")});
        m->CreateDataSet();
        QVector<QVariantList> r{
            {QStringLiteral("Archivos"), archivos_.join(QStringLiteral(", "))},
            {QStringLiteral("Filas"), QLocale().toString(filas_)},
            {QStringLiteral("Importe pagado"), textoImporte(centavos_)},
            {QStringLiteral("Primer pago"), textoFecha(primera_)},
            {QStringLiteral("Último pago"), textoFecha(ultima_)},
        };
        // This line appears only when some amount was unreadable.
        if (sinImporte_ > 0)
            r.append({QStringLiteral("Filas con importe no válido"), QLocale().toString(sinImporte_)});
        if (!revisada_)
            r.append({titulo(Tabla::Revision), textoSinRevisar()});
        m->agregarFilas(r);
        break;
    }
    case Tabla::PorFecha:
        grupos("Fecha", porFecha_);
        break;
    case Tabla::PorTienda:
        grupos("Tienda", porTienda_);
        break;
    case Tabla::PorPlantel:
        grupos("Plantel", porPlantel_);
        break;
    case Tabla::Revision: {
        m->setCampos({texto("Concepto"), filas, texto("Importe"), texto("Diferencia")});
        m->CreateDataSet();
        QVector<QVariantList> r;
        // When not reviewed, one row carries the message in Concepto, and revision_ adds nothing
        // after it.
        if (!revisada_)
            r.append({textoSinRevisar()});
        for (const Renglon& l : revision_)
            r.append({l.concepto, l.filas, textoImporte(l.centavos),
                      l.diferencia ? QVariant(textoImporte(*l.diferencia)) : QVariant()});
        m->agregarFilas(r);
        break;
    }
    case Tabla::Dobles:
        m->setCampos({texto("Concepto"), filas, texto("Importe en juego")});
        m->CreateDataSet();
        m->agregarFilas({{QStringLiteral("Posibles pagos dobles"), filasDobles_, textoImporte(centavosDobles_)}});
        break;
    }
    m->First();
    return m;
}

QString ResumenCobros::textoImporte(qint64 centavos)
{
    const QLocale l;
    // Builds the text by hand: pesos grouped by the locale, its decimal point, then the two cent
    // digits one at a time. Example: -105 gives the negative sign, then "$1", the point and "05".
    const qint64 a = centavos < 0 ? -centavos : centavos;
    QString s = centavos < 0 ? l.negativeSign() : QString();
    s += QLatin1Char('$') + l.toString(a / 100) + l.decimalPoint();
    const int resto = int(a % 100);
    s += l.toString(resto / 10) + l.toString(resto % 10);
    return s;
}

QString ResumenCobros::textoFecha(const QDate& fecha)
{
    return fecha.isValid() ? QLocale().toString(fecha, formatoCorto()) : QString();
}

QDate ResumenCobros::fechaDeTexto(QStringView t)
{
    // Accepts only 8 characters: "dd/mm/yy" with the year taken as 2000 + yy, or "yyyymmdd". Any
    // non-digit in a number part gives an invalid date, and so does an impossible month or day
    // such as "20271301".
    if (t.size() != 8)
        return {};
    auto numero = [&](qsizetype desde, qsizetype largo) {
        int v = 0;
        for (qsizetype i = desde; i < desde + largo; ++i) {
            const char16_t c = t.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    if (t.at(2) == u'/' && t.at(5) == u'/') {
        const int d = numero(0, 2), m = numero(3, 2), a = numero(6, 2);
        return d < 0 || m < 0 || a < 0 ? QDate() : QDate(2000 + a, m, d);
    }
    const int a = numero(0, 4), m = numero(4, 2), d = numero(6, 2);
    return a < 0 || m < 0 || d < 0 ? QDate() : QDate(a, m, d);
}

} // namespace nuva
