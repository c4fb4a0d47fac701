#pragma once

#include "Dialogos.h"

#include <memory>

// SIGINT and SIGTERM are the console's "Cancelar": a save in progress stops at its next row, its
// scratch files go and the old target stays whole; the program then ends with 128 + the signal's
// number. A second signal ends the program at once, as if nothing were handled.
void instalarInterrupcion();

// The signal that arrived, 0 while none.
int senalRecibida();

// Tells on standard error that the command was stopped by that signal and returns the exit
// status for it. `guardadoCancelado`: a save was given up, so the message says nothing was written;
// otherwise the signal came when nothing was left to stop, and the command is told as complete.
int terminarPorSenal(bool guardadoCancelado);

// A progress that asks to stop once a signal has arrived.
std::unique_ptr<nuva::Progreso> progresoInterrumpible();
