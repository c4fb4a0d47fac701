// nuvarix-cli: the desktop program's jobs without windows, for scripts and batch runs.
#include "ArchivoCargado.h"
#include "BusquedaCarpetaNuva.h"
#include "CampusCobros.h"
#include "ComandoCodigo.h"
#include "ComandoCredenciales.h"
#include "ComandoOrdenesPago.h"
#include "DemoNuva.h"
#include "DialogosConsola.h"
#include "EscrituraConsola.h"
#include "Formato.h"
#include "GuardarRejilla.h"
#include "Interrupcion.h"
#include "Lanzador.h"
#include "LineaOrdenes.h"
#include "MotivoSistema.h"
#include "NucleoCargaCobros.h"
#include "NucleoCobros.h"
#include "NuvaError.h"
#include "PlataformaConsola.h"
#include "ResumenCobros.h"
#include "ResumenConsola.h"
#include "TablaDataSet.h"
#include "TextoAlineado.h"
#include "UDM.h"
#include "UImpresionOXXO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <optional>

namespace {

QDate leerFecha(const QString& texto)
{
    const QDate d = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw nuva::NuvaError(QStringLiteral("Fecha no válida (se espera AAAA-MM-DD): %1").arg(texto));
    return d;
}

double leerNumero(const QString& texto)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(texto, &ok);
    if (!ok)
        throw nuva::NuvaError(QStringLiteral("Número no válido: %1").arg(texto));
    return v;
}

// A failed write to standard output (a full disk, a closed pipe) is a failed command, not a success
// with its output lost.
bool g_salidaFallida = false;

void verificarSalida()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        g_salidaFallida = true;
        throw nuva::NuvaError(QStringLiteral("No se pudo escribir la salida estándar: %1")
                                  .arg(nuva::motivoSistema(errno)));
    }
}

void imprimir(const QString& texto)
{
    escribirConsola(stdout, texto);
    verificarSalida();
}

void imprimirAyuda(const QString& texto)
{
    escribirConsola(stdout, texto);
}

// At the end: what is still buffered, and the closing, can fail too.
bool cerrarSalida()
{
    const bool bien = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int error = errno;
    if (std::fclose(stdout) != 0 || !bien) {
        if (!g_salidaFallida) // already told
            escribirConsola(stderr, QStringLiteral("No se pudo escribir la salida estándar: %1\n")
                                        .arg(nuva::motivoSistema(bien ? errno : error)));
        return false;
    }
    return true;
}

// Without -PATHNUVA, the folder the user's or IT's setting gives (BusquedaCarpetaNuva); the console
// never asks, it says where the folder is set.
QString carpetaNuva(const Argumentos& a)
{
    if (!a.pathNuva.isEmpty())
        return rutaAbrible(a.pathNuva);
    const nuva::BusquedaCarpetaNuva busqueda;
    const nuva::BusquedaCarpetaNuva::Resultado r = busqueda.buscar({QStringLiteral("nuvarix-cli")});
    if (!r.hallada())
        throw nuva::NuvaError(busqueda.errorConsola(r));
    return r.carpeta;
}

int cmdDemo(const Argumentos& a, DialogosConsola&)
{
    if (a.posicionales.size() != 1)
        throw nuva::NuvaError(QStringLiteral("Uso: nuvarix-cli demo CARPETA"));
    const QString dir = QDir(a.posicionales.first()).absolutePath();
    nuva::crearDemo(dir);
    imprimir(dir + QLatin1Char('\n'));
    return 0;
}

int cmdReferencia(const Argumentos& a, DialogosConsola& d)
{
    const QString plantel = a.valor(QStringLiteral("plantel"));
    const QString registro = a.requerido(QStringLiteral("registro"));
    const QDate vigencia = leerFecha(a.requerido(QStringLiteral("vigencia")));
    const double costo = leerNumero(a.requerido(QStringLiteral("costo")));
    if (costo > 9999) {
        d.mensaje(QStringLiteral("El costo no debe exceder de $9,999.00"));
        d.volcar(true);
        return 1;
    }
    imprimir(nuva::NucleoCobros::codigoPago(plantel, registro, vigencia.startOfDay(), costo) + QLatin1Char('\n'));
    return 0;
}

// The prospect grid's visible columns over the searched list.
QVector<nuva::TablaDataSet::Columna> columnasVisibles(const nuva::DataSet& ds)
{
    QVector<nuva::TablaDataSet::Columna> r;
    for (const nuva::ColumnaRejilla& c : nuva::NucleoCobros::columnasProspectos())
        if (c.visible)
            r.append({ds.indiceCampo(c.campo), c.campo});
    return r;
}

// A listing on the console, or with a save entry (see entradaCobrosPorExtension) the file written
// and its name.
int mostrarOGuardar(const nuva::TablaVista& tabla, int entrada, const QString& destino)
{
    if (entrada > 0)
        imprimir(*nuva::guardarEntradaCobros(entrada, destino, tabla) + QLatin1Char('\n'));
    else
        nuva::escribirAlineado(tabla, [](QStringView parte) {
            const QByteArray bytes = parte.toUtf8();
            if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
                verificarSalida(); // a closed pipe or a full disk ends the listing here
        });
    verificarSalida();
    return 0;
}

int cmdGrupo(const Argumentos& a, DialogosConsola& d)
{
    CampusCobros campus(carpetaNuva(a));
    campus.cobros.buscarporGrupo(a.requerido(QStringLiteral("grupo")));
    d.volcar(false);
    if (!campus.cobros.QProspectosOrden->Active())
        return 1;
    const nuva::TablaDataSet tabla(*campus.cobros.QProspectosOrden, columnasVisibles(*campus.cobros.QProspectosOrden));
    QString destino;
    int entrada = 0;
    if (a.tiene(QStringLiteral("exportar"))) {
        destino = a.valor(QStringLiteral("exportar"));
        entrada = nuva::entradaCobrosPorExtension(destino);
        if (entrada == 0)
            throw nuva::NuvaError(QStringLiteral("Formato no reconocido (use .html, .xml, .xls, .txt o .xlsx): %1").arg(destino));
    }
    return mostrarOGuardar(tabla, entrada, destino);
}

int cmdOrdenPago(const Argumentos& a, DialogosConsola& d)
{
    if (pideLoteOrdenes(a))
        return comandoOrdenesPago(a, d);
    const QString grupo = a.requerido(QStringLiteral("grupo"));
    const QString registro = a.requerido(QStringLiteral("registro"));
    const QString pdf = a.requerido(QStringLiteral("pdf"));
    CampusCobros campus(carpetaNuva(a));
    nuva::Query& q = *campus.cobros.QProspectosOrden;
    campus.cobros.buscarporGrupo(grupo);
    if (!q.Active() || !q.Locate(QStringLiteral("RegistroProspecto"), registro)) {
        d.mensaje(QStringLiteral("No se encontró el prospecto %1 en el grupo %2").arg(registro, grupo));
        d.volcar(true);
        return 1;
    }
    if (a.tiene(QStringLiteral("vigencia"))) {
        const QDateTime v = campus.cobros.vigencia();
        campus.cobros.setVigencia(QDateTime(leerFecha(a.valor(QStringLiteral("vigencia"))), v.time()));
    }
    const auto orden = campus.cobros.prepararOrdenActual(campus.dm.G_NombrePlantel);
    if (!orden) {
        d.volcar(true);
        return 1;
    }
    TFImpresionOXXO impresion(campus.cobros.QProspectosOrden);
    impresion.imprimirOrdenEnArchivo(*orden, nuva::NucleoCobros::rutaPlantillaOrden(), pdf);
    d.volcar(false);
    imprimir(orden->codigo + QLatin1Char('\n'));
    return 0;
}

int cmdCredenciales(const Argumentos& a, DialogosConsola& d)
{
    return comandoCredenciales(carpetaNuva(a), a.requerido(QStringLiteral("autorizacion")),
                               a.valor(QStringLiteral("director")), a.requerido(QStringLiteral("pdf")), d);
}

// Loads store payment files into one list as "Cargar" does, reviews it as "Revisar" does, and
// shows or writes one of its views.
int cmdCobros(const Argumentos& a, DialogosConsola& d)
{
    if (a.posicionales.isEmpty())
        throw nuva::NuvaError(QStringLiteral("Falta el archivo de cobros"));
    const QString nombreVista = a.tiene(QStringLiteral("vista")) ? a.valor(QStringLiteral("vista")) : QStringLiteral("cobros");
    const auto vista = nuva::NucleoCargaCobros::vistaPorNombre(nombreVista);
    if (!vista)
        throw nuva::NuvaError(
            QStringLiteral("Vista no reconocida (use cobros, exportacion, todos o dobles): %1").arg(nombreVista));
    QString destino;
    int entrada = 0;
    bool csv = false;
    if (a.tiene(QStringLiteral("exportar"))) {
        destino = a.requerido(QStringLiteral("exportar"));
        csv = QFileInfo(destino).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
        entrada = nuva::entradaCobrosPorExtension(destino);
        if (!csv && entrada == 0)
            throw nuva::NuvaError(
                QStringLiteral("Formato no reconocido (use .csv, .html, .xml, .xls, .txt o .xlsx): %1").arg(destino));
    }
    const bool revisar = a.bandera(QStringLiteral("revisar"));
    const bool resumen = a.bandera(QStringLiteral("resumen"));
    if (resumen && (a.tiene(QStringLiteral("exportar")) || a.tiene(QStringLiteral("vista"))))
        throw nuva::NuvaError(QStringLiteral("--resumen no se combina con --vista ni con --exportar"));
    const bool todos = a.bandera(QStringLiteral("todos-los-planteles"));
    if (todos && !revisar)
        throw nuva::NuvaError(QStringLiteral("--todos-los-planteles va con --revisar"));
    std::optional<CampusCobros> campus;
    if (revisar)
        campus.emplace(carpetaNuva(a));
    nuva::NucleoCargaCobros cobros(campus ? campus->cobros.QRevisar : nullptr);
    if (campus)
        cobros.numeroPlantel = campus->dm.G_NumeroPlantel;

    for (const QString& archivo : a.posicionales) {
        // "-" is standard input: a pipe is read as a stream, a file redirected to it as that file.
        const bool entrada = archivo == QLatin1String("-");
        const nuva::ResultadoCarga r =
            cobros.CargarArchivoOXXO(entrada ? QStringLiteral("/dev/stdin") : rutaAbrible(archivo), false, nullptr,
                                     entrada ? QStringLiteral("entrada estándar") : QFileInfo(archivo).fileName());
        d.volcar(!r.exito);
        if (!r.exito)
            return 1;
    }
    if (!cobros.textoDobles().isEmpty())
        imprimir(cobros.textoDobles() + QLatin1Char('\n'));
    if (revisar) {
        nuva::ResultadoTodosPlanteles todas;
        if (todos)
            todas = cobros.RevisarTodosLosPlanteles(campus->dm.G_PathDBServidor);
        const auto revision = todos ? todas.revision : cobros.RevisarCobrosCargados();
        const bool hecha = revision == nuva::NucleoCargaCobros::Revision::Hecha;
        d.volcar(!hecha);
        if (!hecha)
            return 1;
        // What the grid's tooltips say of the marked rows; standard output stays the listing alone.
        // Written a block at a time: standard error has no buffer, and a million-row list may
        // have tens of thousands of them.
        QString avisos;
        for (const QString& aviso : cobros.avisosPorReferencia()) {
            avisos += aviso;
            avisos += QLatin1Char('\n');
            if (avisos.size() >= (1 << 16)) {
                escribirConsola(stderr, avisos);
                avisos.resize(0);
            }
        }
        if (!avisos.isEmpty())
            escribirConsola(stderr, avisos);
        if (!todas.mensaje.isEmpty())
            escribirConsola(stderr, textoConsola(todas.mensaje) + QLatin1Char('\n'));
    }
    if (resumen) {
        const nuva::ResumenCobros r(*cobros.ClientDataSet_DTSOXXO, &cobros.revision(), cobros.posiblesDobles(),
                                    cobros.archivosCargados());
        imprimir(textoResumenConsola(r));
        return 0;
    }
    if (csv) {
        imprimir(nuva::NucleoCargaCobros::exportarCsv(destino, *cobros.tablaVista(nuva::VistaPagos::Exportacion)) +
                 QLatin1Char('\n'));
        return 0;
    }
    return mostrarOGuardar(revisar ? *cobros.tablaRevisada(*vista) : *cobros.tablaVista(*vista), entrada, destino);
}

// The help of "cobros" states the limits of a stream.
static_assert(nuva::kMaximoFlujo == qint64(512) << 20 && nuva::kSilencioFlujoMs == 30000);

const QList<Comando> kComandos = {
    {"demo", "Crea un plantel de demostración: nuva.ini, las bases de datos y un archivo de cobros de ejemplo.",
     {}, false, "CARPETA", "Carpeta nueva donde se crea; no se escribe sobre una carpeta de NUVA existente.", cmdDemo,
     "nuvarix-cli demo CARPETA"},
    {"referencia", "Calcula el código de pago de 28 dígitos de una orden de pago.",
     {{"plantel", "P", "Número del plantel."},
      {"registro", "R", "Registro del prospecto."},
      {"vigencia", "AAAA-MM-DD", "Fecha de vencimiento del pago."},
      {"costo", "C", "Importe, con punto decimal; a lo más 9999."}},
     false, nullptr, nullptr, cmdReferencia,
     "nuvarix-cli referencia --plantel P --registro R --vigencia AAAA-MM-DD --costo C"},
    {"grupo", "Busca los prospectos de un grupo, como \"Buscar\" de la ventana de cobros, y los muestra o los guarda.",
     {{"grupo", "G", "Clave del grupo."},
      {"exportar", "ARCHIVO", "Guarda todas las filas en el formato de su extensión: .html, .xml, .xls, .txt o .xlsx."}},
     true, nullptr, nullptr, cmdGrupo, "nuvarix-cli grupo -PATHNUVA CARPETA/ --grupo G [--exportar ARCHIVO]"},
    {"orden-pago", "Imprime en PDF la orden de pago de un prospecto, o las de varios en un solo archivo, con la "
                   "plantilla instalada y muestra sus códigos.",
     {{"grupo", "G", "Clave del grupo."},
      {"registro", "R", "Registro del prospecto."},
      {"todos", nullptr, "Una orden por cada prospecto del grupo, en el orden de la lista."},
      {"registros", "R1,R2,...", "Una orden por cada registro, en ese orden. Se omiten, con su motivo, los "
                                 "prospectos sin costo, con costo mayor de $9,999.00 o que ya lo pagaron."},
      {"vigencia", "AAAA-MM-DD", "Fecha de vencimiento; sin ella, la que fija la búsqueda."},
      {"si", nullptr, "Responde Sí a las preguntas (sin esta opción se responde No)."},
      {"pdf", "ARCHIVO", "Archivo PDF que se escribe."}},
     true, nullptr, nullptr, cmdOrdenPago,
     "nuvarix-cli orden-pago -PATHNUVA CARPETA/ --grupo G (--registro R | --todos | --registros R1,R2,...) "
     "[--vigencia AAAA-MM-DD] [--si] --pdf ARCHIVO"},
    {"codigo", "Lee un código de pago de 28 dígitos como \"Buscar código\": sus partes, el prospecto y si ya venció.",
     {{"cobros", "ARCHIVO", "Archivo de cobros de la tienda en el que se busca el pago."}},
     true, "CODIGO", "El código, como lo escribe el lector de barras; se ignoran espacios y guiones.", comandoCodigo,
     "nuvarix-cli codigo CODIGO [-PATHNUVA CARPETA/] [--cobros ARCHIVO]"},
    {"credenciales", "Imprime en PDF las credenciales de todos los alumnos de una autorización con la plantilla instalada.",
     {{"autorizacion", "A", "Clave de la autorización."},
      {"director", "D", "Nombre del director que firma; sin él se pregunta si continuar en blanco."},
      {"si", nullptr, "Responde Sí a las preguntas (sin esta opción se responde No)."},
      {"pdf", "ARCHIVO", "Archivo PDF que se escribe."}},
     true, nullptr, nullptr, cmdCredenciales,
     "nuvarix-cli credenciales -PATHNUVA CARPETA/ --autorizacion A [--director D] [--si] --pdf ARCHIVO"},
    {"cobros", "Carga archivos de cobros de la tienda en una lista, la revisa contra el plantel y la muestra o exporta.",
     {{"revisar", nullptr, "Revisa la lista contra el plantel de -PATHNUVA, como \"Revisar\"."},
      {"todos-los-planteles", nullptr, "Con --revisar: cada cobro contra la base de datos de su propio plantel, "
                                       "como \"Revisar en todos los planteles\"; los planteles que no se pudieron "
                                       "revisar se dicen en la salida de errores."},
      {"vista", "cobros|exportacion|todos|dobles", "Vista que se muestra o se guarda; la de cobros si no se da."},
      {"exportar", "ARCHIVO", ".csv como \"Exportar\" (vista de exportación); .txt, .html, .xml, .xls o .xlsx como "
                              "\"Guardar\" de la vista elegida."},
      {"resumen", nullptr, "En lugar de la lista, su resumen como \"Resumen\": totales, por fecha de pago, por tienda, "
                           "por plantel, la comparación con NUVA (con --revisar) y los posibles pagos dobles."}},
     true, "ARCHIVO...",
     "Archivos de cobros de la tienda, cargados en este orden: archivos normales o tuberías; - es la entrada "
     "estándar. De una tubería se leen a lo más 512 MiB y se deja de esperar tras 30 s sin datos. Después de -- "
     "todo es un archivo, aunque empiece con guion.",
     cmdCobros,
     "nuvarix-cli cobros [-PATHNUVA CARPETA/] [--revisar [--todos-los-planteles]] "
     "[--vista cobros|exportacion|todos|dobles] "
     "[--exportar ARCHIVO] [--resumen] ARCHIVO..."},
};

void uso()
{
    std::fputs(textoUso(kComandos).toUtf8().constData(), stderr);
}

} // namespace

int main(int argc, char* argv[])
{
    elegirPlataformaConsola();
    instalarInterrupcion();
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/nuvarix-runtime-") + QString::number(getuid());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
    // Qt takes options of its own (-platform, -reverse, -style…) from anywhere on the line, and
    // -platform beats the environment: it is handed the program's name alone.
    int argcQt = 1;
    QGuiApplication app(argcQt, argv);
    const QByteArray idioma = qgetenv("LANG");
    if (qgetenv("LC_ALL").isEmpty() && qgetenv("LC_TIME").isEmpty() && (idioma.isEmpty() || idioma.startsWith("C")))
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));

    QStringList args = argumentosDelPrograma(argc, argv);
    const QString nombre = args.isEmpty() ? QString() : args.takeFirst();
    if (nombre == QLatin1String("--help") || nombre == QLatin1String("-h")) {
        imprimirAyuda(textoAyuda(kComandos));
        return cerrarSalida() ? 0 : 1;
    }
    if (nombre == QLatin1String("--version") || nombre == QLatin1String("-v")) {
        imprimirAyuda(QStringLiteral("nuvarix-cli " NUVA_VERSION "\n"));
        return cerrarSalida() ? 0 : 1;
    }
    const Comando* comando = nullptr;
    for (const Comando& c : kComandos)
        if (nombre == QLatin1String(c.nombre))
            comando = &c;
    if (!comando) {
        if (!nombre.isEmpty())
            std::fprintf(stderr, "Orden desconocida: %s\n", nombre.toLocal8Bit().constData());
        uso();
        return 1;
    }
    int resultado = 1;
    try {
        const Argumentos a = leerArgumentos(args, *comando);
        if (a.ayuda) {
            imprimirAyuda(textoAyudaOrden(*comando));
            return cerrarSalida() ? 0 : 1;
        }
        DialogosConsola dialogos(a.bandera(QStringLiteral("si")));
        nuva::Dialogos::instalar(&dialogos);
        try {
            resultado = comando->ejecutar(a, dialogos);
        } catch (...) {
            dialogos.volcar(true);
            nuva::Dialogos::instalar(nullptr);
            throw;
        }
        nuva::Dialogos::instalar(nullptr);
    } catch (const ErrorDeUso& e) {
        std::fprintf(stderr, "%s\n", e.mensaje.toUtf8().constData());
        uso();
    } catch (const nuva::NuvaError& e) {
        escribirConsola(stderr, textoConsola(e.mensaje()) + QLatin1Char('\n'));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (const nuva::OperacionCancelada&) {
        resultado = terminarPorSenal(true);
    }
    if (senalRecibida() && resultado < 128)
        resultado = terminarPorSenal(false);
    if (!cerrarSalida())
        return 1;
    return resultado;
}

