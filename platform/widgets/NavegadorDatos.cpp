/*
 * Builds a row of small tool buttons, one per entry of kBotones and in that order, each with a
 * painted icon, and keeps them enabled according to the state of the MemTable it is given.
 * setDataSet ties the table's and its model's change signals to actualizarBotones, so the buttons
 * follow every move, edit or row change. A click runs through ejecutarProtegido into pulsar, which
 * checks that the button is enabled, calls accion to act on the table, refreshes the buttons and
 * emits clic. botones_ maps int(Boton) to its button; conexiones_ holds the table connections so
 * they can be cut when the table changes.
 */
#include "NavegadorDatos.h"

#include "Dialogos.h"
#include "MemTable.h"
#include "Protegido.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace nuva {

namespace {

using Boton = NavegadorDatos::Boton;

// One row of the button table: which Boton it is, the object name given to its widget, and its
// tooltip text.
struct DefBoton {
    Boton boton;
    const char* nombre;
    const char* ayuda;
};

// The order here is the order of the buttons in the layout, and setBotonesVisibles walks it too;
// every Boton appears exactly once, which lets the botones_.value lookups elsewhere dereference
// without a check.
const DefBoton kBotones[] = {
    {Boton::Primero, "botonPrimero", "Primer registro"},
    {Boton::Anterior, "botonAnterior", "Registro anterior"},
    {Boton::Siguiente, "botonSiguiente", "Registro siguiente"},
    {Boton::Ultimo, "botonUltimo", "Último registro"},
    {Boton::Insertar, "botonInsertar", "Insertar registro"},
    {Boton::Borrar, "botonBorrar", "Eliminar registro"},
    {Boton::Editar, "botonEditar", "Editar registro"},
    {Boton::Guardar, "botonGuardar", "Guardar cambios"},
    {Boton::Cancelar, "botonCancelar", "Cancelar cambios"},
    {Boton::Refrescar, "botonRefrescar", "Actualizar datos"},
};

// The navigator's classic glyphs, drawn so that they look the same with any style or font.
QIcon icono(Boton b)
{
    // Holds two pixmaps, one per icon mode, so a disabled button shows the grey glyph drawn here
    // rather than one the style derives.
    QIcon resultado;
    for (const QIcon::Mode modo : {QIcon::Normal, QIcon::Disabled}) {
        // Drawn on a 32-unit grid and scaled down to the 16×16 icon size the constructor sets.
        QPixmap p(32, 32);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        const QColor tinta = modo == QIcon::Disabled ? QColor(160, 160, 160) : QColor(20, 60, 120);
        QPen pluma(tinta, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        g.setPen(pluma);
        g.setBrush(tinta);
        // Fills the triangle with no outline, then restores the pen so the lines drawn after it
        // keep their stroke.
        auto triangulo = [&](QPointF a, QPointF b, QPointF c) {
            QPainterPath t;
            t.moveTo(a);
            t.lineTo(b);
            t.lineTo(c);
            t.closeSubpath();
            g.setPen(Qt::NoPen);
            g.drawPath(t);
            g.setPen(pluma);
        };
        switch (b) {
        case Boton::Primero:
            g.drawLine(QPointF(8, 7), QPointF(8, 25));
            triangulo({24, 6}, {24, 26}, {11, 16});
            break;
        case Boton::Anterior: triangulo({22, 6}, {22, 26}, {9, 16}); break;
        case Boton::Siguiente: triangulo({10, 6}, {10, 26}, {23, 16}); break;
        case Boton::Ultimo:
            g.drawLine(QPointF(24, 7), QPointF(24, 25));
            triangulo({8, 6}, {8, 26}, {21, 16});
            break;
        case Boton::Insertar:
            g.drawLine(QPointF(16, 7), QPointF(16, 25));
            g.drawLine(QPointF(7, 16), QPointF(25, 16));
            break;
        case Boton::Borrar: g.drawLine(QPointF(7, 16), QPointF(25, 16)); break;
        case Boton::Editar: triangulo({16, 8}, {26, 24}, {6, 24}); break;
        case Boton::Guardar:
            g.drawPolyline(QPolygonF{QPointF(7, 17), QPointF(13, 23), QPointF(25, 9)});
            break;
        case Boton::Cancelar:
            g.drawLine(QPointF(9, 9), QPointF(23, 23));
            g.drawLine(QPointF(23, 9), QPointF(9, 23));
            break;
        case Boton::Refrescar: {
            g.setBrush(Qt::NoBrush);
            // Angles are in sixteenths of a degree: the arc starts at 60° and sweeps 270°, leaving
            // a gap at the upper right where the arrowhead is drawn.
            g.drawArc(QRectF(8, 8, 16, 16), 60 * 16, 270 * 16);
            triangulo({18, 3}, {26, 9}, {17, 12});
            break;
        }
        }
        // Painting on the pixmap ends before the pixmap is handed to the icon.
        g.end();
        resultado.addPixmap(p, modo);
    }
    return resultado;
}

} // namespace

// The buttons take no focus and keep a fixed 25×25 size. Each click is wrapped by
// ejecutarProtegido, so an error the table's action throws shows in the error box instead of
// crossing the event loop. The final actualizarBotones runs with no table yet, which disables
// every button.
NavegadorDatos::NavegadorDatos(QWidget* parent) : QWidget(parent)
{
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(1);
    for (const DefBoton& def : kBotones) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(def.nombre));
        b->setIcon(icono(def.boton));
        b->setIconSize({16, 16});
        b->setToolTip(QString::fromUtf8(def.ayuda));
        b->setFixedSize(25, 25);
        b->setFocusPolicy(Qt::NoFocus);
        botones_.insert(int(def.boton), b);
        fila->addWidget(b);
        // The Boton is captured by value; the checked argument of clicked is ignored.
        connect(b, &QToolButton::clicked, this, [this, boton = def.boton] { ejecutarProtegido([&] { pulsar(boton); }); });
    }
    actualizarBotones();
}

// Cuts the previous table's connections first, since that table may still live and keep
// signalling. Passing null leaves every button disabled. The connections use this navigator as
// context, so Qt drops them when it is destroyed; tabla_ is a QPointer, so a deleted table reads
// as null.
void NavegadorDatos::setDataSet(MemTable* tabla)
{
    for (const auto& c : std::as_const(conexiones_))
        disconnect(c);
    conexiones_.clear();
    tabla_ = tabla;
    if (tabla) {
        auto seguir = [this] { actualizarBotones(); };
        QAbstractItemModel* m = tabla->modelo();
        // The table's signals cover moves and state changes; the model's signals cover rows added,
        // removed, reset or edited.
        conexiones_ << connect(tabla, &DataSet::filaActualCambiada, this, seguir)
                    << connect(tabla, &DataSet::estadoCambiado, this, seguir)
                    << connect(tabla, &MemTable::estadoEdicionCambiado, this, seguir)
                    << connect(m, &QAbstractItemModel::rowsInserted, this, seguir)
                    << connect(m, &QAbstractItemModel::rowsRemoved, this, seguir)
                    << connect(m, &QAbstractItemModel::modelReset, this, seguir)
                    << connect(m, &QAbstractItemModel::dataChanged, this, seguir);
    }
    actualizarBotones();
}

// A button not in the list is hidden; the list's own order does not matter, because the layout
// order is fixed by kBotones.
void NavegadorDatos::setBotonesVisibles(const QList<Boton>& visibles)
{
    for (const DefBoton& def : kBotones)
        botones_.value(int(def.boton))->setVisible(visibles.contains(def.boton));
}

// Worked example with 3 rows: RecNo 0 disables Primero and Anterior, and RecNo 2 (2 >= 3 - 1)
// disables Siguiente and Ultimo. With rows present but RecNo -1, alPrincipio holds while alFinal
// does not (-1 >= 2 is false), so Siguiente and Ultimo stay enabled while Borrar and Editar go
// off.
void NavegadorDatos::actualizarBotones()
{
    const bool activa = tabla_ && tabla_->Active();
    const bool editando = activa && tabla_->State() != MemTable::Estado::Browse;
    const bool vacia = !activa || tabla_->RecordCount() == 0;
    const int fila = activa ? tabla_->RecNo() : -1;
    // Rows without a current one (a grid's filter hides them all): nothing the operator sees to
    // delete or edit.
    const bool sinActual = !vacia && fila < 0;
    const bool alPrincipio = vacia || fila <= 0;
    // vacia is true whenever tabla_ is null, so the short-circuit keeps RecordCount from being
    // called on a null table.
    const bool alFinal = vacia || fila >= tabla_->RecordCount() - 1;
    auto habilitar = [this](Boton b, bool si) { botones_.value(int(b))->setEnabled(si); };
    habilitar(Boton::Primero, !alPrincipio);
    habilitar(Boton::Anterior, !alPrincipio);
    habilitar(Boton::Siguiente, !alFinal);
    habilitar(Boton::Ultimo, !alFinal);
    habilitar(Boton::Insertar, activa);
    habilitar(Boton::Borrar, !vacia && !sinActual);
    habilitar(Boton::Editar, activa && !editando && !sinActual); // on an empty table it inserts
    habilitar(Boton::Guardar, editando);
    habilitar(Boton::Cancelar, editando);
    habilitar(Boton::Refrescar, activa);
}

void NavegadorDatos::accion(Boton b)
{
    // Only reached from pulsar, which has already returned when tabla_ is null.
    MemTable& t = *tabla_;
    switch (b) {
    case Boton::Primero: t.First(); break;
    case Boton::Anterior: t.Prior(); break;
    case Boton::Siguiente: t.Next(); break;
    case Boton::Ultimo: t.Last(); break;
    case Boton::Insertar: t.Insert(); break;
    case Boton::Borrar:
        // Any answer but OK returns before Delete; pulsar still refreshes the buttons and emits
        // clic.
        if (confirmarBorrado && dialogos().pregunta(Dialogos::Tipo::Confirmacion, QStringLiteral("¿Eliminar registro?"),
                                                    Dialogos::Botones::OkCancel) != Dialogos::Respuesta::Ok)
            return;
        t.Delete();
        break;
    case Boton::Editar: t.Edit(); break;
    case Boton::Guardar: t.Post(); break;
    case Boton::Cancelar: t.Cancel(); break;
    case Boton::Refrescar: break; // an in-memory table holds nothing to read again
    }
}

void NavegadorDatos::pulsar(Boton b)
{
    // Refreshed first, so a call from code rather than a click is judged on the table's current
    // state and not on a stale enabled flag. A disabled button does nothing and emits no clic.
    actualizarBotones();
    if (!tabla_ || !botones_.value(int(b))->isEnabled())
        return;
    accion(b);
    // Refreshes again after the action, so the buttons match the new state before anything
    // connected to clic runs.
    actualizarBotones();
    emit clic(b); // also after a refused deletion, as the navigator reports every press
}

} // namespace nuva
