#pragma once

#include <QHash>
#include <QWidget>

class QLabel;
class QToolButton;

namespace nuva {

// The navigator bar of a grid: buttons that move the current row, refresh the rows or ask for a
// filter, and the record panel ("3 de 25"). It only shows and tells: the grid acts on a press.
class BarraNavegador : public QWidget {
    Q_OBJECT
public:
    enum class Boton { Primero, PaginaAnterior, Anterior, Siguiente, PaginaSiguiente, Ultimo, Refrescar, Filtro };

    explicit BarraNavegador(QWidget* parent = nullptr);

    void setBoton(Boton boton, bool visible, bool habilitado = true);
    // Shows exactly these buttons, enabled, and hides the others.
    void setBotones(const QList<Boton>& visibles);
    bool botonVisible(Boton boton) const;
    bool botonHabilitado(Boton boton) const;
    // The filter button stays pressed while a filter is set; its tooltip says which.
    void setFiltro(bool activo, const QString& ayuda);

    void setPanelInfoVisible(bool visible);
    void setTextoPanel(const QString& texto);
    QString textoPanel() const;

signals:
    void pulsado(nuva::BarraNavegador::Boton boton);

private:
    QToolButton* boton(Boton b) const { return botones_.value(int(b)); }

    QHash<int, QToolButton*> botones_;
    QLabel* panelInfo_ = nullptr;
};

} // namespace nuva
