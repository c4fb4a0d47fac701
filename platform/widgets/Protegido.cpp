/*
 * Rethrows the exception being handled in order to sort it: a cancelled job and any non-standard
 * exception show nothing, a NuvaError shows its mensaje(), and any other std::exception shows its
 * what() text. If showing the error box throws, the text goes to qWarning instead.
 */
#include "Protegido.h"

#include "Dialogos.h"

namespace nuva {

void mostrarErrorEnCurso() noexcept
{
    QString texto;
    try {
        throw;
    } catch (const OperacionCancelada&) {
        return; // the operator stopped the job: nothing to report
    } catch (const NuvaError& e) {
        texto = e.mensaje();
    } catch (const std::exception& e) {
        texto = QString::fromLocal8Bit(e.what());
    } catch (...) {
        return;
    }
    try {
        dialogos().error(texto);
    } catch (const std::exception&) {
        qWarning("%s", qPrintable(texto));
    } catch (const OperacionCancelada&) {
    }
}

} // namespace nuva
