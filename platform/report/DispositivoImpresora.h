#pragma once

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace nuva {

// An installed printer as the device lists it. 'puerto' is where it prints: Qt tells no port,
// so the printer's location stands in for it (empty when the system gives none).
struct InfoImpresora {
    QString nombre;
    QString puerto;
};

// The report engine's printer device: the installed printers in the system's order, the current one
// (at first the default printer) and the paper for printer output. One device serves the whole program,
// so a printer chosen for one print stays chosen for the next.
class DispositivoImpresora {
public:
    DispositivoImpresora(); // reads the installed printers
    // A fixed list, for tests; 'actual' is the index of the current printer (-1: none).
    DispositivoImpresora(QList<InfoImpresora> impresoras, int actual);

    static DispositivoImpresora& global();

    // Reads the installed printers again; the current printer becomes the default one.
    void recargar();
    // Replaces the list (tests, or a program that lists printers its own way).
    void fijarImpresoras(QList<InfoImpresora> impresoras, int actual);

    const QList<InfoImpresora>& impresoras() const { return impresoras_; }
    QStringList Printers() const;                // names, in order
    int PrinterIndex() const { return actual_; } // -1 when there is no printer
    QString impresoraActual() const;             // empty when there is none
    bool hayImpresoraActual() const { return actual_ >= 0; }

    // Makes current the first printer whose text "<name> on <port>" contains 'nombre', without regard to
    // case, and answers true; answers false and keeps the current printer when none does (also for "").
    bool SelectPrinter(const QString& nombre);
    // Makes current the printer of exactly this name (as the output options name it); false when absent.
    bool elegirImpresora(const QString& nombreExacto);

    // Chooses the first paper of the current printer (or, when the system lists none, of Qt's standard
    // sizes) whose name contains 'papel' without regard to case. False and no change when none does.
    bool SelectPaper(const QString& papel);
    std::optional<QPageSize> papel() const { return papel_; }

private:
    QList<QPageSize> papelesDisponibles() const;

    QList<InfoImpresora> impresoras_;
    int actual_ = -1;
    bool sistema_ = false; // the list comes from the system, so its papers can be asked for
    std::optional<QPageSize> papel_;
};

} // namespace nuva
