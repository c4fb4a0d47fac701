#include "Protegido.h"

#include "Dialogos.h"
#include "NuvaError.h"

namespace nuva {

void ejecutarProtegido(const std::function<void()>& manejador)
{
    try {
        manejador();
    } catch (const OperacionCancelada&) {
        // The operator stopped the job: nothing to report.
    } catch (const NuvaError& e) {
        dialogos().error(e.mensaje());
    } catch (const std::exception& e) {
        dialogos().error(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace nuva
