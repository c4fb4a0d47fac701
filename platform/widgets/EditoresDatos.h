#pragma once

#include "MemTable.h"

#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QWidget>

class QCalendarWidget;
class QToolButton;

namespace nuva {

// What the data-bound editors share: the field of a table's current row they show and write.
// What the operator types goes into the row's edit buffer at once (a browsing table is put into edit
// first, as data-aware editors do), so the table's own rules apply: texts cut to the field size.
class EnlaceCampo : public QObject {
    Q_OBJECT
public:
    explicit EnlaceCampo(QObject* parent) : QObject(parent) {}
    void vincular(MemTable* tabla, const QString& campo);
    MemTable* tabla() const { return tabla_; }
    QString campo() const { return campo_; }
    int columna() const;
    QVariant valor() const;            // the current row's value; invalid when there is none
    void escribir(const QVariant& v); // into the current row's edit buffer

signals:
    // The value shown may differ: 'otraFila' when the row itself may be another (moved, inserted,
    // deleted, the table reopened), false when a value of the row changed.
    void cambiado(bool otraFila);

private:
    QPointer<MemTable> tabla_;
    QString campo_;
    QList<QMetaObject::Connection> conexiones_;
    bool escribiendo_ = false;
};

// A text editor bound to a field; it takes no more characters than the field holds.
class EditTextoDatos : public QLineEdit {
    Q_OBJECT
public:
    explicit EditTextoDatos(QWidget* parent = nullptr);
    void vincular(MemTable* tabla, const QString& campo);
    QString campo() const { return enlace_->campo(); }

private:
    void mostrar();
    EnlaceCampo* enlace_;
};

// A date editor bound to a field: the date typed as people write it (leerFechaTecleada), or picked
// from a drop-down calendar; an empty text is a missing date. A text that is no date stays as typed
// and error() says why.
class EditFechaDatos : public QWidget {
    Q_OBJECT
public:
    explicit EditFechaDatos(QWidget* parent = nullptr);
    void vincular(MemTable* tabla, const QString& campo);
    QString campo() const { return enlace_->campo(); }

    QLineEdit* editor() const { return editor_; }
    QToolButton* botonCalendario() const { return boton_; }
    // Opens the calendar under the editor; a click on a day writes it and closes it.
    void abrirCalendario();
    QCalendarWidget* calendario() const { return calendario_; }
    // The date shown (invalid when empty or not a date).
    QDate fecha() const;
    // Why the text is no date, in Spanish; empty when it is a date or is empty.
    QString error() const;
    // Writes what the editor holds, as leaving it does: a dialog's OK calls it before storing the row,
    // once error() is empty.
    void confirmar();
    static QString formato();

private:
    void mostrar(bool forzar);
    void alEditar(const QString& texto);
    void alTerminar();
    void elegir(const QDate& d);

    EnlaceCampo* enlace_;
    QLineEdit* editor_;
    QToolButton* boton_;
    QWidget* ventanaCalendario_ = nullptr;
    QCalendarWidget* calendario_ = nullptr;
    QVariant mostrado_; // the stored value the text last showed
};

} // namespace nuva
