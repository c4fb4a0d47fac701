#pragma once

#include "Protegido.h"

#include <QAction>
#include <QLineEdit>

namespace nuva {

// A read-only silver edit that shows a field of the current row.
QLineEdit* crearEditSoloLectura(QWidget* padre, const char* nombre);

// Runs the handler for the action's trigger, through the application's error handling.
template <typename F>
void conectarAccion(QAction* accion, QObject* contexto, F manejador)
{
    QObject::connect(accion, &QAction::triggered, contexto, [manejador] { ejecutarProtegido(manejador); });
}

} // namespace nuva
