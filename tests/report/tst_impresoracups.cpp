#include "ApoyoReporte.h"
#include "Juez.h"
#include "DispositivoImpresora.h"
#include "NuvaError.h"
#include "ProyectoReporte.h"
#include "SistemaReporte.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

using namespace nuva;

// Printing as an operator prints: through the system's print service to a real queue. A cups-pdf
// queue ("PDF" under scripts/pruebas.sh, which starts a print service of its own) turns every job
// into a PDF file, which pdftotext and zbarimg then read. Without such a queue there is nothing to
// print to and the test says so.
class TestImpresoraCups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ordenDePago();
    void hojaDeCredenciales();
    void impresoraQueNoExisteNoVaALaPredeterminada();

private:
    // Prints the project to the queue under a job title of its own; 'pdf' gets the file it left.
    void imprimirEnCola(ProyectoReporte& p, SistemaReporte& sistema, const QString& trabajo, QString& pdf);
    void esperarPdf(const QString& trabajo, QString& pdf) const;
    static int trabajosDe(const QString& cola);

    QString cola_;
    QStringList carpetasSalida_; // where cups-pdf leaves its files
    QTemporaryDir dir_;
};

namespace {

QString mensajeDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const NuvaError& e) {
        return e.mensaje();
    }
    return {};
}

// The folders cups-pdf writes to for this user, as its configuration names them: "Out" (by default
// /var/spool/cups-pdf/${USER}) and "AnonDirName" for jobs of users it does not know.
QStringList carpetasCupsPdf()
{
    QString salida = QStringLiteral("/var/spool/cups-pdf/${USER}");
    QString anonima = QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QRegularExpression ajuste(QStringLiteral("^\\s*(Out|AnonDirName)\\s+(\\S.*?)\\s*$"));
        for (const QByteArray& linea : conf.readAll().split('\n')) {
            const auto m = ajuste.match(QString::fromLocal8Bit(linea));
            if (m.hasMatch())
                (m.captured(1) == QLatin1String("Out") ? salida : anonima) = m.captured(2);
        }
    }
    // The service looks the job's user up in the system's accounts, not in this process's HOME.
    const passwd* usuario = getpwuid(getuid());
    if (usuario) {
        salida.replace(QStringLiteral("${HOME}"), QString::fromLocal8Bit(usuario->pw_dir));
        salida.replace(QStringLiteral("${USER}"), QString::fromLocal8Bit(usuario->pw_name));
    }
    return {salida, anonima};
}

// What the print system says of its queues, for counting jobs and for a failure's report.
QString consultar(const QStringList& args)
{
    return Juez::correr(QStringLiteral("lpstat"), args).texto();
}

} // namespace

void TestImpresoraCups::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
    QVERIFY(dir_.isValid());
    for (const char* p : {"pdftotext", "pdftoppm", "zbarimg", "pdfinfo", "lpstat"})
        if (QStandardPaths::findExecutable(QLatin1String(p)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 no está instalado").arg(QLatin1String(p))));
    // The default printer when it is a cups-pdf queue, else the first such queue.
    const QPrinterInfo predeterminada = QPrinterInfo::defaultPrinter();
    auto esCupsPdf = [](const QPrinterInfo& i) {
        return !i.isNull() && i.makeAndModel().contains(QStringLiteral("CUPS-PDF"), Qt::CaseInsensitive);
    };
    if (esCupsPdf(predeterminada)) {
        cola_ = predeterminada.printerName();
    } else {
        for (const QPrinterInfo& i : QPrinterInfo::availablePrinters())
            if (esCupsPdf(i)) {
                cola_ = i.printerName();
                break;
            }
    }
    if (cola_.isEmpty())
        QSKIP("no hay una cola de cups-pdf en el sistema de impresión (scripts/pruebas.sh inicia una)");
    carpetasSalida_ = carpetasCupsPdf();
}

void TestImpresoraCups::imprimirEnCola(ProyectoReporte& p, SistemaReporte& sistema, const QString& trabajo,
                                       QString& pdf)
{
    DialogosReporte d;
    sistema.SystemPrinter.Title = trabajo; // cups-pdf names its file after the job
    OpcionesSalida elegidas = sistema.propuestas();
    QVERIFY2(elegidas.impresoras.contains(cola_), qPrintable(elegidas.impresoras.join(QStringLiteral(", "))));
    elegidas.destino = DestinoReporte::Impresora;
    elegidas.impresora = cola_;
    d.respuestaOpciones = elegidas;
    bool impreso = false;
    const QString error = mensajeDe([&] { impreso = p.Execute(); });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(impreso);
    VERIFICAR_DIALOGOS(d);
    esperarPdf(trabajo, pdf);
}

// Waits for the job's PDF: done when the file is there and reads as a whole PDF. The service may
// take its time on a loaded machine; past two minutes something is wrong, and the queue says what.
void TestImpresoraCups::esperarPdf(const QString& trabajo, QString& pdf) const
{
    const QDeadlineTimer plazo(120000);
    for (;;) {
        for (const QString& carpeta : carpetasSalida_) {
            const QFileInfoList hechos =
                QDir(carpeta).entryInfoList({trabajo + QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
            for (const QFileInfo& f : hechos) {
                QProcess info;
                info.start(QStringLiteral("pdfinfo"), {f.absoluteFilePath()});
                if (info.waitForFinished(30000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0) {
                    pdf = f.absoluteFilePath();
                    return;
                }
            }
        }
        if (plazo.hasExpired())
            break;
        QTest::qWait(100);
    }
    QFAIL(qPrintable(QStringLiteral("la cola %1 no dejó \"%2*.pdf\" en %3 en dos minutos; sus trabajos:\n%4")
                         .arg(cola_, trabajo, carpetasSalida_.join(QStringLiteral(" ni en ")),
                              consultar({QStringLiteral("-W"), QStringLiteral("all"),
                                                                 QStringLiteral("-l"), QStringLiteral("-o"), cola_}))));
}

int TestImpresoraCups::trabajosDe(const QString& cola)
{
    return int(consultar({QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), cola})
                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   .size());
}

// The payment order as the payments window prints it: every parameter is on the page and the
// 28-digit code scans from a 300 dpi render.
void TestImpresoraCups::ordenDePago()
{
    SistemaReporte sistema;
    ProyectoReporte p(&sistema);
    p.setProjectFile(QStringLiteral(NUVA_BIN_DIR "/Report/Imp_OrdenPago.rav"));
    for (const auto& [nombre, valor] : kParametrosOrden)
        p.SetParam(nombre, valor);
    const QString trabajo = QStringLiteral("nuvarix-orden-%1").arg(QCoreApplication::applicationPid());
    QString pdf;
    imprimirEnCola(p, sistema, trabajo, pdf);
    if (QTest::currentTestFailed())
        return;

    const Juez pdftotext = Juez::correr(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    VERIFICAR_JUEZ(pdftotext);
    const QString texto = pdftotext.texto().simplified();
    for (const auto& [nombre, valor] : kParametrosOrden)
        QVERIFY2(texto.contains(valor.simplified()), qPrintable(nombre + QStringLiteral(": ") + valor + " en " + texto));
    const QString png = dir_.filePath(QStringLiteral("orden"));
    VERIFICAR_JUEZ(Juez::correr(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                                             QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, png}));
    const Juez zbarimg = Juez::correr(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png + ".png"});
    VERIFICAR_JUEZ(zbarimg);
    QCOMPARE(zbarimg.texto().trimmed(),
             QStringLiteral("9901200000047112017040508506"));
    QVERIFY(QFile::remove(pdf));
}

// A full page of credentials: every name is on it and every register scans.
void TestImpresoraCups::hojaDeCredenciales()
{
    QList<QVariantList> filas;
    QStringList registros;
    for (int i = 0; i < 8; ++i) {
        registros << QStringLiteral("2027%1").arg(i * 1379 + 11, 8, 10, QLatin1Char('0'));
        filas << filaCredencial(registros.last(), i);
    }
    ListaCredenciales lista(filas);
    SistemaReporte sistema;
    ProyectoReporte p(&sistema);
    p.setProjectFile(QStringLiteral(NUVA_BIN_DIR "/Report/Imp_Crede.rav"));
    p.agregarConexion(&lista.conexion);
    const QString trabajo = QStringLiteral("nuvarix-credenciales-%1").arg(QCoreApplication::applicationPid());
    QString pdf;
    imprimirEnCola(p, sistema, trabajo, pdf);
    if (QTest::currentTestFailed())
        return;

    const Juez pdftotext = Juez::correr(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    VERIFICAR_JUEZ(pdftotext);
    const QString texto = pdftotext.texto().simplified();
    for (int i = 0; i < 8; ++i)
        for (const QString& nombre : {QStringLiteral("Nombre%1").arg(i), QStringLiteral("Apellidos%1").arg(i)})
            QVERIFY2(texto.contains(nombre), qPrintable(nombre + " en " + texto));
    const QString png = dir_.filePath(QStringLiteral("credenciales"));
    VERIFICAR_JUEZ(Juez::correr(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                                             QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, png}));
    const Juez zbarimg = Juez::correr(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png + ".png"});
    VERIFICAR_JUEZ(zbarimg);
    QStringList leidos = zbarimg.texto().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    leidos.sort();
    QCOMPARE(leidos, registros);
    QVERIFY(QFile::remove(pdf));
}

// A printer the device lists but the system does not have is refused: the job does not go to the
// system's default queue instead.
void TestImpresoraCups::impresoraQueNoExisteNoVaALaPredeterminada()
{
    if (QPrinterInfo::defaultPrinterName().isEmpty())
        QSKIP("el sistema no tiene impresora predeterminada");
    DialogosReporte d;
    DispositivoImpresora fantasma({{QStringLiteral("Fantasma"), QString()}}, 0);
    SistemaReporte sistema;
    sistema.setDispositivo(&fantasma);
    ProyectoReporte p(&sistema);
    p.setProjectFile(QStringLiteral(NUVA_BIN_DIR "/Report/Imp_OrdenPago.rav"));
    OpcionesSalida elegidas = sistema.propuestas();
    elegidas.destino = DestinoReporte::Impresora;
    d.respuestaOpciones = elegidas;
    const QString predeterminada = QPrinterInfo::defaultPrinterName();
    const int antes = trabajosDe(predeterminada);
    QCOMPARE(mensajeDe([&] { p.Execute(); }), QStringLiteral("La impresora \"Fantasma\" no está disponible"));
    QCOMPARE(trabajosDe(predeterminada), antes);
    VERIFICAR_DIALOGOS(d);
}

QTEST_MAIN(TestImpresoraCups)
#include "tst_impresoracups.moc"
