/*
 * Builds the borderless About box: a framed panel with the drawn logo, a stack of title labels, a
 * read-only credits box, and a red X mark outside the panel. The constructor puts every child at a
 * fixed design position. acomodar() then moves labels down or aside from those positions and
 * shrinks fonts until every text fits the panel. A press on the dialog or on the credits box's
 * viewport accepts it. The viewport needs an event filter because the text box would otherwise
 * take the press for itself.
 */
#include "UAcercaDe.h"

#include "UNUVARIX.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

// Null until the start-up code creates the shared instance with the launcher as parent.
TFAcercaDe* FAcercaDe = nullptr;

namespace {

// Sizes the label to its text before moving it, so acomodar() can read the real width and height
// from geometry().
QLabel* texto(QWidget* padre, const char* nombre, const QString& t, QPoint lugar, const QString& familia, int puntos,
              bool negrita = false)
{
    auto* l = new QLabel(t, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    QFont f(familia);
    f.setPointSize(puntos);
    f.setBold(negrita);
    l->setFont(f);
    l->adjustSize();
    l->move(lugar);
    return l;
}

} // namespace

// With no title bar there is no close button; the box closes by a click, or by Esc through
// QDialog's reject.
TFAcercaDe::TFAcercaDe(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FAcercaDe"));
    setModal(true);
    setFixedSize(396, 180);
    // 200 of 255, about 78 percent opaque.
    setWindowOpacity(200.0 / 255.0);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TFAcercaDe { background: white; }"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(7, 4, 366, 171);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(logoNuva({159, 159}));
    Image1->setGeometry(4, 11, 175, 159);
    Label5 = texto(Panel1, "Label5", QStringLiteral("Dorvel"), {188, 6}, QStringLiteral("Arial Unicode MS"), 12, true);
    Label1 = texto(Panel1, "Label1", QStringLiteral("NUVA"), {188, 16}, QStringLiteral("Tahoma"), 24);
    Label2 = texto(Panel1, "Label2", QStringLiteral("Recepción"), {270, 21}, QStringLiteral("Tahoma"), 12);
    Label3 = texto(Panel1, "Label3", QStringLiteral("Integrada"), {270, 33}, QStringLiteral("Tahoma"), 12);
    Label4 = texto(Panel1, "Label4", QStringLiteral("0.03.00"), {188, 48}, QStringLiteral("Tahoma"), 8, true);
    Label6 = texto(Panel1, "Label6", QStringLiteral("17.11"), {188, 58}, QStringLiteral("Tahoma"), 6, true);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->document()->setDocumentMargin(3);
    Memo1->setStyleSheet(QStringLiteral("background: rgb(228, 239, 250);"));
    Memo1->setPlainText(QStringLiteral("       Dorvel\nDiseño y programación\n  Equipo Dorvel\nColaboración\n"
                                       "  Área de Sistemas\n  Recepción de planteles"));
    // Mouse presses inside a QPlainTextEdit go to its viewport, not the widget itself, so the
    // filter must sit there.
    Memo1->viewport()->installEventFilter(this);
    // Runs only once every label and the memo exist and hold their text, since it measures them;
    // Panel2, created after, is outside Panel1 and is not moved by it.
    acomodar();
    // A plain label takes no press, so a click on the X reaches the dialog's mousePressEvent like
    // any other spot.
    Panel2 = new QLabel(QStringLiteral("X"), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(374, 4, 20, 21);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setAutoFillBackground(true);
    Panel2->setStyleSheet(QStringLiteral("background: red; color: white; font-weight: bold;"));

    // With the fixed 396 by 180 size, rect().center() is (197, 89), so the dialog's middle lands
    // on the screen's middle; without a screen it keeps its default place.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
}

// The places of the design assume Tahoma's metrics; with the fonts at hand each text goes below or
// beside the one before it, so that none covers another and every credit line shows whole.
void TFAcercaDe::acomodar()
{
    // A 4-pixel inner margin on the right and bottom of the 366 by 171 panel: derecha is 362,
    // abajo 167.
    const int derecha = Panel1->width() - 4;
    const int abajo = Panel1->height() - 4;
    // Each label keeps its design y unless the text above now reaches lower; then it goes one
    // pixel under that text.
    Label1->move(Label1->x(), std::max(Label1->y(), Label5->geometry().bottom() + 1));
    // The subtitle's two words, one above the other, beside the name and centred on it; smaller if
    // they would not fit the panel.
    const int xSubtitulo = std::max(Label2->x(), Label1->geometry().right() + 6);
    // Each word loses a point at a time, never below 6, while it is wider than the space right of
    // xSubtitulo or the two words stacked are more than 8 pixels taller than the name.
    for (QLabel* palabra : {Label2, Label3}) {
        QFont f = palabra->font();
        while (f.pointSize() > 6 && (QFontMetrics(f).horizontalAdvance(palabra->text()) > derecha - xSubtitulo
                                     || 2 * QFontMetrics(f).height() > Label1->height() + 8)) {
            f.setPointSize(f.pointSize() - 1);
        }
        palabra->setFont(f);
        palabra->adjustSize();
    }
    // Centres the pair on the name; e.g. a 39-pixel name with two 15-pixel words gives (39 - 30) /
    // 2 = 4, so the first word starts 4 pixels below the name's top.
    const int ySubtitulo = Label1->y() + (Label1->height() - Label2->height() - Label3->height()) / 2;
    // Never above the bottom of the top label, even when centring would put it higher.
    Label2->move(xSubtitulo, std::max(Label5->geometry().bottom() + 1, ySubtitulo));
    Label3->move(xSubtitulo, Label2->geometry().bottom() + 1);
    // The version goes under whichever is lower, the name or the second subtitle word.
    Label4->move(Label4->x(), std::max({Label4->y(), Label1->geometry().bottom() + 1, Label3->geometry().bottom() + 1}));
    Label6->move(Label6->x(), std::max(Label6->y(), Label4->geometry().bottom() + 1));

    // The credits take the rest of the panel, in a size that shows all six lines.
    const QRect credito(190, std::max(72, Label6->geometry().bottom() + 2), 0, 0);
    // Only the corner of credito is used; width and height run to the panel's inner margins.
    Memo1->setGeometry(credito.x(), credito.y(), derecha - credito.x(), abajo - credito.y());
    QFont f = Memo1->font();
    const QStringList lineas = Memo1->toPlainText().split(QLatin1Char('\n'));
    // The document margin counts on both sides, plus 2 pixels; with the margin of 3 set earlier
    // that is 8.
    const int margen = 2 * int(Memo1->document()->documentMargin()) + 2;
    // True when the widest line and all lines stacked at the font's line spacing, each plus the
    // margin, fit the memo's current size.
    auto cabe = [&](const QFont& letra) {
        const QFontMetrics m(letra);
        int ancho = 0;
        for (const QString& l : lineas)
            ancho = std::max(ancho, m.horizontalAdvance(l));
        return ancho + margen <= Memo1->width() && int(lineas.size()) * m.lineSpacing() + margen <= Memo1->height();
    };
    // Stops at 5 points; at that size the font is kept even if the text still does not fit.
    while (f.pointSize() > 5 && !cabe(f))
        f.setPointSize(f.pointSize() - 1);
    Memo1->setFont(f);
}

// A press on any spot that no child takes closes the box as accepted.
void TFAcercaDe::mousePressEvent(QMouseEvent*)
{
    accept();
}

bool TFAcercaDe::eventFilter(QObject* objeto, QEvent* evento)
{
    // The credits box would keep the click to itself.
    if (objeto == Memo1->viewport() && evento->type() == QEvent::MouseButtonPress) {
        accept();
        // Returning true ends the press at the viewport, so the text box does not also handle it.
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
