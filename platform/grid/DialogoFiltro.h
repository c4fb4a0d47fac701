#pragma once

#include <QDialog>
#include <QVector>

#include <utility>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace nuva {

// Asks for the filter of a grid: a column and a text that its cells must contain; or clears it.
class DialogoFiltro : public QDialog {
    Q_OBJECT
public:
    enum class Resultado { Cancelar, Filtrar, Quitar };

    explicit DialogoFiltro(QWidget* parent = nullptr);

    // Columns offered, as (view column, caption), and the one chosen at first.
    void setColumnas(const QVector<std::pair<int, QString>>& columnas, int elegida);
    void setTexto(const QString& texto);
    int columna() const;
    QString texto() const;
    Resultado resultado() const { return resultado_; }

    QComboBox* comboColumna() const { return combo_; }
    QLineEdit* editTexto() const { return edit_; }
    QPushButton* botonFiltrar() const { return filtrar_; }
    QPushButton* botonQuitar() const { return quitar_; }

private:
    QComboBox* combo_;
    QLineEdit* edit_;
    QPushButton* filtrar_;
    QPushButton* quitar_;
    Resultado resultado_ = Resultado::Cancelar;
};

} // namespace nuva
