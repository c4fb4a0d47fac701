/*
 * A scripted test double for the dialog and report-window services. The constructor installs it as
 * both services and the destructor restores the previous ones, so instances must nest like stack
 * objects. The esperar methods queue expectations, and each dialog call takes the front of the
 * queue through siguiente, failing the test when the kind or content differs. Progress needs no
 * expectation: each progreso call appends a record, and the returned object updates that record by
 * its index.
 */
#include "DialogosGuion.h"

#include "PlantillaReporte.h"

#include <QTest>

DialogosGuion::DialogosGuion()
{
    // instalar returns the service it replaces; both are kept for the destructor.
    anterior_ = nuva::Dialogos::instalar(this);
    ventanasAnteriores_ = nuva::VentanasReporte::instalar(this);
}

DialogosGuion::~DialogosGuion()
{
    // Restores in the reverse order of installation.
    nuva::VentanasReporte::instalar(ventanasAnteriores_);
    nuva::Dialogos::instalar(anterior_);
}

void DialogosGuion::esperarMensaje(const QString& texto) { cola_.append({Clase::Mensaje, texto}); }

void DialogosGuion::esperarPregunta(const QString& texto, Respuesta respuesta, Tipo tipo, Botones botones)
{
    Esperado e{Clase::Pregunta, texto};
    e.respuesta = respuesta;
    e.tipo = tipo;
    e.botones = botones;
    cola_.append(e);
}

void DialogosGuion::esperarError(const QString& contiene) { cola_.append({Clase::Error, contiene}); }

void DialogosGuion::esperarAbrir(const std::optional<QString>& archivo)
{
    Esperado e{Clase::Abrir, {}};
    e.archivo = archivo;
    cola_.append(e);
}

void DialogosGuion::esperarCarpeta(const std::optional<QString>& carpeta)
{
    // This text is only the label fallos() prints if the expectation is never used.
    Esperado e{Clase::Carpeta, QStringLiteral("carpeta")};
    e.archivo = carpeta;
    cola_.append(e);
}

void DialogosGuion::esperarGuardar(const std::optional<QString>& nombre, int indiceElegido, QList<int> cambiosDeTipo)
{
    Esperado e{Clase::Guardar, {}};
    e.archivo = nombre;
    e.indice = indiceElegido;
    e.cambios = cambiosDeTipo;
    cola_.append(e);
}

// One unexpected box plus one unused expectation gives two lines.
QStringList DialogosGuion::fallos() const
{
    QStringList r = fallos_;
    for (const Esperado& e : cola_)
        r << QStringLiteral("diálogo esperado que no apareció: %1").arg(e.texto);
    return r;
}

void DialogosGuion::fallar(const QString& texto)
{
    fallos_ << texto;
    // At once: a test that goes on after an unexpected box must not wait for an answer to
    // report it, nor pass because it never checks.
    QTest::qFail(qPrintable(texto), __FILE__, __LINE__);
}

// Every dialog is recorded in mostrados, even an unexpected one. Only the kind is checked here; on
// a mismatch the queue is not advanced, so the pending expectation is reported later as unused.
std::optional<DialogosGuion::Esperado> DialogosGuion::siguiente(Clase clase, const QString& descripcion)
{
    mostrados << descripcion;
    if (cola_.isEmpty() || cola_.first().clase != clase) {
        fallar(QStringLiteral("diálogo inesperado: %1").arg(descripcion));
        return std::nullopt;
    }
    return cola_.takeFirst();
}

std::optional<nuva::Dialogos::Respuesta> DialogosGuion::respuestaGuionada(const QString& texto)
{
    const auto e = siguiente(Clase::Mensaje, texto);
    if (!e)
        return std::nullopt;
    if (e->texto != texto) {
        fallar(QStringLiteral("mensaje «%1», se esperaba «%2»").arg(texto, e->texto));
        return std::nullopt;
    }
    return Respuesta::Ok;
}

std::optional<nuva::Dialogos::Respuesta> DialogosGuion::respuestaGuionada(Tipo tipo, const QString& texto,
                                                                          Botones botones)
{
    const auto e = siguiente(Clase::Pregunta, texto);
    if (!e)
        return std::nullopt;
    if (e->texto != texto || e->tipo != tipo || e->botones != botones) {
        fallar(QStringLiteral("pregunta «%1» (tipo %2, botones %3), se esperaba «%4» (tipo %5, botones %6)")
                   .arg(texto).arg(int(tipo)).arg(int(botones)).arg(e->texto).arg(int(e->tipo)).arg(int(e->botones)));
        return std::nullopt;
    }
    return e->respuesta;
}

void DialogosGuion::mensaje(const QString& texto) { respuestaGuionada(texto); }

nuva::Dialogos::Respuesta DialogosGuion::pregunta(Tipo tipo, const QString& texto, Botones botones)
{
    // When the question was not expected, the code gets No for YesNo and Cancel otherwise, so it
    // takes the negative path without blocking.
    return respuestaGuionada(tipo, texto, botones)
        .value_or(botones == Botones::YesNo ? Respuesta::No : Respuesta::Cancel);
}

void DialogosGuion::error(const QString& texto)
{
    // Errors match by substring, e.g. a server folder path inside a longer message. An unexpected
    // error fails only once, inside siguiente.
    if (const auto e = siguiente(Clase::Error, texto); e && !texto.contains(e->texto))
        fallar(QStringLiteral("error «%1», se esperaba que contuviera «%2»").arg(texto, e->texto));
}

std::optional<QString> DialogosGuion::abrirArchivo(const QString& filtro)
{
    const auto e = siguiente(Clase::Abrir, QStringLiteral("abrir: ") + filtro);
    // Returns nullopt both for an unexpected dialog and for an expectation scripted as cancelled.
    return e ? e->archivo : std::nullopt;
}

std::optional<QString> DialogosGuion::elegirCarpeta(const QString& titulo, const QString&)
{
    const auto e = siguiente(Clase::Carpeta, QStringLiteral("carpeta: ") + titulo);
    return e ? e->archivo : std::nullopt;
}

std::optional<nuva::Dialogos::Archivo> DialogosGuion::guardarArchivo(const PeticionGuardar& peticion)
{
    // Recorded before matching, so tests can inspect the request even when it was unexpected.
    ultimaPeticionGuardar = peticion;
    nombresPropuestos.clear();
    const auto e = siguiente(Clase::Guardar, QStringLiteral("guardar: ") + peticion.nombre);
    if (!e || !e->archivo)
        return std::nullopt;
    QString propuesto = peticion.nombre;
    // Type changes chain: with nombre "a.pdf" and cambios {2,1}, alCambiarTipo(2,"a.pdf") runs,
    // then alCambiarTipo(1, that result), and both names are recorded.
    for (int indice : e->cambios) {
        if (peticion.alCambiarTipo)
            propuesto = peticion.alCambiarTipo(indice, propuesto);
        nombresPropuestos << propuesto;
    }
    // A nonzero indice wins, then the last type change, then the request's preselected entry. For
    // example, indice 0 with cambios {2,1} gives 1.
    int indice = e->indice ? e->indice : (e->cambios.isEmpty() ? peticion.indiceFiltro : e->cambios.last());
    return Archivo{*e->archivo, indice};
}

void DialogosGuion::esperarDiseno(std::function<bool(nuva::PlantillaReporte&)> cambio)
{
    Esperado e{Clase::Diseno, QStringLiteral("diseñador")};
    e.diseno = std::move(cambio);
    cola_.append(e);
}

bool DialogosGuion::disenadorDisponible() const
{
    if (disenador)
        return true;
    for (const Esperado& e : cola_)
        if (e.clase == Clase::Diseno)
            return true;
    // With no function and no queued design, falls back to the base class's answer.
    return nuva::VentanasReporte::disenadorDisponible();
}

bool DialogosGuion::disenarReporte(nuva::PlantillaReporte& plantilla, const QString& archivo,
                                   const nuva::ProyectoReporte* datos)
{
    archivosDisenados << archivo;
    // A designer function plays every session; otherwise each one must have been expected.
    if (disenador)
        return disenador(plantilla, archivo, datos);
    const auto e = siguiente(Clase::Diseno, QStringLiteral("diseñar: ") + archivo);
    // An unexpected session, or an expectation without a function, reports the template as
    // unchanged.
    return e && e->diseno ? e->diseno(plantilla) : false;
}

namespace {

// Keeps an index rather than a pointer into progresos, because later appends to the list may move
// its elements. It must not outlive the DialogosGuion it refers to.
class ProgresoGuion : public nuva::Progreso {
public:
    ProgresoGuion(DialogosGuion& d, qsizetype i, std::optional<qint64> limite) : d_(d), i_(i), limite_(limite) {}
    bool avanzar(qint64 n) override
    {
        // With a limit of 100, avanzar(60) returns true and avanzar(50) reaches 110, sets
        // cancelado and returns false. Cancelled stays set from then on.
        auto& p = d_.progresos[i_];
        p.hechos += n;
        if (limite_ && p.hechos >= *limite_)
            p.cancelado = true;
        return !p.cancelado;
    }
    bool cancelado() const override { return d_.progresos[i_].cancelado; }

private:
    DialogosGuion& d_;
    qsizetype i_;
    std::optional<qint64> limite_;
};

} // namespace

std::unique_ptr<nuva::Progreso> DialogosGuion::progreso(const QString& titulo, qint64 total)
{
    progresos.append({titulo, total, 0, false});
    // The limit is taken and cleared, so cancelarProgresoTras applies only to the next progress.
    const std::optional<qint64> limite = cancelarTras_;
    cancelarTras_.reset();
    return std::make_unique<ProgresoGuion>(*this, progresos.size() - 1, limite);
}
