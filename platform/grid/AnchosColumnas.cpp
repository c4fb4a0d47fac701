#include "AnchosColumnas.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>

namespace nuva {

AnchosColumnas::AnchosColumnas(QTableView* tabla, std::function<bool()> cambiando, QObject* parent)
    : QObject(parent), tabla_(tabla), cambiando_(std::move(cambiando))
{
    connect(tabla_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int columna, int, int ancho) {
        if (!ajustando_ && !cambiando_() && ancho > 0 && !tabla_->isColumnHidden(columna))
            operador_.insert(columna, ancho);
    });
}

void AnchosColumnas::setDefinidos(QVector<int> anchos)
{
    definidos_ = std::move(anchos);
    operador_.clear();
    filasMedidas_ = -1;
}

int AnchosColumnas::anchoPara(int columna) const
{
    if (const auto it = operador_.constFind(columna); it != operador_.cend())
        return it.value();
    if (columna >= 0 && columna < definidos_.size() && definidos_[columna] > 0)
        return std::max(definidos_[columna], anchoTitulo(columna));
    if (columna >= 0 && columna < int(automaticos_.size()))
        return automaticos_[columna];
    return tabla_->horizontalHeader()->defaultSectionSize();
}

void AnchosColumnas::calcular()
{
    const QAbstractItemModel* modelo = tabla_->model();
    const int columnas = modelo->columnCount();
    const int filas = modelo->rowCount();
    // The first rows and others spread evenly over the rest: a million rows cost as much as a few hundred.
    std::vector<int> muestra;
    const int primeras = std::min(filas, kFilasMuestra / 2);
    for (int f = 0; f < primeras; ++f)
        muestra.push_back(f);
    const int resto = filas - primeras;
    const int repartidas = std::min(resto, kFilasMuestra - primeras);
    for (int i = 0; i < repartidas; ++i)
        muestra.push_back(primeras + int(qint64(i) * resto / repartidas));

    const QHeaderView* h = tabla_->horizontalHeader();
    const QFontMetrics letra = tabla_->fontMetrics();
    // The item's own margins, as the style draws them, and the grid line.
    const int margen = 2 * (tabla_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabla_) + 1) + 3;
    // One very long text does not make a column wider than this.
    const int maximo = std::max(h->defaultSectionSize(), 60 * letra.averageCharWidth());
    automaticos_.assign(columnas, 0);
    for (int c = 0; c < columnas; ++c) {
        const int porTitulo = anchoTitulo(c);
        int porTexto = 0;
        for (const int f : muestra)
            porTexto = std::max(porTexto, letra.horizontalAdvance(modelo->index(f, c).data().toString()));
        automaticos_[c] = std::max({porTitulo, std::min(porTexto + margen, maximo), 24});
    }
    filasMedidas_ = filas;
}

int AnchosColumnas::anchoTitulo(int columna) const
{
    const QHeaderView* h = tabla_->horizontalHeader();
    QStyleOptionHeader titulo;
    titulo.initFrom(h);
    // Captions are never drawn bold (sections are not highlighted), whatever the header's own
    // size hint reserves for that.
    titulo.fontMetrics = h->fontMetrics();
    titulo.orientation = Qt::Horizontal;
    titulo.section = columna;
    titulo.text = tabla_->model()->headerData(columna, Qt::Horizontal).toString();
    titulo.sortIndicator = QStyleOptionHeader::SortDown; // room for the sort arrow
    return h->style()->sizeFromContents(QStyle::CT_HeaderSection, &titulo, QSize(), h).width();
}

void AnchosColumnas::medir()
{
    calcular();
    ajustar([this] {
        for (int c = 0; c < tabla_->model()->columnCount(); ++c)
            if (!tabla_->isColumnHidden(c))
                tabla_->setColumnWidth(c, anchoPara(c));
    });
}

void AnchosColumnas::alLlegarFilas()
{
    if (filasMedidas_ >= 0 && filasMedidas_ < kFilasMuestra)
        programar();
}

void AnchosColumnas::alMostrar()
{
    if (!medidoEnPantalla_) {
        medidoEnPantalla_ = true;
        medir();
    }
}

void AnchosColumnas::programar()
{
    if (programado_)
        return;
    programado_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            programado_ = false;
            if (!cambiando_()) // otherwise the next rows to arrive ask again
                medir();
        },
        Qt::QueuedConnection);
}

} // namespace nuva
