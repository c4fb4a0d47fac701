#include "Controles.h"

#include <QApplication>
#include <QFocusEvent>

namespace nuva {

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
