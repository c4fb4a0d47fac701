#include "TablaRejilla.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace nuva {

namespace {

// Whole rows are selected: no cell of them draws a focus frame of its own (the table frames the
// current row whole). A text cut to its column's width shows whole in the cell's tooltip, unless
// the row has a tooltip of its own.
class DelegadoRejilla : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override
    {
        QStyleOptionViewItem sinMarco(opcion);
        sinMarco.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(p, sinMarco, indice);
    }

    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override
    {
        if (evento->type() == QEvent::ToolTip && indice.isValid() && !indice.data(Qt::ToolTipRole).isValid()) {
            const QString texto = indice.data(Qt::DisplayRole).toString();
            QStyleOptionViewItem medida(opcion);
            initStyleOption(&medida, indice);
            const QWidget* dibujo = medida.widget ? medida.widget : vista;
            const QRect area = dibujo->style()->subElementRect(QStyle::SE_ItemViewItemText, &medida, dibujo);
            // The style's own margins beside the text, as it draws it.
            const int margen = 2 * (dibujo->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, dibujo) + 1);
            if (!texto.isEmpty() && medida.fontMetrics.horizontalAdvance(texto) > area.width() - margen) {
                QToolTip::showText(evento->globalPos(), texto, vista->viewport(), opcion.rect);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
    }
};

} // namespace

TablaRejilla::TablaRejilla(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new DelegadoRejilla(this));
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setBackgroundRole(QPalette::Base); // the strip below the last whole row, as the rows' area
    setAutoFillBackground(true);
}

// The current row is framed across its visible columns: a solid line on a plain row, a dotted
// one over a selected row's colour.
void TablaRejilla::paintEvent(QPaintEvent* evento)
{
    QTableView::paintEvent(evento);
    const QModelIndex actual = currentIndex();
    if (!actual.isValid())
        return;
    const QHeaderView* h = horizontalHeader();
    int izquierda = -1;
    int derecha = -1;
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (h->isSectionHidden(c))
            continue;
        if (izquierda < 0)
            izquierda = columnViewportPosition(c);
        derecha = columnViewportPosition(c) + columnWidth(c);
    }
    const int y = rowViewportPosition(actual.row());
    const int alto = rowHeight(actual.row());
    if (izquierda < 0 || y + alto < 0 || y > viewport()->height())
        return;
    QPainter p(viewport());
    const bool seleccionada = selectionModel()->isRowSelected(actual.row(), actual.parent());
    QPen pluma(palette().color(seleccionada ? QPalette::HighlightedText : QPalette::Highlight));
    pluma.setWidth(1);
    pluma.setStyle(seleccionada ? Qt::DotLine : Qt::SolidLine);
    p.setPen(pluma);
    p.drawRect(QRect(izquierda, y, derecha - izquierda - 2, alto - 2)); // inside the grid lines
}

void TablaRejilla::currentChanged(const QModelIndex& actual, const QModelIndex& anterior)
{
    QTableView::currentChanged(actual, anterior);
    viewport()->update(); // the frame spans the whole row, not the cell Qt repaints
}

// Only whole rows show: the rows' area is cut to a multiple of the row height (scrolling goes by
// rows), so that no row hides half under the horizontal scroll bar or the grid's edge. What is cut
// off stays blank below the last row.
void TablaRejilla::updateGeometries()
{
    if (ajustando_)
        return; // the margin below changed the rows' area: already being laid out
    QTableView::updateGeometries();
    ajustando_ = true;
    const int alto = verticalHeader()->defaultSectionSize();
    const QMargins m = viewportMargins();
    const int sobra = alto > 0 ? (viewport()->height() + m.bottom()) % alto : 0;
    if (sobra != m.bottom())
        setViewportMargins(m.left(), m.top(), m.right(), sobra);
    // The rows' header places the rows. Hidden, it takes a new size only when told: it takes
    // the rows' area, and at the end of the rows the last one goes to the bottom again.
    QHeaderView* filas = verticalHeader();
    const QRect area = viewport()->geometry();
    filas->setGeometry(filas->x(), area.top(), filas->width(), area.height());
    QResizeEvent nuevo(filas->size(), filas->size());
    QCoreApplication::sendEvent(filas, &nuevo);
    const QScrollBar* barra = verticalScrollBar();
    if (barra->maximum() > 0 && barra->value() == barra->maximum())
        filas->setOffsetToLastSection();
    viewport()->update();
    ajustando_ = false;
}

} // namespace nuva
