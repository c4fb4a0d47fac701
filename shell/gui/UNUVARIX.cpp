/*
 * Builds the launcher window, draws the logo that the About box also uses, and starts outside
 * programs with elevated rights. The constructor lays out four quick buttons and a grey footer
 * with fixed geometries. It routes each click through nuva::ejecutarProtegido, then passes the
 * command line to nucleo in FormCreate. The two work-window buttons reuse the global windows made
 * at start-up. Only a hidden window is refreshed from nucleo and FDM and placed beside the
 * launcher, so an open one keeps its state and place.
 */
#include "UNUVARIX.h"

#include "Controles.h"
#include "NuvaError.h"
#include "Protegido.h"
#include "UAcercaDe.h"
#include "UCobros.h"
#include "UCredencial.h"
#include "UDM.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QToolButton>

TFNUVARIX* FNUVARIX = nullptr;

namespace {

// A flat auto-raise button at a fixed place; the launcher uses no layout, so every child gets
// explicit geometry.
QToolButton* botonRapido(QWidget* padre, const char* nombre, const QString& texto, QRect lugar)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(texto);
    b->setGeometry(lugar);
    b->setAutoRaise(true);
    return b;
}

// A grey 9-pixel label for the footer, sized to its text before it is moved.
QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto, QPoint lugar)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(9);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: gray;"));
    l->adjustSize();
    l->move(lugar);
    return l;
}

} // namespace

// Draws a blue ellipse one pixel inside a transparent pixmap with white bold letters a third of
// its height, at least 6 pixels; for 44 by 40 the ellipse is 42 by 38 and the letters 13 pixels.
QPixmap logoNuva(const QSize& tamano)
{
    QPixmap p(tamano);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, tamano.width() - 2, tamano.height() - 2);
    g.setBrush(QColor(0, 94, 160));
    g.setPen(Qt::NoPen);
    g.drawEllipse(r);
    g.setPen(Qt::white);
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    f.setPixelSize(std::max(6, tamano.height() / 3));
    g.setFont(f);
    g.drawText(r, Qt::AlignCenter, QStringLiteral("NR"));
    return p;
}

TFNUVARIX::TFNUVARIX(const QStringList& argumentos, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FNUVARIX"));
    setWindowTitle(QStringLiteral("NUVA RIX"));
    // The footer below is placed from this fixed height: 471 - 79 = 392.
    setFixedSize(114, 471);
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setPixelSize(11);
    setFont(fuente);
    setAutoFillBackground(true);

    SpeedButton2 = botonRapido(this, "SpeedButton2", QStringLiteral("Cobros"), {8, 20, 97, 40});
    SpeedButton1 = botonRapido(this, "SpeedButton1", QStringLiteral("Credenciales"), {8, 64, 97, 40});
    SpeedButton4 = botonRapido(this, "SpeedButton4", QStringLiteral("NUVA"), {8, 240, 97, 22});
    SpeedButton3 = botonRapido(this, "SpeedButton3", QStringLiteral("Filtro NUVA"), {8, 268, 97, 22});
    SpeedButton4->setEnabled(false);
    SpeedButton3->setEnabled(false);

    Panel3 = new QLabel(QStringLiteral("BETA"), this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(1, 374, 112, 17);
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->setAutoFillBackground(true);
    Panel3->setStyleSheet(QStringLiteral("background: silver; color: gray;"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 471 - 79, 114, 79);
    Panel1->setAutoFillBackground(true);
    Panel1->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: silver; }"));
    Label3 = etiqueta(Panel1, "Label3", QStringLiteral("NUVA RIX 0.03.00"), {18, 5});
    Label1 = etiqueta(Panel1, "Label1", QStringLiteral("NUVA 1.02.04.01"), {22, 16});
    Label2 = etiqueta(Panel1, "Label2", QStringLiteral("Dorvel SW"), {33, 27});
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(35, 38, 44, 40);
    Image1->setPixmap(logoNuva({44, 40}));
    Image1->setScaledContents(true);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("?"));
    // A label has no click signal, so the launcher filters its events and treats a release as a
    // click.
    Image1->installEventFilter(this);

    using nuva::ejecutarProtegido;
    // Every handler runs through ejecutarProtegido, the same wrapper main puts around every event.
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ejecutarProtegido([this] { SpeedButton2Click(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { ejecutarProtegido([this] { SpeedButton1Click(); }); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { ejecutarProtegido([this] { SpeedButton4Click(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { ejecutarProtegido([this] { SpeedButton3Click(); }); });

    // Runs while the window is still hidden; crearVentanas shows it afterwards.
    FormCreate(argumentos);
    // A tool window: the window manager draws a small caption with the close box only, so that
    // "NUVA RIX" fits the narrow caption.
    nuva::fijarTipoVentana(this, nuva::TipoVentana::Menu);
}

bool TFNUVARIX::eventFilter(QObject* objeto, QEvent* evento)
{
    // Returning true keeps the label from handling the release itself.
    if (objeto == Image1 && evento->type() == QEvent::MouseButtonRelease) {
        nuva::ejecutarProtegido([this] { Image1Click(); });
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void TFNUVARIX::FormCreate(const QStringList& argumentos)
{
    move(30, 50);
    // Must come before any click, since the handlers read nucleo's folders; the folder question
    // below is queued and runs only once the event loop starts, after crearVentanas has shown the
    // window.
    nucleo.iniciar(argumentos);
    // Without a NUVA folder the operator hears of it as soon as the launcher is up, not at the first click.
    if (nucleo.faltaCarpeta())
        QMetaObject::invokeMethod(
            this, [this] { nuva::ejecutarProtegido([this] { nucleo.elegirCarpetaSiFalta(); }); }, Qt::QueuedConnection);
}

QPoint TFNUVARIX::lugarVentanaTrabajo() const
{
    // The frame width includes the window decoration; e.g. the launcher at x 30 with a frame 120
    // wide puts a work window at x 160.
    return {x() + frameGeometry().width() + 10, y()};
}

void TFNUVARIX::SpeedButton2Click()
{
    // When the window is already open, the click only brings it to the front and keeps what the
    // operator typed and where the window was moved.
    if (!FCobros->isVisible()) {
        // Both queries take their folder from carpetaCampus() after prepararCobros has run.
        nucleo.prepararCobros();
        FCobros->Edit_NombrePlantel->setText(FDM->G_NombrePlantel);
        FCobros->Edit_NumeroPlantel->setText(FDM->G_NumeroPlantel);
        FCobros->QProspectosOrden->DatabaseName = nucleo.carpetaCampus();
        FCobros->QRevisar->DatabaseName = nucleo.carpetaCampus();
        FCobros->move(lugarVentanaTrabajo());
    }
    FCobros->show();
    FCobros->raise();
    FCobros->activateWindow();
}

void TFNUVARIX::SpeedButton1Click()
{
    if (!FCredencial->isVisible()) {
        // IniPathBD runs before carpetaCampus() is read for the student query.
        nucleo.IniPathBD();
        FCredencial->QAlumnos->DatabaseName = nucleo.carpetaCampus();
        FCredencial->CargarImpresoras();
        FCredencial->move(lugarVentanaTrabajo());
    }
    FCredencial->show();
    FCredencial->raise();
    FCredencial->activateWindow();
}

void TFNUVARIX::SpeedButton4Click()
{
    // G_PathNUVA is joined as it stands, so it must end with a separator.
    EjecutarElevado(G_PathNUVA + QStringLiteral("NUVA.exe"), QString(), nullptr);
}

void TFNUVARIX::SpeedButton3Click()
{
    EjecutarElevado(G_PathNUVA + QStringLiteral("filtro") + QDir::separator() + QStringLiteral("filtro.exe"), QString(),
                    nullptr);
}

void TFNUVARIX::Image1Click()
{
    // A new dialog on the stack each time, modal through exec() and destroyed on return; the
    // global FAcercaDe is not used here.
    TFAcercaDe acerca(this);
    acerca.exec();
}

void EjecutarElevado(const QString& archivo, const QString& parametros, QWidget*)
{
    QProcess p;
    p.setProgram(QStringLiteral("pkexec"));
    // pkexec receives the program path first, then parametros split like a shell command line; an
    // empty string adds no arguments.
    p.setArguments(QStringList{archivo} + QProcess::splitCommand(parametros));
    // The detached child reads the null device, not the terminal.
    p.setStandardInputFile(QProcess::nullDevice());
    // Nothing waits for the child; only a failure to start raises NuvaError with Qt's error text.
    if (!p.startDetached())
        throw nuva::NuvaError(QStringLiteral("No se pudo iniciar %1: %2").arg(archivo, p.errorString()));
}
