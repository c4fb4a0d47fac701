#pragma once

#include "ResumenAvisos.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace nuva {

// The line under the payments grid after a review: each colour the grid uses with its meaning and
// how many rows carry it, and "Ver solo no encontrados" while some prospect was not found. Hidden
// while no row is marked.
class LeyendaAvisos : public QWidget {
    Q_OBJECT
public:
    explicit LeyendaAvisos(QWidget* parent = nullptr);

    void mostrar(const ResumenAvisos& resumen);
    // What it says, entry after entry ("No encontrado en NUVA: 3").
    QStringList textos() const;
    QPushButton* botonNoEncontrados() const { return soloNoEncontrados_; }

signals:
    void verNoEncontrados();

private:
    QVector<QWidget*> entradas_;
    QVector<QLabel*> textos_;
    QPushButton* soloNoEncontrados_ = nullptr;
};

} // namespace nuva
