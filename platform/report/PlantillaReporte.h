#pragma once

// A report template: its page, the items drawn once on every page and the band of cells that
// repeats per data row, with where things fall on the page. All lengths are millimetres,
// positions are measured from the top-left corner of the page (band items: of their cell). The
// file it is read from and written to is FormatoPlantilla's.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace nuva {

enum class TipoElemento { Texto, CodigoBarras, Linea, Rectangulo, Imagen };
enum class OrigenTexto { Literal, Parametro, Campo };
enum class AlineacionH { Izquierda, Centro, Derecha, Justificado };
enum class AlineacionV { Arriba, Centro, Abajo };

struct FuenteElemento {
    QString familia = QStringLiteral("Arial");
    double tamano = 10; // points
    bool negrita = false;
    bool cursiva = false;
    bool operator==(const FuenteElemento&) const = default;
};

struct ElementoReporte {
    TipoElemento tipo = TipoElemento::Texto;
    QRectF caja; // mm

    // Texto and CodigoBarras
    OrigenTexto origen = OrigenTexto::Literal;
    QString valor;    // the literal, the parameter name or the field name
    QString formato;  // date pattern for date fields
    QString conexion; // outside the band: the connection whose current row a field is read from
    FuenteElemento fuente;
    AlineacionH alineacion = AlineacionH::Izquierda;
    AlineacionV vertical = AlineacionV::Arriba;
    bool ajustar = false;
    bool encoger = false; // Texto: smaller font until the text fits the box, never cut
    QColor color = Qt::black;

    // CodigoBarras
    double modulo = 0.33; // mm
    bool mostrarTexto = true;

    // Linea and Rectangulo
    double grosor = 0.3; // mm
    QColor relleno;      // invalid: none
    double radio = 0;

    // Imagen
    QString archivoImagen;
    QByteArray imagenIncrustada; // encoded image bytes
    bool mantenerProporcion = true;

    bool operator==(const ElementoReporte&) const = default;
};

// Crop marks around a band's cells: at each corner of a printed cell, a horizontal and a vertical
// line pointing away from it, starting 'distancia' from the corner. None while 'largo' is 0.
struct MarcasCorte {
    double largo = 0;       // mm
    double distancia = 1.5; // mm
    double grosor = 0.15;   // mm
    bool activas() const { return largo > 0; }
    bool operator==(const MarcasCorte&) const = default;
};

// The most rows or columns of cells a band has on one page.
inline constexpr int kMaxFilasBanda = 1000;
// The smallest band cell and item box (a line: any length) a template may have: smaller, the cards
// pile on one another and the items shrink to specks.
inline constexpr double kMinLadoBandaMm = 1;
inline constexpr double kMinLadoElementoMm = 0.5;

struct BandaReporte {
    bool activa = false;
    QString conexion;
    QRectF celda; // first cell, mm
    int columnas = 1;
    int filas = 0; // 0: as many as fit
    double espacioX = 0;
    double espacioY = 0;
    QList<ElementoReporte> elementos; // relative to the cell
    MarcasCorte marcasCorte;
    // The lines of the crop marks of a cell placed at 'celda' (mm, on the page).
    QList<ElementoReporte> lineasDeCorte(const QRectF& celda) const;
    bool operator==(const BandaReporte&) const = default;
};

struct PlantillaReporte {
    QString nombre;
    QPageSize tamano{QPageSize::Letter};
    QPageLayout::Orientation orientacion = QPageLayout::Portrait;
    QMarginsF margenes{10, 10, 10, 10};
    QList<ElementoReporte> encabezado;
    BandaReporte banda;
    // Folder of the file it was read from: images named relative to it.
    QString carpeta;

    // Page size as it lies (orientation applied), mm.
    QSizeF tamanoPaginaMm() const;
    QPageLayout distribucion() const; // the page with no margins: items are placed from the corner
    // Cells of the band on one page, and the rectangle of cell i (0-based) on the page.
    int filasBanda() const;
    int celdasPorPagina() const;
    QRectF celdaBanda(int indice) const;
    // What one band cell covers, from its corner: the cell and every item's box.
    QRectF extensionCelda() const;
    // Whether a box (mm, on the page) lies wholly on the sheet; false for anything not finite.
    bool enLaHoja(const QRectF& caja) const;
    // What would print off the sheet, in words for the operator; empty when everything fits.
    QStringList fueraDeHoja() const;

    bool operator==(const PlantillaReporte& o) const
    {
        return nombre == o.nombre && tamano.isEquivalentTo(o.tamano) && orientacion == o.orientacion &&
               margenes == o.margenes && encabezado == o.encabezado && banda == o.banda;
    }
};

} // namespace nuva
