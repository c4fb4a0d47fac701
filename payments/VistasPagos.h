#pragma once

#include "ColumnaRejilla.h"

#include <QString>
#include <QVector>

#include <memory>
#include <optional>

namespace nuva {

class MemTable;
class TablaVista;

// The column views of the payment list, in the order of the radio group "Ver".
enum class VistaPagos { Cobros, Exportacion, Todos, Dobles };

// What the payment list shows and writes: its columns in each view, the rows of a view as the
// exporters read them, and the names and the form of the files it is saved to.
class VistasPagos {
public:
    // The list's fifteen columns of the store file and the review, with their widths, and which
    // are shown in a view. With nombresPlantel (after a review across every campus) the campus's
    // name follows its number, as "Plantel", in every view but the export.
    static const QVector<ColumnaRejilla>& columnasPagos();
    static QVector<ColumnaRejilla> columnasVista(VistaPagos vista, bool nombresPlantel = false);
    static const QVector<ColumnaRejilla>& columnasDobles();
    // The names the views are chosen by on the command line ("cobros", "exportacion", "todos",
    // "dobles"); nullopt for any other.
    static std::optional<VistaPagos> vistaPorNombre(const QString& nombre);
    // The rows of a view: the list (or the double payments) with the view's visible columns,
    // every row.
    static std::unique_ptr<TablaVista> tablaVista(VistaPagos vista, const MemTable& lista, const MemTable& dobles,
                                                  bool nombresPlantel = false);
    // "YYYYMMDD_Cobros.xls"
    static QString nombreGuardar();
    // "YYYYMMDD_Cobros" + Plantel of the list's current row + ".CSV"
    static QString nombreExportar(const MemTable& lista);
    // Writes the table as comma-separated text, its extension becoming ".CSV"; the path written.
    static QString exportarCsv(const QString& nombre, const TablaVista& tabla);
};

} // namespace nuva
