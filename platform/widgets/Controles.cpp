#include "Controles.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWindow>

namespace nuva {

namespace {
// Read by Qt's X11 platform when it sets the window's flags.
constexpr char kPropiedadTipo[] = "_q_xcb_wm_window_type";
} // namespace

void fijarTipoVentana(QWidget* ventana, TipoVentana tipo)
{
    ventana->winId();
    QWindow* w = ventana->windowHandle();
    w->setProperty(kPropiedadTipo, int(tipo));
    // The platform reads the type only when the flags change: change them there and back.
    const Qt::WindowFlags banderas = w->flags();
    w->setFlags(banderas ^ Qt::WindowDoesNotAcceptFocus);
    w->setFlags(banderas);
}

int tipoVentana(const QWidget* ventana)
{
    const QWindow* w = ventana->windowHandle();
    return w ? w->property(kPropiedadTipo).toInt() : 0;
}

QLineEdit* crearEditSoloLectura(QWidget* padre, const char* nombre)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setReadOnly(true);
    e->setStyleSheet(QStringLiteral("background: silver;"));
    return e;
}

bool dejaElControl(const QWidget* control, const QEvent* evento)
{
    if (evento->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason razon = static_cast<const QFocusEvent*>(evento)->reason();
    if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason)
        return false;
    // By the time the control hears of it, the application already names the new focus.
    const QWidget* nuevo = QApplication::focusWidget();
    return nuevo && nuevo != control && nuevo->window() == control->window();
}

} // namespace nuva
