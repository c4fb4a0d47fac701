#include "ProgresoBarra.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <algorithm>

namespace nuva {

ProgresoBarra::ProgresoBarra(QProgressBar* barra) : barra_(barra) { reloj_.start(); }

void ProgresoBarra::rango(int maximo)
{
    barra_->setRange(0, maximo);
    barra_->setValue(0);
    repintar();
}

void ProgresoBarra::posicion(int linea)
{
    if (linea != barra_->maximum() && reloj_.elapsed() < 40)
        return;
    barra_->setValue(linea);
    repintar();
}

void ProgresoBarra::repintar()
{
    mayorPausa_ = std::max(mayorPausa_, reloj_.restart());
    ++repintados_;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace nuva
