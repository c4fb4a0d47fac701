#pragma once

#include "EscritorGrid.h"

namespace nuva {

// Excel 2007 workbook through libxlsxwriter in constant-memory mode. The header row is bold;
// numeric columns give number cells, every other column text cells (a reference made of digits
// stays text, leading zeros included); empty cells are left out. Rows that do not fit in one
// sheet continue on "Hoja2", "Hoja3", ..., each starting with the header row.
// libxlsxwriter writes to a file name, so the workbook is built in a scratch folder and then
// copied into the device.
class EscritorXlsx : public EscritorGrid {
public:
    static constexpr qsizetype maxFilasHoja = 1048576;
    static constexpr int maxColumnas = 16384;

    // carpetaTemporal: where the scratch files go (empty: the system's temporary folder).
    explicit EscritorXlsx(QString carpetaTemporal = {}) : carpeta_(std::move(carpetaTemporal)) {}
    // Rows per sheet, header included (at least 2, at most maxFilasHoja).
    void setFilasPorHoja(qsizetype filas);
    bool escribir(const TablaVista& tabla, QIODevice& destino) override;

private:
    QString carpeta_;
    qsizetype filasPorHoja_ = maxFilasHoja;
};

} // namespace nuva
