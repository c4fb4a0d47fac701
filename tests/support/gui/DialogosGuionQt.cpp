#include "DialogosGuionQt.h"

#include "DialogosQt.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

DialogosGuionQt::DialogosGuionQt(std::function<void(QMessageBox*)> alAbrir) : alAbrir_(std::move(alAbrir)) {}

void DialogosGuionQt::responderAlAbrir(Respuesta respuesta)
{
    // A box that does not come up within the deadline is a failure too, and the box that may
    // still come is closed rather than waited for.
    auto limite = std::make_shared<QDeadlineTimer>(5000);
    auto mirar = std::make_shared<std::function<void()>>();
    *mirar = [this, respuesta, limite, mirar] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja) {
            if (limite->hasExpired()) {
                fallar(QStringLiteral("la caja de mensaje no apareció"));
                if (QWidget* w = QApplication::activeModalWidget())
                    w->close();
                *mirar = nullptr;
                return;
            }
            QTimer::singleShot(10, *mirar);
            return;
        }
        if (alAbrir_)
            alAbrir_(caja);
        const QMessageBox::StandardButton boton = respuesta == Respuesta::Yes  ? QMessageBox::Yes
                                                  : respuesta == Respuesta::No ? QMessageBox::No
                                                  : respuesta == Respuesta::Ok ? QMessageBox::Ok
                                                                               : QMessageBox::Cancel;
        if (QAbstractButton* b = caja->button(boton))
            b->click();
        else
            caja->reject();
        *mirar = nullptr; // breaks the cycle of the shared function
    };
    QTimer::singleShot(0, *mirar);
}

void DialogosGuionQt::mensaje(const QString& texto)
{
    if (!respuestaGuionada(texto))
        return;
    responderAlAbrir(Respuesta::Ok);
    nuva::DialogosQt().mensaje(texto);
}

nuva::Dialogos::Respuesta DialogosGuionQt::pregunta(Tipo tipo, const QString& texto, Botones botones)
{
    const auto r = respuestaGuionada(tipo, texto, botones);
    if (!r)
        return botones == Botones::YesNo ? Respuesta::No : Respuesta::Cancel;
    responderAlAbrir(*r);
    const Respuesta dada = nuva::DialogosQt().pregunta(tipo, texto, botones);
    if (dada != *r)
        fallar(QStringLiteral("la pregunta «%1» devolvió otra respuesta que la pulsada").arg(texto));
    return dada;
}
