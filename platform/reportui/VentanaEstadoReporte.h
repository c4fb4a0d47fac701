#pragma once

#include <QDialog>

class QLabel;

namespace nuva {

// The engine's "Report Status" window: one line telling the page in progress. Pages are produced
// on the interface thread, so each new text is painted at once.
class VentanaEstadoReporte : public QDialog {
    Q_OBJECT
public:
    explicit VentanaEstadoReporte(QWidget* padre = nullptr);
    QString texto() const;
    void fijar(const QString& titulo, const QString& texto);

    // The program's one status window: shown (created on first use) with this text, or closed.
    static void mostrar(QWidget* padre, const QString& titulo, const QString& texto);
    static void cerrar();
    static VentanaEstadoReporte* actual(); // nullptr when none has been shown

private:
    QLabel* etiqueta_;
};

} // namespace nuva
