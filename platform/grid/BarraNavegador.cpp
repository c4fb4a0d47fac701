#include "BarraNavegador.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace nuva {

namespace {

struct DefBoton {
    BarraNavegador::Boton boton;
    QStyle::StandardPixmap icono;
    const char* nombre;
    const char* ayuda;
};

const DefBoton kBotones[] = {
    {BarraNavegador::Boton::Primero, QStyle::SP_MediaSkipBackward, "botonPrimero",
     QT_TRANSLATE_NOOP("Rejilla", "Primero")},
    {BarraNavegador::Boton::PaginaAnterior, QStyle::SP_MediaSeekBackward, "botonPaginaAnterior",
     QT_TRANSLATE_NOOP("Rejilla", "Página anterior")},
    {BarraNavegador::Boton::Anterior, QStyle::SP_ArrowLeft, "botonAnterior", QT_TRANSLATE_NOOP("Rejilla", "Anterior")},
    {BarraNavegador::Boton::Siguiente, QStyle::SP_ArrowRight, "botonSiguiente",
     QT_TRANSLATE_NOOP("Rejilla", "Siguiente")},
    {BarraNavegador::Boton::PaginaSiguiente, QStyle::SP_MediaSeekForward, "botonPaginaSiguiente",
     QT_TRANSLATE_NOOP("Rejilla", "Página siguiente")},
    {BarraNavegador::Boton::Ultimo, QStyle::SP_MediaSkipForward, "botonUltimo", QT_TRANSLATE_NOOP("Rejilla", "Último")},
    {BarraNavegador::Boton::Refrescar, QStyle::SP_BrowserReload, "botonRefrescar",
     QT_TRANSLATE_NOOP("Rejilla", "Refrescar")},
    {BarraNavegador::Boton::Filtro, QStyle::SP_FileDialogContentsView, "botonFiltro",
     QT_TRANSLATE_NOOP("Rejilla", "Filtrar")},
};

// The grid's texts keep the grid's translation context.
QString traducir(const char* texto) { return QCoreApplication::translate("nuva::Rejilla", texto); }

} // namespace

BarraNavegador::BarraNavegador(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("navegador"));
    auto* barra = new QHBoxLayout(this);
    barra->setContentsMargins(2, 1, 2, 1);
    barra->setSpacing(1);
    for (const DefBoton& def : kBotones) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(def.nombre));
        b->setIcon(style()->standardIcon(def.icono));
        b->setToolTip(traducir(def.ayuda));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        botones_.insert(int(def.boton), b);
        barra->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, boton = def.boton] { emit pulsado(boton); });
    }
    boton(Boton::Filtro)->setCheckable(true);
    panelInfo_ = new QLabel(this);
    panelInfo_->setObjectName(QStringLiteral("panelInfo"));
    panelInfo_->setMinimumWidth(panelInfo_->fontMetrics().horizontalAdvance(QStringLiteral("0000000 de 0000000")));
    panelInfo_->setAlignment(Qt::AlignCenter);
    barra->addWidget(panelInfo_);
    barra->addStretch(1);
}

void BarraNavegador::setBoton(Boton b, bool visible, bool habilitado)
{
    QToolButton* w = boton(b);
    w->setVisible(visible);
    w->setEnabled(habilitado);
}

void BarraNavegador::setBotones(const QList<Boton>& visibles)
{
    for (const DefBoton& def : kBotones)
        setBoton(def.boton, visibles.contains(def.boton));
}

bool BarraNavegador::botonVisible(Boton b) const { return !boton(b)->isHidden(); }

bool BarraNavegador::botonHabilitado(Boton b) const { return boton(b)->isEnabled(); }

void BarraNavegador::setFiltro(bool activo, const QString& ayuda)
{
    QToolButton* b = boton(Boton::Filtro);
    b->setChecked(activo);
    b->setToolTip(ayuda);
}

void BarraNavegador::setPanelInfoVisible(bool visible) { panelInfo_->setVisible(visible); }

void BarraNavegador::setTextoPanel(const QString& texto) { panelInfo_->setText(texto); }

QString BarraNavegador::textoPanel() const { return panelInfo_->text(); }

} // namespace nuva
