#pragma once

#include "Dialogos.h"

#include <QStringList>

// Dialogs of the command line: messages are kept until the command knows whether it succeeded
// (standard output) or was refused (standard error); questions get the answer the command was
// given (No, unless --si).
class DialogosConsola : public nuva::Dialogos {
public:
    explicit DialogosConsola(bool si) : si_(si) {}

    void mensaje(const QString& texto) override;
    Respuesta pregunta(Tipo tipo, const QString& texto, Botones botones) override;
    void error(const QString& texto) override;
    std::optional<QString> abrirArchivo(const QString& filtro) override;
    std::optional<Archivo> guardarArchivo(const PeticionGuardar& peticion) override;
    // Stops a save when SIGINT or SIGTERM arrives (Interrupcion.h).
    std::unique_ptr<nuva::Progreso> progreso(const QString& titulo, qint64 total) override;

    // Prints and forgets the kept messages.
    void volcar(bool aErrores);
    bool huboPreguntaNegada() const { return negada_; }

private:
    bool si_;
    bool negada_ = false;
    QStringList pendientes_;
};
