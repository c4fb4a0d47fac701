/*
 * Sizes, places and remembers windows. lugarEnPantalla fits and centres a client rectangle in a
 * screen's free area less a frame, marcoProbable measures that frame, and colocarEnPantalla
 * combines the two. recordarLugar restores saved geometry and installs a filter that saves it
 * again on hide or close.
 */
#include "LugarVentana.h"

#include "PreferenciasUsuario.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace nuva {

QRect lugarEnPantalla(QSize deseado, const QRect& libre, const QMargins& marco)
{
    const QRect dentro = libre.marginsRemoved(marco);
    // Example: 1200×900 wanted, a free area of 1280×800 and a frame of 4,30,4,4 give a 1272×766
    // inner area, so r is 1200×766 centred in it.
    QRect r(QPoint(), QSize(std::min(deseado.width(), dentro.width()), std::min(deseado.height(), dentro.height())));
    r.moveCenter(dentro.center());
    return r;
}

QMargins marcoProbable(const QWidget* vecina)
{
    if (vecina) {
        const QWidget* v = vecina->window();
        const QRect marco = v->frameGeometry();
        const QRect cliente = v->geometry();
        // A hidden window, or one whose frame equals its client area, tells nothing, and the
        // default is used.
        if (v->isVisible() && marco != cliente)
            return {cliente.left() - marco.left(), cliente.top() - marco.top(), marco.right() - cliente.right(),
                    marco.bottom() - cliente.bottom()};
    }
    return {4, 30, 4, 4};
}

void colocarEnPantalla(QWidget* ventana, QSize deseado, const QWidget* referencia)
{
    // Without any screen, the window is only resized and keeps its place.
    const QScreen* pantalla = referencia && referencia->screen() ? referencia->screen() : QGuiApplication::primaryScreen();
    if (!pantalla) {
        ventana->resize(deseado);
        return;
    }
    ventana->setGeometry(lugarEnPantalla(deseado, pantalla->availableGeometry(), marcoProbable(referencia)));
}

namespace {

// Remembers the window's state when it is hidden or closed.
class MemoriaLugar : public QObject {
public:
    MemoriaLugar(QWidget* ventana, const QString& clave) : QObject(ventana), clave_(clave) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Hide || evento->type() == QEvent::Close) {
            auto* ventana = static_cast<QWidget*>(objeto);
            // A minimised window's geometry is not saved, so the last normal or maximised state is
            // kept.
            if (ventana->isWindow() && !ventana->isMinimized())
                PreferenciasUsuario::guardarGeometria(clave_, ventana->saveGeometry());
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    QString clave_;
};

} // namespace

void recordarLugar(QWidget* ventana, const QString& clave)
{
    const QByteArray guardada = PreferenciasUsuario::geometria(clave);
    if (!guardada.isEmpty())
        ventana->restoreGeometry(guardada); // Qt moves a window that no screen shows back onto one
    ventana->installEventFilter(new MemoriaLugar(ventana, clave));
}

} // namespace nuva
