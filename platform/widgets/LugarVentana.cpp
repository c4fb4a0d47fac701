#include "LugarVentana.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace nuva {

QRect lugarEnPantalla(QSize deseado, const QRect& libre, const QMargins& marco)
{
    const QRect dentro = libre.marginsRemoved(marco);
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
        if (v->isVisible() && marco != cliente)
            return {cliente.left() - marco.left(), cliente.top() - marco.top(), marco.right() - cliente.right(),
                    marco.bottom() - cliente.bottom()};
    }
    return {4, 30, 4, 4};
}

void colocarEnPantalla(QWidget* ventana, QSize deseado, const QWidget* referencia)
{
    const QScreen* pantalla = referencia && referencia->screen() ? referencia->screen() : QGuiApplication::primaryScreen();
    if (!pantalla) {
        ventana->resize(deseado);
        return;
    }
    ventana->setGeometry(lugarEnPantalla(deseado, pantalla->availableGeometry(), marcoProbable(referencia)));
}

} // namespace nuva
