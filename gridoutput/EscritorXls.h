#pragma once

#include "EscritorGrid.h"

namespace nuva {

// Excel 97 workbook (BIFF8 in an OLE2 container made by libgsf). Our own records: workbook
// globals (BOF, CODEPAGE 1200, WINDOW1, DATEMODE, FONTs, XFs, STYLE, one BOUNDSHEET per sheet,
// SST with its CONTINUE records, EXTSST, EOF), then per sheet BOF, DIMENSIONS, LABELSST and
// NUMBER cells, WINDOW2, EOF. Numeric columns give number cells, all others shared-string cells;
// the header row is bold. Rows that do not fit in one sheet continue on "Hoja2", "Hoja3", ...,
// each starting with the header row.
// A marked row (TablaVista::marca) takes its background on every cell, and its note as a cell
// note (comment) on its first cell: then the globals hold a drawing group before the SST, and
// the sheet the note objects and NOTE records before WINDOW2 (NotasXls). A table without marks
// gives exactly the workbook it gave before rows could be marked.
// An empty file device takes the workbook sheet by sheet as libgsf writes it; other devices get
// it built in memory first.
class EscritorXls : public EscritorGrid {
public:
    static constexpr qsizetype maxFilasHoja = 65536;
    static constexpr int maxColumnas = 256;

    // Rows per sheet, header included (at least 2, at most maxFilasHoja).
    void setFilasPorHoja(qsizetype filas);
    bool escribir(const TablaVista& tabla, QIODevice& destino) override;
    int pasadas() const override { return 2; } // measures the sheets first

private:
    qsizetype filasPorHoja_ = maxFilasHoja;
};

} // namespace nuva
