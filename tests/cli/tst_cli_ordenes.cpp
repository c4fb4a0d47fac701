/*
 * Tests the orden-pago and codigo commands of nuvarix-cli against a demo campus that initTestCase
 * creates in a temporary folder. initTestCase also reads the names of group 1201 straight from the
 * demo database, independently of the program under test, so names in the PDFs and messages are
 * checked against the data. grupoCompleto prints the whole group into one PDF and checks it with
 * external tools: page count, text, and one barcode per page. It also fills impresos and pagados.
 * Qt Test runs slots in declaration order, so grupoCompleto runs before ordenDado and unoYaPagado,
 * which depend on those lists and skip when they are empty. porRegistros and codigo are
 * table-driven checks of option errors and of decoding payment codes.
 */
#include "DemoNuva.h"
#include "Programa.h"
#include "ProgramaCli.h"
#include "Query.h"
#include "Sesion.h"
#include "UOXXO.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Waits without limit and returns the tool's standard output, or an empty array if it did not
// finish or exited non-zero. pdftoppm's expected output is itself empty, so a pdftoppm failure
// shows up only in the page count checked after it.
QByteArray herramienta(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.start(programa, args);
    // No time limit: a loaded machine renders slowly, and a cut render reads as a wrong one.
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// One validity date shared by the batch run and each single-order run, so both runs build a
// prospect's code from the same inputs and can be compared.
const QString kVigencia = QStringLiteral("2030-01-31");

} // namespace

// nuvarix-cli orden-pago with several prospects, and nuvarix-cli codigo, on the demo campus.
class TstCliOrdenes : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString demo;
    QMap<QString, QString> nombres; // register -> names, of group 1201
    QStringList impresos, pagados;  // registers the whole group's batch printed and left out

private slots:
    void initTestCase()
    {
        demo = tmp.path() + QStringLiteral("/demo");
        QCOMPARE(cli({QStringLiteral("demo"), demo}).codigo, 0);
        nuva::Sesion sesion(QStringLiteral("S2"));
        sesion.AddPassword(nuva::claveBaseDatos());
        sesion.setActive(true);
        // The query reads centro directly, not through the CLI.
        nuva::Query q;
        q.DatabaseName = demo + QStringLiteral("/servidor/centro");
        q.SQL = QStringList{QStringLiteral("select RegistroProspecto, Nombre || ' ' || ApellidoPaterno || ' ' || "
                                           "coalesce(ApellidoMaterno, '') from Prospectos where CGrupo = 1201")};
        q.Open();
        // Column 0 is the register and column 1 the full name. trimmed() drops the trailing space
        // that coalesce leaves when there is no ApellidoMaterno, so exact lookups such as
        // nombres.key in codigo_data match.
        for (int f = 0; f < q.RecordCount(); ++f)
            nombres.insert(q.textoCampo(f, 0), q.textoCampo(f, 1).trimmed());
        // Later checks expect printed plus omitted prospects to add up to this count.
        QCOMPARE(nombres.size(), 24);
    }

    // The whole demo group in one PDF: one page per order, each page's barcode the code the single
    // command gives for that prospect, each name in the text.
    void grupoCompleto()
    {
        for (const char* p : {"pdfinfo", "pdftotext", "pdftoppm", "zbarimg"})
            if (QStandardPaths::findExecutable(QLatin1String(p)).isEmpty())
                QSKIP("faltan pdfinfo, pdftotext, pdftoppm o zbarimg");
        const QString pdf = tmp.filePath(QStringLiteral("grupo.pdf"));
        // The folder is given with its trailing separator here.
        const SalidaCli s = cli({"orden-pago", "-PATHNUVA", demo + "/", "--grupo", "1201", "--todos", "--vigencia",
                                 kVigencia, "--pdf", pdf});
        QCOMPARE(s.err, QString());
        QCOMPARE(s.codigo, 0);
        // The message, then "REGISTRO CÓDIGO" per printed order.
        const QStringList lineas = s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QRegularExpression impresas(QStringLiteral("^Se imprimieron (\\d+) órdenes de pago\\.$"));
        const auto m = impresas.match(lineas.value(0));
        QVERIFY2(m.hasMatch(), qPrintable(s.out));
        const int n = m.captured(1).toInt();
        QVERIFY(n > 1 && n < 24); // the demo has prospects that paid and prospects that did not
        const QStringList ordenes = lineas.mid(lineas.size() - n);
        const QStringList omitidos = lineas.mid(2, lineas.size() - n - 2);
        QVERIFY2(lineas.value(1).startsWith(QStringLiteral("Se omitieron")), qPrintable(s.out));
        for (const QString& o : ordenes)
            impresos << o.section(QLatin1Char(' '), 0, 0);
        for (const QString& o : omitidos)
            pagados << o.section(QLatin1Char(' '), 0, 0);
        for (const QString& o : omitidos)
            QVERIFY2(o.contains(QStringLiteral(": ya pagó el costo ($850.75 de $850.75)")), qPrintable(o));
        QCOMPARE(ordenes.size() + omitidos.size(), 24); // each prospect once, printed or left out

        QVERIFY(QString::fromUtf8(herramienta("pdfinfo", {pdf})).contains(
            QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(n))));
        // pdftotext separates pages with form feeds, so textos[i] is page i, assumed to follow the
        // order of the printed lines.
        const QStringList textos = QString::fromUtf8(herramienta("pdftotext", {pdf, "-"})).split(QLatin1Char('\f'));
        // Pages are rendered at 300 dpi so zbarimg can read the barcodes. The page order is taken
        // from the file names sorted by name on the next line.
        QCOMPARE(herramienta("pdftoppm", {"-r", "300", "-png", pdf, tmp.filePath(QStringLiteral("orden"))}), QByteArray());
        const QStringList paginas = QDir(tmp.path()).entryList({QStringLiteral("orden*.png")}, QDir::Files, QDir::Name);
        QCOMPARE(paginas.size(), n);
        QSet<QString> distintos;
        for (int i = 0; i < n; ++i) {
            const QString registro = ordenes.at(i).section(QLatin1Char(' '), 0, 0);
            const QString codigo = ordenes.at(i).section(QLatin1Char(' '), 1, 1);
            // simplified() collapses line breaks, so a name split across lines in the extracted
            // text still matches.
            QVERIFY2(textos.value(i).simplified().contains(nombres.value(registro)), qPrintable(nombres.value(registro)));
            const QStringList leidos = QString::fromUtf8(herramienta("zbarimg", {"--raw", "-q", tmp.filePath(paginas.at(i))}))
                                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // Exactly one barcode per page, equal to the code printed for that register.
            QCOMPARE(leidos, QStringList{codigo});
            distintos.insert(codigo);
            // The single-order command must end its output with the same code the batch gave that
            // prospect.
            const SalidaCli sola = cli({"orden-pago", "-PATHNUVA", demo + "/", "--grupo", "1201", "--registro", registro,
                                        "--vigencia", kVigencia, "--pdf", tmp.filePath(QStringLiteral("sola.pdf"))});
            QCOMPARE(sola.codigo, 0);
            QCOMPARE(sola.out.trimmed().section(QLatin1Char('\n'), -1), codigo);
        }
        // No two printed orders share a code.
        QCOMPARE(distintos.size(), n);
    }

    void porRegistros_data()
    {
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("salida"); // the first line of standard output, or of standard error
        QTest::addColumn<bool>("pdf");
        // Every row is an error case, so no PDF may be left behind.
        QTest::newRow("inexistente") << QStringList{"--registros", "1"} << 1
                                     << "No se encontró el prospecto 1 en el grupo 1201" << false;
        QTest::newRow("con --registro") << QStringList{"--todos", "--registro", "1"} << 1
                                        << "--registro imprime una sola orden: no va con --todos ni --registros" << false;
        QTest::newRow("ambas") << QStringList{"--todos", "--registros", "1"} << 1 << "Use --todos o --registros, no ambas"
                               << false;
    }

    void porRegistros()
    {
        QFETCH(QStringList, opciones);
        QFETCH(int, codigo);
        QFETCH(QString, salida);
        QFETCH(bool, pdf);
        const QString archivo = tmp.filePath(QStringLiteral("registros.pdf"));
        // Removing the file first makes the exists check reflect only this run.
        QFile::remove(archivo);
        const SalidaCli s = cli(QStringList{"orden-pago", "-PATHNUVA", demo + "/", "--grupo", "1201", "--vigencia",
                                            kVigencia, "--pdf", archivo} + opciones);
        QCOMPARE(s.codigo, codigo);
        QCOMPARE((codigo == 0 ? s.out : s.err).section(QLatin1Char('\n'), 0, 0), salida);
        QCOMPARE(QFile::exists(archivo), pdf);
    }

    // Prospects given one by one, in that order; one already paid is listed and the rest print.
    void ordenDado()
    {
        if (impresos.size() < 2 || pagados.isEmpty())
            QSKIP("depende de grupoCompleto");
        const QString archivo = tmp.filePath(QStringLiteral("dos.pdf"));
        const QString pagado = pagados.first(), pendiente1 = impresos.at(0), pendiente2 = impresos.at(1);
        // Registers are given out of order (pendiente2, pagado, pendiente1). The expected output
        // lists the omitted prospect first, then the printed ones in the order given, not sorted.
        const SalidaCli s = cli({"orden-pago", "-PATHNUVA", demo + "/", "--grupo", "1201", "--registros",
                                 pendiente2 + "," + pagado + "," + pendiente1, "--vigencia", kVigencia, "--pdf", archivo});
        QCOMPARE(s.codigo, 0);
        const QStringList l = s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(l.value(0), QStringLiteral("Se imprimieron 2 órdenes de pago."));
        QCOMPARE(l.value(1), QStringLiteral("Se omitió 1 prospecto:"));
        QVERIFY(l.value(2).startsWith(pagado + QLatin1Char(' ') + nombres.value(pagado) + QStringLiteral(": ya pagó")));
        QVERIFY(l.value(3).startsWith(pendiente2 + QLatin1Char(' ')));
        QVERIFY(l.value(4).startsWith(pendiente1 + QLatin1Char(' ')));
    }

    // One order for a prospect who has already paid: asked about, declined without --si.
    void unoYaPagado()
    {
        if (pagados.isEmpty())
            QSKIP("depende de grupoCompleto");
        const QString pagado = pagados.first();
        const QString archivo = tmp.filePath(QStringLiteral("pagado.pdf"));
        const QStringList base{"orden-pago", "-PATHNUVA", demo + "/", "--grupo", "1201", "--registro", pagado,
                               "--vigencia", kVigencia, "--pdf", archivo};
        const QString pregunta = QStringLiteral("El prospecto %1 %2 ya pagó $850.75 de un costo de $850.75.")
                                     .arg(pagado, nombres.value(pagado));
        // Without --si, the question goes to standard error, the exit code is 1 and no PDF is
        // written.
        SalidaCli s = cli(base);
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.contains(pregunta), qPrintable(s.err));
        QVERIFY(!QFile::exists(archivo));
        s = cli(base + QStringList{"--si"});
        QCOMPARE(s.codigo, 0);
        // With --si, the question is echoed to standard output together with the answer taken.
        QVERIFY2(s.out.contains(pregunta) && s.out.contains(QStringLiteral("[Sí]")), qPrintable(s.out));
        // A size above 1000 bytes is taken as evidence that a real order was written.
        QVERIFY(QFileInfo(archivo).size() > 1000);
    }

    void codigo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("salida");
        QTest::addColumn<QString>("contiene");
        // Data functions run after initTestCase, so nombres is already filled when the register is
        // looked up by name here.
        const QString jose = nuva::codigoPagoTienda("012", nombres.key(QStringLiteral("José Peña Muñoz")),
                                                    QDate(2027, 1, 15).startOfDay(), 850.75);
        QTest::newRow("válido") << QStringList{jose} << 0 << "Prospecto: José Peña Muñoz · Grupo 1201 · Costo $ 850.75";
        QTest::newRow("en el archivo de cobros")
            << QStringList{jose, "--cobros", demo + "/cobros_ejemplo.txt"} << 0
            << "La lista de cobros cargada tiene este pago (fila 1).";
        // The code is split into two arguments, and the command must still read it as one code.
        QTest::newRow("con espacios, en partes") << QStringList{jose.left(10), jose.mid(10)} << 0 << "Registro";
        // The code is one digit short of the 28 required.
        QTest::newRow("27 dígitos") << QStringList{jose.left(27)} << 1
                                    << "El código tiene 27 dígitos; un código de pago tiene 28.";
        // A code from another campus still exits 0 and names that campus.
        QTest::newRow("otro plantel")
            << QStringList{nuva::codigoPagoTienda("027", "50001", QDate(2027, 1, 18).startOfDay(), 1200)} << 0
            << "El código es del plantel 027 (";
    }

    void codigo()
    {
        QFETCH(QStringList, args);
        QFETCH(int, salida);
        QFETCH(QString, contiene);
        const SalidaCli s = cli(QStringList{"codigo", "-PATHNUVA", demo + "/"} + args);
        QCOMPARE(s.codigo, salida);
        QVERIFY2((salida == 0 ? s.out : s.err).contains(contiene), qPrintable(s.out + s.err));
    }
};

QTEST_GUILESS_MAIN(TstCliOrdenes)
#include "tst_cli_ordenes.moc"
