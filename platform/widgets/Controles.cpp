#include "Controles.h"

namespace nuva {

QLineEdit* crearEditSoloLectura(QWidget* padre, const char* nombre)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setReadOnly(true);
    e->setStyleSheet(QStringLiteral("background: silver;"));
    return e;
}

} // namespace nuva
