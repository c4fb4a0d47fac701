#include "PlataformaConsola.h"

#include <QByteArray>
#include <QtGlobal>

void elegirPlataformaConsola()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
}
