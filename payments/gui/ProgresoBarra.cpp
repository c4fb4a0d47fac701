#include "ProgresoBarra.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>

namespace nuva {

ProgresoBarra::ProgresoBarra(QProgressBar* barra, QStatusBar* estado)
    : barra_(barra), estado_(estado), formato_(barra->format()), mensaje_(estado ? estado->currentMessage() : QString()),
      oculta_(barra->isHidden())
{
    barra_->setVisible(true);
    reloj_.start();
}

ProgresoBarra::~ProgresoBarra()
{
    barra_->setFormat(formato_);
    barra_->setVisible(!oculta_);
    if (estado_ && estado_->currentMessage() != mensaje_)
        estado_->showMessage(mensaje_);
}

void ProgresoBarra::etapa(const QString& texto)
{
    barra_->setFormat(texto.isEmpty() ? formato_ : texto + QStringLiteral(": ") + formato_);
    if (estado_)
        estado_->showMessage(texto.isEmpty() ? mensaje_ : texto);
    repintar();
}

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
