#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QString;
class QWidget;

namespace nuva {

// The client area of a window that would like 'deseado': as large as that or as the screen's free
// area 'libre' allows once the frame 'marco' is added, and centred in that area, frame included.
QRect lugarEnPantalla(QSize deseado, const QRect& libre, const QMargins& marco);

// The frame the window manager puts around 'vecina' (a window already shown); before any window has
// been shown, room for a usual caption and border.
QMargins marcoProbable(const QWidget* vecina);

// Sizes and places a window that is about to be shown on the screen of 'referencia' (the primary
// screen when there is none), so that it fits that screen's free area, panels left out.
void colocarEnPantalla(QWidget* ventana, QSize deseado, const QWidget* referencia);

// A work window the operator may resize and maximise keeps its size, place and maximised state
// for the user (PreferenciasUsuario, under `clave`): what was remembered is put back now, when it
// still fits a screen, and the window's state is remembered each time it is hidden or closed.
void recordarLugar(QWidget* ventana, const QString& clave);

} // namespace nuva
