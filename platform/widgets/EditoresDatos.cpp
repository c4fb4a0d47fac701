/*
 * Data-bound editors. EnlaceCampo ties an editor to one field of a MemTable's current row: it
 * listens to the table and its model, emits cambiado when the shown value may differ, and writes
 * into the row's edit buffer. EditTextoDatos writes every keystroke. EditFechaDatos pairs a line
 * edit with a pop-up calendar; it writes only whole dates while typing and settles the text when
 * editing finishes, on confirmar, or when a day is picked. Handlers the operator triggers run
 * through ejecutarProtegido, so a failing write reaches the application's error handling. vincular
 * may be called again to rebind.
 */
#include "EditoresDatos.h"

#include "FechaTecleada.h"
#include "Formato.h"
#include "MemTable.h"
#include "Protegido.h"
#include "Reloj.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuva {

// ---- EnlaceCampo ----

void EnlaceCampo::vincular(MemTable* tabla, const QString& campo)
{
    // Rebinding first drops every connection to the previous table, so its signals no longer reach
    // this editor.
    for (const auto& c : std::as_const(conexiones_))
        disconnect(c);
    conexiones_.clear();
    tabla_ = tabla;
    campo_ = campo;
    if (tabla) {
        // While this editor writes, what it shows is already what it wrote.
        auto fila = [this] {
            if (!escribiendo_)
                emit cambiado(true);
        };
        auto valor = [this] {
            if (!escribiendo_)
                emit cambiado(false);
        };
        QAbstractItemModel* m = tabla->modelo();
        // Row-level signals (current row, state, inserts, deletes, reset) emit cambiado(true);
        // only dataChanged emits cambiado(false).
        conexiones_ << connect(tabla, &DataSet::filaActualCambiada, this, fila)
                    << connect(tabla, &DataSet::estadoCambiado, this, fila)
                    << connect(m, &QAbstractItemModel::dataChanged, this, valor)
                    << connect(m, &QAbstractItemModel::rowsInserted, this, fila)
                    << connect(m, &QAbstractItemModel::rowsRemoved, this, fila)
                    << connect(m, &QAbstractItemModel::modelReset, this, fila);
    }
    // Emitted even when unbinding with a null table, so the editor then shows nothing.
    emit cambiado(true);
}

int EnlaceCampo::columna() const { return tabla_ ? tabla_->indiceCampo(campo_) : -1; }

QVariant EnlaceCampo::valor() const
{
    const int col = columna();
    // No value (an invalid QVariant) when unbound, the table is closed, the field is unknown or
    // there is no current row.
    if (!tabla_ || !tabla_->Active() || col < 0 || tabla_->RecNo() < 0)
        return {};
    return tabla_->valor(tabla_->RecNo(), col);
}

void EnlaceCampo::escribir(const QVariant& v)
{
    const int col = columna();
    if (!tabla_ || !tabla_->Active() || col < 0)
        return;
    // The flag suppresses the cambiado echoes of this write. It is cleared even when the write
    // throws, so later changes still redraw.
    escribiendo_ = true;
    try {
        if (tabla_->State() == MemTable::Estado::Browse)
            tabla_->Edit();
        tabla_->asignar(col, v);
    } catch (...) {
        escribiendo_ = false;
        throw;
    }
    escribiendo_ = false;
}

// ---- EditTextoDatos ----

EditTextoDatos::EditTextoDatos(QWidget* parent) : QLineEdit(parent), enlace_(new EnlaceCampo(this))
{
    connect(enlace_, &EnlaceCampo::cambiado, this, &EditTextoDatos::mostrar);
    // textEdited fires only for the operator's typing, not for setText, so showing a value never
    // writes it back.
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString& texto) { ejecutarProtegido([&] { enlace_->escribir(texto); }); });
}

void EditTextoDatos::vincular(MemTable* tabla, const QString& campo)
{
    int tamano = 0;
    if (tabla) {
        const int col = tabla->indiceCampo(campo);
        if (col >= 0)
            tamano = tabla->campo(col).tamano;
    }
    // Typing stops at the field's size, so what shows is what is stored.
    setMaxLength(tamano > 0 ? tamano : 32767);
    enlace_->vincular(tabla, campo);
}

void EditTextoDatos::mostrar()
{
    const QString texto = textoValor(enlace_->valor(), true);
    // Text is replaced only when it differs, so typing is not disturbed by the echo of its own
    // write.
    if (texto != text()) {
        setText(texto);
        if (!hasFocus())
            setCursorPosition(0); // a long value shows from its start
    }
}

// ---- EditFechaDatos ----

EditFechaDatos::EditFechaDatos(QWidget* parent)
    : QWidget(parent), enlace_(new EnlaceCampo(this)), editor_(new QLineEdit(this)), boton_(new QToolButton(this))
{
    editor_->setObjectName(QStringLiteral("editor"));
    editor_->setPlaceholderText(formaFechaTecleada()); // dd/mm/aaaa
    boton_->setObjectName(QStringLiteral("botonCalendario"));
    boton_->setArrowType(Qt::DownArrow);
    boton_->setToolTip(QStringLiteral("Calendario"));
    // The button never takes focus, so clicking it leaves the focus in the editor.
    boton_->setFocusPolicy(Qt::NoFocus);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(1);
    fila->addWidget(editor_, 1);
    fila->addWidget(boton_);
    // Giving this widget the focus puts it in the editor.
    setFocusProxy(editor_);

    // A Qt::Popup window closes by itself on a click outside it.
    ventanaCalendario_ = new QWidget(this, Qt::Popup);
    ventanaCalendario_->setObjectName(QStringLiteral("ventanaCalendario"));
    calendario_ = new QCalendarWidget(ventanaCalendario_);
    calendario_->setObjectName(QStringLiteral("calendario"));
    calendario_->setGridVisible(true);
    calendario_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* marco = new QVBoxLayout(ventanaCalendario_);
    marco->setContentsMargins(1, 1, 1, 1);
    marco->addWidget(calendario_);

    connect(enlace_, &EnlaceCampo::cambiado, this, [this](bool otraFila) { mostrar(otraFila); });
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& t) { ejecutarProtegido([&] { alEditar(t); }); });
    connect(editor_, &QLineEdit::editingFinished, this, [this] { ejecutarProtegido([this] { alTerminar(); }); });
    connect(boton_, &QToolButton::clicked, this, &EditFechaDatos::abrirCalendario);
    connect(calendario_, &QCalendarWidget::clicked, this, [this](QDate d) { ejecutarProtegido([&] { elegir(d); }); });
    // Both a click and activation (Enter or a double click) on a day pick it.
    connect(calendario_, &QCalendarWidget::activated, this, [this](QDate d) { ejecutarProtegido([&] { elegir(d); }); });
}

QString EditFechaDatos::formato() { return formatoCorto(); }

void EditFechaDatos::vincular(MemTable* tabla, const QString& campo) { enlace_->vincular(tabla, campo); }

QDate EditFechaDatos::fecha() const { return leerFechaTecleada(editor_->text(), Reloj::hoy()).fecha; }

QString EditFechaDatos::error() const { return leerFechaTecleada(editor_->text(), Reloj::hoy()).error; }

// A date half typed stays while other fields of the row change; another row or another stored
// date replaces it.
void EditFechaDatos::mostrar(bool forzar)
{
    const QVariant v = enlace_->valor();
    // Skipping when the stored value has not changed is what keeps a half-typed date while other
    // fields of the row change.
    if (!forzar && v == mostrado_)
        return;
    mostrado_ = v;
    QDate d;
    // Only QDate and QDateTime values show a date; any other value shows an empty text.
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    const QString texto = d.isValid() ? QLocale().toString(d, formato()) : QString();
    if (texto != editor_->text())
        editor_->setText(texto);
}

void EditFechaDatos::alEditar(const QString&)
{
    // Only a whole date is written while typing: clearing the text to type another is no answer yet.
    if (const QDate d = fecha(); d.isValid()) {
        enlace_->escribir(d);
        // Recording the written value means a later cambiado(false) for another field finds
        // nothing new and leaves the text as typed, not reformatted.
        mostrado_ = enlace_->valor(); // the text shows it already, as typed
    }
}

void EditFechaDatos::confirmar() { alTerminar(); }

void EditFechaDatos::alTerminar()
{
    // An empty text is a missing date. A text that is no date stays as typed, for the operator to
    // correct: the dialog refuses it on OK, and it never turns into an empty date on its own.
    const FechaTecleada leida = leerFechaTecleada(editor_->text(), Reloj::hoy());
    // A text that is no date writes nothing and keeps the text, as the comment above says.
    if (!leida.error.isEmpty())
        return;
    if (leida.vacia()) {
        // An empty text clears the stored date only if there is one, so leaving an already empty
        // editor does not put the table into edit.
        if (enlace_->valor().isValid())
            enlace_->escribir(QVariant());
    } else if (enlace_->valor() != QVariant(leida.fecha)) {
        enlace_->escribir(leida.fecha);
    }
    // The forced redisplay rewrites the text in formato(), whatever form it was typed in.
    mostrar(true);
}

void EditFechaDatos::abrirCalendario()
{
    const QDate actual = fecha();
    // Without a valid date in the editor, the calendar opens on today.
    calendario_->setSelectedDate(actual.isValid() ? actual : Reloj::hoy());
    ventanaCalendario_->adjustSize();
    // A popup is a top-level window, so its place is in global coordinates, just below the editor.
    ventanaCalendario_->move(editor_->mapToGlobal(QPoint(0, editor_->height())));
    ventanaCalendario_->show();
    calendario_->setFocus();
}

void EditFechaDatos::elegir(const QDate& d)
{
    // The calendar closes before the write, and the focus goes back to the editor after the forced
    // redisplay.
    ventanaCalendario_->hide();
    enlace_->escribir(d);
    mostrar(true);
    editor_->setFocus();
}

} // namespace nuva
