/*
 * Builds a filter bar that starts hidden: a bold label for the filter's condition, a label for its
 * count, and a "Quitar filtro" button whose click is connected to quitar. mostrar() fills both
 * labels and shows the bar, and texto() joins them into one string.
 */
#include "BarraFiltro.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace nuva {

BarraFiltro::BarraFiltro(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("barraFiltro"));
    setAutoFillBackground(true);
    QPalette aviso = palette();
    // Black text is set along with the pale background, so the text stays readable even under a
    // dark palette.
    aviso.setColor(QPalette::Window, QColor(255, 236, 179));
    aviso.setColor(QPalette::WindowText, QColor(0, 0, 0));
    setPalette(aviso);
    auto* filtro = new QHBoxLayout(this);
    filtro->setContentsMargins(4, 2, 2, 2);
    filtro->setSpacing(8);
    condicion_ = new QLabel(this);
    condicion_->setObjectName(QStringLiteral("condicionFiltro"));
    condicion_->setTextFormat(Qt::PlainText);
    condicion_->setMinimumWidth(1); // a long text is cut, never the bar or its button
    QFont negrita = condicion_->font();
    negrita.setBold(true);
    condicion_->setFont(negrita);
    cuenta_ = new QLabel(this);
    cuenta_->setObjectName(QStringLiteral("cuentaFiltro"));
    botonQuitar_ = new QPushButton(QCoreApplication::translate("nuva::Rejilla", "Quitar filtro"), this);
    botonQuitar_->setObjectName(QStringLiteral("botonQuitarFiltro"));
    // The button neither becomes a dialog's default for Enter nor takes focus on a click; it takes
    // focus only by Tab.
    botonQuitar_->setAutoDefault(false);
    botonQuitar_->setFocusPolicy(Qt::TabFocus);
    filtro->addWidget(condicion_, 1);
    filtro->addWidget(cuenta_);
    filtro->addWidget(botonQuitar_);
    hide();
    connect(botonQuitar_, &QPushButton::clicked, this, &BarraFiltro::quitar);
}

void BarraFiltro::mostrar(const QString& condicion, const QString& cuenta)
{
    condicion_->setText(condicion);
    // The label may be cut to any width, so the tooltip keeps the whole condition readable.
    condicion_->setToolTip(condicion);
    cuenta_->setText(cuenta);
    show();
}

// For example, a condition "A" and a count "12" give "A | 12".
QString BarraFiltro::texto() const { return condicion_->text() + QStringLiteral(" | ") + cuenta_->text(); }

} // namespace nuva
