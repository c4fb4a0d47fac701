#include "LeyendaAvisos.h"

#include "ColoresAviso.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace nuva {

LeyendaAvisos::LeyendaAvisos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LeyendaAvisos"));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(2, 0, 2, 0);
    fila->setSpacing(12);
    for (const ColorAviso& c : ColoresAviso::todos()) {
        auto* entrada = new QWidget(this);
        auto* capa = new QHBoxLayout(entrada);
        capa->setContentsMargins(0, 0, 0, 0);
        capa->setSpacing(4);
        auto* muestra = new QLabel(entrada);
        muestra->setFixedSize(14, 14);
        muestra->setStyleSheet(QStringLiteral("background-color: #%1; border: 1px solid gray;")
                                   .arg(c.fondo, 6, 16, QLatin1Char('0')));
        auto* texto = new QLabel(entrada);
        capa->addWidget(muestra);
        capa->addWidget(texto);
        fila->addWidget(entrada);
        entradas_.append(entrada);
        textos_.append(texto);
    }
    soloNoEncontrados_ = new QPushButton(QStringLiteral("Ver solo no encontrados"), this);
    soloNoEncontrados_->setObjectName(QStringLiteral("VerNoEncontrados"));
    soloNoEncontrados_->setAutoDefault(false);
    fila->addWidget(soloNoEncontrados_);
    fila->addStretch(1);
    connect(soloNoEncontrados_, &QPushButton::clicked, this, &LeyendaAvisos::verNoEncontrados);
    hide();
}

void LeyendaAvisos::mostrar(const ResumenAvisos& resumen)
{
    const QVector<ColorAviso>& colores = ColoresAviso::todos();
    for (int i = 0; i < colores.size(); ++i) {
        const int n = resumen.cuenta(colores[i].aviso);
        textos_[i]->setText(QStringLiteral("%1: %2").arg(colores[i].significado).arg(n));
        // Only the colours the grid shows now.
        entradas_[i]->setVisible(n > 0);
    }
    soloNoEncontrados_->setVisible(resumen.cuenta(AvisoCobro::NoEncontrado) > 0);
    setVisible(resumen.marcadas() > 0);
}

QStringList LeyendaAvisos::textos() const
{
    QStringList r;
    for (int i = 0; i < textos_.size(); ++i)
        if (!entradas_[i]->isHidden())
            r << textos_[i]->text();
    return r;
}

} // namespace nuva
