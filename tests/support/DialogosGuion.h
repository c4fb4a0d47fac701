#pragma once

#include "Dialogos.h"
#include "VentanasReporte.h"

#include <QList>
#include <QStringList>

#include <functional>

// Scripted dialog service for tests: every dialog the code shows must have been expected,
// in order. Anything else fails the running test at once, naming the dialog, and is answered
// Cancel or No without waiting for anyone; verificar() reports it again, with the expectations
// that were never used. It plays the report engine's windows too, so that one script orders
// the designer among the messages; the other report windows answer as the windowless defaults
// do unless a test's own double says otherwise.
class DialogosGuion : public nuva::Dialogos, public nuva::VentanasReporte {
public:
    DialogosGuion();  // installs itself as both services
    ~DialogosGuion() override; // puts back the previous ones

    // Expectations, consumed in order.
    void esperarMensaje(const QString& texto);
    void esperarPregunta(const QString& texto, Respuesta respuesta, Tipo tipo, Botones botones);
    void esperarError(const QString& contiene); // error box whose text contains this
    void esperarAbrir(const std::optional<QString>& archivo);
    // Answers a folder dialog with this folder (nullopt: cancelled).
    void esperarCarpeta(const std::optional<QString>& carpeta);
    // Answers a save dialog; indiceElegido 0 keeps the dialog's preselected entry. Before answering
    // it picks each entry of cambiosDeTipo in turn, as an operator changing the type would.
    void esperarGuardar(const std::optional<QString>& nombre, int indiceElegido = 0, QList<int> cambiosDeTipo = {});
    // Answers one opening of the report designer: 'cambio' may change the template and says whether
    // the operator changed it. While no design is expected there is no designer, as the default says.
    void esperarDiseno(std::function<bool(nuva::PlantillaReporte&)> cambio);

    // What the dialogs showed, for tests that check texts after the fact.
    QStringList mostrados;
    // The last save request seen and the names proposed after each type change.
    PeticionGuardar ultimaPeticionGuardar;
    QStringList nombresPropuestos;
    // The template files the designer was opened on.
    QStringList archivosDisenados;

    // The report designer: unset, there is none (the engine says so); set, it plays the operator's
    // part and returns whether the template was changed.
    std::function<bool(nuva::PlantillaReporte& plantilla, const QString& archivo,
                       const nuva::ProyectoReporte* datos)>
        disenador;

    // Progress the code reported: what the job said it did and how far it got. Progress is not a
    // question: it needs no expectation.
    struct ProgresoVisto {
        QString titulo;
        qint64 total = 0;
        qint64 hechos = 0;
        bool cancelado = false;
    };
    QList<ProgresoVisto> progresos;
    // The next progress says the operator stopped it once this many rows are done.
    void cancelarProgresoTras(qint64 filas) { cancelarTras_ = filas; }

    // Empty when every dialog was expected and every expectation was used.
    QStringList fallos() const;
    bool verificar() const { return fallos().isEmpty(); }

    void mensaje(const QString& texto) override;
    Respuesta pregunta(Tipo tipo, const QString& texto, Botones botones) override;
    void error(const QString& texto) override;
    std::optional<QString> abrirArchivo(const QString& filtro) override;
    std::optional<QString> elegirCarpeta(const QString& titulo, const QString& inicio) override;
    std::optional<Archivo> guardarArchivo(const PeticionGuardar& peticion) override;
    bool disenadorDisponible() const override;
    bool disenarReporte(nuva::PlantillaReporte& plantilla, const QString& archivo,
                        const nuva::ProyectoReporte* datos = nullptr) override;
    std::unique_ptr<nuva::Progreso> progreso(const QString& titulo, qint64 total) override;

protected:
    // The scripted answer of a message box (Ok) or a question when it was expected as shown;
    // nullopt, with the test failed, when it was not.
    std::optional<Respuesta> respuestaGuionada(Tipo tipo, const QString& texto, Botones botones);
    std::optional<Respuesta> respuestaGuionada(const QString& texto);
    // Fails the running test now and keeps the text for verificar().
    void fallar(const QString& texto);

private:
    std::optional<qint64> cancelarTras_;
    enum class Clase { Mensaje, Pregunta, Error, Abrir, Guardar, Diseno, Carpeta };
    struct Esperado {
        Clase clase;
        QString texto;
        Respuesta respuesta = Respuesta::Ok;
        Tipo tipo = Tipo::Informacion;
        Botones botones = Botones::Ok;
        std::optional<QString> archivo;
        int indice = 0;
        QList<int> cambios;
        std::function<bool(nuva::PlantillaReporte&)> diseno;
    };
    std::optional<Esperado> siguiente(Clase clase, const QString& descripcion);
    QList<Esperado> cola_;
    mutable QStringList fallos_;
    nuva::Dialogos* anterior_ = nullptr;
    nuva::VentanasReporte* ventanasAnteriores_ = nullptr;
};

// QVERIFY2-friendly check that the script ran as planned.
#define VERIFICAR_DIALOGOS(d) QVERIFY2((d).verificar(), qPrintable((d).fallos().join(QLatin1Char('\n'))))
