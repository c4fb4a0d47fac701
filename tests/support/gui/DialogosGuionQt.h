#pragma once

#include "DialogosGuion.h"

#include <functional>

class QMessageBox;

// The scripted service for tests that need the program's real message boxes up (focus, default
// buttons, modality): each expected message or question is shown as the desktop program shows
// it and answered as scripted once it is up, after alAbrir has looked at it and at the windows
// behind it. An unexpected one is never shown: the test fails at once, naming it, and nothing
// waits for an answer that nobody would give.
class DialogosGuionQt : public DialogosGuion {
public:
    explicit DialogosGuionQt(std::function<void(QMessageBox*)> alAbrir = {});

    void mensaje(const QString& texto) override;
    Respuesta pregunta(Tipo tipo, const QString& texto, Botones botones) override;

private:
    // Answers the box that the next modal loop shows.
    void responderAlAbrir(Respuesta respuesta);
    std::function<void(QMessageBox*)> alAbrir_;
};
