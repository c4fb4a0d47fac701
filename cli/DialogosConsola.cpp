/*
 * Console version of nuva::Dialogos. Messages, errors and questions pass through textoConsola into
 * pendientes_ and wait there until volcar writes them to standard output or standard error.
 * Questions are answered at once from the --si setting, and a refusal is remembered for
 * huboPreguntaNegada. The file pickers always decline, and progress comes from
 * progresoInterrumpible.
 */
#include "DialogosConsola.h"

#include "EscrituraConsola.h"
#include "Interrupcion.h"

void DialogosConsola::mensaje(const QString& texto) { pendientes_ << textoConsola(texto); }

nuva::Dialogos::Respuesta DialogosConsola::pregunta(Tipo, const QString& texto, Botones botones)
{
    const bool yes = botones == Botones::YesNo;
    Respuesta r;
    if (botones == Botones::Ok)
        r = Respuesta::Ok;
    else if (si_)
        r = yes ? Respuesta::Yes : Respuesta::Ok;
    else
        r = yes ? Respuesta::No : Respuesta::Cancel;
    if (r == Respuesta::No || r == Respuesta::Cancel)
        negada_ = true;
    // A box with only OK asks nothing: its text alone.
    if (botones == Botones::Ok) {
        pendientes_ << textoConsola(texto);
        return r;
    }
    // The answer that was given is appended in brackets, for example "¿Continuar? [No]".
    const char* dicho = r == Respuesta::Yes ? "Sí" : r == Respuesta::No ? "No" : r == Respuesta::Ok ? "Aceptar" : "Cancelar";
    pendientes_ << textoConsola(texto) + QStringLiteral(" [") + QString::fromUtf8(dicho) + QLatin1Char(']');
    return r;
}

void DialogosConsola::error(const QString& texto) { pendientes_ << textoConsola(texto); }

std::optional<QString> DialogosConsola::abrirArchivo(const QString&) { return std::nullopt; }

std::optional<nuva::Dialogos::Archivo> DialogosConsola::guardarArchivo(const PeticionGuardar&) { return std::nullopt; }

std::unique_ptr<nuva::Progreso> DialogosConsola::progreso(const QString&, qint64) { return progresoInterrumpible(); }

// The queue is cleared after writing, so a later call prints only the messages added since.
void DialogosConsola::volcar(bool aErrores)
{
    for (const QString& m : pendientes_)
        escribirConsola(aErrores ? stderr : stdout, m + QLatin1Char('\n'));
    pendientes_.clear();
}
