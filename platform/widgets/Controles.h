#pragma once

#include "Protegido.h"

#include <QAction>
#include <QLineEdit>

namespace nuva {

// A work window of fixed size whose title bar offers only the close box (with the system menu):
// no minimise, no maximise.
inline Qt::WindowFlags banderasVentanaFija()
{
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
           | Qt::WindowCloseButtonHint;
}

// A read-only silver edit that shows a field of the current row.
QLineEdit* crearEditSoloLectura(QWidget* padre, const char* nombre);

// Whether a focus-out event of the control is the operator leaving it for another control of the
// same window (a click, Tab). A message box or dialog opening, another window taking the focus, a
// pop-up menu or the window closing is not leaving: what was typed there is not taken yet.
bool dejaElControl(const QWidget* control, const QEvent* evento);

// Runs the handler for the action's trigger, through the application's error handling.
template <typename F>
void conectarAccion(QAction* accion, QObject* contexto, F manejador)
{
    QObject::connect(accion, &QAction::triggered, contexto, [manejador] { ejecutarProtegido(manejador); });
}

} // namespace nuva
