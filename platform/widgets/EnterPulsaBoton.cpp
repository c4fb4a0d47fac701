/*
 * Watches a window's key presses and clicks the given button on Enter or Return while it is the
 * default button.
 */
#include "EnterPulsaBoton.h"

#include <QKeyEvent>
#include <QPushButton>

namespace nuva {

EnterPulsaBoton::EnterPulsaBoton(QWidget* ventana, QPushButton* boton) : QObject(ventana), boton_(boton)
{
    ventana->installEventFilter(this);
}

bool EnterPulsaBoton::eventFilter(QObject* objeto, QEvent* evento)
{
    // The QPointer goes null when the button is destroyed; keys then pass on untouched.
    if (evento->type() == QEvent::KeyPress && boton_ && boton_->isDefault()) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            boton_->click();
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}

} // namespace nuva
