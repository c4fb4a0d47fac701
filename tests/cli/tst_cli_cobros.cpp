// nuvarix-cli cobros on the demo campus: loads, review, views and the files it writes, judged
// where an outside program can read them.
#include "ArchivoIni.h"
#include "Juez.h"
#include "LeerFilasMarcadas.h"
#include "ProgramaCli.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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

    // Each row against its own campus: the other demo campus completes its row, a number the campus
    // table lacks is told at the end on standard error; the export keeps the store file's layout.
    void revisarEnTodosLosPlanteles()
    {
        const SalidaCli c = cli({"referencia", "--plantel", "027", "--registro", "50219", "--vigencia", "2027-02-15",
                                 "--costo", "1200"});
        const SalidaCli x = cli({"referencia", "--plantel", "045", "--registro", "50219", "--vigencia", "2027-02-15",
                                 "--costo", "1200"});
        QCOMPARE(c.codigo, 0);
        QCOMPARE(x.codigo, 0);
        const QString mezcla = tmp.filePath("mezcla.txt");
        {
            QFile f(mezcla);
            QFile ejemplo(cobros);
            QVERIFY(f.open(QIODevice::WriteOnly) && ejemplo.open(QIODevice::ReadOnly));
            f.write(ejemplo.readAll());
            for (const QString& codigo : {c.out.trimmed(), x.out.trimmed()})
                f.write(QStringLiteral("MTY,50NTE,20270114,08:00,%1,%2,1200.00\r\n").arg(codigo.left(14), codigo.mid(14)).toUtf8());
        }
        const QStringList base{"cobros", "-PATHNUVA", demo + "/", "--revisar"};
        const SalidaCli todos = cli(base + QStringList{"--todos-los-planteles", "--vista", "todos", mezcla});
        QCOMPARE(todos.codigo, 0);
        QVERIFY2(todos.err.endsWith(QStringLiteral("No se revisaron los cobros de 1 plantel:\n"
                                                   "Plantel 045 no está en la tabla de planteles (1 cobro)\n")),
                 qPrintable(todos.err));
        QVERIFY(!todos.err.contains(QStringLiteral("Cobro de otro plantel")));
        const QStringList lineas = todos.out.split('\n');
        const auto fila = std::find_if(lineas.begin(), lineas.end(), [](const QString& l) { return l.contains("50219"); });
        QVERIFY(fila != lineas.end());
        QVERIFY2(fila->contains(QStringLiteral("Plantel Monterrey Norte")) && fila->contains(QStringLiteral("2701")),
                 qPrintable(*fila));
        // The name's column follows the number's, both "Plantel".
        QVERIFY(todos.out.contains(QStringLiteral("Importe  Plantel  Plantel  ")));

        // The export view is the same as with "Revisar".
        const SalidaCli exp1 = cli(base + QStringList{"--todos-los-planteles", "--vista", "exportacion", mezcla});
        const SalidaCli exp2 = cli(base + QStringList{"--vista", "exportacion", mezcla});
        QCOMPARE(exp1.codigo, 0);
        // The listing alone: "Revisar" says before it how many prospects it found.
        const auto listado = [](const QString& out) { return out.mid(out.indexOf(QStringLiteral("Plaza  Tienda"))); };
        QVERIFY(exp1.out.contains(QStringLiteral("Plaza  Tienda")));
        QCOMPARE(listado(exp1.out), listado(exp2.out));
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
        // Only the review's warnings, one per marked row, reach standard error.
        QCOMPARE(con.err.count(QStringLiteral("\nReferencia ")) + 1, con.err.count(QLatin1Char('\n')));
        QVERIFY2(con.err.startsWith(QStringLiteral("Referencia ")), qPrintable(con.err));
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

    // A list with a row of each mark: the console names each marked row on standard error with the
    // grid's tooltip, the listing is as without marks, and the saves colour the rows as the grid and
    // carry the tooltip as the note of the row's first cell.
    void marcasEnConsolaYHojas_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("html") << "html";
        QTest::newRow("xls") << "xls";
        QTest::newRow("xlsx") << "xlsx";
    }

    void marcasEnConsolaYHojas()
    {
        QFETCH(QString, tipo);
        // The demo's list (an unknown prospect, amounts that differ from the cost) and a payment
        // for campus 027.
        QFile original(cobros);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QString archivo = tmp.filePath("marcas.txt");
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(original.readAll() + "CDMX,50CEN,20270114,08:00,99027000001032,32027011508506,850.00\r\n");
        f.close();

        const SalidaCli s = cli({"cobros", "-PATHNUVA", demo + "/", "--revisar", archivo});
        QCOMPARE(s.codigo, 0);
        const QStringList avisos = s.err.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(avisos.size(), 6);
        QVERIFY2(avisos.contains("Referencia 0120000099901: No se encontró el prospecto 99901 en NUVA al revisar."),
                 qPrintable(s.err));
        QVERIFY2(avisos.contains("Referencia 0120000010323: Lo pagado (850.00) no coincide con el costo en NUVA "
                                 "(850.75)."),
                 qPrintable(s.err));
        QVERIFY2(avisos.contains("Referencia 0270000010323: Cobro de otro plantel (027)"), qPrintable(s.err));
        QVERIFY(!s.out.contains("Referencia "));

        const QString ruta = tmp.filePath("marcas." + tipo);
        const SalidaCli g = cli({"cobros", "-PATHNUVA", demo + "/", "--revisar", "--exportar", ruta, archivo});
        QCOMPARE(g.codigo, 0);
        QCOMPARE(g.err, s.err);
        const Juez leido = Juez::python(leerFilas, {ruta, tipo});
        VERIFICAR_JUEZ(leido);
        const QStringList filas = leido.texto().trimmed().split('\n');
        QCOMPARE(filas.size(), 12); // eleven loaded (one repeated line omitted) and the other campus's
        QStringList esperadas; // the marked rows, in the list's order, as the console named them
        for (const QString& aviso : avisos) {
            const QString motivo = aviso.section(": ", 1);
            const QString fondo = motivo.startsWith("No se encontró") ? "FFCDD2"
                                  : motivo.startsWith("Cobro de otro") ? "BBDEFB"
                                                                       : "FFECB3";
            esperadas << fondo + "|" + motivo;
        }
        QStringList marcadas;
        for (const QString& fila : filas)
            if (fila != "|")
                marcadas << fila;
        QCOMPARE(marcadas, esperadas);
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
        QTest::newRow("todos sin revisar") << QStringList{"cobros", "--todos-los-planteles", "x"}
                                           << "--todos-los-planteles va con --revisar\n";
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

    // The summary on the console, of a small file worked out by hand: its tables in order, each
    // line's cells as the columns align them.
    void resumen()
    {
        const QString archivo = tmp.filePath("resumen.txt");
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("CDMX,50CEN,20270301,08:15,99012000000000,12027030108506,0.10\r\n"
                "CDMX,50CEN,20270301,09:00,99012000000000,22027030108506,0.20\r\n"
                "CDMX,Z\xC3\xB3" "calo,02/03/2027,10:00,99012000000000,32027030108506,1234.56\r\n");
        f.close();
        const SalidaCli s = cli({"cobros", "--resumen", archivo});
        QCOMPARE(s.err, QString());
        QCOMPARE(s.codigo, 0);
        const QString exito = QStringLiteral("Lectura exitosa.\n3   Agregados.\n0   Omitidos (repetidos)\n");
        QVERIFY2(s.out.startsWith(exito), qPrintable(s.out));
        QStringList celdas;
        for (const QString& l : s.out.mid(exito.size()).split('\n'))
            celdas << l.trimmed().replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral("|"));
        QCOMPARE(celdas, (QStringList{"Resumen de cobros: 3 filas de resumen.txt", "",
                                      "Totales", "Concepto|Valor", "Archivos|resumen.txt", "Filas|3",
                                      "Importe pagado|$1,234.86", "Primer pago|01/03/2027", "Último pago|02/03/2027",
                                      "Comparación con NUVA|La comparación con NUVA necesita \"Revisar\".", "",
                                      "Por fecha de pago", "Fecha|Filas|Importe", "01/03/2027|2|$0.30",
                                      "02/03/2027|1|$1,234.56", "",
                                      "Por tienda", "Tienda|Filas|Importe", "50CEN|2|$0.30", "Zócalo|1|$1,234.56", "",
                                      "Por plantel", "Plantel|Filas|Importe", "012|3|$1,234.86", "",
                                      "Posibles pagos dobles", "Concepto|Filas|Importe en juego",
                                      "Posibles pagos dobles|0|$0.00", ""}));
    }

    // After the review the comparison's table comes between the campuses and the doubles, and
    // its first four kinds of row account for every row of the list.
    void resumenRevisado()
    {
        const SalidaCli s = cli({"cobros", "-PATHNUVA", demo + "/", "--revisar", "--resumen", cobros});
        QCOMPARE(s.codigo, 0);
        const QStringList lineas = s.out.split('\n');
        QStringList titulos;
        // The review's messages come before the summary, which starts at its own heading.
        const qsizetype inicio = lineas.indexOf(QRegularExpression(QStringLiteral("^Resumen de cobros: .*")));
        QVERIFY2(inicio >= 0, qPrintable(s.out));
        for (qsizetype i = inicio + 1; i < lineas.size(); ++i)
            if (lineas[i - 1].isEmpty() && !lineas[i].isEmpty())
                titulos << lineas[i];
        QCOMPARE(titulos, (QStringList{"Totales", "Por fecha de pago", "Por tienda", "Por plantel",
                                       "Comparación con NUVA", "Posibles pagos dobles"}));
        QVERIFY(!s.out.contains(QStringLiteral("necesita")));
        qint64 filas = 0;
        for (const char* tipo : {"Completados con datos de NUVA", "No encontrados en NUVA", "Cobros de otro plantel",
                                 "Sin revisar"}) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("\n%1[^\n]*? {2,}(\\d+) {2,}\\$").arg(QLatin1String(tipo))).match(s.out);
            QVERIFY2(m.hasMatch(), tipo);
            filas += m.captured(1).toLongLong();
        }
        QCOMPARE(filas, 11);
        QVERIFY(s.out.contains(QStringLiteral("Resumen de cobros: 11 filas de cobros_ejemplo.txt\n")));
    }

    void resumenNoSeCombina_data()
    {
        QTest::addColumn<QStringList>("opciones");
        QTest::newRow("vista") << QStringList{"--vista", "todos"};
        QTest::newRow("exportar") << QStringList{"--exportar", "x.csv"};
    }
    void resumenNoSeCombina()
    {
        QFETCH(QStringList, opciones);
        const SalidaCli s = cli(QStringList{"cobros", "--resumen"} + opciones + QStringList{cobros});
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.err, QStringLiteral("--resumen no se combina con --vista ni con --exportar\n"));
        QCOMPARE(s.out, QString());
    }
};

QTEST_GUILESS_MAIN(TstCliCobros)
#include "tst_cli_cobros.moc"
