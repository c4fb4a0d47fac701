#pragma once

#include "DocumentoReporte.h"
#include "MemTable.h"

#include <QImage>

#include <memory>

namespace nuva {

class ResumenCobros;

// The printed summary: on Letter paper, each page headed by the title, what the summary covers and
// the chart (an image the window renders), then the totals and every table, one line per row.
// The lines are a table of four texts that the template's band reads, so the report engine lays
// them out and sends them to the preview, a printer or a PDF as any other report.
class ReporteResumenCobros {
public:
    ReporteResumenCobros(const ResumenCobros& resumen, const QImage& grafica);

    const DocumentoReporte& documento() const { return documento_; }
    DocumentoReporte& documento() { return documento_; }
    // The printed lines, four texts each: what a test reads back.
    const MemTable& lineas() const { return lineas_; }

    static PlantillaReporte plantilla(const QByteArray& graficaPng);

private:
    MemTable lineas_;
    DocumentoReporte documento_;
};

} // namespace nuva
