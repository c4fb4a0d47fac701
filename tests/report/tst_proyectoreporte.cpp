/*
 * Tests for ProyectoReporte, which loads a template once, fills its parameters and data
 * connections, composes pages and sends them to preview, printer or PDF under the settings of a
 * SistemaReporte. A DialogosReporte created in a test records what the engine offers and shows,
 * and answers with the choices set in it; each test that makes one ends by passing it to
 * VERIFICAR_DIALOGOS. A DispositivoImpresora supplies the printer list, and sinImpresoras_ lists
 * none and has no default. Printing to a file goes through ImpresionAPdf, and the PDFs are read
 * back with pdftotext, pdftoppm, pdfinfo and zbarimg when those are installed, the rest of a test
 * being skipped otherwise.
 */
#include "ApoyoReporte.h"
#include "ConexionDatos.h"
#include "DispositivoImpresora.h"
#include "FuenteImpresorasPrueba.h"
#include "Juez.h"
#include "NuvaError.h"
#include "ProyectoReporte.h"
#include "SistemaReporte.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace nuva;

class TestProyectoReporte : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void archivoFaltante();
    void plantillaDefectuosa();
    void seLeeUnaSolaVez();
    void parametros();
    void salidaPropuestaYCancelacion();
    void salidaAArchivo();
    void salidaAArchivoEspecial_data();
    void salidaAArchivoEspecial();
    void salidaAArchivoPorEnlace();
    void salidaAArchivoDiscoLleno();
    void impresoraSinImpresoras();
    void ordenDePagoSeLeeConHerramientas();
    void bandaSobreDatos();
    void bandaErrores();
    void credencialesSeLeenConHerramientas();
    void codigoQueNoCabeSeImprimeComoTexto();
    void ultimaPaginaLlenaExacta_data();
    void ultimaPaginaLlenaExacta();
    void impresoraInstaladaOQuitadaEntretanto();
    void imagenDeTelefono();
    void imagenConPaleta_data();
    void imagenConPaleta();
    void imagenIlegible_data();
    void imagenIlegible();
    void tarjetasFueraDeLaHoja_data();
    void tarjetasFueraDeLaHoja();
    void diseno();

private:
    // Writes the bytes to a file of that name in dir_, replacing any earlier content, and returns
    // its full path.
    QString escribir(const QString& nombre, const QByteArray& contenido);
    // One temporary folder for the whole run, checked in initTestCase; every file escribir makes
    // lands here, and some tests rewrite the same names.
    QTemporaryDir dir_;
    // The second argument is the default printer's index, as the other devices show ("Recepción"
    // is proposed at index 1); with no printers, -1 leaves no default, which
    // impresoraSinImpresoras relies on.
    DispositivoImpresora sinImpresoras_{{}, -1};
};

namespace {

// One fixed text, which seLeeUnaSolaVez rewrites to tell two versions of the file apart, and one
// text read from P_Nombre.
const QByteArray kSimple = R"({"formato":"nuva-reporte","version":1,"pagina":{"tamano":"A4"},
  "encabezado":[{"tipo":"texto","x":10,"y":10,"ancho":100,"alto":10,"texto":"VERSION UNO"},
                {"tipo":"texto","x":10,"y":20,"ancho":100,"alto":10,"parametro":"P_Nombre"}]})";

// A 2 × 2 band on Letter, four cards a page, over the connection "Alumnos"; its first field is
// written "nombre" while the table's column is "Nombre", and the date and barcode read the other
// two columns.
const QByteArray kBanda = R"({"formato":"nuva-reporte","pagina":{"tamano":"Letter"},
  "encabezado":[{"tipo":"texto","x":10,"y":5,"ancho":100,"alto":5,"texto":"Lista"}],
  "banda":{"conexion":"Alumnos","x":10,"y":20,"ancho":90,"alto":40,"columnas":2,"filas":2,
    "elementos":[{"tipo":"texto","x":1,"y":1,"ancho":80,"alto":6,"campo":"nombre"},
                 {"tipo":"texto","x":1,"y":8,"ancho":80,"alto":6,"campo":"Inicio","formato":"dd/mm/yyyy"},
                 {"tipo":"codigoBarras","x":1,"y":15,"ancho":80,"alto":15,"campo":"Registro"}]}})";

// Row i holds "Alumno i+1", 1 January 2024 plus i days, and "R" with 100 + i; for 9 rows the last
// is "Alumno 9", 9 January, R108, as bandaSobreDatos expects. The table belongs to padre, which
// deletes it.
TablaPrueba* tablaAlumnos(int filas, QObject* padre)
{
    QList<QVariantList> datos;
    for (int i = 0; i < filas; ++i)
        datos << QVariantList{QStringLiteral("Alumno %1").arg(i + 1), QDate(2024, 1, 1).addDays(i),
                              QStringLiteral("R%1").arg(100 + i)};
    auto* t = new TablaPrueba({{QStringLiteral("Nombre")},
                               {QStringLiteral("Inicio"), TipoCampo::Fecha},
                               {QStringLiteral("Registro")}},
                              datos);
    t->setParent(padre);
    return t;
}

// A template printed straight to a PDF file, as the command line runs it.
struct ImpresionAPdf {
    // The device is given before the project is built; rdFile with OutputFileName makes the PDF
    // the destination the engine proposes or, without setup allowed, uses directly.
    ImpresionAPdf(DispositivoImpresora* dispositivo, const QString& pdf, const QString& plantilla)
    {
        sistema.setDispositivo(dispositivo);
        sistema.DefaultDest = SistemaReporte::rdFile;
        sistema.OutputFileName = pdf;
        p.setProjectFile(plantilla);
    }
    // sistema is declared before p, so it is built first and p receives a live pointer; members
    // are destroyed in reverse order, so p goes before the system it points to.
    SistemaReporte sistema;
    ProyectoReporte p{&sistema};
};

// The installed credential reading the given rows; the list comes first so it outlives the project.
struct CredencialesAPdf : ListaCredenciales, ImpresionAPdf {
    CredencialesAPdf(DispositivoImpresora* dispositivo, const QString& pdf, const QList<QVariantList>& filas)
        : ListaCredenciales(filas),
          ImpresionAPdf(dispositivo, pdf, QStringLiteral(NUVA_BIN_DIR "/Report/Imp_Crede.rav"))
    {
        p.agregarConexion(&conexion);
    }
};

// Runs f and returns the NuvaError message it threw, or an empty string when it finished; any
// other exception reaches the caller. Callers compare the result with empty to assert success.
QString mensajeDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const NuvaError& e) {
        return e.mensaje();
    }
    return {};
}

} // namespace

void TestProyectoReporte::initTestCase()
{
    // The default locale is set before any test, so output formatted with QLocale() does not
    // depend on the machine's settings.
    QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
    QVERIFY(dir_.isValid());
}

QString TestProyectoReporte::escribir(const QString& nombre, const QByteArray& contenido)
{
    const QString ruta = dir_.filePath(nombre);
    QFile f(ruta);
    // qFatal ends the whole run, since no test can go on without its input file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(ruta));
    f.write(contenido);
    return ruta;
}

void TestProyectoReporte::archivoFaltante()
{
    DialogosReporte d;
    SistemaReporte sistema;
    ProyectoReporte p(&sistema);
    // No "Report" folder is ever made under dir_, so this file cannot exist.
    const QString ruta = dir_.filePath(QStringLiteral("Report/Imp_OrdenPago.rav"));
    p.setProjectFile(ruta);
    const QString esperado = QStringLiteral("The following reporting project does not exist:\n\"%1\"")
                                 .arg(QDir::toNativeSeparators(ruta));
    // Open and Execute fail with the same message, naming the path with the platform's separators.
    QCOMPARE(mensajeDe([&] { p.Open(); }), esperado);
    QCOMPARE(mensajeDe([&] { p.Execute(); }), esperado);
    QVERIFY(!p.Active());
    QVERIFY(d.propuestasVistas.isEmpty()); // nothing offered, nothing printed

    // A relative name is reported by its full path.
    p.setProjectFile(QStringLiteral("no-existe.rav"));
    // The message resolves the relative name against the current folder.
    QCOMPARE(mensajeDe([&] { p.Open(); }),
             QStringLiteral("The following reporting project does not exist:\n\"%1\"")
                 .arg(QDir::toNativeSeparators(
                     QDir::current().absoluteFilePath(QStringLiteral("no-existe.rav")))));
    VERIFICAR_DIALOGOS(d);
}

void TestProyectoReporte::plantillaDefectuosa()
{
    // A project built without a SistemaReporte; a broken template must fail with the reader's
    // message and leave it inactive.
    ProyectoReporte p;
    const QString ruta = escribir(QStringLiteral("roto.rav"), "{\"formato\": \"nuva-reporte\", ");
    p.setProjectFile(ruta);
    const QString m = mensajeDe([&] { p.Open(); });
    // Only the prefix is compared: the reason after it comes from the JSON reader, checked in the
    // template tests.
    QVERIFY2(
        m.startsWith(QStringLiteral("Plantilla de reporte no válida \"%1\"").arg(QDir::toNativeSeparators(ruta))),
        qPrintable(m));
    QVERIFY(!p.Active());
}

void TestProyectoReporte::seLeeUnaSolaVez()
{
    DialogosReporte d;
    SistemaReporte sistema;
    ProyectoReporte p(&sistema);
    const QString ruta = escribir(QStringLiteral("una.rav"), kSimple);
    p.setProjectFile(ruta);
    p.Open();
    // lecturas counts reads of the template file, and each step below is judged by it.
    QCOMPARE(p.lecturas(), 1);

    QByteArray cambiado = kSimple;
    cambiado.replace("VERSION UNO", "VERSION DOS");
    // The file changes under the same path while the project keeps what it loaded.
    escribir(QStringLiteral("una.rav"), cambiado);
    p.setProjectFile(ruta); // every print sets the file again
    p.Open();
    // Setting the same file again and opening does not reread it: the count stays 1 and the old
    // text still prints.
    QVERIFY(p.Execute());
    QCOMPARE(p.lecturas(), 1);
    QCOMPARE(p.componer().textos(0).first(), QStringLiteral("VERSION UNO"));

    // Even deleted, the loaded template keeps printing.
    QVERIFY(QFile::remove(ruta));
    QVERIFY(p.Execute());
    // Both runs ended in a preview, as no other destination was chosen.
    QCOMPARE(d.vistasPrevias, 2);

    // Another file is another template; Close forgets the loaded one.
    const QString otra = escribir(QStringLiteral("otra.rav"), cambiado);
    p.setProjectFile(otra);
    p.Open();
    // A different path is read anew, the second read, and gives the changed text.
    QCOMPARE(p.lecturas(), 2);
    QCOMPARE(p.componer().textos(0).first(), QStringLiteral("VERSION DOS"));
    p.Close();
    QVERIFY(!p.Active());
    // After Close the same path is read once more, a third read.
    p.Open();
    QCOMPARE(p.lecturas(), 3);
    VERIFICAR_DIALOGOS(d);
}

void TestProyectoReporte::parametros()
{
    ProyectoReporte p;
    p.setProjectFile(escribir(QStringLiteral("param.rav"), kSimple));
    // componer loads the template on demand, without an Open; a parameter never set prints as
    // empty text.
    QCOMPARE(p.componer().textos(0), QStringList({QStringLiteral("VERSION UNO"), QString()})); // unset: empty
    // Names match without regard to case, and values are kept exactly, trailing space included.
    p.SetParam(QStringLiteral("p_nombre"), QStringLiteral("Ana "));
    QCOMPARE(p.GetParam(QStringLiteral("P_NOMBRE")), QStringLiteral("Ana "));
    QCOMPARE(p.componer().textos(0).at(1), QStringLiteral("Ana "));
    p.SetParam(QStringLiteral("P_Nombre"), QStringLiteral("Luis Ñúñez"));
    QCOMPARE(p.componer().textos(0).at(1), QStringLiteral("Luis Ñúñez"));
    // ClearParams empties every value, so the field prints empty again.
    p.ClearParams();
    QCOMPARE(p.componer().textos(0).at(1), QString());
}

void TestProyectoReporte::salidaPropuestaYCancelacion()
{
    DialogosReporte d;
    // Two printers, with index 1, the second, as the default.
    DispositivoImpresora dispositivo(
        {{QStringLiteral("Oficina"), QStringLiteral("USB001")}, {QStringLiteral("Recepción"), QString()}}, 1);
    SistemaReporte sistema;
    sistema.setDispositivo(&dispositivo);
    ProyectoReporte p(&sistema);
    p.setProjectFile(escribir(QStringLiteral("prop.rav"), kSimple));

    // The first run offers the options once, with preview as default, the printers in the device's
    // order, the default one chosen and every choice allowed, then previews the single page.
    QVERIFY(p.Execute());
    QCOMPARE(d.propuestasVistas.size(), 1);
    const OpcionesSalida& o = d.propuestasVistas.first();
    QCOMPARE(o.titulo, QStringLiteral("Output Options"));
    QCOMPARE(o.destino, DestinoReporte::VistaPrevia);
    QCOMPARE(o.impresoras, QStringList({QStringLiteral("Oficina"), QStringLiteral("Recepción")}));
    QCOMPARE(o.impresora, QStringLiteral("Recepción"));
    QCOMPARE(o.copias, 1);
    QVERIFY(o.permitirImpresora && o.permitirVistaPrevia && o.permitirArchivo && o.permitirCopias &&
            o.permitirIntercalar && o.permitirDuplex && o.permitirConfigurarImpresora);
    QCOMPARE(d.vistasPrevias, 1);
    QCOMPARE(d.paginasVistas, 1);

    // An empty optional answers the options as cancelled: Execute returns false and neither a
    // preview nor a status window appears.
    d.respuestaOpciones = std::optional<OpcionesSalida>(); // cancelled
    QVERIFY(!p.Execute());
    QCOMPARE(d.vistasPrevias, 1);
    QVERIFY(d.estados.isEmpty());

    // Without the setup permission the engine goes straight to its default destination.
    sistema.SystemSetups &= ~SistemaReporte::ssAllowSetup;
    // The cancelling answer is still set but never asked: no third offer is recorded, and the run
    // ends in a preview.
    QVERIFY(p.Execute());
    QCOMPARE(d.propuestasVistas.size(), 2);
    QCOMPARE(d.vistasPrevias, 2);
    VERIFICAR_DIALOGOS(d);
}

void TestProyectoReporte::salidaAArchivo()
{
    DialogosReporte d;
    SistemaReporte sistema;
    sistema.setDispositivo(&sinImpresoras_);
    ProyectoReporte p(&sistema);
    p.setProjectFile(escribir(QStringLiteral("pdf.rav"), kBanda));
    auto* tabla = tablaAlumnos(9, this); // 4 per page: 3 pages
    ConexionDatos conexion(QStringLiteral("Alumnos"), tabla);
    p.agregarConexion(&conexion);

    const QString pdf = dir_.filePath(QStringLiteral("salida.pdf"));
    // Starts from what the engine proposes and changes only the destination and file, as an
    // operator would in the options.
    OpcionesSalida elegidas = sistema.propuestas();
    elegidas.destino = DestinoReporte::Archivo;
    elegidas.archivo = pdf;
    d.respuestaOpciones = elegidas;
    QVERIFY(p.Execute());
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5) == "%PDF-");
    // Each status line is the title and the text joined by "|", one per page as it is generated.
    QCOMPARE(d.estados, QStringList({QStringLiteral("Report Status|Generating page 1"),
                                     QStringLiteral("Report Status|Generating page 2"),
                                     QStringLiteral("Report Status|Generating page 3")}));
    // The status window is closed once, after the last page, and the file destination shows no
    // preview.
    QCOMPARE(d.cierresEstado, 1);
    QCOMPARE(d.vistasPrevias, 0);

    // The engine's settings reach the status window; no status when it is switched off.
    sistema.TitleStatus = QStringLiteral("Estado");
    // "%p" in the format becomes the page number.
    sistema.SystemFiler.StatusFormat = QStringLiteral("Página %p");
    d.estados.clear();
    QVERIFY(p.Execute());
    QCOMPARE(d.estados.first(), QStringLiteral("Estado|Página 1"));
    // The flag stays cleared for the rest of this test, so the later runs show no status either.
    sistema.SystemOptions &= ~SistemaReporte::soShowStatus;
    d.estados.clear();
    QVERIFY(p.Execute());
    QVERIFY(d.estados.isEmpty());

    // File chosen but no name: the engine asks for one; cancelling it prints nothing.
    elegidas.archivo.clear();
    d.respuestaOpciones = elegidas;
    const QString otro = dir_.filePath(QStringLiteral("pedido.pdf"));
    // esperarGuardar sets the path that the request for a name answers with; the PDF must then
    // exist there.
    d.esperarGuardar(otro);
    QVERIFY(p.Execute());
    QVERIFY(QFile::exists(otro));
    // With nullopt the request is cancelled, and Execute returns false without printing.
    d.esperarGuardar(std::nullopt);
    QVERIFY(!p.Execute());

    // A file that cannot be written is an error, and no partial file is left.
    elegidas.archivo = dir_.filePath(QStringLiteral("salida.pdf/dentro.pdf"));
    d.respuestaOpciones = elegidas;
    QVERIFY(mensajeDe([&] { p.Execute(); }).startsWith(QStringLiteral("No se puede escribir el archivo")));
    VERIFICAR_DIALOGOS(d);
}

// A PDF aimed at a device, a pipe or a folder, directly or through a link, is refused: nothing
// replaces the special file and the operator reads why.
void TestProyectoReporte::salidaAArchivoEspecial_data()
{
    QTest::addColumn<QString>("especie");
    QTest::addColumn<bool>("porEnlace");
    QTest::addColumn<QString>("dice");
    // Each kind is tried directly and through a symbolic link, six rows in all, the link rows
    // named with a suffix.
    for (const bool enlace : {false, true}) {
        const char* sufijo = enlace ? ", por enlace" : "";
        QTest::addRow("dispositivo%s", sufijo) << "dispositivo" << enlace << "es un dispositivo";
        QTest::addRow("tubería%s", sufijo) << "fifo" << enlace << "es una tubería";
        QTest::addRow("carpeta%s", sufijo) << "carpeta" << enlace << "es una carpeta";
    }
}

void TestProyectoReporte::salidaAArchivoEspecial()
{
    QFETCH(QString, especie);
    QFETCH(bool, porEnlace);
    QFETCH(QString, dice);
    QTemporaryDir dir;
    const QString especial = dir.filePath(QStringLiteral("especial.pdf"));
    const QByteArray local = QFile::encodeName(especial);
    // Making a device node needs privileges a test run may lack, so that case is skipped rather
    // than failed.
    if (especie == QLatin1String("dispositivo")) {
        if (::mknod(local.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("no se pueden crear nodos de dispositivo aquí");
    } else if (especie == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(local.constData(), 0666), 0);
    } else {
        QVERIFY(QDir().mkdir(especial));
    }
    QString nombre = especial;
    // The link sits beside the special file, and the PDF is aimed at the link's name.
    if (porEnlace) {
        nombre = dir.filePath(QStringLiteral("enlace.pdf"));
        QVERIFY(QFile::link(especial, nombre));
    }
    struct stat antes {};
    // stat on the special file itself, never the link, records the node before the print, so any
    // replacement shows as a change of type or inode.
    QCOMPARE(::stat(local.constData(), &antes), 0);

    DialogosReporte d;
    ImpresionAPdf f(&sinImpresoras_, nombre, escribir(QStringLiteral("especial.rav"), kSimple));
    // With setup not allowed no options are offered, and the run goes straight to the file set in
    // ImpresionAPdf.
    f.sistema.SystemSetups &= ~SistemaReporte::ssAllowSetup;
    const QString mensaje = mensajeDe([&] { f.p.Execute(); });
    // The message must name the kind of file and the path as the operator gave it, the link's when
    // there is one.
    QVERIFY2(mensaje.contains(dice) && mensaje.contains(QDir::toNativeSeparators(nombre)), qPrintable(mensaje));

    struct stat despues {};
    QCOMPARE(::stat(local.constData(), &despues), 0);
    QCOMPARE(despues.st_mode, antes.st_mode);
    QCOMPARE(despues.st_ino, antes.st_ino);
    // Only the special file, plus the link when there is one, may remain: no leftover file under
    // any name, hidden ones included.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
             porEnlace ? 2 : 1);
    VERIFICAR_DIALOGOS(d);
}

// Through a link to a regular file the PDF lands in that file and the link stays.
void TestProyectoReporte::salidaAArchivoPorEnlace()
{
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("orden.pdf"));
    QFile previo(destino);
    // The target holds eight bytes of earlier text, so a PDF header afterwards shows it was
    // overwritten through the link.
    QVERIFY(previo.open(QIODevice::WriteOnly) && previo.write("anterior") == 8);
    previo.close();
    const QString enlace = dir.filePath(QStringLiteral("ultima.pdf"));
    QVERIFY(QFile::link(destino, enlace));

    DialogosReporte d;
    ImpresionAPdf f(&sinImpresoras_, enlace, escribir(QStringLiteral("enlace.rav"), kSimple));
    f.sistema.SystemSetups &= ~SistemaReporte::ssAllowSetup;
    QVERIFY(f.p.Execute());
    // The link is still a link, not replaced by a regular file holding the PDF.
    QVERIFY(QFileInfo(enlace).isSymLink());
    // Reopening the target's QFile reads the target itself, not the link.
    QVERIFY(previo.open(QIODevice::ReadOnly));
    QCOMPARE(previo.read(5), QByteArray("%PDF-"));
    VERIFICAR_DIALOGOS(d);
}

// The disk fills up while the PDF is written (a file-size limit fails the same way): the message
// gives the system's reason and the previous file stays.
void TestProyectoReporte::salidaAArchivoDiscoLleno()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
    QFile previo(pdf);
    QVERIFY(previo.open(QIODevice::WriteOnly) && previo.write("anterior") == 8);
    previo.close();

    DialogosReporte d;
    ImpresionAPdf f(&sinImpresoras_, pdf, escribir(QStringLiteral("lleno.rav"), kBanda));
    f.sistema.SystemSetups &= ~SistemaReporte::ssAllowSetup;
    // 40 rows at four cards a page make ten pages, and the PDF outgrows the 4000-byte limit set
    // below.
    auto* tabla = tablaAlumnos(40, this);
    ConexionDatos conexion(QStringLiteral("Alumnos"), tabla);
    f.p.agregarConexion(&conexion);

    // The template and the table are ready before the limit drops, because the limit applies to
    // every file this process writes.
    QString mensaje;
    {
        rlimit antes{};
        getrlimit(RLIMIT_FSIZE, &antes);
        // Past the limit the system sends SIGXFSZ, whose default action ends the process; ignored,
        // the write fails with an error instead, which the engine must report.
        const auto senal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = antes;
        // Only the soft limit is lowered, so the old value can be restored afterwards.
        r.rlim_cur = 4000;
        if (setrlimit(RLIMIT_FSIZE, &r) != 0)
            QSKIP("no se puede limitar el tamaño de los archivos");
        mensaje = mensajeDe([&] { f.p.Execute(); });
        // The limit and the handler are restored straight after the print, before any check below
        // can fail.
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, senal);
    }
    QVERIFY2(mensaje.contains(QStringLiteral("El archivo es demasiado grande")), qPrintable(mensaje));
    QVERIFY(previo.open(QIODevice::ReadOnly));
    // The previous PDF keeps its eight bytes, and the folder holds only that file: nothing partial
    // remains under another name.
    QCOMPARE(previo.readAll(), QByteArray("anterior"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("lista.pdf")});
    VERIFICAR_DIALOGOS(d);
}

void TestProyectoReporte::impresoraSinImpresoras()
{
    DialogosReporte d;
    SistemaReporte sistema;
    sistema.setDispositivo(&sinImpresoras_);
    ProyectoReporte p(&sistema);
    p.setProjectFile(escribir(QStringLiteral("imp.rav"), kSimple));
    OpcionesSalida elegidas = sistema.propuestas();
    // The proposal from a device without printers names none, so choosing the printer destination
    // leaves no printer at all.
    elegidas.destino = DestinoReporte::Impresora;
    d.respuestaOpciones = elegidas;
    QCOMPARE(mensajeDe([&] { p.Execute(); }),
             QStringLiteral("No hay una impresora predeterminada seleccionada"));
    // A name the device does not list was never found; one it lists but the system cannot open is
    // not available.
    elegidas.impresora = QStringLiteral("Fantasma");
    d.respuestaOpciones = elegidas;
    QCOMPARE(mensajeDe([&] { p.Execute(); }), QStringLiteral("No se pudo encontrar la impresora seleccionada"));
    // This device lists "Fantasma" as its default, so the name is found and the failure moves to
    // opening it.
    DispositivoImpresora fantasma({{QStringLiteral("Fantasma"), QString()}}, 0);
    sistema.setDispositivo(&fantasma);
    QCOMPARE(mensajeDe([&] { p.Execute(); }), QStringLiteral("La impresora \"Fantasma\" no está disponible"));
    VERIFICAR_DIALOGOS(d);
}

void TestProyectoReporte::ordenDePagoSeLeeConHerramientas()
{
    DialogosReporte d;
    const QString pdf = dir_.filePath(QStringLiteral("orden.pdf"));
    // The installed payment-order template from the build folder, filled with every pair from
    // kParametrosOrden.
    ImpresionAPdf f(&sinImpresoras_, pdf, QStringLiteral(NUVA_BIN_DIR "/Report/Imp_OrdenPago.rav"));
    f.p.Open();
    for (const auto& [nombre, valor] : kParametrosOrden)
        f.p.SetParam(nombre, valor);
    // The print and its page count are checked before the tools are looked for, so they run even
    // where the tools are missing.
    QVERIFY(f.p.Execute());
    QCOMPARE(f.p.componer().paginas(), 1);

    if (const QString falta = Juez::faltan({"pdftotext", "pdftoppm", "zbarimg"}); !falta.isEmpty())
        QSKIP(qPrintable(falta));
    // "-" sends the text to standard output, which texto() returns.
    const Juez texto = Juez::correr(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    VERIFICAR_JUEZ(texto);
    const QString png = dir_.filePath(QStringLiteral("orden"));
    // With -singlefile, pdftoppm writes the one page as the given root plus ".png", which is why
    // zbarimg reads png + ".png".
    VERIFICAR_JUEZ(Juez::correr(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                                              QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, png}));

    // Both sides are simplified, so the line breaks and spacing pdftotext adds do not matter.
    const QString leido = texto.texto().simplified();
    for (const auto& [nombre, valor] : kParametrosOrden)
        QVERIFY2(leido.contains(valor.simplified()), qPrintable(nombre + QStringLiteral(": ") + valor));

    // --raw prints only the decoded data and -q drops the summary, so the output is the code
    // alone.
    const Juez codigo = Juez::correr(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png + ".png"});
    VERIFICAR_JUEZ(codigo);
    QCOMPARE(codigo.texto().trimmed(), QStringLiteral("9901200000047112017040508506"));
    VERIFICAR_DIALOGOS(d);
}

void TestProyectoReporte::bandaSobreDatos()
{
    auto* tabla = tablaAlumnos(9, this);
    // The table starts at a current row other than the first, to show that composing neither takes
    // the band's rows from it nor moves it.
    tabla->setRecNo(5);
    QSignalSpy movimientos(tabla, &DataSet::filaActualCambiada);
    ConexionDatos conexion(QStringLiteral("alumnos"), tabla); // names match without regard to case
    ProyectoReporte p;
    p.setProjectFile(escribir(QStringLiteral("banda.rav"), kBanda));
    p.agregarConexion(&conexion);
    p.agregarConexion(&conexion); // published once

    const DocumentoReporte doc = p.componer();
    // Nine rows at four a page make three pages; page 1 lists the header, then each cell's name,
    // date and register in cell order, 1 + 4 × 3 = 13 texts.
    QCOMPARE(doc.paginas(), 3);
    QCOMPARE(doc.textos(0),
             QStringList({"Lista", "Alumno 1", "01/01/2024", "R100", "Alumno 2", "02/01/2024", "R101",
                          "Alumno 3", "03/01/2024", "R102", "Alumno 4", "04/01/2024", "R103"}));
    QCOMPARE(doc.textos(2), QStringList({"Lista", "Alumno 9", "09/01/2024", "R108"}));
    // The rows were read where they stand: the current row never moved.
    QCOMPARE(tabla->RecNo(), 5);
    QCOMPARE(movimientos.count(), 0);

    // The page renders: the first cell's barcode is dark, the empty fourth cell of page 3 is white.
    const QImage img = doc.imagenPagina(2, 100);
    // 100 dpi gives 100 / 25.4, about 3.94 pixels per millimetre.
    const double ppm = 100 / 25.4;
    // Counts pixels darker than middle grey inside a rectangle given in millimetres; QRect's right
    // and bottom are inclusive, so the loops cover exactly its pixels.
    auto oscuros = [&](const QRectF& mm) {
        int n = 0;
        const QRect r(int(mm.x() * ppm), int(mm.y() * ppm), int(mm.width() * ppm), int(mm.height() * ppm));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    // The first cell starts at (10, 20) and its barcode at (1, 15) inside it, so (11, 35) is the
    // top of the bars, and a strip of 80 × 10 there must hold many dark pixels.
    QVERIFY(oscuros(QRectF(11, 35, 80, 10)) > 100);
    // With no gaps set, the fourth cell (second row, second column) lies at x 10 + 90 = 100, y 20
    // + 40 = 60; page 3 has one row of data, so it must be wholly white.
    QCOMPARE(oscuros(QRectF(100, 60, 90, 40)), 0);

    // Outside the band a field reads the current row, of the band's connection unless it names another.
    const QString cabecera = escribir(QStringLiteral("cabecera.rav"), R"({"formato":"nuva-reporte",
      "encabezado":[{"tipo":"texto","ancho":40,"alto":6,"campo":"Nombre","conexion":"Alumnos"},
      {"tipo":"texto","ancho":40,"alto":6,"campo":"Registro","conexion":"alumnos"}]})");
    ProyectoReporte c;
    c.setProjectFile(cabecera);
    c.agregarConexion(&conexion);
    // setRecNo(5) made the sixth row current, so the fields read "Alumno 6" and "R105", with the
    // connection named in either case.
    QCOMPARE(c.componer().textos(0), QStringList({"Alumno 6", "R105"}));
    QCOMPARE(tabla->RecNo(), 5);

    // An empty list still gives its page, with the header only.
    auto* vacia = tablaAlumnos(0, this);
    // The same connection now points to an empty table.
    conexion.setDataSet(vacia);
    const DocumentoReporte sinFilas = p.componer();
    QCOMPARE(sinFilas.paginas(), 1);
    QCOMPARE(sinFilas.textos(0), QStringList({"Lista"}));
    // With no rows there is no current row, and both header fields print empty.
    QCOMPARE(c.componer().textos(0), QStringList({QString(), QString()})); // no current row
}

void TestProyectoReporte::bandaErrores()
{
    ProyectoReporte p;
    p.setProjectFile(escribir(QStringLiteral("banda-err.rav"), kBanda));
    // No connection named "Alumnos" was added, so composing fails before any page.
    QCOMPARE(
        mensajeDe([&] { p.componer(); }),
        QStringLiteral("La plantilla del reporte lee la conexión de datos \"Alumnos\", que no está publicada"));

    // A connection without a data set is published but has nothing to read.
    ConexionDatos sinDatos(QStringLiteral("Alumnos"));
    p.agregarConexion(&sinDatos);
    QCOMPARE(mensajeDe([&] { p.componer(); }),
             QStringLiteral("La conexión de datos \"Alumnos\" no tiene datos"));
    // Removed, so the connection added next is the one the band finds under that name.
    p.quitarConexion(&sinDatos);

    // This table lacks "Inicio" and has no rows: the field is checked against the columns, not
    // discovered by reading a row.
    TablaPrueba otra({{QStringLiteral("Nombre")}, {QStringLiteral("Registro")}}, {});
    ConexionDatos conexion(QStringLiteral("Alumnos"), &otra);
    p.agregarConexion(&conexion);
    QCOMPARE(mensajeDe([&] { p.componer(); }),
             QStringLiteral("No existe el campo 'Inicio' en la conexión de datos \"Alumnos\""));

    ProyectoReporte sinConexion;
    // Without a band there is no connection to fall back on, and the field names none of its own.
    sinConexion.setProjectFile(escribir(QStringLiteral("sin-conexion.rav"), R"({"formato":"nuva-reporte",
      "encabezado":[{"tipo":"texto","ancho":40,"alto":6,"campo":"Nombre"}]})"));
    QCOMPARE(mensajeDe([&] { sinConexion.componer(); }),
             QStringLiteral("La plantilla del reporte imprime el campo 'Nombre' sin conexión de datos"));

    // A text that Code 128 cannot carry does not stop the print: it goes as words, and the report says so.
    TablaPrueba griega({{QStringLiteral("Nombre")}, {QStringLiteral("Inicio")}, {QStringLiteral("Registro")}},
                       {{QStringLiteral("x"), QVariant(), QStringLiteral("Ωμέγα")}});
    conexion.setDataSet(&griega);
    QCOMPARE(p.componer().avisos().sinBarras, QStringList{QStringLiteral("Ωμέγα")});
}

void TestProyectoReporte::credencialesSeLeenConHerramientas()
{
    DialogosReporte d;
    QList<QVariantList> filas;
    QStringList registros;
    for (int i = 0; i < 10; ++i) {
        // Registers are "2024" and i × 137 + 5 in six zero-padded digits, from 2024000005 to
        // 2024001238; they rise with i, so the sorted reads compare with the list in order.
        registros << QStringLiteral("2024%1").arg(i * 137 + 5, 6, 10, QLatin1Char('0'));
        filas << filaCredencial(registros.last(), i);
    }
    const QString pdf = dir_.filePath(QStringLiteral("crede.pdf"));
    CredencialesAPdf f(&sinImpresoras_, pdf, filas);
    QVERIFY(f.p.Execute());
    const DocumentoReporte doc = f.p.componer();
    QCOMPARE(doc.paginas(), 2); // 8 cards per page
    QVERIFY(doc.textos(0).contains(QStringLiteral("05/02/2024")));

    const QString png = dir_.filePath(QStringLiteral("crede"));
    if (const QString falta = Juez::faltan({"pdftoppm", "zbarimg"}); !falta.isEmpty())
        QSKIP(qPrintable(falta));
    // -f 1 -l 1 renders only the first page, which holds the first 8 cards.
    VERIFICAR_JUEZ(Juez::correr(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-f"),
                                 QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                 QStringLiteral("-singlefile"), pdf, png}));
    const Juez codigos = Juez::correr(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png + ".png"});
    VERIFICAR_JUEZ(codigos);
    QStringList leidos = codigos.texto().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    leidos.sort();
    // Every card on page 1 must scan, each to its own register.
    QCOMPARE(leidos, registros.mid(0, 8));
    VERIFICAR_DIALOGOS(d);
}

namespace {

// Pages of a PDF as pdfinfo counts them, in `paginas`; what went wrong, or nothing.
QString paginasPdf(const QString& pdf, int& paginas)
{
    const Juez info = Juez::correr(QStringLiteral("pdfinfo"), {pdf});
    // When pdfinfo fails its report is returned and paginas is left as it was.
    if (!info.ok())
        return QString::fromUtf8(info.informe());
    for (const QByteArray& linea : info.salida.split('\n'))
        if (linea.startsWith("Pages:")) {
            // "Pages:" is six characters; the rest of the line is the count.
            paginas = linea.mid(6).trimmed().toInt();
            return {};
        }
    // pdfinfo ran but printed no "Pages:" line; its whole output goes into the message.
    return QStringLiteral("pdfinfo no dice cuántas páginas: ") + info.texto();
}

// A PNG header (signature and IHDR only) that claims the given size; with 'paleta', 8-bit colour
// indexes and their palette.
QByteArray cabeceraPng(quint32 ancho, quint32 alto, bool paleta = false)
{
    // Bitwise CRC-32, the checksum every PNG chunk ends with, taken over the chunk type and its
    // data.
    auto crc32 = [](const QByteArray& d) {
        quint32 c = 0xffffffffu;
        for (const char ch : d) {
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    // PNG stores its numbers big-endian, most significant byte first.
    auto be32 = [](quint32 v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    auto trozo = [&](const QByteArray& tipoYDatos) {
        // A chunk is its data length, not counting the four-byte type, then type and data, then
        // the checksum; "IEND" alone gives length 0.
        return be32(quint32(tipoYDatos.size() - 4)) + tipoYDatos + be32(crc32(tipoYDatos));
    };
    // An IDAT follows, so that the header can be read; its data is never reached.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) +
           trozo("IHDR" + be32(ancho) + be32(alto) +
                 QByteArray(paleta ? "\x08\x03\x00\x00\x00" : "\x08\x06\x00\x00\x00", 5)) +
           (paleta ? trozo(QByteArray("PLTE\x00\x00\x00\xff\xff\xff", 10)) : QByteArray()) +
           trozo(QByteArray("IDAT\x78\x9c", 6)) + trozo("IEND");
}

// A BMP header of 32-bit pixels that claims the given size (its pixels missing).
QByteArray cabeceraBmp(qint32 ancho, qint32 alto)
{
    // BMP fields are little-endian, least significant byte first.
    auto le32 = [](quint32 v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        return QByteArray(b, 4);
    };
    // The size field is computed in 32 bits; 9000 × 9000 × 4 = 324,000,000 still fits.
    QByteArray b = "BM" + le32(54 + quint32(ancho) * quint32(alto) * 4) + le32(0) + le32(54);
    b += le32(40) + le32(quint32(ancho)) + le32(quint32(alto)) + QByteArray("\x01\x00\x20\x00", 4) + le32(0) +
         le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
    // Only 64 filler bytes follow, far short of the pixels the header claims.
    return b + QByteArray(64, '\x7f');
}

} // namespace

// One register that Code 128 cannot carry ("R€7", an en dash) among normal ones: every card prints,
// that one with its register in words where the bars go, and the others scan.
void TestProyectoReporte::codigoQueNoCabeSeImprimeComoTexto()
{
    DialogosReporte d;
    QList<QVariantList> filas;
    QStringList normales;
    const QStringList raros = {QStringLiteral("R€7"), QStringLiteral("A–31")};
    for (int i = 0; i < 8; ++i) {
        // Registers are "2024" and i × 211 + 9 in six digits; cards 2 and 5 take the odd ones
        // instead, and only the other six go into normales.
        QString registro = QStringLiteral("2024%1").arg(i * 211 + 9, 6, 10, QLatin1Char('0'));
        if (i == 2)
            registro = raros.at(0);
        else if (i == 5)
            registro = raros.at(1);
        else
            normales << registro;
        filas << filaCredencial(registro, i);
    }
    const QString pdf = dir_.filePath(QStringLiteral("raros.pdf"));
    CredencialesAPdf f(&sinImpresoras_, pdf, filas);
    QVERIFY(f.p.Execute());
    // avisos lists the odd registers in card order; all 8 cards count, none off the sheet.
    QCOMPARE(f.p.avisos().sinBarras, raros);
    QCOMPARE(f.p.avisos().celdas, 8);
    QCOMPARE(f.p.avisos().celdasFuera, 0);
    // The dialogs are checked before the tools are looked for, so that check runs even when the
    // rest is skipped.
    VERIFICAR_DIALOGOS(d);

    const QString png = dir_.filePath(QStringLiteral("raros"));
    if (const QString falta = Juez::faltan({"pdftoppm", "pdftotext", "zbarimg", "pdfinfo"}); !falta.isEmpty())
        QSKIP(qPrintable(falta));
    VERIFICAR_JUEZ(Juez::correr(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                                              QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, png}));
    const Juez codigos = Juez::correr(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png + ".png"});
    VERIFICAR_JUEZ(codigos);
    const Juez texto = Juez::correr(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    VERIFICAR_JUEZ(texto);
    int paginas = -1;
    QCOMPARE(paginasPdf(pdf, paginas), QString());
    // Eight cards fit on one Letter page.
    QCOMPARE(paginas, 1);
    QStringList leidos = codigos.texto().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    leidos.sort();
    normales.sort();
    // Only the six normal registers scan; the odd cards carry no bars.
    QCOMPARE(leidos, normales);
    // The odd ones twice each: in the "Registro" line and where the bars would be.
    const QString palabras = texto.texto();
    for (const QString& raro : raros)
        QVERIFY2(palabras.count(raro) >= 2, qPrintable(raro));
    // Every card printed, the odd ones included.
    for (int i = 0; i < 8; ++i)
        QVERIFY(palabras.contains(QStringLiteral("Nombre%1").arg(i)));
}

// The cards fill the last page exactly: no page with the header only follows. The installed
// credential puts eight on a Letter page.
void TestProyectoReporte::ultimaPaginaLlenaExacta_data()
{
    QTest::addColumn<int>("credenciales");
    QTest::addColumn<int>("paginas");
    // Pages are the cards divided by 8 rounded up, never fewer than one: no cards still give the
    // header page.
    QTest::newRow("ninguna") << 0 << 1;
    QTest::newRow("una") << 1 << 1;
    QTest::newRow("ocho: una hoja llena") << 8 << 1;
    QTest::newRow("nueve") << 9 << 2;
    QTest::newRow("dieciséis: dos hojas llenas") << 16 << 2;
    QTest::newRow("diecisiete") << 17 << 3;
}

void TestProyectoReporte::ultimaPaginaLlenaExacta()
{
    QFETCH(int, credenciales);
    QFETCH(int, paginas);
    QList<QVariantList> filas;
    for (int i = 0; i < credenciales; ++i)
        filas << filaCredencial(QStringLiteral("R%1").arg(i), i);
    DialogosReporte d;
    const QString pdf = dir_.filePath(QStringLiteral("exacta%1.pdf").arg(credenciales));
    CredencialesAPdf f(&sinImpresoras_, pdf, filas);
    QVERIFY(f.p.Execute());
    // The installed credential must still be Letter with eight cells, or the expected page counts
    // would not hold.
    QCOMPARE(f.p.plantilla().tamanoPaginaMm(), QPageSize(QPageSize::Letter).size(QPageSize::Millimeter));
    QCOMPARE(f.p.plantilla().celdasPorPagina(), 8);
    QCOMPARE(f.p.componer().paginas(), paginas);
    if (const QString falta = Juez::faltan({"pdfinfo"}); !falta.isEmpty())
        QSKIP(qPrintable(falta));
    int enPdf = -1;
    QCOMPARE(paginasPdf(pdf, enPdf), QString());
    // The PDF's page count must agree with the composed count.
    QCOMPARE(enPdf, paginas);
    VERIFICAR_DIALOGOS(d);
}

// Printers come and go while the program runs: the options offer those installed when they open,
// and the one chosen is looked up by name when printing.
void TestProyectoReporte::impresoraInstaladaOQuitadaEntretanto()
{
    FuenteImpresorasPrueba fuente;
    fuente.instalar(QStringLiteral("Oficina"));
    fuente.porDefecto = QStringLiteral("Oficina");
    // The device is built on fuente, so installing and removing printers in it below change what
    // the device lists.
    DispositivoImpresora dispositivo(fuente);

    // The options answer with a printer, and meanwhile something happens to the system's printers.
    struct DialogosCambiantes : DialogosReporte {
        std::function<void()> mientras;
        // Records the offer and takes the answer first, then runs `mientras`, so the change falls
        // after the options were shown but before the engine prints.
        std::optional<OpcionesSalida> opcionesSalida(const OpcionesSalida& p) override
        {
            const auto r = DialogosReporte::opcionesSalida(p);
            if (mientras)
                mientras();
            return r;
        }
    } d;
    SistemaReporte sistema;
    sistema.setDispositivo(&dispositivo);
    ProyectoReporte p(&sistema);
    p.setProjectFile(escribir(QStringLiteral("impresoras.rav"), kSimple));

    // Installed after the project and device were made; the offer still lists it, taken when the
    // options open.
    fuente.instalar(QStringLiteral("Recepción"));
    QVERIFY(p.Execute());
    QCOMPARE(d.propuestasVistas.last().impresoras,
             QStringList({QStringLiteral("Oficina"), QStringLiteral("Recepción")}));

    // Removed while the options were on screen: the same clear message as a printer never found.
    OpcionesSalida elegidas = d.propuestasVistas.last();
    elegidas.destino = DestinoReporte::Impresora;
    elegidas.impresora = QStringLiteral("Recepción");
    d.respuestaOpciones = elegidas;
    // Recepción is removed while the options are on screen.
    d.mientras = [&] { fuente.quitar(QStringLiteral("Recepción")); };
    QCOMPARE(mensajeDe([&] { p.Execute(); }), QStringLiteral("No se pudo encontrar la impresora seleccionada"));
    // The offer still listed Recepción, installed when the options opened.
    QCOMPARE(d.propuestasVistas.last().impresoras, QStringList({QStringLiteral("Oficina"), QStringLiteral("Recepción")}));
    QCOMPARE(d.estados, QStringList()); // no page was started
    VERIFICAR_DIALOGOS(d);
}

// A phone photo (6000 × 6000 RGBA: 144 MB decoded, past Qt's 128 MB limit) on the card prints, from
// a file or embedded, decoded at the size its box prints.
void TestProyectoReporte::imagenDeTelefono()
{
    // A 6000 × 6000 blue picture whose top-left 3000 × 3000 quarter is red.
    QImage foto(6000, 6000, QImage::Format_ARGB32);
    foto.fill(QColor(30, 110, 200));
    {
        QPainter pintor(&foto);
        pintor.fillRect(QRect(0, 0, 3000, 3000), QColor(230, 40, 40));
    }
    const QString archivo = dir_.filePath(QStringLiteral("foto-telefono.png"));
    QVERIFY(foto.save(archivo));
    QByteArray png;
    {
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        png = f.readAll();
    }
    // Frees the decoded copy before the engine decodes its own.
    foto = QImage();
    QVERIFY(QImage(archivo).isNull()); // what Qt alone does with it

    // The same picture twice: from the file beside the template, and embedded as base64 in a box
    // of another shape.
    const QByteArray json = QStringLiteral(R"({"formato":"nuva-reporte","pagina":{"tamano":"Letter"},
      "encabezado":[{"tipo":"imagen","x":20,"y":20,"ancho":40,"alto":40,"archivo":"foto-telefono.png"},
                    {"tipo":"imagen","x":100,"y":20,"ancho":30,"alto":60,"base64":"%1"}]})")
                               .arg(QString::fromLatin1(png.toBase64()))
                               .toUtf8();
    DialogosReporte d;
    const QString pdf = dir_.filePath(QStringLiteral("foto.pdf"));
    ImpresionAPdf f(&sinImpresoras_, pdf, escribir(QStringLiteral("foto.rav"), json));
    QVERIFY(f.p.Execute());
    VERIFICAR_DIALOGOS(d);

    // The page shows both pictures where their boxes are: red top-left quarter, blue elsewhere.
    const QImage pagina = f.p.componer().imagenPagina(0, 100);
    const double ppm = 100 / 25.4;
    auto color = [&](double xMm, double yMm) { return QColor(pagina.pixel(int(xMm * ppm), int(yMm * ppm))); };
    // The first box spans 20–60 mm, so (25, 25) lies in the red quarter and (55, 55) in the blue.
    QCOMPARE(color(25, 25), QColor(230, 40, 40));
    QCOMPARE(color(55, 55), QColor(30, 110, 200));
    QCOMPARE(color(105, 40), QColor(230, 40, 40)); // kept square, centred in its 30 × 60 box
    // The 30 mm square sits from y 35 to 65, its red quarter at x 100–115, y 35–50; (125, 55)
    // falls in blue and (115, 30), above the picture, in white.
    QCOMPARE(color(125, 55), QColor(30, 110, 200));
    QCOMPARE(color(115, 30), QColor(Qt::white));

    const QString render = dir_.filePath(QStringLiteral("foto"));
    if (const QString falta = Juez::faltan({"pdftoppm"}); !falta.isEmpty())
        QSKIP(qPrintable(falta));
    VERIFICAR_JUEZ(Juez::correr(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                                              QStringLiteral("-singlefile"), pdf, render}));
    const QImage enPdf(render + QStringLiteral(".png"));
    QVERIFY(!enPdf.isNull());
    const double pp = 50 / 25.4;
    // The PDF render may differ from the expected colour by less than 12 in each channel.
    auto parecido = [&](double xMm, double yMm, const QColor& esperado) {
        const QColor c(enPdf.pixel(int(xMm * pp), int(yMm * pp)));
        return std::abs(c.red() - esperado.red()) < 12 && std::abs(c.green() - esperado.green()) < 12 &&
               std::abs(c.blue() - esperado.blue()) < 12;
    };
    QVERIFY(parecido(25, 25, QColor(230, 40, 40)));
    QVERIFY(parecido(55, 55, QColor(30, 110, 200)));
    // The PDF carries the picture at the print resolution, not its 36 million pixels.
    QVERIFY2(QFileInfo(pdf).size() < 4 * 1024 * 1024, qPrintable(QString::number(QFileInfo(pdf).size())));
}

// A scanned logo of 6000 × 6000 with a palette, of one bit or eight a pixel, prints like any
// other picture of that size, decoded at its own depth and reduced to its box.
void TestProyectoReporte::imagenConPaleta_data()
{
    QTest::addColumn<int>("formato");
    QTest::newRow("1 bit por píxel") << int(QImage::Format_Mono);
    QTest::newRow("paleta de 8 bits") << int(QImage::Format_Indexed8);
}

void TestProyectoReporte::imagenConPaleta()
{
    QFETCH(int, formato);
    QImage logo(6000, 6000, QImage::Format(formato));
    // Two palette entries: index 0 white, index 1 blue.
    logo.setColorCount(2);
    logo.setColor(0, qRgb(255, 255, 255));
    logo.setColor(1, qRgb(20, 40, 160));
    // fill(0) sets every pixel to index 0.
    logo.fill(0);
    for (int y = 0; y < 3000; ++y) // the top-left quarter in the second colour
        for (int x = 0; x < 3000; ++x)
            logo.setPixel(x, y, 1);
    const QString archivo = dir_.filePath(QStringLiteral("logo-paleta.png"));
    QVERIFY(logo.save(archivo));
    logo = QImage();
    QImageReader lector(archivo);
    // The saved file must keep the palette format, or the test would not be reading a palette
    // image at all.
    QCOMPARE(int(lector.imageFormat()), formato); // a palette in the file, as scanners save it

    DialogosReporte d;
    const QString pdf = dir_.filePath(QStringLiteral("logo.pdf"));
    ImpresionAPdf f(&sinImpresoras_, pdf, escribir(QStringLiteral("logo.rav"), R"({"formato":"nuva-reporte",
      "encabezado":[{"tipo":"imagen","x":20,"y":20,"ancho":40,"alto":40,"archivo":"logo-paleta.png"}]})"));
    // Execute runs inside mensajeDe so a NuvaError shows its text in the failure instead of
    // escaping the test.
    const QString error = mensajeDe([&] { QVERIFY(f.p.Execute()); });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    VERIFICAR_DIALOGOS(d);
    const QImage pagina = f.p.componer().imagenPagina(0, 100);
    const double ppm = 100 / 25.4;
    auto color = [&](double xMm, double yMm) { return QColor(pagina.pixel(int(xMm * ppm), int(yMm * ppm))); };
    // In the 40 mm box from (20, 20) the top-left quarter, 20–40 mm, is blue; (55, 25) in the
    // top-right quarter and (55, 55) in the bottom-right are white.
    QCOMPARE(color(25, 25), QColor(20, 40, 160));
    QCOMPARE(color(55, 55), QColor(Qt::white));
    QCOMPARE(color(55, 25), QColor(Qt::white));
}

// An image that truly cannot be decoded says why.
void TestProyectoReporte::imagenIlegible_data()
{
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QString>("dice");
    QTest::newRow("texto") << QByteArray("esto no es una imagen\n") << "no es una imagen";
    QTest::newRow("vacío") << QByteArray() << "no es una imagen";
    // A header alone is enough: the size it claims is refused, with both dimensions in the
    // message.
    QTest::newRow("30000 × 30000") << cabeceraPng(30000, 30000) << "es demasiado grande (30000 × 30000 píxeles)";
    // Even at its own depth (one byte a pixel) this one passes the memory limit.
    QTest::newRow("paleta de 20000 × 20000") << cabeceraPng(20000, 20000, true) << "es demasiado grande (20000 × 20000 píxeles)";
    QTest::newRow("BMP de 9000 × 9000") << cabeceraBmp(9000, 9000) << "es demasiado grande (9000 × 9000 píxeles)";
    QImage chica(40, 40, QImage::Format_RGB32);
    chica.fill(Qt::green);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    chica.save(&b, "PNG");
    // Half of a valid 40 × 40 PNG: the header reads, but the data ends early.
    QTest::newRow("PNG cortado") << png.left(png.size() / 2) << "está dañada";
}

void TestProyectoReporte::imagenIlegible()
{
    QFETCH(QByteArray, contenido);
    QFETCH(QString, dice);
    // The image sits beside the template, which names it by its bare file name.
    const QString imagen = escribir(QStringLiteral("ilegible.img"), contenido);
    ProyectoReporte p;
    p.setProjectFile(escribir(QStringLiteral("ilegible.rav"), R"({"formato":"nuva-reporte",
      "encabezado":[{"tipo":"imagen","x":20,"y":20,"ancho":40,"alto":40,"archivo":"ilegible.img"}]})"));
    // The message for a file names its path with native separators; the embedded case below has no
    // path to give.
    QCOMPARE(mensajeDe([&] { p.componer(); }),
             QStringLiteral("No se puede leer la imagen \"%1\" de la plantilla del reporte: %2")
                 .arg(QDir::toNativeSeparators(imagen), dice));

    // The same bytes, embedded as base64.
    ProyectoReporte incrustada;
    incrustada.setProjectFile(escribir(QStringLiteral("ilegible-b64.rav"),
                                       QStringLiteral(R"({"formato":"nuva-reporte",
      "encabezado":[{"tipo":"imagen","x":20,"y":20,"ancho":40,"alto":40,"base64":"%1"}]})")
                                           .arg(QString::fromLatin1(contenido.toBase64()))
                                           .toUtf8()));
    if (contenido.isEmpty())
        return; // an empty "base64" is no image at all, which the template allows
    QCOMPARE(mensajeDe([&] { incrustada.componer(); }),
             QStringLiteral("La plantilla del reporte tiene una imagen que no se puede leer: %1").arg(dice));
}

// Cards of a band that lies off the sheet: the PDF still comes out, and the report counts the cards
// that did not fit (the command and the window tell the operator). None of it overflows.
void TestProyectoReporte::tarjetasFueraDeLaHoja_data()
{
    QTest::addColumn<QByteArray>("banda");
    QTest::addColumn<int>("filas");
    QTest::addColumn<int>("fuera");
    QTest::addColumn<int>("paginas");
    const QByteArray elemento = R"("elementos":[{"tipo":"texto","x":2,"y":2,"ancho":40,"alto":6,"campo":"Nombre"}])";
    // 2 × 2 cards a page in place: 6 rows fill one page and half of the next, none off.
    QTest::newRow("en su lugar") << QByteArray(R"("x":10,"y":20,"ancho":90,"alto":40,"columnas":2,"filas":2,)" + elemento) << 6 << 0 << 2;
    // 3 rows, all off at x 1e300, on a single page.
    QTest::newRow("x de 1e300") << QByteArray(R"("x":1e300,"y":20,"ancho":90,"alto":40,)" + elemento) << 3 << 3 << 1;
    // x 300 is past the 215.9 mm of Letter; with 3 cells a page, 4 rows need 2 pages and all 4 are
    // off.
    QTest::newRow("x de 300") << QByteArray(R"("x":300,"y":20,"ancho":90,"alto":40,"filas":3,)" + elemento) << 4 << 4 << 2;
    // The cell is on the sheet but the element in it is not, so each of the 2 cards counts as off.
    QTest::newRow("elemento en -500")
        << QByteArray(R"("x":10,"y":20,"ancho":90,"alto":40,"elementos":[{"tipo":"texto","x":-500,"y":2,"ancho":40,"alto":6,"campo":"Nombre"}])")
        << 2 << 2 << 1;
    // Cells fill a row first: the 40 rows take the first 40 of row 1's 1000 columns, only columns
    // 1 to 4 (x 10 to 210) lie on the sheet, so 36 are off, all on one page.
    QTest::newRow("1000 × 1000 tarjetas")
        << QByteArray(R"("x":10,"y":20,"ancho":50,"alto":30,"columnas":1000,"filas":1000,)" + elemento) << 40 << 36 << 1;
}

void TestProyectoReporte::tarjetasFueraDeLaHoja()
{
    QFETCH(QByteArray, banda);
    QFETCH(int, filas);
    QFETCH(int, fuera);
    QFETCH(int, paginas);
    DialogosReporte d;
    const QString pdf = dir_.filePath(QStringLiteral("fuera.pdf"));
    // The earlier PDF is removed so that a non-empty file afterwards can only come from this run.
    QFile::remove(pdf);
    ImpresionAPdf f(&sinImpresoras_, pdf,
                    escribir(QStringLiteral("fuera.rav"),
                             R"({"formato":"nuva-reporte","pagina":{"tamano":"Letter"},"banda":{"conexion":"Alumnos",)" +
                                 banda + "}}"));
    auto* tabla = tablaAlumnos(filas, this);
    ConexionDatos conexion(QStringLiteral("Alumnos"), tabla);
    f.p.agregarConexion(&conexion);
    const QString error = mensajeDe([&] { QVERIFY(f.p.Execute()); });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(f.p.avisos().celdas, filas);
    QCOMPARE(f.p.avisos().celdasFuera, fuera);
    QVERIFY(QFileInfo(pdf).size() > 0);
    QCOMPARE(f.p.componer().paginas(), paginas);
    VERIFICAR_DIALOGOS(d);
}

void TestProyectoReporte::diseno()
{
    DialogosReporte d;
    SistemaReporte sistema;
    ProyectoReporte p(&sistema);
    // A designer library that is not present, so Design has nothing to load.
    p.DLLFile = QStringLiteral("ravesolo.dll");
    const QString ruta = escribir(QStringLiteral("diseno.rav"), kSimple);
    p.setProjectFile(ruta);

    // No designer: the engine says so and the template is not touched.
    QCOMPARE(mensajeDe([&] { p.Design(); }),
             QStringLiteral("No se puede cargar la biblioteca del diseñador de reportes \"ravesolo.dll\""));
    // The failure leaves the template unloaded.
    QVERIFY(!p.Active());

    QString archivoVisto;
    const ProyectoReporte* datosVistos = nullptr;
    int llamadas = 0;
    // The hook gets the template in memory to edit, the file name in native form and the project,
    // and returns whether the changes are kept.
    d.disenador = [&](PlantillaReporte& plantilla, const QString& archivo, const ProyectoReporte* datos) {
        ++llamadas;
        archivoVisto = archivo;
        datosVistos = datos;
        plantilla.encabezado[0].valor = QStringLiteral("DISEÑADA");
        return true;
    };
    QVERIFY(p.Design());
    QCOMPARE(archivoVisto, QDir::toNativeSeparators(ruta));
    QCOMPARE(datosVistos, &p); // the preview composes with this project's data
    QCOMPARE(p.componer().textos(0).first(), QStringLiteral("DISEÑADA"));
    // The file was read once, for this design.
    QCOMPARE(p.lecturas(), 1);

    // The file is not read again: the next design starts from the change in memory.
    d.disenador = [&](PlantillaReporte& plantilla, const QString&, const ProyectoReporte*) {
        ++llamadas;
        if (plantilla.encabezado[0].valor != QStringLiteral("DISEÑADA"))
            return false;
        plantilla.encabezado[0].valor = QStringLiteral("DESCARTADA");
        return false; // the operator left without changes
    };
    QVERIFY(!p.Design());
    // Returning false discards the edit, so the text stays as the first design left it.
    QCOMPARE(p.componer().textos(0).first(), QStringLiteral("DISEÑADA"));
    QCOMPARE(llamadas, 2);

    // A missing template: the designer does not open.
    ProyectoReporte otro(&sistema);
    otro.setProjectFile(dir_.filePath(QStringLiteral("falta.rav")));
    QVERIFY(mensajeDe([&] {
                otro.Design();
            }).startsWith(QStringLiteral("The following reporting project does not exist:")));
    // Design threw before calling the hook, so the count is still 2.
    QCOMPARE(llamadas, 2);
    VERIFICAR_DIALOGOS(d);
}

// QTEST_MAIN creates a GUI application, unlike the GUI-less main of the template tests; these
// tests render pages with text and pictures.
QTEST_MAIN(TestProyectoReporte)
#include "tst_proyectoreporte.moc"
