#pragma once

#include <QObject>
#include <QPointer>

class QPushButton;
class QWidget;

namespace nuva {

// Enter in a window whose search button is its default button presses it. A plain window has no
// default button of its own (a dialog has): its edit sets the button as the default on entering
// and clears it on leaving, and this takes the Enter or Return that no control of the window
// used (an edit leaves it to its window) while the button is the default.
class EnterPulsaBoton : public QObject {
public:
    // Watches `ventana`, whose child it becomes.
    EnterPulsaBoton(QWidget* ventana, QPushButton* boton);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QPointer<QPushButton> boton_;
};

} // namespace nuva
