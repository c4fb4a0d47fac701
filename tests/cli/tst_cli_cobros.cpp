// nuvarix-cli cobros on the demo campus: loads, review, views and the files it writes, judged
// where an outside program can read them.
#include "ArchivoIni.h"
#include "Juez.h"
#include "ProgramaCli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kExito = QStringLiteral("Lectura exitosa.\n11   Agregados.\n1   Omitidos (repetidos)\n");
const QString kDoble = QStringLiteral("1 posible pago doble (repetido con otra tienda, fecha, hora o importe): véalo en "
                                      "Ver, «Posibles pagos dobles».\n");

} // namespace

class TstCliCobros : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString demo;
    QString cobros;

private slots:
    void initTestCase()
    {
        demo = tmp.path() + QStringLiteral("/demo");
        QCOMPARE(cli({QStringLiteral("demo"), demo}).codigo, 0);
        cobros = demo + QStringLiteral("/cobros_ejemplo.txt");
    }

    void vistaCobros()
    {
        const SalidaCli s = cli({"cobros", cobros});
        QCOMPARE(s.err, QString());
        QCOMPARE(s.codigo, 0);
        QVERIFY(s.out.startsWith(kExito + kDoble));
        const QStringList lineas = s.out.mid(kExito.size() + kDoble.size()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), 12);
        QVERIFY(lineas[0].startsWith(QStringLiteral("Fecha     Hora   Importe  Plantel  CGrupo  RegistroProspecto  "
                                                    "ImporteNUVA  Nombres  ")));
        // Aligned: every line as long as the header.
        for (const QString& l : lineas)
            QCOMPARE(l.size(), lineas[0].size());
    }

    void revisar()
    {
        const SalidaCli s = cli({"cobros", "-PATHNUVA", demo + "/", "--revisar", cobros});
        QCOMPARE(s.codigo, 0);
        QVERIFY(s.out.contains(QStringLiteral("Hay diferencia en numero de registros\nen NUVA:10\nregistros cargados:11\n")));
        QVERIFY(s.out.contains(QStringLiteral("José")) && s.out.contains(QStringLiteral("Peña")));
    }

    // Without -PATHNUVA the campus comes from the user's setting; with none anywhere there is nothing
    // to review against, and the refusal says where the folder is set.
    void revisarConLaCarpetaDeLosAjustes()
    {
        if (!nuva::ArchivoIni(QStringLiteral("/etc/nuvarix/nuvarix.ini")).leer("NUVA", "carpeta").isEmpty())
            QSKIP("/etc/nuvarix/nuvarix.ini de esta máquina indica una carpeta de NUVA");
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        const QString ajustes = tmp.filePath(QStringLiteral("config"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(ajustes));
        const SalidaCli sin = cli({"cobros", "--revisar", cobros});
        QDir().mkpath(ajustes + QStringLiteral("/nuvarix"));
        QFile f(ajustes + QStringLiteral("/nuvarix/nuvarix.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[NUVA]\ncarpeta=" + QFile::encodeName(demo) + "\n");
        f.close();
        const SalidaCli con = cli({"cobros", "--revisar", cobros});
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

        QCOMPARE(sin.codigo, 1);
        QVERIFY2(sin.err.startsWith(QStringLiteral("No se encontró la carpeta de NUVA, la que tiene el archivo nuva.ini.\n")),
                 qPrintable(sin.err));
        QVERIFY2(sin.err.endsWith(QStringLiteral("Indíquela con -PATHNUVA CARPETA/. La carpeta se indica en la clave "
                                                 "\"carpeta\" de la sección [NUVA] del archivo \"%1/nuvarix/nuvarix.ini\", "
                                                 "para este usuario, o del archivo \"/etc/nuvarix/nuvarix.ini\", para "
                                                 "todos los usuarios.\n")
                                      .arg(ajustes)),
                 qPrintable(sin.err));
        QCOMPARE(con.err, QString());
        QCOMPARE(con.codigo, 0);
        QVERIFY(con.out.contains(QStringLiteral("Hay diferencia en numero de registros\nen NUVA:10\nregistros cargados:11\n")));
    }

    void revisarSinClaves()
    {
        const QString archivo = tmp.filePath("sin.txt");
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("P,T,F,H,99,01,5\r\n");
        f.close();
        const SalidaCli s = cli({"cobros", "-PATHNUVA", demo + "/", "--revisar", archivo});
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.err, QStringLiteral("No se pudieron cargar las claves de los prospectos para la busqueda en NUVA.\n"));
    }

    void dosArchivosYDobles()
    {
        const SalidaCli s = cli({"cobros", "--vista", "dobles", cobros, cobros});
        QCOMPARE(s.codigo, 0);
        QVERIFY(s.out.contains(QStringLiteral("Lectura exitosa.\n0   Agregados.\n12   Omitidos (repetidos)\n")));
        const QStringList lineas = s.out.split('\n', Qt::SkipEmptyParts);
        const int encabezado = int(lineas.indexOf(QRegularExpression(QStringLiteral("^Referencia +Tienda +Fecha.*"))));
        QVERIFY(encabezado > 0);
        // The line of the first file; the same line in the second file is the same pair and is
        // not listed again.
        QCOMPARE(lineas.size() - encabezado - 1, 1);
        QVERIFY(s.out.contains(QStringLiteral("1 posible pago doble")));
        QVERIFY(lineas.last().contains(QStringLiteral("cobros_ejemplo.txt")));
    }

    void exportarCsvYCargarDeNuevo()
    {
        const SalidaCli s = cli({"cobros", "--vista", "todos", "--exportar", tmp.filePath("lista.csv"), cobros});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.out.split('\n', Qt::SkipEmptyParts).last(), tmp.filePath("lista.CSV"));
        QFile f(tmp.filePath("lista.CSV"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        QVERIFY(b.startsWith("\xFF\xFE"));
        const QStringList lineas =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2)
                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), 12);
        QCOMPARE(lineas[0], QStringLiteral("Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe,Plantel"));
        // Loaded again: the same eleven payments, in the same order.
        const SalidaCli a = cli({"cobros", "--vista", "todos", cobros});
        const SalidaCli otra = cli({"cobros", "--vista", "todos", tmp.filePath("lista.CSV")});
        QCOMPARE(otra.codigo, 0);
        QVERIFY(otra.out.startsWith(QStringLiteral("Lectura exitosa.\n11   Agregados.\n0   Omitidos (repetidos)\n")));
        QCOMPARE(otra.out.section(QStringLiteral("Omitidos (repetidos)\n"), 1),
                 a.out.section(QStringLiteral("«Posibles pagos dobles».\n"), 1));
    }

    void exportarHoja()
    {
        const QString xlsx = tmp.filePath("cobros.xlsx");
        const SalidaCli s = cli({"cobros", "-PATHNUVA", demo + "/", "--revisar", "--exportar", xlsx, cobros});
        QCOMPARE(s.codigo, 0);
        const Juez py = Juez::python("import sys, openpyxl\n"
                                     "h = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                     "filas = list(h.iter_rows(values_only=True))\n"
                                     "print(len(filas)); print('|'.join(filas[0])); print(filas[1][6], filas[1][7])\n",
                                     {xlsx});
        VERIFICAR_JUEZ(py);
        const QStringList r = py.texto().split('\n');
        QCOMPARE(r[0], QStringLiteral("12"));
        QCOMPARE(r[1], QStringLiteral("Fecha|Hora|Importe|Plantel|CGrupo|RegistroProspecto|ImporteNUVA|Nombres|"
                                      "ApellidoPaterno|ApellidoMaterno"));
        QCOMPARE(r[2], QStringLiteral("850.75 José")); // numbers stay numbers, names as the campus has them
    }

    void rechazos_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("err");
        QTest::newRow("sin archivo") << QStringList{"cobros"} << "Falta el archivo de cobros\n";
        QTest::newRow("vista") << QStringList{"cobros", "--vista", "otra", "x"}
                               << "Vista no reconocida (use cobros, exportacion, todos o dobles): otra\n";
        QTest::newRow("formato") << QStringList{"cobros", "--exportar", "a.pdf", "x"}
                                 << "Formato no reconocido (use .csv, .html, .xml, .xls, .txt o .xlsx): a.pdf\n";
        QTest::newRow("archivo faltante")
            << QStringList{"cobros", "no-existe.txt"}
            << "Ocurrio un fallo en la lectura del archivo, se dieron de alta 0 registros.\nCannot open file "
               "\"no-existe.txt\". No existe el archivo o la carpeta\n";
    }

    void rechazos()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        const SalidaCli s = cli(args);
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.err, err);
    }

    // A failed load stops the command: the files after it are not read.
    void fallaDetiene()
    {
        const QString vacio = tmp.filePath("vacio.txt");
        QFile(vacio).open(QIODevice::WriteOnly);
        const SalidaCli s = cli({"cobros", cobros, vacio, cobros});
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.out, kExito);
        QCOMPARE(s.err, QStringLiteral("Ocurrio un fallo en la lectura del archivo, se dieron de alta 0 registros.\n"
                                       "El archivo está vacío.\n"));
    }
};

QTEST_GUILESS_MAIN(TstCliCobros)
#include "tst_cli_cobros.moc"
