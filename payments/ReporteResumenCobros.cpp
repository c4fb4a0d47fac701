/*
 * Builds the printed summary. The constructor flattens each table of a ResumenCobros into rows of
 * up to four texts in lineas_, encodes the chart as PNG, and composes the document from the
 * template that plantilla() builds, with the scope as its only parameter. The template's band
 * reads fields C1 to C4 through the connection named kConexion, so the field names, the band's
 * element values and that name must stay in step. Sections come in a fixed order: each after the
 * first is preceded by an empty row, and each opens with its title in capitals.
 */
#include "ReporteResumenCobros.h"

#include "ResumenCobros.h"

#include "ConexionDatos.h"

#include <QBuffer>

namespace nuva {

namespace {

// The band's connection and the one the constructor opens share this name; if they differ, the
// band finds no rows.
const QString kConexion = QStringLiteral("ResumenCobros");
// Fields C1..C4 of lineas_; a table with more fields is cut to its first four.
constexpr int kColumnas = 4;

ElementoReporte texto(const QRectF& caja, const QString& valor, OrigenTexto origen, double puntos, bool negrita,
                      AlineacionH alineacion = AlineacionH::Izquierda)
{
    ElementoReporte e;
    e.caja = caja;
    e.valor = valor;
    e.origen = origen;
    e.fuente.tamano = puntos;
    e.fuente.negrita = negrita;
    e.alineacion = alineacion;
    e.vertical = AlineacionV::Centro;
    // The vertical centring applies to every text element this helper builds, whether header or
    // band.
    e.encoger = true; // a long store name shrinks, never runs into the next column
    return e;
}

} // namespace

PlantillaReporte ReporteResumenCobros::plantilla(const QByteArray& graficaPng)
{
    PlantillaReporte p;
    p.nombre = QStringLiteral("Resumen de cobros");
    p.tamano = QPageSize(QPageSize::Letter);
    p.margenes = {10, 10, 10, 10};
    // Shared left edge and width: the band's four columns span 0–95, 95–117, 119–152 and
    // 153–185.9, so the last ends exactly at ancho.
    const double x = 15, ancho = 185.9;
    p.encabezado << texto({x, 10, ancho, 8}, QStringLiteral("Resumen de cobros"), OrigenTexto::Literal, 14, true)
                 << texto({x, 18, ancho, 6}, QStringLiteral("Alcance"), OrigenTexto::Parametro, 9, false);
    if (!graficaPng.isEmpty()) {
        ElementoReporte g;
        g.tipo = TipoElemento::Imagen;
        g.caja = {x, 25, ancho, 80};
        g.imagenIncrustada = graficaPng;
        g.mantenerProporcion = true;
        p.encabezado << g;
    }
    p.banda.activa = true;
    p.banda.conexion = kConexion;
    // Without a chart the band starts at 26, just below the scope line (18 + 6). With one it
    // starts at 108, below the image box (25 + 80).
    p.banda.celda = {x, graficaPng.isEmpty() ? 26.0 : 108.0, ancho, 5};
    p.banda.columnas = 1;
    p.banda.filas = 0;
    // Concept or key, rows, amount, difference; the first column also holds the section titles.
    p.banda.elementos << texto({0, 0, 95, 5}, QStringLiteral("C1"), OrigenTexto::Campo, 9, false)
                      << texto({95, 0, 22, 5}, QStringLiteral("C2"), OrigenTexto::Campo, 9, false, AlineacionH::Derecha)
                      << texto({119, 0, 33, 5}, QStringLiteral("C3"), OrigenTexto::Campo, 9, false, AlineacionH::Derecha)
                      << texto({153, 0, 32.9, 5}, QStringLiteral("C4"), OrigenTexto::Campo, 9, false,
                               AlineacionH::Derecha);
    return p;
}

ReporteResumenCobros::ReporteResumenCobros(const ResumenCobros& resumen, const QImage& grafica)
{
    QVector<DefCampo> campos;
    for (int c = 1; c <= kColumnas; ++c)
        campos.append({QStringLiteral("C%1").arg(c), TipoCampo::Texto, 0});
    lineas_.setCampos(campos);
    lineas_.CreateDataSet();
    QVector<QVariantList> filas;
    using Tabla = ResumenCobros::Tabla;
    // Print order; the review table is left out unless the summary was reviewed.
    for (const Tabla t : {Tabla::Totales, Tabla::PorFecha, Tabla::PorTienda, Tabla::PorPlantel, Tabla::Revision,
                          Tabla::Dobles}) {
        if (t == Tabla::Revision && !resumen.revisada())
            continue;
        const std::unique_ptr<MemTable> m = resumen.tabla(t);
        if (!filas.isEmpty())
            filas.append(QVariantList{});
        // The title row has a single value, so it fills only the first column.
        filas.append({ResumenCobros::titulo(t).toUpper()});
        if (t == Tabla::Totales) {
            // Concept and value on one line across the first column: a list of files or the note
            // needs more room than a figure's column gives.
            for (int f = 0; f < m->RecordCount(); ++f)
                filas.append({QStringLiteral("%1: %2").arg(m->textoCampo(f, 0), m->textoCampo(f, 1))});
            continue;
        }
        // The group tables have three fields, so their rows carry three texts and C4 stays empty;
        // the review table uses all four.
        const int n = std::min(m->FieldCount(), kColumnas);
        QVariantList titulos;
        for (int c = 0; c < n; ++c)
            titulos << m->campo(c).nombre;
        filas.append(titulos);
        for (int f = 0; f < m->RecordCount(); ++f) {
            QVariantList v;
            for (int c = 0; c < n; ++c)
                v << m->textoCampo(f, c);
            filas.append(v);
        }
    }
    lineas_.agregarFilas(filas);
    lineas_.First();

    QByteArray png;
    // A null image leaves png empty, so plantilla() omits the chart and moves the band up.
    if (!grafica.isNull()) {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        grafica.save(&b, "PNG");
    }
    const ConexionDatos conexion(kConexion, &lineas_);
    documento_ = DocumentoReporte::componer(plantilla(png), {{QStringLiteral("Alcance"), resumen.alcance()}},
                                            {&conexion});
}

} // namespace nuva
