#include "VistasPagos.h"

#include "CamposPagos.h"
#include "PosiblesDobles.h"

#include "Exportadores.h"
#include "Formato.h"
#include "MemTable.h"
#include "Reloj.h"
#include "TablaDataSet.h"

namespace nuva {

using namespace pagos;

const QVector<ColumnaRejilla>& VistasPagos::columnasPagos()
{
    static const QVector<ColumnaRejilla> columnas = [] {
        const int anchos[kNombrePlantel] = {94, 93, 0, 40, 0, 0, 0, 106, 43, 0, 104, 95, 0, 0, 0};
        QVector<ColumnaRejilla> r;
        for (int c = 0; c < kNombrePlantel; ++c)
            r.append({camposPagos()[c].nombre, QString(), anchos[c], true});
        return r;
    }();
    return columnas;
}

QVector<ColumnaRejilla> VistasPagos::columnasVista(VistaPagos vista, bool nombresPlantel)
{
    // Shown in "Vista Cobros" / "Vista Exportación", by field.
    static const bool cobros[kNombrePlantel] = {false, false, true, true, false, false, false, true,
                                                true,  true,  true, true, true,  true,  true};
    static const bool exportacion[kNombrePlantel] = {true,  true,  true,  true,  true,  true,  false, true,
                                                     true,  false, false, false, false, false, false};
    if (vista == VistaPagos::Dobles)
        return columnasDobles();
    QVector<ColumnaRejilla> r = columnasPagos();
    for (int c = 0; c < kNombrePlantel; ++c)
        r[c].visible = vista == VistaPagos::Todos || (vista == VistaPagos::Cobros ? cobros[c] : exportacion[c]);
    // The campus's name beside its number; the export keeps the store file's layout.
    if (nombresPlantel)
        r.insert(kPlantel + 1, ColumnaRejilla{camposPagos()[kNombrePlantel].nombre, QStringLiteral("Plantel"), 140,
                                              vista != VistaPagos::Exportacion});
    return r;
}

const QVector<ColumnaRejilla>& VistasPagos::columnasDobles()
{
    static const QVector<ColumnaRejilla> columnas = [] {
        QVector<ColumnaRejilla> r;
        for (const DefCampo& c : PosiblesDobles::campos())
            r.append({c.nombre});
        // The field keeps its stored name; the caption is written as Spanish writes it.
        for (ColumnaRejilla& c : r)
            if (c.campo == QLatin1String("Linea"))
                c.titulo = QStringLiteral("Línea");
        return r;
    }();
    return columnas;
}

std::optional<VistaPagos> VistasPagos::vistaPorNombre(const QString& nombre)
{
    const QString n = nombre.toLower();
    if (n == QLatin1String("cobros"))
        return VistaPagos::Cobros;
    if (n == QLatin1String("exportacion") || n == QStringLiteral("exportación"))
        return VistaPagos::Exportacion;
    if (n == QLatin1String("todos"))
        return VistaPagos::Todos;
    if (n == QLatin1String("dobles"))
        return VistaPagos::Dobles;
    return std::nullopt;
}

std::unique_ptr<TablaVista> VistasPagos::tablaVista(VistaPagos vista, const MemTable& lista, const MemTable& dobles,
                                                    bool nombresPlantel)
{
    const MemTable& t = vista == VistaPagos::Dobles ? dobles : lista;
    QVector<TablaDataSet::Columna> columnas;
    for (const ColumnaRejilla& c : columnasVista(vista, nombresPlantel))
        if (c.visible)
            columnas.append({t.indiceCampo(c.campo), c.titulo.isEmpty() ? c.campo : c.titulo});
    return std::make_unique<TablaDataSet>(t, columnas);
}

QString VistasPagos::nombreGuardar()
{
    return formatearFechaHora(QStringLiteral("YYYYMMDD"), Reloj::ahora()) + QStringLiteral("_Cobros.xls");
}

QString VistasPagos::nombreExportar(const MemTable& t)
{
    const QString plantel = t.RecNo() >= 0 ? t.valor(t.RecNo(), kPlantel).toString() : QString();
    return formatearFechaHora(QStringLiteral("YYYYMMDD"), Reloj::ahora()) + QStringLiteral("_Cobros") + plantel +
           QStringLiteral(".CSV");
}

QString VistasPagos::exportarCsv(const QString& nombre, const TablaVista& tabla)
{
    return exportar(FormatoExport::Texto, nombre, QStringLiteral("CSV"), tabla, OpcionesTexto{QStringLiteral(",")});
}

} // namespace nuva
