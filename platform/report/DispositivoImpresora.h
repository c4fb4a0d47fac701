#pragma once

#include "FuenteImpresoras.h"

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace nuva {

// The report engine's printer device: the installed printers in the system's order, the current one
// (at first the default printer) and the paper for printer output. One device serves the whole program,
// so a printer chosen for one print stays chosen for the next. The list is read again from its source
// whenever a printer is looked for or offered, so a printer installed or removed meanwhile counts.
class DispositivoImpresora {
public:
    DispositivoImpresora(); // the system's printers
    // The printers of another source (the caller keeps it alive): a test's, that it changes at will.
    explicit DispositivoImpresora(const FuenteImpresoras& fuente);
    // A fixed list, for tests; 'actual' is the index of the current printer (-1: none).
    DispositivoImpresora(QList<InfoImpresora> impresoras, int actual);

    static DispositivoImpresora& global();

    // Reads the printers of the source again. A printer chosen before stays current while it is
    // installed; otherwise the default printer becomes current. A fixed list stays as it is.
    void recargar();
    // Replaces the list by a fixed one (tests, or a program that lists printers its own way).
    void fijarImpresoras(QList<InfoImpresora> impresoras, int actual);

    const QList<InfoImpresora>& impresoras() const { return impresoras_; }
    QStringList Printers() const;                // names, in order
    int PrinterIndex() const { return actual_; } // -1 when there is no printer
    QString impresoraActual() const;             // empty when there is none
    QString predeterminada() const;              // the user's default printer; empty when none
    bool hayImpresoraActual() const { return actual_ >= 0; }

    // Makes current the first printer whose text "<name> on <port>" contains 'nombre', without regard to
    // case, and answers true; answers false and keeps the current printer when none does (also for "").
    bool SelectPrinter(const QString& nombre);
    // Makes current the printer of exactly this name (as the output options name it); false when absent.
    bool elegirImpresora(const QString& nombreExacto);
    // Whether a printer of exactly this name is installed now (the list read again).
    bool instalada(const QString& nombreExacto);

    // Chooses the first paper of the current printer (or, when the system lists none, of Qt's standard
    // sizes) whose name contains 'papel' without regard to case. False and no change when none does.
    bool SelectPaper(const QString& papel);
    std::optional<QPageSize> papel() const { return papel_; }

private:
    QList<QPageSize> papelesDisponibles() const;

    const FuenteImpresoras* fuente_ = nullptr; // none: a fixed list
    QList<InfoImpresora> impresoras_;
    int actual_ = -1;
    QString predeterminadaFija_; // of a fixed list: its first current printer
    bool elegida_ = false; // the current printer was chosen, not taken as the default
    std::optional<QPageSize> papel_;
};

} // namespace nuva
