/*
 * Keeps one report template read from disk and runs it. Open reads the file only when nothing is
 * loaded or the full path differs from archivoLeido_. componer, ejecutarSerie and Design call Open
 * first, while componerPlantilla lays out whatever template it is given. Parameters are keyed by
 * lower-case name but handed to DocumentoReporte under the spelling last set. Execute and
 * ejecutarSerie store the layout's notices in avisos_ before the engine produces output.
 */
#include "ProyectoReporte.h"

#include "Dialogos.h"
#include "DocumentoReporte.h"
#include "FormatoPlantilla.h"
#include "NuvaError.h"
#include "SistemaReporte.h"
#include "VentanasReporte.h"

#include <QDir>
#include <QFileInfo>

namespace nuva {

ProyectoReporte::ProyectoReporte(SistemaReporte* engine) : engine_(engine) {}

QString ProyectoReporte::rutaCompleta() const
{
    // Native separators keep the path comparable with archivoLeido_ and readable in the error
    // message. An empty name stays empty, which Open treats as missing.
    return archivo_.isEmpty() ? QString() : QDir::toNativeSeparators(QFileInfo(archivo_).absoluteFilePath());
}

void ProyectoReporte::Open()
{
    const QString ruta = rutaCompleta();
    // Compared by full path, so two relative spellings of the same file share one read.
    if (plantilla_ && ruta == archivoLeido_)
        return;
    const QFileInfo info(ruta);
    if (ruta.isEmpty() || !info.exists() || info.isDir())
        throw NuvaError(QStringLiteral("The following reporting project does not exist:\n\"%1\"").arg(ruta));
    // Read into a local first: if leerPlantilla throws, the loaded template, archivoLeido_ and
    // lecturas_ stay as they were.
    PlantillaReporte leida = leerPlantilla(ruta);
    ++lecturas_;
    plantilla_ = std::move(leida);
    archivoLeido_ = ruta;
}

void ProyectoReporte::reubicar(const QString& ruta)
{
    archivo_ = ruta;
    // With nothing loaded there is nothing to rename; the next Open reads the new file.
    if (plantilla_)
        archivoLeido_ = rutaCompleta();
}

void ProyectoReporte::Close()
{
    // Parameters and connections are kept.
    plantilla_.reset();
    archivoLeido_.clear();
}

const PlantillaReporte& ProyectoReporte::plantilla() const
{
    if (!plantilla_)
        throw NuvaError(QStringLiteral("El proyecto del reporte no está abierto"));
    return *plantilla_;
}

void ProyectoReporte::reemplazarPlantilla(const PlantillaReporte& plantilla)
{
    if (!plantilla_)
        throw NuvaError(QStringLiteral("El proyecto del reporte no está abierto"));
    // A replacement without a folder keeps the old one, so images named relative to the file still
    // resolve.
    const QString carpeta = plantilla_->carpeta;
    plantilla_ = plantilla;
    if (plantilla_->carpeta.isEmpty())
        plantilla_->carpeta = carpeta;
}

void ProyectoReporte::SetParam(const QString& nombre, const QString& valor)
{
    // Setting "Cliente" and then "CLIENTE" leaves one entry, shown under the later spelling.
    parametros_.insert(nombre.toLower(), {nombre, valor});
}

QString ProyectoReporte::GetParam(const QString& nombre) const
{
    // An unset name gives an empty string.
    return parametros_.value(nombre.toLower()).second;
}

void ProyectoReporte::agregarConexion(const ConexionDatos* conexion)
{
    // Null and repeated connections are ignored; the rest keep the order they were published in.
    if (conexion && !conexiones_.contains(conexion))
        conexiones_.append(conexion);
}

void ProyectoReporte::quitarConexion(const ConexionDatos* conexion)
{
    conexiones_.removeAll(conexion);
}

DocumentoReporte ProyectoReporte::componer()
{
    Open();
    QHash<QString, QString> valores;
    // Keys take the spelling that was set, not the lower-case key.
    for (auto it = parametros_.cbegin(); it != parametros_.cend(); ++it)
        valores.insert(it.value().first, it.value().second);
    return DocumentoReporte::componer(*plantilla_, valores, conexiones_);
}

DocumentoReporte ProyectoReporte::componerPlantilla(const PlantillaReporte& plantilla) const
{
    QHash<QString, QString> valores;
    for (auto it = parametros_.cbegin(); it != parametros_.cend(); ++it)
        valores.insert(it.value().first, it.value().second);
    auto marcar = [&](const QList<ElementoReporte>& elementos) {
        for (const ElementoReporte& e : elementos)
            if (e.origen == OrigenTexto::Parametro &&
                (e.tipo == TipoElemento::Texto || e.tipo == TipoElemento::CodigoBarras) &&
                !parametros_.contains(e.valor.toLower()))
                valores.insert(e.valor, QLatin1Char('[') + e.valor + QLatin1Char(']'));
    };
    marcar(plantilla.encabezado);
    if (plantilla.banda.activa)
        marcar(plantilla.banda.elementos);
    return DocumentoReporte::componer(plantilla, valores, conexiones_);
}

bool ProyectoReporte::Execute()
{
    if (!engine_)
        throw NuvaError(QStringLiteral("El proyecto del reporte no tiene motor"));
    // Cleared first, so if the layout throws, no notices from the previous run are left behind.
    avisos_ = {};
    DocumentoReporte documento = componer();
    avisos_ = documento.avisos();
    // Without a callback, the report goes straight to the engine.
    if (antesDeImprimir && !antesDeImprimir(avisos_))
        return false;
    return engine_->ejecutar(documento);
}

bool ProyectoReporte::ejecutarSerie(int corridas, std::function<QHash<QString, QString>(int)> parametros)
{
    if (!engine_)
        throw NuvaError(QStringLiteral("El proyecto del reporte no tiene motor"));
    avisos_ = {};
    Open();
    // Each run takes its parameters from the callback; parametros_ plays no part.
    DocumentoReporte documento = DocumentoReporte::serie(*plantilla_, corridas, std::move(parametros), conexiones_);
    avisos_ = documento.avisos();
    return engine_->ejecutar(documento);
}

bool ProyectoReporte::Design()
{
    // Checked before Open, so a missing designer is reported even when the file is missing too.
    if (!ventanasReporte().disenadorDisponible())
        throw NuvaError(DLLFile.isEmpty()
                            ? QStringLiteral("No se puede cargar el diseñador de reportes")
                            : QStringLiteral("No se puede cargar la biblioteca del diseñador de reportes \"%1\"").arg(DLLFile));
    Open();
    // The designer works on a copy: if the operator cancels, the loaded template is untouched.
    PlantillaReporte copia = *plantilla_;
    if (!ventanasReporte().disenarReporte(copia, archivoLeido_, this))
        return false;
    reemplazarPlantilla(copia);
    return true;
}

} // namespace nuva
