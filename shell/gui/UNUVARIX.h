#pragma once

#include "Lanzador.h"

#include <QWidget>

class QLabel;
class QFrame;
class QToolButton;

// The launcher: a narrow window that opens the two work windows and the About box.
class TFNUVARIX : public QWidget {
    Q_OBJECT
public:
    explicit TFNUVARIX(const QStringList& argumentos, QWidget* parent = nullptr);

    nuva::Lanzador nucleo;
    QString& G_PathNUVA = nucleo.G_PathNUVA;
    QString& G_ArchivoINI = nucleo.G_ArchivoINI;
    QString& G_ClaveCorta = nucleo.G_ClaveCorta;

    void LeerIni() { nucleo.LeerIni(); }
    void IniPathBD() { nucleo.IniPathBD(); }

    QToolButton* SpeedButton2; // "Cobros"
    QToolButton* SpeedButton1; // "Credenciales"
    QToolButton* SpeedButton4; // "NUVA"
    QToolButton* SpeedButton3; // "Filtro NUVA"
    QLabel* Panel3;
    QFrame* Panel1;
    QLabel* Label3;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Image1;

    void FormCreate(const QStringList& argumentos);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void Image1Click();

    // Where a work window goes: level with the launcher, 10 pixels to its right.
    QPoint lugarVentanaTrabajo() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// Starts a program with elevated rights (pkexec) without waiting; raises the system's error when it cannot.
void EjecutarElevado(const QString& archivo, const QString& parametros, QWidget* ventana);

// A small drawn logo for the launcher and the About box.
QPixmap logoNuva(const QSize& tamano);

extern TFNUVARIX* FNUVARIX;
