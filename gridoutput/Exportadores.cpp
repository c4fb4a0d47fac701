#include "Exportadores.h"

#include "Destino.h"
#include "EscritorHtml.h"
#include "EscritorXls.h"
#include "EscritorXlsx.h"
#include "EscritorXml.h"
#include "MotivoSistema.h"
#include "NuvaError.h"
#include "TablaConProgreso.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace nuva {

QString conExtension(const QString& nombre, const QString& extension)
{
    // Both separators count, so that a dot in a folder name never eats part of the path.
    const qsizetype barra =
        std::max(nombre.lastIndexOf(QLatin1Char('/')), nombre.lastIndexOf(QLatin1Char('\\')));
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    const QString base = punto > barra ? nombre.left(punto) : nombre;
    return base + QLatin1Char('.') + extension;
}

std::unique_ptr<EscritorGrid> crearEscritor(FormatoExport formato, const OpcionesTexto& texto,
                                            const QString& titulo, const QString& carpetaTemporal)
{
    switch (formato) {
    case FormatoExport::Html:
        return std::make_unique<EscritorHtml>(titulo);
    case FormatoExport::Xml:
        return std::make_unique<EscritorXml>();
    case FormatoExport::Xls:
        return std::make_unique<EscritorXls>();
    case FormatoExport::Texto:
        return std::make_unique<EscritorTexto>(texto);
    case FormatoExport::Xlsx:
        return std::make_unique<EscritorXlsx>(carpetaTemporal);
    }
    return nullptr;
}

namespace {
[[noreturn]] void fallo(const QString& ruta, const QString& mensaje)
{
    throw NuvaError(QStringLiteral("No se pudo escribir el archivo \"%1\": %2")
                        .arg(QDir::toNativeSeparators(ruta), mensaje));
}
} // namespace

QString exportar(FormatoExport formato, const QString& nombre, const QString& extension,
                 const TablaVista& tabla, const OpcionesTexto& texto)
{
    const QString ruta = conExtension(nombre, extension);
    auto escritor = crearEscritor(formato, texto, QFileInfo(ruta).completeBaseName());

    QSaveFile archivo(verificarDestino(ruta));
    if (!archivo.open(QIODevice::WriteOnly))
        fallo(ruta, motivoEnEspanol(archivo.errorString()));
    const TablaConProgreso conProgreso(tabla, QStringLiteral("Guardando"), escritor->pasadas());
    if (!escritor->escribir(conProgreso, archivo)) {
        archivo.cancelWriting();
        fallo(ruta, escritor->errorString());
    }
    // A stop asked for while the writer finished its file still leaves the old one.
    if (conProgreso.cancelado()) {
        archivo.cancelWriting();
        throw OperacionCancelada();
    }
    if (const QString motivo = confirmarArchivo(archivo); !motivo.isEmpty())
        fallo(ruta, motivo);
    return ruta;
}

} // namespace nuva
