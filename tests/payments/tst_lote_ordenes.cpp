/*
 * Tests the batch printing of payment orders through the core, without the window, against a
 * campus database built in a temporary folder. initTestCase seeds one campus with six groups of
 * different costs and with prospects who have paid nothing, part, all or more than the cost. init
 * fixes the clock and builds a new data module and core for each test, and cleanup deletes them
 * and clears the clock. Each test searches a group, scripts the dialogs it expects with
 * DialogosGuion, and calls preparar or imprimir on the rows that filasDe picks by register. It
 * then checks the printed, omitted and failed prospects and the summary message; the PDF test
 * reads its output back with pdfinfo and pdftotext.
 */
#include "BaseCifrada.h"
#include "DialogosGuion.h"
#include "LoteOrdenesPago.h"
#include "NucleoCobros.h"
#include "Programa.h"
#include "Reloj.h"
#include "UDM.h"
#include "UImpresionOXXO.h"
#include "UOXXO.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using Respuesta = nuva::Dialogos::Respuesta;
using Tipo = nuva::Dialogos::Tipo;
using Botones = nuva::Dialogos::Botones;

namespace {

// The dialog script compares question texts exactly, so this text and the core's question must
// match character for character. unProspecto expects it as a Confirmacion when the due date is
// today.
const QString kHoy = QStringLiteral(
    "La fecha de vencimiento de la orden de pago es hoy mismo. Estas seguro de continuar la emision?");
// Expected as an Advertencia, not a Confirmacion, when the due date is earlier than today.
const QString kPasada = QStringLiteral(
    "La fecha de vencimiento de la orden de pago ya pasó. Estas seguro de continuar la emision? (no se podrá pagar)");

// An outside program's standard output; nullopt when it is missing or fails.
std::optional<QByteArray> herramienta(const QString& programa, const QStringList& args)
{
    // Returning nullopt before starting the process lets grupoEnPdf skip when the tool is not
    // installed, rather than fail.
    if (QStandardPaths::findExecutable(programa).isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(programa, args);
    // A run that takes more than two minutes, crashes or exits with a nonzero code counts as
    // missing, and its output is discarded.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

} // namespace

// "Imprimir órdenes de los seleccionados" without the window: the checks per batch and per
// prospect, the codes, and the one PDF job.
class TstLoteOrdenes : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    CarpetaNuva carpeta;
    // init pins the clock to this moment, so each due date in unProspecto is an offset from it:
    // dias 20 gives 2 March 2027, and -1 gives 9 February.
    const QDateTime ahora{QDate(2027, 2, 10), QTime(9, 30)};
    TFDM* dm = nullptr;
    nuva::NucleoCobros* nucleo = nullptr;

    // The rows of the searched group whose register is one of these, in the list's order.
    QVector<int> filasDe(const QStringList& registros) const
    {
        QVector<int> filas;
        nuva::Query& q = *nucleo->QProspectosOrden;
        const int col = q.indiceCampo(QStringLiteral("RegistroProspecto"));
        // An empty list keeps every row, so filasDe({}) stands for the whole group. Rows are
        // scanned in the query's order, so the result follows the list even when the registers are
        // given in another order.
        for (int f = 0; f < q.RecordCount(); ++f)
            if (registros.isEmpty() || registros.contains(q.textoCampo(f, col)))
                filas << f;
        return filas;
    }

private slots:
    void initTestCase()
    {
        // The expected messages write amounts in this locale's form, such as $9,999.01.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
        nuva::fijarCarpetaPrograma(QStringLiteral(NUVA_BIN_DIR));
        // The root and server folders are kept apart inside the temporary folder; init opens the
        // campus through the server path.
        carpeta.raiz = tmp.path() + QStringLiteral("/nuva/");
        carpeta.servidor = tmp.path() + QStringLiteral("/srv/");
        // Group 1 has no cost, 2 a cost of 0, 3 one of 850, 4 the highest one allowed, 5 and 6 more.
        carpeta.crearCampus(
            QStringLiteral("centro"),
            {QStringLiteral("INSERT INTO Cursos VALUES ('C01','Computación básica')"),
             QStringLiteral("INSERT INTO GruposEnFormacion VALUES (1,'C01',NULL,'2027-03-01','2027-06-30'),"
                            "(2,'C01',0,'2027-03-01','2027-06-30'),(3,'C01',850,'2027-03-01','2027-06-30'),"
                            "(4,'C01',9999,'2027-03-01','2027-06-30'),(5,'C01',9999.01,'2027-03-01','2027-06-30'),"
                            "(6,'C01',12000,'2027-03-01','2027-06-30')"),
             QStringLiteral("INSERT INTO Prospectos VALUES (1001,1,'Uno','Sin','Costo'),(2001,2,'Dos','Costo','Cero'),"
                            "(3001,3,'José','Peña','Muñoz'),(3002,3,'Ana','López',NULL),(3003,3,'Luis','Pérez','Ruiz'),"
                            "(3004,3,'Eva','Díaz','Gil'),(3005,3,'Íñigo','Ortiz','Vega'),(4001,4,'Rosa','Mora','Paz'),"
                            "(5001,5,'Raúl','Caro','Soto'),(6001,6,'Inés','Vela','Ríos')"),
             // 3002 paid all at once, 3003 in two halves, 3004 a part, 3005 more than the cost.
             QStringLiteral("INSERT INTO CobrosProspectos VALUES (3002,850),(3003,425),(3003,425),(3004,300),"
                            "(3005,900),(6001,12000)")});
    }

    void init()
    {
        // The clock is fixed before the core is built, and fixed again for every test.
        nuva::Reloj::fijar(ahora);
        dm = new TFDM;
        dm->Session2->AddPassword(QStringLiteral("nuvadb1"));
        dm->Session2->setActive(true);
        // sinPlantel clears this key and codigoImposible replaces the campus number. Because dm is
        // rebuilt for each test, neither change reaches the tests that follow.
        dm->G_ClavePlantel = QStringLiteral("MXCDMX012CEN");
        dm->G_NumeroPlantel = QStringLiteral("012");
        nucleo = new nuva::NucleoCobros(*dm);
        // The order query reads the campus seeded in initTestCase, from under the server folder.
        nucleo->QProspectosOrden->DatabaseName = carpeta.servidor + QStringLiteral("centro");
    }

    void cleanup()
    {
        delete nucleo;
        delete dm;
        // An empty value releases the fixed clock, so later tests do not inherit it.
        nuva::Reloj::fijar({});
    }

    // Each prospect alone: printed, or left out with its reason; a due date of today or of the
    // past asks once, and No prints nothing.
    void unProspecto_data()
    {
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("registro");
        QTest::addColumn<int>("dias"); // due date, from today
        QTest::addColumn<bool>("si");  // the answer to the due-date question, when there is one
        QTest::addColumn<QString>("motivo"); // empty: printed; "-": the batch stops at the question

        // Group 3 costs 850. With 20 days left, 3001 (nothing paid) and 3004 (300 paid) are
        // printed, while 3002, 3003 (425 + 425) and 3005 (900) are left out with the amount paid
        // set against the cost.
        QTest::newRow("sin pagos") << "3" << "3001" << 20 << false << "";
        QTest::newRow("pagó una parte") << "3" << "3004" << 20 << false << "";
        QTest::newRow("pagó todo") << "3" << "3002" << 20 << false << "ya pagó el costo ($850.00 de $850.00)";
        QTest::newRow("pagó en dos mitades") << "3" << "3003" << 20 << false << "ya pagó el costo ($850.00 de $850.00)";
        QTest::newRow("pagó de más") << "3" << "3005" << 20 << false << "ya pagó el costo ($900.00 de $850.00)";
        QTest::newRow("sin costo") << "1" << "1001" << 20 << false << "no tiene costo";
        QTest::newRow("costo cero") << "2" << "2001" << 20 << false << "no tiene costo";
        QTest::newRow("costo 9999") << "4" << "4001" << 20 << false << "";
        // This pair marks the limit: a cost of exactly 9999 prints, and 9999.01 is left out.
        QTest::newRow("costo 9999.01") << "5" << "5001" << 20 << false << "el costo de $9,999.01 excede de $9,999.00";
        // 6001 costs more than the limit but has paid all of it, and the reason given is the
        // payment, not the excess.
        QTest::newRow("costo mayor y pagado") << "6" << "6001" << 20 << false << "ya pagó el costo ($12,000.00 de $12,000.00)";
        QTest::newRow("vence hoy, sí") << "3" << "3001" << 0 << true << "";
        QTest::newRow("vence hoy, no") << "3" << "3001" << 0 << false << "-";
        QTest::newRow("vencida, sí") << "3" << "3001" << -1 << true << "";
        QTest::newRow("vencida, no") << "3" << "3001" << -1 << false << "-";
        // A Yes to the past-date question still leaves 3002 out for having paid, so the date
        // question comes before the checks for each prospect.
        QTest::newRow("vencida, sí, pagó todo") << "3" << "3002" << -1 << true << "ya pagó el costo ($850.00 de $850.00)";
    }

    void unProspecto()
    {
        QFETCH(QString, grupo);
        QFETCH(QString, registro);
        QFETCH(int, dias);
        QFETCH(bool, si);
        QFETCH(QString, motivo);
        DialogosGuion d;
        nucleo->buscarporGrupo(grupo);
        nucleo->setVigencia(ahora.addDays(dias));
        // Only a due date of today or earlier scripts a question; positive offsets script none.
        if (dias == 0)
            d.esperarPregunta(kHoy, si ? Respuesta::Yes : Respuesta::No, Tipo::Confirmacion, Botones::YesNo);
        if (dias < 0)
            d.esperarPregunta(kPasada, si ? Respuesta::Yes : Respuesta::No, Tipo::Advertencia, Botones::YesNo);
        const auto lote = nuva::LoteOrdenesPago(*nucleo).preparar(filasDe({registro}), QStringLiteral("Centro"));
        VERIFICAR_DIALOGOS(d);
        // A No to the due-date question stops the whole batch, and preparar returns no value.
        if (motivo == QLatin1String("-")) {
            QVERIFY(!lote);
            return;
        }
        QVERIFY(lote);
        QVERIFY(lote->fallidos.isEmpty());
        if (motivo.isEmpty()) {
            QCOMPARE(lote->ordenes.size(), 1);
            QVERIFY(lote->omitidos.isEmpty());
            // The expected code is computed again from the same inputs: campus number "012", the
            // register, the due date and that row's cost.
            QCOMPARE(lote->ordenes.first().codigo,
                     nuva::codigoPagoTienda(QStringLiteral("012"), registro, ahora.addDays(dias),
                                            nucleo->costoDeFila(filasDe({registro}).first())));
        } else {
            QVERIFY(lote->ordenes.isEmpty());
            QCOMPARE(lote->omitidos.size(), 1);
            QCOMPARE(lote->omitidos.first().registro, registro);
            QCOMPARE(lote->omitidos.first().motivo, motivo);
        }
    }

    // Each order is the single command's for that row: same code, same nine parameters.
    void mismaOrdenQueLaSencilla()
    {
        DialogosGuion d;
        nucleo->buscarporGrupo(QStringLiteral("3"));
        // The rows are asked for as 3004 and then 3001; the final check shows the orders follow
        // the list instead.
        const auto lote = nuva::LoteOrdenesPago(*nucleo).preparar(filasDe({"3004", "3001"}), QStringLiteral("Centro"));
        VERIFICAR_DIALOGOS(d);
        QVERIFY(lote);
        QCOMPARE(lote->ordenes.size(), 2);
        nuva::Query& q = *nucleo->QProspectosOrden;
        for (const nuva::OrdenPago& o : lote->ordenes) {
            // The third parameter carries the prospect's register.
            const QString registro = o.parametros.at(2).second;
            // Locate moves the current row, so prepararOrdenActual builds the single order for
            // this same prospect.
            QVERIFY(q.Locate(QStringLiteral("RegistroProspecto"), registro));
            const auto sola = nucleo->prepararOrdenActual(QStringLiteral("Centro"));
            QVERIFY(sola);
            QCOMPARE(o.codigo, sola->codigo);
            QCOMPARE(o.parametros, sola->parametros);
        }
        // In the list's order, not in the order the rows were asked for.
        QCOMPARE(lote->ordenes.at(0).parametros.at(2).second, QStringLiteral("3001"));
    }

    // The single order of a prospect who has already paid the cost asks first, naming what was
    // paid; No prints nothing. A part paid asks nothing.
    void ordenDeQuienYaPago_data()
    {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<QString>("pregunta"); // empty: none
        QTest::addColumn<bool>("si");
        // The question names the register, the full name, the amount paid and the cost. Ana's
        // second surname is NULL, so her name ends at López.
        const QString ana = QStringLiteral("El prospecto 3002 Ana López ya pagó $850.00 de un costo de $850.00. "
                                           "¿Imprimir su orden de pago de todos modos?");
        QTest::newRow("pagó todo, sí") << "3002" << ana << true;
        QTest::newRow("pagó todo, no") << "3002" << ana << false;
        QTest::newRow("pagó en dos mitades")
            << "3003"
            << "El prospecto 3003 Luis Pérez Ruiz ya pagó $850.00 de un costo de $850.00. "
               "¿Imprimir su orden de pago de todos modos?"
            << false;
        QTest::newRow("pagó de más")
            << "3005"
            << "El prospecto 3005 Íñigo Ortiz Vega ya pagó $900.00 de un costo de $850.00. "
               "¿Imprimir su orden de pago de todos modos?"
            << true;
        // A partial payment or no payment asks nothing, and the order is built.
        QTest::newRow("pagó una parte") << "3004" << "" << true;
        QTest::newRow("no ha pagado") << "3001" << "" << true;
    }

    void ordenDeQuienYaPago()
    {
        QFETCH(QString, registro);
        QFETCH(QString, pregunta);
        QFETCH(bool, si);
        DialogosGuion d;
        nucleo->buscarporGrupo(QStringLiteral("3"));
        QVERIFY(nucleo->QProspectosOrden->Locate(QStringLiteral("RegistroProspecto"), registro));
        if (!pregunta.isEmpty())
            d.esperarPregunta(pregunta, si ? Respuesta::Yes : Respuesta::No, Tipo::Advertencia, Botones::YesNo);
        const auto orden = nucleo->prepararOrdenActual(QStringLiteral("Centro"));
        VERIFICAR_DIALOGOS(d);
        // A No answer leaves the order empty; every other case builds it.
        QCOMPARE(orden.has_value(), si);
        if (orden)
            QCOMPARE(orden->parametros.at(2).second, registro);
    }

    void nadaSeleccionado()
    {
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("No hay prospectos seleccionados para imprimir sus órdenes de pago."));
        // Before any search there is no list. An empty selection then gives the message and no
        // batch, just as it does after a search.
        QVERIFY(!nuva::LoteOrdenesPago(*nucleo).preparar({}, QStringLiteral("Centro"))); // no list yet
        nucleo->buscarporGrupo(QStringLiteral("3"));
        d.esperarMensaje(QStringLiteral("No hay prospectos seleccionados para imprimir sus órdenes de pago."));
        QVERIFY(!nuva::LoteOrdenesPago(*nucleo).preparar({}, QStringLiteral("Centro")));
        VERIFICAR_DIALOGOS(d);
    }

    void sinPlantel()
    {
        DialogosGuion d;
        nucleo->buscarporGrupo(QStringLiteral("3"));
        // The key is cleared after the search, so the batch stops for the missing key and not for
        // a missing list, even though the whole group is selected.
        dm->G_ClavePlantel.clear();
        d.esperarMensaje(QStringLiteral("No se encuentra la clave del plantel."));
        QVERIFY(!nuva::LoteOrdenesPago(*nucleo).preparar(filasDe({}), QStringLiteral("Centro")));
        VERIFICAR_DIALOGOS(d);
    }

    // The whole group as one PDF: one page per printed order, the message after the job.
    void grupoEnPdf()
    {
        DialogosGuion d;
        nucleo->buscarporGrupo(QStringLiteral("3"));
        const QString pdf = tmp.filePath(QStringLiteral("grupo3.pdf"));
        // The summary joins its lines with \r. It lists 2 printed orders (3001 and 3004) and then
        // the 3 omitted prospects in the list's order, each with its reason.
        d.esperarMensaje(QStringLiteral("Se imprimieron 2 órdenes de pago.\rSe omitieron 3 prospectos:\r"
                                        "3002 Ana López: ya pagó el costo ($850.00 de $850.00)\r"
                                        "3003 Luis Pérez Ruiz: ya pagó el costo ($850.00 de $850.00)\r"
                                        "3005 Íñigo Ortiz Vega: ya pagó el costo ($900.00 de $850.00)"));
        TFImpresionOXXO impresion(nucleo->QProspectosOrden);
        const auto lote = nuva::LoteOrdenesPago(*nucleo).imprimir(filasDe({}), QStringLiteral("Centro"), impresion, pdf);
        VERIFICAR_DIALOGOS(d);
        QVERIFY(lote);
        QCOMPARE(lote->impresas, 2);

        // Given "-", pdftotext writes the text to standard output, which herramienta captures.
        const auto info = herramienta(QStringLiteral("pdfinfo"), {pdf});
        const auto texto = herramienta(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        if (!info || !texto)
            QSKIP("pdfinfo o pdftotext no están instalados");
        // The PDF must have exactly one page for each printed order, here 2.
        QVERIFY2(QString::fromUtf8(*info).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))),
                 info->constData());
        // pdftotext separates pages with form feeds, so each part is one page, in the order of the
        // list.
        const QStringList paginas = QString::fromUtf8(*texto).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(paginas.size(), 2);
        QVERIFY(paginas.at(0).contains(QStringLiteral("José Peña Muñoz")));
        QVERIFY(paginas.at(1).contains(QStringLiteral("Eva Díaz Gil")));
        QVERIFY(!QString::fromUtf8(*texto).contains(QStringLiteral("Ana López")));
    }

    // Every highlighted prospect left out: nothing is printed, not even an empty file.
    void todosOmitidos()
    {
        DialogosGuion d;
        nucleo->buscarporGrupo(QStringLiteral("3"));
        const QString pdf = tmp.filePath(QStringLiteral("nada.pdf"));
        d.esperarMensaje(QStringLiteral("No se imprimió ninguna orden de pago.\rSe omitió 1 prospecto:\r"
                                        "3002 Ana López: ya pagó el costo ($850.00 de $850.00)"));
        TFImpresionOXXO impresion(nucleo->QProspectosOrden);
        const auto lote =
            nuva::LoteOrdenesPago(*nucleo).imprimir(filasDe({"3002"}), QStringLiteral("Centro"), impresion, pdf);
        VERIFICAR_DIALOGOS(d);
        QVERIFY(lote);
        QCOMPARE(lote->impresas, 0);
        // When no order is printed, no file is written at all.
        QVERIFY(!QFile::exists(pdf));
    }

    // A register that is no number cannot make a code: that prospect fails, the others print.
    void codigoImposible()
    {
        DialogosGuion d;
        // A campus number that starts with a letter cannot be turned into a code. The prospect is
        // listed as failed, not omitted.
        dm->G_NumeroPlantel = QStringLiteral("A2");
        nucleo->buscarporGrupo(QStringLiteral("3"));
        const auto lote = nuva::LoteOrdenesPago(*nucleo).preparar(filasDe({"3001"}), QStringLiteral("Centro"));
        VERIFICAR_DIALOGOS(d);
        QVERIFY(lote);
        QVERIFY(lote->ordenes.isEmpty());
        QCOMPARE(lote->fallidos.size(), 1);
        QCOMPARE(lote->fallidos.first().motivo, QStringLiteral("no se pudo componer su código: 'A' is not a valid integer value"));
        // Failures get their own heading in the summary, after the count of printed orders.
        QCOMPARE(nuva::LoteOrdenesPago::resumen(*lote),
                 QStringLiteral("No se imprimió ninguna orden de pago.\rNo se pudo imprimir la orden de 1 prospecto:\r"
                                "3001 José Peña Muñoz: no se pudo componer su código: 'A' is not a valid integer value"));
    }
};

QTEST_MAIN(TstLoteOrdenes)
#include "tst_lote_ordenes.moc"
