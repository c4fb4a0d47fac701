/*
 * Qt Test cases that drive the report engine's windows: the output options dialog, the page
 * preview, the status window and the template designer. Each test builds a window from proposed
 * options or from a template read out of the source tree, finds its child widgets by object name,
 * works them as an operator would, and checks the options, pages or template that result. Error
 * and question boxes a step should raise are announced to a DialogosReporte before that step and
 * checked at the end with VERIFICAR_DIALOGOS. Calls that open a modal window (pedir, disenar) are
 * answered by a zero-delay timer queued just before them, which fires inside the modal loop and
 * closes the active modal widget. initTestCase must run first: it filters platform noise, sets the
 * Mexican Spanish locale and checks the temporary directory the other tests write into.
 */
#include "ApoyoReporte.h"
#include "ConexionDatos.h"
#include "DialogoOpcionesSalida.h"
#include "DisenadorReporte.h"
#include "FormatoPlantilla.h"
#include "PreferenciasUsuario.h"
#include "TraduccionQt.h"
#include "VentanaEstadoReporte.h"
#include "VistaPreviaReporte.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

using namespace nuva;

// Its private slots run as test functions, one after another, all sharing dir_; each test that
// writes uses its own file name inside it.
class TestReporteUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opcionesSalida();
    void opcionesSalidaCarpeta();
    void opcionesSalidaPermisos();
    void opcionesSalidaModal();
    void vistaPrevia();
    void imprimirAArchivoEspecial();
    void ventanasEnEspanol();
    void ventanaEstado();
    void disenadorConElRaton();
    void disenadorPropiedadesYElementos();
    void disenadorGuardaYPregunta();
    void disenarDevuelveLosCambios();

private:
    // One temporary directory for the whole run, holding written PDFs, .rav templates, the
    // redirected config folder and the "elegida" folder; QTemporaryDir removes it when the test
    // object goes away.
    QTemporaryDir dir_;
};

namespace {

// Baseline proposal for the dialog tests: two printers with the second one chosen and 2 copies, so
// a test can tell the proposed printer and copy count from the combo's first entry and the spin
// box default.
OpcionesSalida propuestas()
{
    OpcionesSalida o;
    o.titulo = QStringLiteral("Output Options");
    o.impresoras = {QStringLiteral("Oficina"), QStringLiteral("Recepción")};
    o.impresora = QStringLiteral("Recepción");
    o.copias = 2;
    return o;
}

// Every text a window shows the operator: captions, labels, group titles and tooltips.
QStringList textosDe(const QWidget& ventana)
{
    QStringList r;
    for (const QAbstractButton* b : ventana.findChildren<QAbstractButton*>())
        r << b->text() << b->toolTip();
    for (const QLabel* l : ventana.findChildren<QLabel*>())
        r << l->text();
    for (const QGroupBox* g : ventana.findChildren<QGroupBox*>())
        r << g->title();
    // Buttons without a tooltip add empty strings; they are dropped so the lists printed on
    // failure stay readable.
    r.removeAll(QString());
    // Mnemonic markers are stripped so "&Aceptar" compares equal to "Aceptar".
    for (QString& t : r)
        t.remove(QLatin1Char('&'));
    return r;
}

PlantillaReporte plantillaCredencial()
{
    // Read afresh on every call, so each test gets its own copy of the credential template to
    // change.
    return leerPlantilla(QStringLiteral(NUVA_SOURCE_DIR "/Report/Imp_Crede.rav"));
}

// Returns the first Texto item whose value equals valor, in the band's items when banda is true
// and in the page header otherwise, as a {banda, index} reference; a default Ref when none
// matches, which callers test with valido().
LienzoDisenador::Ref buscar(const DisenadorReporte& d, bool banda, const QString& valor)
{
    const QList<ElementoReporte>& lista = banda ? d.plantilla().banda.elementos : d.plantilla().encabezado;
    for (int i = 0; i < lista.size(); ++i)
        if (lista.at(i).tipo == TipoElemento::Texto && lista.at(i).valor == valor)
            return {banda, i};
    return {};
}

void arrastrar(QWidget* w, const QPointF& desde, const QPointF& hasta)
{
    // Press, then two moves (the midpoint, then the target), then release, so the widget receives
    // motion events between press and release rather than a bare click.
    QTest::mousePress(w, Qt::LeftButton, {}, desde.toPoint());
    QTest::mouseMove(w, ((desde + hasta) / 2).toPoint());
    QTest::mouseMove(w, hasta.toPoint());
    QTest::mouseRelease(w, Qt::LeftButton, {}, hasta.toPoint());
}

} // namespace

namespace {
// The handler in place before initTestCase installed the filter; every message the filter keeps is
// passed on to it.
QtMessageHandler g_anterior = nullptr;
// The offscreen platform warns on every layout change of a shown window; it says nothing about us.
void filtrarMensajes(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    // Only messages starting with this prefix are swallowed; anything else reaches the previous
    // handler unchanged.
    if (!texto.startsWith(QLatin1String("This plugin does not support")))
        g_anterior(tipo, contexto, texto);
}
} // namespace

void TestReporteUi::initTestCase()
{
    g_anterior = qInstallMessageHandler(filtrarMensajes);
    // Set as the default locale before any window is built, so windows created by later tests pick
    // up Mexican Spanish.
    QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
    QVERIFY(dir_.isValid());
}

void TestReporteUi::opcionesSalida()
{
    // Starts from propuestas(): preview is expected preselected, while the printer and copies
    // still come from the proposal.
    DialogoOpcionesSalida d(propuestas());
    QCOMPARE(d.windowTitle(), QStringLiteral("Output Options"));
    auto* vista = d.findChild<QRadioButton*>(QStringLiteral("vistaPrevia"));
    auto* archivo = d.findChild<QRadioButton*>(QStringLiteral("archivo"));
    auto* impresora = d.findChild<QRadioButton*>(QStringLiteral("impresora"));
    auto* impresoras = d.findChild<QComboBox*>(QStringLiteral("impresoras"));
    auto* nombre = d.findChild<QLineEdit*>(QStringLiteral("nombreArchivo"));
    QVERIFY(vista->isChecked()); // preview preselected
    QCOMPARE(impresoras->currentText(), QStringLiteral("Recepción"));
    // With preview chosen, the printer list and the file name are both disabled.
    QVERIFY(!impresoras->isEnabled() && !nombre->isEnabled());
    QCOMPARE(d.opciones().destino, DestinoReporte::VistaPrevia);
    QCOMPARE(d.opciones().copias, 2);

    // Choosing the printer destination enables its list; index 0 then picks "Oficina".
    impresora->click();
    QVERIFY(impresoras->isEnabled());
    impresoras->setCurrentIndex(0);
    d.findChild<QSpinBox*>(QStringLiteral("copias"))->setValue(3);
    d.findChild<QCheckBox*>(QStringLiteral("duplex"))->setChecked(true);
    // opciones() reads the widgets' current state; intercalar was never touched and is expected to
    // stay false.
    OpcionesSalida o = d.opciones();
    QCOMPARE(o.destino, DestinoReporte::Impresora);
    QCOMPARE(o.impresora, QStringLiteral("Oficina"));
    QCOMPARE(o.copias, 3);
    QVERIFY(o.duplex && !o.intercalar);

    // A file destination needs a file name before the dialog closes.
    archivo->click();
    QVERIFY(nombre->isEnabled());
    // Shown first so isVisible() can tell whether accept() really closed it: with the file
    // destination and an empty name the dialog stays open.
    d.show();
    d.accept();
    QVERIFY(d.isVisible());
    // The surrounding spaces are expected to be trimmed from the returned file name.
    nombre->setText(QStringLiteral(" /tmp/orden.pdf "));
    d.accept();
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.opciones().destino, DestinoReporte::Archivo);
    QCOMPARE(d.opciones().archivo, QStringLiteral("/tmp/orden.pdf"));
}

// A bare proposed file name goes where the file dialogs open (the last folder chosen), shown in
// full, never in the program's working directory.
void TestReporteUi::opcionesSalidaCarpeta()
{
    // The previous value is kept so it can be put back; meanwhile preferences are redirected under
    // dir_ for the folder remembered below.
    const QByteArray antes = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    QDir().mkpath(dir_.filePath(QStringLiteral("elegida")));
    // Remembers a file in "elegida", making it the last folder chosen that a bare proposed name
    // should be placed in.
    nuva::PreferenciasUsuario::recordarArchivoElegido(dir_.filePath(QStringLiteral("elegida/otro.pdf")));
    OpcionesSalida p = propuestas();
    p.destino = DestinoReporte::Archivo;
    p.archivo = QStringLiteral("20270301_Resumen.pdf");
    // Each dialog resolves its file name when built, so the three dialogs capture three situations
    // before the environment and permissions are restored.
    DialogoOpcionesSalida relativo(p);
    p.archivo = QStringLiteral("/tmp/orden.pdf");
    DialogoOpcionesSalida absoluto(p);
    // A last folder the user cannot write (a store file read from a shared folder) is passed over.
    QFile::setPermissions(dir_.filePath(QStringLiteral("elegida")), QFile::ReadOwner | QFile::ExeOwner);
    // An account that writes anywhere (root) still sees the folder as writable; the result decides
    // the skip below.
    const bool soloLectura = !QFileInfo(dir_.filePath(QStringLiteral("elegida"))).isWritable();
    p.archivo = QStringLiteral("20270301_Resumen.pdf");
    DialogoOpcionesSalida sinPermiso(p);
    // Write permission restored before any check, so a failure or skip does not leave an
    // unwritable folder inside dir_.
    QFile::setPermissions(dir_.filePath(QStringLiteral("elegida")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Restored before the checks; the dialogs already hold their resolved names.
    qputenv("XDG_CONFIG_HOME", antes);
    QCOMPARE(relativo.opciones().archivo, dir_.filePath(QStringLiteral("elegida/20270301_Resumen.pdf")));
    QCOMPARE(absoluto.opciones().archivo, QStringLiteral("/tmp/orden.pdf"));
    if (!soloLectura)
        QSKIP("Quien corre las pruebas escribe en cualquier carpeta (root): no hay carpeta de sólo lectura que probar.");
    // Without permission the bare name must land in some other folder while keeping its own file
    // name.
    QVERIFY2(!sinPermiso.opciones().archivo.startsWith(dir_.filePath(QStringLiteral("elegida"))) &&
                 sinPermiso.opciones().archivo.endsWith(QStringLiteral("/20270301_Resumen.pdf")),
             qPrintable(sinPermiso.opciones().archivo));
}

void TestReporteUi::opcionesSalidaPermisos()
{
    OpcionesSalida p = propuestas();
    p.destino = DestinoReporte::Archivo;
    // File output and copies disallowed and no printers installed leave preview as the only
    // destination, chosen even though Archivo was proposed.
    p.permitirArchivo = false;
    p.permitirCopias = false;
    p.impresoras.clear(); // nothing installed
    DialogoOpcionesSalida d(p);
    QVERIFY(!d.findChild<QRadioButton*>(QStringLiteral("archivo"))->isEnabled());
    QVERIFY(!d.findChild<QRadioButton*>(QStringLiteral("impresora"))->isEnabled());
    QVERIFY(!d.findChild<QSpinBox*>(QStringLiteral("copias"))->isEnabled());
    QVERIFY(d.findChild<QRadioButton*>(QStringLiteral("vistaPrevia"))->isChecked());
}

void TestReporteUi::opcionesSalidaModal()
{
    bool visto = false;
    // Queued before pedir() so it fires inside the dialog's modal loop, where the dialog is the
    // active modal widget; rejecting makes pedir() return an empty result.
    QTimer::singleShot(0, this, [&] {
        auto* d = qobject_cast<DialogoOpcionesSalida*>(QApplication::activeModalWidget());
        visto = d != nullptr;
        if (d)
            d->reject();
    });
    QVERIFY(!DialogoOpcionesSalida::pedir(nullptr, propuestas()));
    QVERIFY(visto);
    // Accepting without changes returns the preselected preview destination with the proposed
    // printer kept.
    QTimer::singleShot(0, this, [] {
        if (auto* d = qobject_cast<DialogoOpcionesSalida*>(QApplication::activeModalWidget()))
            d->accept();
    });
    const auto o = DialogoOpcionesSalida::pedir(nullptr, propuestas());
    QVERIFY(o && o->destino == DestinoReporte::VistaPrevia && o->impresora == QStringLiteral("Recepción"));
}

// The engine's windows speak Spanish; only their titles keep the engine's names.
void TestReporteUi::ventanasEnEspanol()
{
    // The Qt translation is installed before the windows below are built; the test stops if it
    // fails.
    QVERIFY(instalarTraduccionQt());
    // Whole words only, so Spanish words that merely contain these letters do not match; window
    // titles are not among the texts collected, which is how they keep the engine's English names.
    const QRegularExpression ingles(QStringLiteral(
        "\\b(Printer|Preview|File|Setup|Browse|Copies|Collate|Duplex|Options|Destination|Print|Save|Close|First|"
        "Previous|Next|Last|page|of|OK|Cancel)\\b"));
    DialogoOpcionesSalida opciones(propuestas());
    QStringList textos = textosDe(opciones);
    for (const char* esperado : {"Vista previa", "Impresora", "Archivo (PDF)", "Aceptar", "Cancelar"})
        QVERIFY2(textos.contains(QLatin1String(esperado)), qPrintable(textos.join(QStringLiteral(" | "))));
    for (const QString& t : std::as_const(textos))
        QVERIFY2(!ingles.match(t).hasMatch(), qPrintable(t));

    const PlantillaReporte plantilla = leerPlantilla(QStringLiteral(NUVA_SOURCE_DIR "/Report/Imp_OrdenPago.rav"));
    // Composed with no parameters and no data connections: a one-page document, whose page counter
    // should read "de 1".
    DocumentoReporte doc = DocumentoReporte::componer(plantilla, {}, {});
    VistaPreviaReporte vista(doc);
    textos = textosDe(vista);
    QVERIFY2(textos.contains(QStringLiteral("de 1")), qPrintable(textos.join(QStringLiteral(" | "))));
    for (const QString& t : std::as_const(textos))
        QVERIFY2(!ingles.match(t).hasMatch(), qPrintable(t));
}

void TestReporteUi::vistaPrevia()
{
    DialogosReporte dialogos;
    const PlantillaReporte plantilla = plantillaCredencial();
    QList<QVariantList> filas;
    // Twenty rows in the eight columns the credential template reads; the test expects them to
    // fill exactly 3 pages.
    for (int i = 0; i < 20; ++i)
        filas << QVariantList{QStringLiteral("R%1").arg(i), QStringLiteral("N"), QStringLiteral("A"),
                              QStringLiteral("AU"),         QDate(2024, 1, 1),   QDate(2024, 2, 1),
                              QStringLiteral("C"),          QStringLiteral("D")};
    TablaPrueba lista({{QStringLiteral("RegistroAlumno")},
                       {QStringLiteral("Nombres")},
                       {QStringLiteral("Apellidos")},
                       {QStringLiteral("Autorizacion")},
                       {QStringLiteral("FInicio")},
                       {QStringLiteral("FFin")},
                       {QStringLiteral("Curso")},
                       {QStringLiteral("Director")}},
                      filas);
    // The connection name is the one the template's band asks for; with another name the band
    // would find no rows.
    ConexionDatos conexion(QStringLiteral("RvDataSetConnection1"), &lista);
    DocumentoReporte doc = DocumentoReporte::componer(plantilla, {}, {&conexion});
    QCOMPARE(doc.paginas(), 3);

    VistaPreviaReporte v(doc);
    QCOMPARE(v.windowTitle(), QStringLiteral("Report Preview"));
    QCOMPARE(v.zoom(), 100);
    const QSizeF mm = doc.tamanoMm();
    // Page pixels = mm / 25.4 × logical DPI, with the X DPI for both sides; for example 210 mm at
    // 96 dpi is 793.7, rounded to 794. The checks allow 1 pixel for rounding.
    const QSize esperado(qRound(mm.width() / 25.4 * v.logicalDpiX()),
                         qRound(mm.height() / 25.4 * v.logicalDpiX()));
    QVERIFY(qAbs(v.tamanoPagina().width() - esperado.width()) <= 1);
    QVERIFY(qAbs(v.tamanoPagina().height() - esperado.height()) <= 1);

    auto* siguiente = v.findChild<QToolButton*>(QStringLiteral("siguiente"));
    auto* anterior = v.findChild<QToolButton*>(QStringLiteral("anterior"));
    // pagina() counts from 0 while the page number box shows 1 to 3; on the first page "previous"
    // is disabled, on the last one "next" is.
    QVERIFY(!anterior->isEnabled());
    siguiente->click();
    QCOMPARE(v.pagina(), 1);
    v.findChild<QToolButton*>(QStringLiteral("ultima"))->click();
    QCOMPARE(v.pagina(), 2);
    QVERIFY(!siguiente->isEnabled());
    QCOMPARE(v.findChild<QSpinBox*>(QStringLiteral("numero"))->value(), 3);
    v.findChild<QSpinBox*>(QStringLiteral("numero"))->setValue(1);
    QCOMPARE(v.pagina(), 0);

    v.fijarZoom(200);
    // At 200% the width doubles; the tolerance doubles to 2 pixels with it.
    QVERIFY(qAbs(v.tamanoPagina().width() - 2 * esperado.width()) <= 2);

    const QString pdf = dir_.filePath(QStringLiteral("vista.pdf"));
    QVERIFY(v.guardarComo(pdf));
    QVERIFY(QFileInfo(pdf).size() > 1000);
    // Announced before the failing save: the target lies under vista.pdf, which is a file, so it
    // cannot be written.
    dialogos.esperarError(QStringLiteral("No se puede escribir el archivo"));
    QVERIFY(!v.guardarComo(dir_.filePath(QStringLiteral("vista.pdf/x.pdf"))));

    // A second preview is built from the document with printing disallowed and a 50% zoom; saving
    // stays enabled.
    doc.ajustes.permitirImprimir = false;
    doc.ajustes.zoom = 50;
    VistaPreviaReporte sinImprimir(doc);
    QVERIFY(!sinImprimir.findChild<QToolButton*>(QStringLiteral("imprimir"))->isEnabled());
    QVERIFY(sinImprimir.findChild<QToolButton*>(QStringLiteral("guardar"))->isEnabled());
    QCOMPARE(sinImprimir.zoom(), 50);
    // Checks that every announced dialog appeared.
    VERIFICAR_DIALOGOS(dialogos);
}

// The print dialog's "print to file" names a pipe: refused like "Save", the pipe stays a pipe; a
// regular file gets the PDF.
void TestReporteUi::imprimirAArchivoEspecial()
{
    DialogosReporte dialogos;
    TablaPrueba lista({{QStringLiteral("RegistroAlumno")},
                       {QStringLiteral("Nombres")},
                       {QStringLiteral("Apellidos")},
                       {QStringLiteral("Autorizacion")},
                       {QStringLiteral("FInicio")},
                       {QStringLiteral("FFin")},
                       {QStringLiteral("Curso")},
                       {QStringLiteral("Director")}},
                      {{QStringLiteral("R1"), QStringLiteral("N"), QStringLiteral("A"), QStringLiteral("AU"),
                        QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("C"), QStringLiteral("D")}});
    ConexionDatos conexion(QStringLiteral("RvDataSetConnection1"), &lista);
    DocumentoReporte doc = DocumentoReporte::componer(plantillaCredencial(), {}, {&conexion});
    VistaPreviaReporte v(doc);

    QTemporaryDir dir;
    const QString tuberia = dir.filePath(QStringLiteral("tuberia.pdf"));
    // mkfifo returns 0 on success; the FIFO is named like a PDF so only its file type tells it
    // apart.
    QCOMPARE(::mkfifo(QFile::encodeName(tuberia).constData(), 0666), 0);
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(tuberia);
    // Printing to the pipe must raise this error, and the pipe must still exist and still not be a
    // regular file afterwards.
    dialogos.esperarError(QStringLiteral("es una tubería"));
    v.imprimirEn(impresora);
    QVERIFY(QFileInfo(tuberia).exists() && !QFileInfo(tuberia).isFile());

    const QString pdf = dir.filePath(QStringLiteral("impreso.pdf"));
    impresora.setOutputFileName(pdf);
    v.imprimirEn(impresora);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A regular file gets a real PDF, recognised by its "%PDF-" header.
    QCOMPARE(f.read(5), QByteArray("%PDF-"));
    VERIFICAR_DIALOGOS(dialogos);
}

void TestReporteUi::ventanaEstado()
{
    // Only one status window exists: a second mostrar() reuses it and replaces its text.
    VentanaEstadoReporte::mostrar(nullptr, QStringLiteral("Report Status"),
                                  QStringLiteral("Printing page 1"));
    // Held in a QPointer because cerrar() may delete the window; the final check accepts a deleted
    // window or a hidden one.
    QPointer<VentanaEstadoReporte> v = VentanaEstadoReporte::actual();
    QVERIFY(v && v->isVisible());
    QCOMPARE(v->windowTitle(), QStringLiteral("Report Status"));
    VentanaEstadoReporte::mostrar(nullptr, QStringLiteral("Report Status"),
                                  QStringLiteral("Printing page 2"));
    QCOMPARE(VentanaEstadoReporte::actual(), v.data()); // one window, new text
    QCOMPARE(v->texto(), QStringLiteral("Printing page 2"));
    VentanaEstadoReporte::cerrar();
    QVERIFY(!v || !v->isVisible());
}

void TestReporteUi::disenadorConElRaton()
{
    DisenadorReporte d(plantillaCredencial(), dir_.filePath(QStringLiteral("raton.rav")));
    // Shown so the canvas has a size and geometry for the mouse events below.
    d.show();
    LienzoDisenador* lienzo = d.lienzo();
    const LienzoDisenador::Ref nombres = buscar(d, true, QStringLiteral("Nombres"));
    QVERIFY(nombres.valido());
    // The box before the drag; later boxes are compared with it in page units.
    const QRectF antes = d.plantilla().banda.elementos.at(nombres.indice).caja;

    // A press on the item selects it; dragging it moves it in whole steps of the grid.
    const QPointF centro = lienzo->cajaEnPagina(nombres).center();
    // Positions are computed in page units and turned into canvas pixels with aPixeles; the drag
    // of (10, 5) must move the box by that much within 0.5 while keeping its size.
    arrastrar(lienzo, lienzo->aPixeles(centro), lienzo->aPixeles(centro + QPointF(10, 5)));
    QCOMPARE(lienzo->seleccion(), nombres);
    const QRectF movida = d.plantilla().banda.elementos.at(nombres.indice).caja;
    QCOMPARE(movida.size(), antes.size());
    QVERIFY2(qAbs(movida.x() - (antes.x() + 10)) <= 0.5 && qAbs(movida.y() - (antes.y() + 5)) <= 0.5,
             qPrintable(QStringLiteral("%1,%2").arg(movida.x()).arg(movida.y())));
    // The X field of the properties panel follows the moved box.
    QCOMPARE(d.findChild<QDoubleSpinBox*>(QStringLiteral("x"))->value(), movida.x());
    QVERIFY(d.modificada());

    // The bottom-right corner resizes it.
    const QPointF esquina = lienzo->cajaEnPagina(nombres).bottomRight();
    // Dragging the bottom-right corner by (-20, 3) must keep the top-left corner and change the
    // width by -20 and the height by +3.
    arrastrar(lienzo, lienzo->aPixeles(esquina), lienzo->aPixeles(esquina + QPointF(-20, 3)));
    const QRectF redimensionada = d.plantilla().banda.elementos.at(nombres.indice).caja;
    QCOMPARE(redimensionada.topLeft(), movida.topLeft());
    QVERIFY(qAbs(redimensionada.width() - (movida.width() - 20)) <= 0.5);
    QVERIFY(qAbs(redimensionada.height() - (movida.height() + 3)) <= 0.5);

    // Arrow keys nudge; a click on the empty page clears the selection.
    QTest::keyClick(lienzo, Qt::Key_Left);
    // One Left key press moves the selected item 0.5 to the left, compared exactly.
    QCOMPARE(d.plantilla().banda.elementos.at(nombres.indice).caja.x(), redimensionada.x() - 0.5);
    // Page point (2, 2) holds no item in this template, so the click clears the selection and
    // disables deletion.
    QTest::mouseClick(lienzo, Qt::LeftButton, {}, lienzo->aPixeles(QPointF(2, 2)).toPoint());
    QVERIFY(!lienzo->seleccion().valido());
    QVERIFY(!d.findChild<QAbstractButton*>(QStringLiteral("eliminar"))->isEnabled());
}

void TestReporteUi::disenadorPropiedadesYElementos()
{
    DisenadorReporte d(plantillaCredencial(), dir_.filePath(QStringLiteral("prop.rav")));
    LienzoDisenador* lienzo = d.lienzo();
    const LienzoDisenador::Ref curso = buscar(d, true, QStringLiteral("Curso"));
    lienzo->seleccionar(curso);
    // A copy, so the fields the edits should not touch can be compared afterwards.
    const ElementoReporte original = *lienzo->elemento(curso);
    QVERIFY(!d.modificada()); // showing an item's properties changes nothing

    d.findChild<QDoubleSpinBox*>(QStringLiteral("tamano"))->setValue(12);
    d.findChild<QCheckBox*>(QStringLiteral("negrita"))->setChecked(true);
    auto* alineacion = d.findChild<QComboBox*>(QStringLiteral("alineacion"));
    alineacion->setCurrentIndex(alineacion->findData(int(AlineacionH::Derecha)));
    auto* origen = d.findChild<QComboBox*>(QStringLiteral("origen"));
    origen->setCurrentIndex(origen->findData(int(OrigenTexto::Campo)));
    auto* valor = d.findChild<QLineEdit*>(QStringLiteral("valor"));
    // The spaces must be trimmed; editingFinished is emitted by hand because setText() does not
    // emit it.
    valor->setText(QStringLiteral(" Autorizacion "));
    emit valor->editingFinished();
    const ElementoReporte cambiado = *lienzo->elemento(curso);
    QCOMPARE(cambiado.fuente.tamano, 12.0);
    QVERIFY(cambiado.fuente.negrita);
    QCOMPARE(cambiado.alineacion, AlineacionH::Derecha);
    QCOMPARE(cambiado.valor, QStringLiteral("Autorizacion"));
    // Size, bold, alignment and value changed; the box and font family must be left as they were.
    QCOMPARE(cambiado.caja, original.caja);
    QCOMPARE(cambiado.fuente.familia, original.fuente.familia);

    // Add to the band and to the page, then delete.
    const int enBanda = int(d.plantilla().banda.elementos.size());
    const int enPagina = int(d.plantilla().encabezado.size());
    // A new barcode item is appended at the end of the band, index enBanda, and becomes the
    // selection.
    d.findChild<QAbstractButton*>(QStringLiteral("agregarCodigo"))->click();
    QCOMPARE(d.plantilla().banda.elementos.size(), enBanda + 1);
    QCOMPARE(lienzo->seleccion(), (LienzoDisenador::Ref{true, enBanda}));
    QCOMPARE(lienzo->elemento(lienzo->seleccion())->tipo, TipoElemento::CodigoBarras);
    // With "enBanda" cleared, the next item added goes to the page header instead.
    d.findChild<QCheckBox*>(QStringLiteral("enBanda"))->setChecked(false);
    d.findChild<QAbstractButton*>(QStringLiteral("agregarTexto"))->click();
    QCOMPARE(d.plantilla().encabezado.size(), enPagina + 1);
    // Deletes the header text just added, which is still selected.
    d.findChild<QAbstractButton*>(QStringLiteral("eliminar"))->click();
    QCOMPARE(d.plantilla().encabezado.size(), enPagina);
    lienzo->seleccionar({true, enBanda});
    // The Delete key on the canvas removes the selected band item and leaves nothing selected.
    QTest::keyClick(lienzo, Qt::Key_Delete);
    QCOMPARE(d.plantilla().banda.elementos.size(), enBanda);
    QVERIFY(!lienzo->seleccion().valido());
}

void TestReporteUi::disenadorGuardaYPregunta()
{
    DialogosReporte dialogos;
    const QString ruta = dir_.filePath(QStringLiteral("guardada.rav"));
    DisenadorReporte d(plantillaCredencial(), ruta);
    d.show();
    d.lienzo()->seleccionar(buscar(d, true, QStringLiteral("Nombres")));
    // Changing the size of the selected item leaves unapplied changes, so closing has to ask.
    d.findChild<QDoubleSpinBox*>(QStringLiteral("tamano"))->setValue(14);

    const QString pregunta =
        QStringLiteral("El formato tiene cambios sin aplicar. ¿Desea cerrar el diseñador y descartarlos?");
    // Answering No to the confirmation keeps the designer open after reject().
    dialogos.esperarPregunta(pregunta, Dialogos::Respuesta::No, Dialogos::Tipo::Confirmacion,
                             Dialogos::Botones::YesNo);
    d.reject();
    QVERIFY(d.isVisible());

    d.findChild<QPushButton*>(QStringLiteral("guardar"))->click();
    QVERIFY(d.guardada());
    // The saved file reads back equal to the template in memory.
    QVERIFY(leerPlantilla(ruta) == d.plantilla());
    d.reject(); // saved: nothing to ask
    QVERIFY(!d.isVisible());

    // The path lies under guardada.rav, a file written above, so saving must fail with the
    // announced error.
    DisenadorReporte mal(plantillaCredencial(), dir_.filePath(QStringLiteral("guardada.rav/x.rav")));
    dialogos.esperarError(QStringLiteral("No se puede escribir la plantilla del reporte"));
    QVERIFY(!mal.guardar());
    QVERIFY(!mal.guardada());
    VERIFICAR_DIALOGOS(dialogos);
}

void TestReporteUi::disenarDevuelveLosCambios()
{
    DialogosReporte dialogos;
    PlantillaReporte plantilla = plantillaCredencial();
    const PlantillaReporte original = plantilla;
    const QString ruta = dir_.filePath(QStringLiteral("disenar.rav"));

    QTimer::singleShot(0, this, [] {
        if (auto* d = qobject_cast<DisenadorReporte*>(QApplication::activeModalWidget()))
            d->accept();
    });
    // Accepted without changes: disenar() returns false and leaves the caller's template as it
    // was.
    QVERIFY(!DisenadorReporte::disenar(nullptr, plantilla, ruta)); // accepted without changes
    QVERIFY(plantilla == original);

    QTimer::singleShot(0, this, [] {
        if (auto* d = qobject_cast<DisenadorReporte*>(QApplication::activeModalWidget())) {
            // An added rectangle makes disenar() return true and give the changed template back.
            d->agregar(TipoElemento::Rectangulo);
            d->accept();
        }
    });
    QVERIFY(DisenadorReporte::disenar(nullptr, plantilla, ruta));
    QCOMPARE(plantilla.banda.elementos.size(), original.banda.elementos.size() + 1);
    // Accepting hands the changes to the caller but does not write the file.
    QVERIFY(!QFile::exists(ruta)); // accepting does not write the file

    // Saved, then cancelled: the saved version is the designer's result.
    const PlantillaReporte antes = plantilla;
    QTimer::singleShot(0, this, [] {
        if (auto* d = qobject_cast<DisenadorReporte*>(QApplication::activeModalWidget())) {
            // Only one band item is expected to go overall: this first call runs before the
            // explicit selection of band item 0.
            d->eliminarSeleccion();
            d->lienzo()->seleccionar({true, 0});
            d->eliminarSeleccion();
            d->guardar();
            d->reject();
        }
    });
    // Saved, then cancelled: disenar() still returns true and hands back exactly what was written
    // to the file.
    QVERIFY(DisenadorReporte::disenar(nullptr, plantilla, ruta));
    QCOMPARE(plantilla.banda.elementos.size(), antes.banda.elementos.size() - 1);
    QVERIFY(leerPlantilla(ruta) == plantilla);
    VERIFICAR_DIALOGOS(dialogos);
}

QTEST_MAIN(TestReporteUi)
#include "tst_reportui.moc"
