#include "ResumenConsola.h"

#include "MemTable.h"
#include "ResumenCobros.h"
#include "TablaDataSet.h"
#include "TextoAlineado.h"

QString textoResumenConsola(const nuva::ResumenCobros& resumen)
{
    using Tabla = nuva::ResumenCobros::Tabla;
    QString s = QStringLiteral("Resumen de cobros: %1\n").arg(resumen.alcance());
    for (const Tabla t : {Tabla::Totales, Tabla::PorFecha, Tabla::PorTienda, Tabla::PorPlantel, Tabla::Revision,
                          Tabla::Dobles}) {
        if (t == Tabla::Revision && !resumen.revisada())
            continue;
        const std::unique_ptr<nuva::MemTable> m = resumen.tabla(t);
        s += QLatin1Char('\n') + nuva::ResumenCobros::titulo(t) + QLatin1Char('\n');
        s += nuva::textoAlineado(nuva::TablaDataSet(*m));
    }
    return s;
}
