/*
 * Exercises the credentials window's copy and save commands. Before each test, init builds a fresh
 * TFCredencial with a Spanish (Mexico) default locale and four rows in its print list, and cleanup
 * deletes it. Each test marks rows in cxGrid2's table through seleccionar, then calls a click
 * handler directly or triggers its menu action. Dialog answers are queued on a DialogosGuion with
 * esperarGuardar or esperarError before the handler runs, and VERIFICAR_DIALOGOS checks them
 * afterwards. Results are read from the clipboard, from files in the temporary directory and from
 * StatusBar2.
 */
#include "DialogosGuion.h"
#include "Rejilla.h"
#include "UAlta_Credencial.h"
#include "UCredencial.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QProcess>
#include <QTableView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QStatusBar>
#include <QtTest>

// Saving and copying the credentials window's grids, on rows put into its print list.
class TstCredencialGuardar : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Window under test; init recreates it for every test function and cleanup deletes it, so no
    // selection or remembered save name carries over between tests.
    TFCredencial* w = nullptr;

    // Selects whole rows at the given view positions after clearing any earlier selection; an
    // empty list leaves nothing selected, which the handlers tested here treat as headers only for
    // copying and all rows for saving.
    void seleccionar(const QList<int>& filasVista)
    {
        QTableView* t = w->cxGrid2->tabla();
        t->selectionModel()->clearSelection();
        for (int f : filasVista)
            t->selectionModel()->select(t->model()->index(f, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Returns an empty string if the file cannot be opened and "<sin BOM>" if it lacks the FF FE
    // mark. Otherwise it decodes the bytes after the mark as UTF-16 code units, and the integer
    // division drops an odd trailing byte, so a 10-byte file yields 4 units.
    static QString leerTexto(const QString& archivo)
    {
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray b = f.readAll();
        if (!b.startsWith("\xFF\xFE"))
            return QStringLiteral("<sin BOM>");
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
        w = new TFCredencial;
        const QDate d(2027, 1, 11);
        // The print list stores given names before surnames, while the grid output lists surnames
        // first. The third key, 00123, must come out with its leading zeros intact.
        w->ClientDataSet_impresion->AppendRecord({"A001", "José", "Peña Muñoz", "AUT-1", d, d.addDays(60), "Inglés", "Dir"});
        w->ClientDataSet_impresion->AppendRecord({"A002", "María", "Núñez", "AUT-1", d, d.addDays(60), "Inglés", "Dir"});
        w->ClientDataSet_impresion->AppendRecord({"00123", "Íñigo", "Ávila", "AUT-1", d, d.addDays(60), "Inglés", "Dir"});
        w->ClientDataSet_impresion->AppendRecord({"A004", "Ana", "Ruiz", "AUT-1", d, d.addDays(60), "Inglés", "Dir"});
    }
    void cleanup()
    {
        delete w;
        w = nullptr;
    }

    void copiar()
    {
        // View rows 0 and 2 give the header plus A001 and 00123: cells are separated by tabs and
        // rows by CRLF, with no CRLF after the last row.
        seleccionar({0, 2});
        w->ToolButton5Click();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("RegistroAlumno\tApellidos\tNombres\r\nA001\tPeña Muñoz\tJosé\r\n00123\tÁvila\tÍñigo"));
        QVERIFY(w->StatusBar2->currentMessage().isEmpty());
        // With nothing selected, only the header line is copied and the status bar says so.
        seleccionar({});
        w->ToolButton5Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("RegistroAlumno\tApellidos\tNombres"));
        QCOMPARE(w->StatusBar2->currentMessage(),
                 QStringLiteral("No hay filas resaltadas: se copiaron solo los títulos de las columnas."));
    }

    void cincoEntradas_data()
    {
        // entrada is the one-based filter index, in the order of the filter string checked in
        // recuerdaNombreYEntrada; firma is the expected start of the written file.
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("firma");
        QTest::newRow("XLSX") << 1 << "xlsx" << QByteArray("PK");
        QTest::newRow("XLS") << 2 << "xls" << QByteArray("\xD0\xCF\x11\xE0");
        QTest::newRow("TXT") << 3 << "txt" << QByteArray("\xFF\xFE");
        QTest::newRow("HTML") << 4 << "html" << QByteArray("<!DOCTYPE html>");
        QTest::newRow("XML") << 5 << "xml" << QByteArray("<?xml");
    }
    void cincoEntradas()
    {
        QFETCH(int, entrada);
        QFETCH(QString, extension);
        QFETCH(QByteArray, firma);
        DialogosGuion d;
        // The chosen name ends in .dat, yet the file must appear with the filter's extension
        // instead, and nothing may be written under the .dat name.
        const QString nombre = tmp.filePath(QStringLiteral("lista%1.dat").arg(entrada));
        d.esperarGuardar(nombre, entrada);
        w->MenuItem6Click();
        VERIFICAR_DIALOGOS(d);
        QFile f(tmp.filePath(QStringLiteral("lista%1.%2").arg(entrada).arg(extension)));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        QVERIFY(f.read(firma.size()).startsWith(firma));
        QVERIFY(!QFile::exists(nombre));
    }

    void recuerdaNombreYEntrada()
    {
        DialogosGuion d;
        // Before any save, the remembered name is empty and the filter index is 1.
        QCOMPARE(w->SaveDialog1.nombre, QString());
        QCOMPARE(w->SaveDialog1.indiceFiltro, 1);
        d.esperarGuardar(tmp.filePath("a.txt"), 3);
        w->Guardarvista1Click();
        // The second dialog is cancelled, and its request must still have been prefilled with
        // a.txt and index 3 from the first save.
        d.esperarGuardar(std::nullopt); // cancelled: nothing written, nothing forgotten
        w->MenuItem7Click();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(d.ultimaPeticionGuardar.nombre, tmp.filePath("a.txt"));
        QCOMPARE(d.ultimaPeticionGuardar.indiceFiltro, 3);
        QCOMPARE(d.ultimaPeticionGuardar.filtro,
                 QStringLiteral("Excel (XLSX)|*.xlsx|Excel (XLS)|*.xls|Texto (TXT)|*.txt|HTML|*.html|XML|*.xml"));
    }

    // The aligned layout pads every cell to its column's widest text plus two blanks.
    void seleccionAlineada()
    {
        DialogosGuion d;
        seleccionar({3, 0, 2}); // written in the view's order, whatever the click order
        d.esperarGuardar(tmp.filePath("sel.txt"), 3);
        w->MenuItem7Click();
        VERIFICAR_DIALOGOS(d);
        // Each column is as wide as its longest text plus two: RegistroAlumno has 14 characters,
        // giving 16, so A001 gets 12 blanks. Peña Muñoz has 10, giving 12, so Apellidos gets 3.
        // Nombres has 7, giving 9, so Íñigo gets 4. Unlike the clipboard, every line ends in CRLF.
        QCOMPARE(leerTexto(tmp.filePath("sel.txt")),
                 QStringLiteral("RegistroAlumno  Apellidos   Nombres  \r\n"
                                "A001            Peña Muñoz  José     \r\n"
                                "00123           Ávila       Íñigo    \r\n"
                                "A004            Ruiz        Ana      \r\n"));
        QCOMPARE(w->StatusBar2->currentMessage(), QStringLiteral("Guardado en %1: 3 registros").arg(tmp.filePath("sel.txt")));
        seleccionar({});
        d.esperarGuardar(tmp.filePath("todas.txt"), 3);
        w->MenuItem7Click();
        // With no selection all four rows are saved, so the header plus four rows give five CRLFs.
        QCOMPARE(leerTexto(tmp.filePath("todas.txt")).count(QStringLiteral("\r\n")), 5);
        QCOMPARE(w->StatusBar2->currentMessage(), QStringLiteral("Guardado en %1: 4 registros").arg(tmp.filePath("todas.txt")));
    }

    void errorDeEscritura()
    {
        DialogosGuion d;
        // A plain file named archivo makes the path archivo/sub impossible to create, so the save
        // must fail and show an error naming lista.xlsx.
        QFile bloqueo(tmp.filePath("archivo"));
        QVERIFY(bloqueo.open(QIODevice::WriteOnly));
        bloqueo.close();
        d.esperarGuardar(tmp.filePath("archivo/sub/lista.xlsx"), 1);
        d.esperarError(QStringLiteral("lista.xlsx"));
        // The menu runs the command the way the operator's click does.
        w->PopupMenuXLS_Impresion->actions().first()->trigger();
        VERIFICAR_DIALOGOS(d);
        // A failed save leaves no partial file behind.
        QVERIFY(!QFile::exists(tmp.filePath("archivo/sub/lista.xlsx")));
    }

    // "Aceptar" closes the dialog, which reads as Cancel, and only then sets OK.
    void aceptarDevuelveOk()
    {
        TFAlta_Credencial dialogo;
        // The zero-delay timer fires only once exec has started its event loop, so the click
        // reaches a dialog that is already running.
        QTimer::singleShot(0, &dialogo, [&] { dialogo.BitBtn2->click(); });
        QCOMPARE(dialogo.exec(), int(QDialog::Accepted));
        QTimer::singleShot(0, &dialogo, [&] { dialogo.BitBtn1->click(); });
        QCOMPARE(dialogo.exec(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TstCredencialGuardar)
#include "tst_credencial_guardar.moc"
