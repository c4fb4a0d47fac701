#include "DialogoFiltro.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuva {

DialogoFiltro::DialogoFiltro(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Filtrar"));
    combo_ = new QComboBox(this);
    edit_ = new QLineEdit(this);
    edit_->setClearButtonEnabled(true);
    auto* formulario = new QFormLayout;
    formulario->addRow(tr("Columna:"), combo_);
    formulario->addRow(tr("Contiene:"), edit_);

    auto* botones = new QDialogButtonBox(this);
    filtrar_ = botones->addButton(tr("Filtrar"), QDialogButtonBox::AcceptRole);
    quitar_ = botones->addButton(tr("Quitar filtro"), QDialogButtonBox::DestructiveRole);
    botones->addButton(tr("Cancelar"), QDialogButtonBox::RejectRole);
    filtrar_->setDefault(true);
    connect(filtrar_, &QPushButton::clicked, this, [this] {
        resultado_ = Resultado::Filtrar;
        accept();
    });
    connect(quitar_, &QPushButton::clicked, this, [this] {
        resultado_ = Resultado::Quitar;
        accept();
    });
    connect(botones, &QDialogButtonBox::rejected, this, [this] {
        resultado_ = Resultado::Cancelar;
        reject();
    });

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(formulario);
    capa->addWidget(botones);
    edit_->setFocus();
}

void DialogoFiltro::setColumnas(const QVector<std::pair<int, QString>>& columnas, int elegida)
{
    combo_->clear();
    for (const auto& [columna, titulo] : columnas) {
        combo_->addItem(titulo, columna);
        if (columna == elegida)
            combo_->setCurrentIndex(combo_->count() - 1);
    }
}

void DialogoFiltro::setTexto(const QString& texto)
{
    edit_->setText(texto);
    edit_->selectAll();
}

int DialogoFiltro::columna() const { return combo_->currentIndex() < 0 ? -1 : combo_->currentData().toInt(); }

QString DialogoFiltro::texto() const { return edit_->text(); }

} // namespace nuva

#include "moc_DialogoFiltro.cpp"
