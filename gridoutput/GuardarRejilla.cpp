#include "GuardarRejilla.h"

#include "Exportadores.h"

#include <QFileInfo>

namespace nuva {

namespace {

struct Entrada {
    FormatoExport formato;
    const char* extension;
    OpcionesTexto texto;
};

const Entrada kCobros[] = {{FormatoExport::Html, "html", {}},
                           {FormatoExport::Xml, "xml", {}},
                           {FormatoExport::Xls, "xls", {}},
                           {FormatoExport::Texto, "txt", {QStringLiteral(",")}},
                           {FormatoExport::Xlsx, "xlsx", {}}};

const Entrada kCredencial[] = {{FormatoExport::Xlsx, "xlsx", {}},
                               {FormatoExport::Xls, "xls", {}},
                               {FormatoExport::Texto, "txt", {}},
                               {FormatoExport::Html, "html", {}},
                               {FormatoExport::Xml, "xml", {}}};

std::optional<QString> guardar(const Entrada (&entradas)[5], int entrada, const QString& nombre, const TablaVista& tabla)
{
    if (entrada < 1 || entrada > 5)
        return std::nullopt;
    const Entrada& e = entradas[entrada - 1];
    return exportar(e.formato, nombre, QString::fromLatin1(e.extension), tabla, e.texto);
}

} // namespace

QString filtroGuardarCobros()
{
    return QStringLiteral("Hiper Texto HTML|*.html|XML|*.xml|Excel XLS|*.xls|Texto (separado por comas)|*.txt|Excel "
                          "XLSX|*.xlsx");
}

QString nombreParaEntradaCobros(int entrada, const QString& nombre)
{
    if (entrada < 1 || entrada > 5)
        return nombre;
    return conExtension(nombre, QString::fromLatin1(kCobros[entrada - 1].extension));
}

std::optional<QString> guardarEntradaCobros(int entrada, const QString& nombre, const TablaVista& tabla)
{
    return guardar(kCobros, entrada, nombre, tabla);
}

QString filtroGuardarCredencial()
{
    return QStringLiteral("Excel (XLSX)|*.xlsx|Excel (XLS)|*.xls|Texto (TXT)|*.txt|HTML|*.html|XML|*.xml");
}

std::optional<QString> guardarEntradaCredencial(int entrada, const QString& nombre, const TablaVista& tabla)
{
    return guardar(kCredencial, entrada, nombre, tabla);
}

int entradaCobrosPorExtension(const QString& archivo)
{
    const QString ext = QFileInfo(archivo).suffix().toLower();
    for (int i = 0; i < 5; ++i)
        if (ext == QLatin1String(kCobros[i].extension))
            return i + 1;
    return 0;
}

} // namespace nuva
