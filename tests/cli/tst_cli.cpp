/*
 * Runs the command-line program end to end through cli(), checking the exit code, standard output
 * and standard error of each command. initTestCase makes one demo folder in a temporary directory,
 * and the later tests read it, so they rely on it running first. Data-driven tests pair argument
 * lists with the expected results. Other tests check the files written, using outside PDF and
 * barcode tools through Juez, and skip when those tools or /dev/full are missing.
 */
#include "BaseCifrada.h"
#include "DemoNuva.h"
#include "Juez.h"
#include "ProgramaCli.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TstCli : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Path of the shared demo folder, set in initTestCase.
    QString demo;

private slots:
    void initTestCase()
    {
        demo = tmp.path() + QStringLiteral("/demo");
        // The command prints the folder it made.
        const SalidaCli s = cli({QStringLiteral("demo"), demo});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.out.trimmed(), demo);
        QVERIFY(QFile::exists(demo + "/nuva.ini") && QFile::exists(demo + "/cobros_ejemplo.txt"));
        // A second run never overwrites a NUVA folder.
        QCOMPARE(cli({QStringLiteral("demo"), demo}).codigo, 1);
    }

    void referencia_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QStringList base{"referencia", "--plantel", "12", "--registro", "4711", "--vigencia", "2017-04-05"};
        // The expected codes are fixed results; 9999 is the largest cost accepted and 9999.01 is
        // refused with the limit written as money.
        QTest::newRow("ejemplo") << base + QStringList{"--costo", "850"} << 0 << "9901200000047112017040508506\n" << "";
        QTest::newRow("limite") << base + QStringList{"--costo", "9999"} << 0 << "9901200000047112017040599992\n" << "";
        QTest::newRow("excede") << base + QStringList{"--costo", "9999.01"} << 1 << ""
                                << "El costo no debe exceder de $9,999.00\n";
        // A letter in the campus number is refused with the integer parser's message, on standard
        // error and exit code 1.
        QTest::newRow("letras") << QStringList{"referencia", "--plantel", "A1", "--registro", "1", "--vigencia",
                                               "2017-04-05", "--costo", "1"}
                                << 1 << "" << "'A' is not a valid integer value\n";
    }
    void referencia()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const SalidaCli s = cli(args);
        QCOMPARE(s.codigo, codigo);
        QCOMPARE(s.out, out);
        QCOMPARE(s.err, err);
    }

    void grupo()
    {
        // The listing starts with a header line; exporting the same group then writes a non-empty
        // spreadsheet and prints only its path.
        const SalidaCli s = cli({"grupo", "-PATHNUVA", demo + "/", "--grupo", "1201"});
        QCOMPARE(s.codigo, 0);
        const QStringList lineas = s.out.split('\n', Qt::SkipEmptyParts);
        QVERIFY(lineas.first().startsWith("RegistroProspecto  Nombre"));
        QVERIFY(s.out.contains(QStringLiteral("José")) && s.out.contains(QStringLiteral("Peña")));
        QVERIFY(lineas.size() > 24); // 24 prospects, some listed twice

        const SalidaCli x = cli({"grupo", "-PATHNUVA", demo + "/", "--grupo", "1201", "--exportar", tmp.path() + "/g.xlsx"});
        QCOMPARE(x.codigo, 0);
        QCOMPARE(x.out.trimmed(), tmp.path() + "/g.xlsx");
        QVERIFY(QFileInfo(tmp.path() + "/g.xlsx").size() > 0);
    }

    // -PATHNUVA is taken in any letter case, as the desktop program takes it.
    void pathNuvaEnCualquierCaso_data()
    {
        QTest::addColumn<QString>("interruptor");
        for (const char* i : {"-pathnuva", "-PathNuva", "-pAtHnUvA"})
            QTest::newRow(i) << QString::fromLatin1(i);
    }
    void pathNuvaEnCualquierCaso()
    {
        QFETCH(QString, interruptor);
        // Reference output with the upper-case switch; each variant must match it byte for byte.
        const SalidaCli mayusculas = cli({"grupo", "-PATHNUVA", demo + "/", "--grupo", "1201"});
        QCOMPARE(mayusculas.codigo, 0);
        const SalidaCli s = cli({"grupo", interruptor, demo + "/", "--grupo", "1201"});
        QCOMPARE(s.err, QString());
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.out, mayusculas.out);
        QVERIFY(s.out.contains(QStringLiteral("Peña")));
    }

    // An unknown group is told on standard output, with the empty listing.
    void grupoDesconocido()
    {
        const SalidaCli s = cli({"grupo", "-PATHNUVA", demo + "/", "--grupo", "999"});
        QCOMPARE(s.codigo, 0);
        // Only the start is compared, since the empty listing follows the message.
        QVERIFY2(s.out.startsWith(QStringLiteral("No se encontraron alumnos para el grupo 999\n")), qPrintable(s.out));
        QCOMPARE(s.err, QString());
    }

    // Each command accepts only its own options: anything else is refused with the usage text and
    // nothing is done.
    void opcionesAjenas_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("motivo");
        // Each row gives the first line of the error; the usage text follows it.
        const QStringList ref{"referencia", "--plantel", "12", "--vigencia", "2017-04-05", "--costo", "850"};
        QTest::newRow("mal escrita") << ref + QStringList{"--registr", "4711"} << "Opción desconocida: --registr";
        QTest::newRow("bandera de otra orden")
            << ref + QStringList{"--registro", "4711", "--si"} << "Opción desconocida: --si";
        QTest::newRow("carpeta donde no va")
            << ref + QStringList{"--registro", "4711", "-PATHNUVA", "x/"} << "Opción desconocida: -PATHNUVA";
        QTest::newRow("argumento de más")
            << QStringList{"grupo", "-PATHNUVA", demo + "/", "--grupo", "1201", "sobra"} << "Argumento de más: sobra";
        QTest::newRow("sin valor") << QStringList{"grupo", "-PATHNUVA", demo + "/", "--grupo"} << "Falta el valor de --grupo";
        QTest::newRow("orden desconocida") << QStringList{"grupos", "--grupo", "1201"} << "Orden desconocida: grupos";
        // An option is never taken for the folder.
        QTest::newRow("opción tras -PATHNUVA")
            << QStringList{"cobros", "-PATHNUVA", "--revisar", "pagos.txt"} << "Falta la carpeta después de -PATHNUVA";
        // The switch is matched in any case here too, and a value starting with a dash is not
        // taken as the folder.
        QTest::newRow("guion tras -PATHNUVA")
            << QStringList{"grupo", "--grupo", "1201", "-pathnuva", "-x"} << "Falta la carpeta después de -PATHNUVA";
        // Qt's own options are the program's like any other.
        QTest::newRow("opción de Qt") << QStringList{"cobros", "-reverse"} << "Opción desconocida: -reverse";
        // Options Qt would take for itself, with or without a value, are refused like any unknown
        // one.
        QTest::newRow("plataforma de Qt")
            << QStringList{"cobros", "-platform", "offscreen", "pagos.txt"} << "Opción desconocida: -platform";
    }
    void opcionesAjenas()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, motivo);
        const SalidaCli s = cli(args);
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.out, QString());
        // The error is the reason, a newline, then the usage starting with "Uso:", and nothing
        // goes to standard output.
        QVERIFY2(s.err.startsWith(motivo + QStringLiteral("\nUso:\n")), qPrintable(s.err));
        QVERIFY(s.err.contains(QStringLiteral("nuvarix-cli orden-pago -PATHNUVA CARPETA/")));
    }

    // Output that cannot be written is a failure, whichever command wrote it.
    void salidaQueNoSeEscribe_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("referencia") << QStringList{"referencia", "--plantel", "12", "--registro", "4711",
                                                   "--vigencia", "2017-04-05", "--costo", "850"};
        QTest::newRow("listado") << QStringList{"grupo", "-PATHNUVA", demo + "/", "--grupo", "1201"};
        QTest::newRow("mensaje") << QStringList{"grupo", "-PATHNUVA", demo + "/", "--grupo", "999"};
    }
    void salidaQueNoSeEscribe()
    {
        // Writes to /dev/full fail for lack of space, which makes standard output fail on purpose.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no hay /dev/full");
        QFETCH(QStringList, args);
        const SalidaCli s = cli(args, QStringLiteral("/dev/full"));
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.startsWith(QStringLiteral("No se pudo escribir la salida estándar")), qPrintable(s.err));
        // Exactly one line on standard error: the failure is told once, not once per write.
        QCOMPARE(s.err.count('\n'), 1);
    }

    // The order of a demo prospect, judged by outside programs: the barcode scans back to the exact
    // code and the page carries every parameter's text.
    // The first prospect of group 1201 (José Peña Muñoz), as the listing gives it.
    QString primerProspecto()
    {
        const SalidaCli s = cli({"grupo", "-PATHNUVA", demo + "/", "--grupo", "1201"});
        return s.out.split('\n').value(1).section(' ', 0, 0);
    }

    void ordenDePago()
    {
        // Skips, naming the missing tools, when any outside program is absent.
        if (const QString falta = Juez::faltan({"zbarimg", "pdftoppm", "pdftotext"}); !falta.isEmpty())
            QSKIP(qPrintable(falta));
        const QString pdf = tmp.path() + "/orden.pdf";
        const SalidaCli s = cli({"orden-pago", "-PATHNUVA", demo + "/", "--grupo", "1201", "--registro",
                              primerProspecto(), "--vigencia", "2030-04-05", "--pdf", pdf});
        QCOMPARE(s.codigo, 0);
        const QString codigo = s.out.trimmed();
        // The code has 28 characters and holds the due date 2030-04-05 written without dashes.
        QCOMPARE(codigo.size(), 28);
        QVERIFY(codigo.startsWith("99012"));
        QVERIFY(codigo.contains("20300405"));

        // Renders the page at 300 dpi to one PNG, reads the barcode back and compares it with the
        // printed code.
        VERIFICAR_JUEZ(Juez::correr("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, tmp.path() + "/orden"}));
        const Juez zbar = Juez::correr("zbarimg", {"--raw", "-q", tmp.path() + "/orden.png"});
        VERIFICAR_JUEZ(zbar);
        QCOMPARE(zbar.texto().trimmed(), codigo);

        const Juez texto = Juez::correr("pdftotext", {pdf, "-"});
        VERIFICAR_JUEZ(texto);
        // simplified() folds the line breaks and runs of spaces from text extraction, so texts of
        // several words can match.
        const QString t = texto.texto().simplified();
        for (const QString& esperado : {QStringLiteral("Plantel Centro"), QStringLiteral("José Peña Muñoz"),
                                        QStringLiteral("Pago de Inscripción"), QStringLiteral("05 abril 2030"),
                                        QStringLiteral("$ 850.75"), codigo,
                                        primerProspecto()})
            QVERIFY2(t.contains(esperado), qPrintable(esperado + " no aparece en: " + t));
    }

    // A NUL inside a stored name: the value comes out whole and no row after it is lost.
    void nulEnUnValor()
    {
        // A separate demo folder, so the altered name does not touch the folder other tests share.
        const QString otra = tmp.path() + QStringLiteral("/demo-nul");
        QCOMPARE(cli({QStringLiteral("demo"), otra}).codigo, 0);
        const QStringList args{"grupo", "-PATHNUVA", otra + "/", "--grupo", "1201"};
        const SalidaCli antes = cli(args);
        QCOMPARE(antes.codigo, 0);
        const QStringList lineasAntes = antes.out.split('\n');
        const QString registro = lineasAntes.value(1).section(' ', 0, 0);
        QVERIFY(!registro.isEmpty());

        // Appends a NUL and "Ana" to the first prospect's name through the encrypted-database
        // helper.
        crearBaseCifrada(otra + "/servidor/centro/nuva.db", QStringLiteral("nuvadb1"),
                         {QStringLiteral("update Prospectos set Nombre = Nombre || char(0) || 'Ana' "
                                         "where RegistroProspecto = %1").arg(registro)});
        const SalidaCli despues = cli(args);
        QCOMPARE(despues.codigo, 0);
        const QStringList lineas = despues.out.split('\n');
        // Same line count, same empty last line and same final row as before: nothing after the
        // NUL is lost.
        QCOMPARE(lineas.size(), lineasAntes.size());
        QVERIFY2(lineas.value(1).contains(QStringLiteral("José") + QChar(0) + QStringLiteral("Ana")),
                 qPrintable(lineas.value(1)));
        QCOMPARE(lineas.last(), QString());
        QCOMPARE(lineas.value(lineas.size() - 2), lineasAntes.value(lineasAntes.size() - 2));
    }

    // A PDF or a grid file aimed at a pipe: refused, and the pipe stays a pipe.
    void destinoEspecial_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("orden de pago") << "tuberia-orden.pdf";
        QTest::newRow("grupo exportado") << "tuberia-grupo.xlsx";
    }
    void destinoEspecial()
    {
        QFETCH(QString, nombre);
        const QString tuberia = tmp.path() + "/" + nombre;
        // A named pipe at the target path; mkfifo must succeed or the test proves nothing.
        QCOMPARE(::mkfifo(QFile::encodeName(tuberia).constData(), 0666), 0);
        const SalidaCli s = nombre.endsWith(".pdf")
                             ? cli({"orden-pago", "-PATHNUVA", demo + "/", "--grupo", "1201", "--registro",
                                    primerProspecto(), "--vigencia", "2030-04-05", "--pdf", tuberia})
                             : cli({"grupo", "-PATHNUVA", demo + "/", "--grupo", "1201", "--exportar", tuberia});
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.contains(QStringLiteral("es una tubería")), qPrintable(s.err));
        QVERIFY(s.out.isEmpty());
        // After the refusal the path is still a FIFO, so the program neither replaced it nor wrote
        // through it.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(tuberia).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QFile::remove(tuberia);
    }

    void ordenDePagoRechazos()
    {
        const QStringList base{"orden-pago", "-PATHNUVA", demo + "/", "--grupo", "1201", "--pdf", tmp.path() + "/x.pdf"};
        // A registration not in the group is refused.
        SalidaCli s = cli(base + QStringList{"--registro", "1"});
        QCOMPARE(s.codigo, 1);
        QVERIFY(s.err.contains("No se encontró el prospecto 1"));
        // A due date already past is asked about and, without --si, declined: nothing is written.
        s = cli(base + QStringList{"--registro", primerProspecto(), "--vigencia", "2020-01-01"});
        QCOMPARE(s.codigo, 1);
        QVERIFY(s.err.contains(QStringLiteral("ya pasó")));
        QVERIFY(!QFile::exists(tmp.path() + "/x.pdf"));

        // With --si the question is answered Yes: the order is written and the code printed.
        s = cli(base + QStringList{"--registro", primerProspecto(), "--vigencia", "2020-01-01", "--si"});
        QCOMPARE(s.codigo, 0);
        // With --si the question still goes to standard output with the answer [Sí], and the code
        // is the last line.
        QVERIFY2(s.out.contains(QStringLiteral("ya pasó")) && s.out.contains(QStringLiteral("[Sí]")), qPrintable(s.out));
        const QStringList lineas = s.out.split('\n', Qt::SkipEmptyParts);
        QVERIFY(!lineas.isEmpty());
        QCOMPARE(lineas.last().size(), 28);
        QVERIFY(lineas.last().contains(QStringLiteral("20200101")));
        // A written order is more than 1000 bytes.
        QVERIFY(QFileInfo(tmp.path() + "/x.pdf").size() > 1000);
    }
};

// A test main without a GUI application object.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
