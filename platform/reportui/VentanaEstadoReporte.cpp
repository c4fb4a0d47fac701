/*
 * Keeps a single status dialog for the whole program in a guarded pointer. The first call to
 * mostrar creates the dialog with the given parent; later calls only retitle, relabel and raise
 * it. Closing the dialog deletes it, and the pointer then reads null, so the next mostrar builds a
 * fresh one.
 */
#include "VentanaEstadoReporte.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace nuva {

namespace {
QPointer<VentanaEstadoReporte> g_ventana;
}

VentanaEstadoReporte::VentanaEstadoReporte(QWidget* padre) : QDialog(padre)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Without a close button the user cannot dismiss the window while a report is running; cerrar
    // is the way out.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    etiqueta_ = new QLabel(this);
    etiqueta_->setMinimumWidth(260);
    etiqueta_->setAlignment(Qt::AlignCenter);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(24, 18, 24, 18);
    capa->addWidget(etiqueta_);
}

QString VentanaEstadoReporte::texto() const
{
    return etiqueta_->text();
}

void VentanaEstadoReporte::fijar(const QString& titulo, const QString& texto)
{
    setWindowTitle(titulo);
    etiqueta_->setText(texto);
}

void VentanaEstadoReporte::mostrar(QWidget* padre, const QString& titulo, const QString& texto)
{
    if (!g_ventana) {
        // The parent is only used here; later calls keep the first window's parent.
        g_ventana = new VentanaEstadoReporte(padre);
        // Deleting on close clears g_ventana through QPointer, which is what lets actual return
        // nullptr afterwards.
        g_ventana->setAttribute(Qt::WA_DeleteOnClose);
    }
    g_ventana->fijar(titulo, texto);
    if (!g_ventana->isVisible())
        g_ventana->show();
    g_ventana->raise();
    // repaint paints synchronously, rather than queuing like update, because the report blocks the
    // event loop between pages.
    g_ventana->repaint();
    // Let the window system draw it; no input is taken while the report runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void VentanaEstadoReporte::cerrar()
{
    if (g_ventana)
        g_ventana->close();
}

VentanaEstadoReporte* VentanaEstadoReporte::actual()
{
    return g_ventana;
}

} // namespace nuva
