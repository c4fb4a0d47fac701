#pragma once

#include "MemTable.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace nuva {

// A data navigator over an in-memory table: buttons that move through its rows and insert, delete,
// edit, store or drop a row. A press performs the button's action on the table and then reports the
// button with clic(), so the window can act on what the navigator just did (show a record dialog).
class NavegadorDatos : public QWidget {
    Q_OBJECT
public:
    enum class Boton { Primero, Anterior, Siguiente, Ultimo, Insertar, Borrar, Editar, Guardar, Cancelar, Refrescar };
    Q_ENUM(Boton)

    explicit NavegadorDatos(QWidget* parent = nullptr);

    void setDataSet(MemTable* tabla);
    MemTable* dataSet() const { return tabla_; }

    // Shows exactly these buttons, in the navigator's own order.
    void setBotonesVisibles(const QList<Boton>& visibles);
    QToolButton* boton(Boton b) const { return botones_.value(int(b)); }

    // Deleting asks "¿Eliminar registro?" (OK/Cancel) first, unless switched off.
    bool confirmarBorrado = true;

    // Presses a button as the operator's click does: its action (when enabled), then clic().
    void pulsar(Boton b);
    // Enables the buttons by the table's state; the table's signals call it.
    void actualizarBotones();

signals:
    void clic(nuva::NavegadorDatos::Boton boton);

private:
    void accion(Boton b);

    QPointer<MemTable> tabla_;
    QList<QMetaObject::Connection> conexiones_;
    QHash<int, QToolButton*> botones_;
};

} // namespace nuva
