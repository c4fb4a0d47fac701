#pragma once

#include <QComboBox>

#include <functional>

// The "Impresora" list of the credentials window. Print queues come and go while the window stays
// open, so the list is read again each time the operator opens it: alAbrir runs before it drops down.
class ComboImpresoras : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    std::function<void()> alAbrir;

    void showPopup() override;
};
