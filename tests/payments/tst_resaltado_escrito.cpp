// What is highlighted is what is written: the rows each grid command writes after what the
// operator (or the program) did to the selection, in the payments window and the credentials
// window alike.
#include "DialogosGuion.h"
#include "Programa.h"
#include "Rejilla.h"
#include "Reloj.h"
#include "UCobros.h"
#include "UCredencial.h"
#include "UDM.h"
#include "UImpresionOXXO.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QRadioButton>
#include <QGroupBox>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

using Respuesta = nuva::Dialogos::Respuesta;
using Tipo = nuva::Dialogos::Tipo;
using Botones = nuva::Dialogos::Botones;

namespace {

// The lines of a UTF-16 text file, each ended by CR LF; what went wrong, or nothing.
QString lineasEscritas(const QString& ruta, QStringList& lineas)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("no se pudo leer %1: %2").arg(ruta, f.errorString());
    const QByteArray b = f.readAll();
    // The file must open with the bytes FF FE, the little-endian UTF-16 byte order mark; otherwise
    // its first eight bytes are reported in hex.
    if (!b.startsWith("\xFF\xFE"))
        return QStringLiteral("%1 no empieza con la marca de UTF-16: %2").arg(ruta, QString::fromLatin1(b.left(8).toHex()));
    // The two mark bytes are skipped and the remaining byte count is halved to get the number of
    // UTF-16 code units; an odd trailing byte is dropped by the integer division.
    lineas = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2)
                 .split(QStringLiteral("\r\n"));
    // Text that ends in CR LF splits into one extra empty piece, so taking off the last piece both
    // checks the ending and leaves only real lines: "a\r\nb\r\n" gives "a", "b", "", and "a", "b"
    // remain.
    if (lineas.takeLast() != QString())
        return QStringLiteral("%1 no termina en un fin de línea").arg(ruta);
    return {};
}

} // namespace

class TstResaltadoEscrito : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Counts the commands run in this object so each output gets its own name: salida1, salida2,
    // and so on.
    int archivos = 0;

    // Four payments from four stores; two of them from stores whose key holds "CEN".
    void abrirCobros()
    {
        // These globals are deleted and set back to null in cleanup after every data row, so each
        // row opens fresh windows.
        FDM = new TFDM;
        FImpresionOXXO = new TFImpresionOXXO;
        FCobros = new TFCobros;
        FCobros->PageControl1->setCurrentWidget(FCobros->TabSheet_CargaOXXO);
        FCobros->show();
        QVERIFY(QTest::qWaitForWindowExposed(FCobros));
        QStringList lineas;
        const QStringList tiendas{"50CEN", "31NOR", "12CEN", "77SUR"};
        for (int i = 0; i < 4; ++i) {
            // Example: for i = 0 the number 1 is padded to nine digits, giving "990120" +
            // "000000001" + "202703010850"; left(14) is "99012000000000" for all four rows, and
            // mid(14) is "1202703010850", whose first digit runs 1 to 4.
            const QString c = QStringLiteral("990120%1202703010850").arg(i + 1, 9, 10, QLatin1Char('0'));
            lineas << QStringLiteral("CDMX,%1,20270301,08:15,%2,%3,850.00").arg(tiendas[i], c.left(14), c.mid(14));
        }
        const QString ruta = tmp.filePath(QStringLiteral("cobros.txt"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written as UTF-8 with CR LF after every line, the last one included.
        f.write((lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        f.close();
        // The open dialog and the information message are queued before the click that raises
        // them; the message must report 4 added and 0 omitted.
        DialogosGuion d;
        d.esperarAbrir(ruta);
        d.esperarPregunta(QStringLiteral("Lectura exitosa.\r4   Agregados.\r0   Omitidos (repetidos)"), Respuesta::Ok,
                          Tipo::Informacion, Botones::Ok);
        FCobros->SpeedButton2->click();
        VERIFICAR_DIALOGOS(d);
    }

    // Four students in the print list; two of them with a surname holding "ez".
    void abrirCredencial()
    {
        FCredencial = new TFCredencial;
        FCredencial->PageControl1->setCurrentIndex(1);
        FCredencial->show();
        QVERIFY(QTest::qWaitForWindowExposed(FCredencial));
        const QDate d(2027, 1, 11);
        // Each student gets the same start date, 11 January 2027, and an end date 60 days later,
        // 12 March 2027; fromUtf8 keeps the accented surnames intact.
        for (const auto& [registro, apellidos] : {std::pair{"A001", "Peña"}, {"A002", "Núñez"}, {"A003", "Ávila"},
                                                   {"A004", "Pérez"}})
            FCredencial->ClientDataSet_impresion->AppendRecord(
                {QString::fromUtf8(registro), "Ana", QString::fromUtf8(apellidos), "AUT-1", d, d.addDays(60), "Inglés", "Dir"});
    }

    nuva::Rejilla* rejilla(const QString& ventana) const
    {
        // Any name other than "cobros" selects the credentials grid.
        return ventana == QLatin1String("cobros") ? FCobros->cxGrid2 : FCredencial->cxGrid2;
    }

    void clic(nuva::Rejilla* r, int fila, Qt::KeyboardModifiers teclas = {})
    {
        // Clicks the centre of the row's first visible column, because a hidden column has no
        // on-screen rectangle to click. The loop assumes at least one column is visible.
        QTableView* t = r->tabla();
        int visible = 0;
        while (t->isColumnHidden(visible))
            ++visible;
        QTest::mouseClick(t->viewport(), Qt::LeftButton, teclas, t->visualRect(t->model()->index(fila, visible)).center());
    }

    // The rows a command wrote (the file's or the clipboard's lines after the captions), in
    // `filas`; what went wrong, or nothing.
    QString ejecutar(const QString& comando, QStringList& filas)
    {
        DialogosGuion d;
        const QString nombre = tmp.filePath(QStringLiteral("salida%1").arg(++archivos));
        QStringList lineas;
        QString queja;
        if (comando == QLatin1String("Exportar")) {
            d.esperarGuardar(nombre + QStringLiteral(".csv"));
            FCobros->ToolButton11->trigger();
            // The dialog is given the .csv name but the .CSV file is read, so this passes only if
            // the export writes under the upper-case extension.
            queja = lineasEscritas(nombre + QStringLiteral(".CSV"), lineas);
        } else if (comando == QLatin1String("Guardar")) {
            // The text checked is the .txt file beside the name given to the dialog, not the .dat
            // name itself.
            d.esperarGuardar(nombre + QStringLiteral(".dat"), 4);
            FCobros->ToolButton6->trigger();
            queja = lineasEscritas(nombre + QStringLiteral(".txt"), lineas);
        } else if (comando.startsWith(QLatin1String("Copiar"))) {
            // Cleared first so that text left by an earlier copy cannot pass as this command's
            // output.
            QGuiApplication::clipboard()->clear();
            (comando.endsWith(QLatin1String("cobros")) ? FCobros->ToolButton5 : FCredencial->ToolButton5)->trigger();
            // No end-of-line check applies here: a trailing CR LF would add one empty row and
            // break the expected counts.
            lineas = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        } else if (comando == QStringLiteral("Guardar selección") || comando == QLatin1String("Guardar vista")) {
            d.esperarGuardar(nombre + QStringLiteral(".dat"), 3);
            if (comando.endsWith(QStringLiteral("selección")))
                FCredencial->MenuItem7Click();
            else
                FCredencial->MenuItem6Click();
            queja = lineasEscritas(nombre + QStringLiteral(".txt"), lineas);
        } else {
            return QStringLiteral("orden desconocida: ") + comando;
        }
        // Failures in the dialog script are reported before any problem reading the file.
        if (!d.verificar())
            return d.fallos().join(QLatin1Char('\n'));
        if (!queja.isEmpty())
            return queja;
        if (lineas.isEmpty())
            return QStringLiteral("%1 no escribió ni los títulos").arg(comando);
        // The first line holds the captions and is not counted as a row.
        filas = lineas.mid(1);
        return {};
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
        // The program folder comes from a compile-time definition, so the windows find their files
        // from the test binary.
        nuva::fijarCarpetaPrograma(QStringLiteral(NUVA_BIN_DIR));
    }

    void cleanup()
    {
        // Resets the clock fixed by a test, including rows that returned early before resetting it
        // themselves.
        nuva::Reloj::fijar({});
        // Deleting a null pointer does nothing, so whichever window a row did not open is skipped.
        // Nulling the pointers keeps the next row from seeing objects that no longer exist.
        delete FCobros;
        delete FImpresionOXXO;
        delete FDM;
        delete FCredencial;
        FCobros = nullptr;
        FImpresionOXXO = nullptr;
        FDM = nullptr;
        FCredencial = nullptr;
    }

    void filasEscritas_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QString>("comando");
        QTest::addColumn<int>("filas");

        // Four rows in each grid. Each selection, then per command the rows written: the selected
        // ones when any is highlighted, else every visible row; "Copiar" with none copies the
        // captions alone; "Guardar" and "Guardar vista" write every visible row whatever is selected.
        struct Caso {
            const char* nombre;
            const char* pasos;
            // Used by "Exportar" and "Guardar selección".
            int seleccion; // rows written by a command that takes the selection
            // Used by "Copiar"; 0 means only the captions were copied.
            int copia;
            // Used by "Guardar" and "Guardar vista", which write every visible row whatever is
            // selected.
            int todas;
        };
        // Example: with "filtro", store keys holding "cen" keep 50CEN and 12CEN, and surnames
        // holding "ez" keep Núñez and Pérez, so both windows show 2. The earlier click does not
        // survive the filter, so the copy is empty.
        const Caso comunes[] = {
            {"tras cargar", "", 4, 0, 4},
            {"un clic", "clic 1", 1, 1, 4},
            {"ctrl+clic", "clic 0, ctrl 2, ctrl 3", 3, 3, 4},
            {"mayus+clic", "clic 1, mayus 3", 3, 3, 4},
            {"ctrl+a", "ctrl+a", 4, 4, 4},
            {"rango con el teclado", "clic 0, mayus+abajo, mayus+abajo", 3, 3, 4},
            {"esc", "clic 1, ctrl 2, esc", 4, 0, 4},
            {"filtro", "clic 1, filtro", 2, 0, 2},
            {"filtro y clic", "filtro, clic 1", 1, 1, 2},
            {"el programa mueve", "ir 2", 4, 0, 4},
        };
        // Only in the payments window, because the view radio group and the delete button belong
        // to FCobros. For "tras eliminar con otras", rows 0, 3 and 1 are highlighted and only the
        // focused row 1 goes, which leaves 2 highlighted out of 3.
        const Caso soloCobros[] = {
            {"cambio de vista", "clic 1, vista", 1, 1, 4},
            {"cambio de vista sin selección", "vista", 4, 0, 4},
            {"tras eliminar", "clic 1, eliminar", 3, 0, 3},
            {"tras eliminar con otras", "clic 0, ctrl 3, ctrl 1, eliminar", 2, 2, 3},
        };
        // Adds three rows per case, one for each command of the window, named like "un clic,
        // Exportar"; that makes 10 × 3 × 2 + 4 × 3 = 72 rows.
        auto filas = [](const QString& ventana, const Caso& c) {
            const QStringList comandos = ventana == QLatin1String("cobros")
                                             ? QStringList{"Exportar", "Copiar cobros", "Guardar"}
                                             : QStringList{"Guardar selección", "Copiar credencial", "Guardar vista"};
            const int escritas[] = {c.seleccion, c.copia, c.todas};
            for (int i = 0; i < 3; ++i)
                QTest::addRow("%s, %s", c.nombre, qPrintable(comandos[i]))
                    << ventana << QString::fromUtf8(c.pasos) << comandos[i] << escritas[i];
        };
        for (const Caso& c : comunes) {
            filas(QStringLiteral("cobros"), c);
            filas(QStringLiteral("credencial"), c);
        }
        for (const Caso& c : soloCobros)
            filas(QStringLiteral("cobros"), c);
    }

    void filasEscritas()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, pasos);
        QFETCH(QString, comando);
        QFETCH(int, filas);
        nuva::Reloj::fijar(QDateTime(QDate(2017, 4, 5), QTime(9, 30)));
        if (ventana == QLatin1String("cobros"))
            abrirCobros();
        else
            abrirCredencial();
        // A failed QVERIFY inside abrirCobros returns only from that helper, so the row is stopped
        // here.
        if (QTest::currentTestFailed())
            return;
        nuva::Rejilla* r = rejilla(ventana);
        // Pending events from showing and loading the window are processed before focus and input
        // are given to the table.
        QCoreApplication::processEvents();
        r->tabla()->setFocus();
        for (const QString& paso : pasos.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            // The number after the first space, as in "clic 1" → 1. Steps without a number give 0,
            // which is then ignored.
            const int n = paso.section(QLatin1Char(' '), 1).toInt();
            if (paso.startsWith(QLatin1String("clic ")))
                clic(r, n);
            else if (paso.startsWith(QLatin1String("ctrl ")))
                clic(r, n, Qt::ControlModifier);
            else if (paso.startsWith(QLatin1String("mayus ")))
                clic(r, n, Qt::ShiftModifier);
            else if (paso == QLatin1String("ctrl+a"))
                QTest::keyClick(r->tabla(), Qt::Key_A, Qt::ControlModifier);
            else if (paso == QLatin1String("mayus+abajo"))
                QTest::keyClick(r->tabla(), Qt::Key_Down, Qt::ShiftModifier);
            else if (paso == QLatin1String("esc"))
                QTest::keyClick(r->tabla(), Qt::Key_Escape);
            else if (paso == QLatin1String("filtro"))
                ventana == QLatin1String("cobros") ? r->setFiltro(QStringLiteral("Tienda"), QStringLiteral("cen"))
                                                   : r->setFiltro(QStringLiteral("Apellidos"), QStringLiteral("ez"));
            else if (paso.startsWith(QLatin1String("ir ")))
                r->dataSet()->setRecNo(n);
            else if (paso == QLatin1String("vista"))
                FCobros->RadioGroup1->findChildren<QRadioButton*>().at(2)->click();
            else if (paso == QLatin1String("eliminar")) {
                DialogosGuion d;
                // With several rows highlighted the question names the focused one, the one that goes.
                QString pregunta = QStringLiteral("¿Eliminar registro actual? (no se borra de base de datos NUVA ni del "
                                                  "archivo cargado)");
                // Read before the delete runs, because the selection changes once the row is gone.
                const qsizetype seleccionadas = r->filasSeleccionadas().size();
                if (seleccionadas > 1)
                    pregunta += QStringLiteral("\nHay %1 registros resaltados; solo se elimina el actual: registro %2.")
                                    .arg(seleccionadas)
                                    .arg(r->texto(r->filaActual(), r->columnaPorNombre("RegistroProspecto")));
                d.esperarPregunta(pregunta, Respuesta::Yes, Tipo::Advertencia, Botones::YesNo);
                FCobros->ToolButton9->trigger();
                VERIFICAR_DIALOGOS(d);
            } else
                QFAIL(qPrintable(paso));
            QCoreApplication::processEvents();
        }
        // Highlighted on screen: the grid's selected rows, drawn as such.
        const int resaltadas = r->filasVistaSeleccionadas().size();
        QStringList escritas;
        QCOMPARE(ejecutar(comando, escritas), QString());
        QCOMPARE(escritas.size(), filas);
        // For commands that take the selection, whenever anything is highlighted the rows written
        // must match the highlighted count exactly.
        if (comando != QStringLiteral("Guardar") && comando != QStringLiteral("Guardar vista") && resaltadas > 0)
            QCOMPARE(filas, resaltadas);
        nuva::Reloj::fijar({});
    }
    // "Guardar" writes every row in the order the grid shows them sorted, whatever is selected;
    // so does the credentials window's "Guardar vista". The payments are sorted by a column the
    // view hides, which puts them in an order no other column follows.
    void guardarTodasSigueElOrden_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("columna"); // sorted, descending
        QTest::addColumn<QString>("clave");   // a written column that tells the rows apart
        QTest::addColumn<bool>("conSeleccion");
        QTest::addColumn<QStringList>("orden"); // the key of each row written
        // Descending by store key gives 77SUR, 50CEN, 31NOR, 12CEN, that is, prospects 4, 1, 2, 3.
        const QStringList prospectos{"4", "1", "2", "3"}; // of 77SUR, 50CEN, 31NOR, 12CEN
        const QStringList apellidos{"Pérez", "Peña", "Núñez", "Ávila"};
        QTest::newRow("cobros") << "cobros" << "Tienda" << "RegistroProspecto" << false << prospectos;
        QTest::newRow("cobros, con una seleccionada") << "cobros" << "Tienda" << "RegistroProspecto" << true << prospectos;
        QTest::newRow("credencial") << "credencial" << "Apellidos" << "Apellidos" << false << apellidos;
        QTest::newRow("credencial, con una seleccionada") << "credencial" << "Apellidos" << "Apellidos" << true << apellidos;
    }
    void guardarTodasSigueElOrden()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, columna);
        QFETCH(QString, clave);
        QFETCH(bool, conSeleccion);
        QFETCH(QStringList, orden);
        nuva::Reloj::fijar(QDateTime(QDate(2017, 4, 5), QTime(9, 30)));
        const bool cobros = ventana == QLatin1String("cobros");
        if (cobros)
            abrirCobros();
        else
            abrirCredencial();
        if (QTest::currentTestFailed())
            return;
        nuva::Rejilla* r = rejilla(ventana);
        const int c = r->columnaPorNombre(columna);
        const int k = r->columnaPorNombre(clave);
        // A name the grid does not have yields a negative index and fails here.
        QVERIFY(c >= 0 && k >= 0);
        r->ordenar(c, Qt::DescendingOrder);
        QCoreApplication::processEvents();
        if (conSeleccion) {
            r->tabla()->setFocus();
            // One highlighted row shows that the selection does not limit what these commands
            // write.
            clic(r, 1);
            QCOMPARE(r->filasVistaSeleccionadas().size(), 1);
        }
        QStringList vistas;
        // The order the grid actually shows is read back and checked against the expected list
        // before any file is written.
        for (int f = 0; f < r->filasVista(); ++f)
            vistas << r->texto(f, k);
        QCOMPARE(vistas, orden); // the grid shows them so

        QStringList escritas;
        QCOMPARE(ejecutar(cobros ? QStringLiteral("Guardar") : QStringLiteral("Guardar vista"), escritas), QString());
        QCOMPARE(escritas.size(), orden.size());
        for (int f = 0; f < orden.size(); ++f) {
            // Comma-separated in the payments window, aligned in the credentials window.
            const bool tiene = cobros ? escritas[f].split(QLatin1Char(',')).contains(orden[f]) : escritas[f].contains(orden[f]);
            QVERIFY2(tiene, qPrintable(QStringLiteral("fila %1 escrita: «%2», se esperaba la de «%3»").arg(f).arg(escritas[f], orden[f])));
        }
    }
};

// A GUI application is required because the test shows windows and uses the clipboard.
QTEST_MAIN(TstResaltadoEscrito)
#include "tst_resaltado_escrito.moc"
