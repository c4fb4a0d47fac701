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

// What a window is to the window manager (_NET_WM_WINDOW_TYPE under X11), beyond what Qt's window
// flags say: Qt names no type for a main window that is a column of commands.
enum class TipoVentana {
    Menu = 0x10, // a pinned menu: a small caption with the close box only
};
// A work window that keeps its starting size but may be resized and maximised: the close box, the
// maximise box and the system menu.
inline Qt::WindowFlags banderasVentanaAmpliable()
{
    return banderasVentanaFija() | Qt::WindowMaximizeButtonHint;
}

// Sets the type before the window is first shown (it creates the native window).
void fijarTipoVentana(QWidget* ventana, TipoVentana tipo);
// The type set, or 0 when none was.
int tipoVentana(const QWidget* ventana);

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
