#include "BaseCifrada.h"
#include "DialogosGuion.h"
#include "Programa.h"
#include "Rejilla.h"
#include "Reloj.h"
#include "SistemaReporte.h"
#include "UCobros.h"
#include "UDM.h"
#include "UImpresionOXXO.h"
#include "UOXXO.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {

QString codigo(const QString& registro, const QDate& vence)
{
    return nuva::codigoPagoTienda(QStringLiteral("012"), registro, vence.startOfDay(), 850);
}

} // namespace

// The payments window's two commands of several prospects and of one code: the batch of the
// highlighted prospects, and the code field with its search.
class TstCobrosCodigo : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    CarpetaNuva carpeta;
    const QDateTime ahora{QDate(2027, 2, 10), QTime(9, 30)};
    QString archivoCobros;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
        nuva::fijarCarpetaPrograma(QStringLiteral(NUVA_BIN_DIR));
        carpeta.raiz = tmp.path() + QStringLiteral("/nuva/");
        carpeta.servidor = tmp.path() + QStringLiteral("/srv/");
        carpeta.crearCampus(
            QStringLiteral("centro"),
            {QStringLiteral("INSERT INTO Cursos VALUES ('C01','Computación básica')"),
             QStringLiteral("INSERT INTO GruposEnFormacion VALUES (3,'C01',850,'2027-03-01','2027-06-30')"),
             QStringLiteral("INSERT INTO Prospectos VALUES (3001,3,'José','Peña','Muñoz'),(3002,3,'Ana','López',NULL),"
                            "(3003,3,'Luis','Pérez','Ruiz'),(3004,3,'Eva','Díaz','Gil')"),
             QStringLiteral("INSERT INTO CobrosProspectos VALUES (3002,850)")});
        // Thirty payments, so that the one looked for is out of sight at first.
        QByteArray texto;
        for (int i = 0; i < 30; ++i) {
            const QString c = codigo(QString::number(10000 + i), QDate(2027, 3, 1));
            texto += QStringLiteral("CDMX,50CEN,20270201,10:15,%1,%2,850.00\r\n").arg(c.left(14), c.mid(14)).toUtf8();
        }
        const QString c = codigo(QStringLiteral("3004"), QDate(2027, 3, 1));
        texto += QStringLiteral("CDMX,50ROM,20270202,11:00,%1,%2,850.00\r\n").arg(c.left(14), c.mid(14)).toUtf8();
        archivoCobros = tmp.filePath(QStringLiteral("cobros.txt"));
        QFile f(archivoCobros);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }

    void init()
    {
        nuva::Reloj::fijar(ahora);
        FDM = new TFDM;
        FDM->Session2->AddPassword(QStringLiteral("nuvadb1"));
        FDM->Session2->setActive(true);
        FDM->G_PathDBServidor = carpeta.servidor;
        FDM->G_ClavePlantel = QStringLiteral("MXCDMX012CEN");
        FDM->G_NumeroPlantel = QStringLiteral("012");
        FImpresionOXXO = new TFImpresionOXXO;
        FCobros = new TFCobros;
        FCobros->QProspectosOrden->DatabaseName = carpeta.servidor + QStringLiteral("centro");
        FCobros->QRevisar->DatabaseName = carpeta.servidor + QStringLiteral("centro");
        FCobros->Edit_NombrePlantel->setText(QStringLiteral("Plantel Centro"));
    }

    void cleanup()
    {
        delete FCobros;
        delete FImpresionOXXO;
        delete FDM;
        FCobros = nullptr;
        FImpresionOXXO = nullptr;
        FDM = nullptr;
        nuva::Reloj::fijar({});
    }

    void controles()
    {
        QList<QAction*> barra = FCobros->ToolBar1->actions();
        const int sencilla = int(barra.indexOf(FCobros->ToolButton4));
        QCOMPARE(barra.value(sencilla + 1), FCobros->ToolButton_OrdenesSeleccionados);
        QCOMPARE(FCobros->ToolButton_OrdenesSeleccionados->toolTip(), QStringLiteral("Imprimir órdenes de los seleccionados"));
        QList<QAction*> menu = FCobros->PopupMenu_cobros->actions();
        QCOMPARE(menu.value(menu.indexOf(FCobros->GenerarOrdendepago1) + 1), FCobros->GenerarOrdenesSeleccionados1);
        QCOMPARE(FCobros->GenerarOrdenesSeleccionados1->text(), QStringLiteral("Imprimir órdenes de los seleccionados"));
        // The code field is outside the tabs: it is there whichever tab shows.
        QVERIFY(!FCobros->PageControl1->isAncestorOf(FCobros->Edit_Codigo));
        QVERIFY(!FCobros->PageControl1->isAncestorOf(FCobros->Label_ResultadoCodigo));
    }

    // The highlighted rows, in the grid's order (sorted by name here), as one PDF job.
    void ordenesDeLosSeleccionados()
    {
        DialogosGuion d;
        FCobros->Edit_Grupo->setText(QStringLiteral("3"));
        FCobros->BitBtn_BuscarGrupoClick();
        FCobros->show();
        nuva::Rejilla& g = *FCobros->cxGrid1;
        g.ordenar(g.columnaPorNombre(QStringLiteral("Nombre")), Qt::DescendingOrder);
        QItemSelectionModel& sel = *g.tabla()->selectionModel();
        for (int f = 0; f < g.filasVista(); ++f)
            sel.select(g.tabla()->model()->index(f, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QString pdf = tmp.filePath(QStringLiteral("lote.pdf"));
        FImpresionOXXO->RvSystemOXXO->DefaultDest = nuva::SistemaReporte::rdFile;
        FImpresionOXXO->RvSystemOXXO->OutputFileName = pdf;
        d.esperarMensaje(QStringLiteral("Se imprimieron 3 órdenes de pago.\rSe omitió 1 prospecto:\r"
                                        "3002 Ana López: ya pagó el costo ($850.00 de $850.00)"));
        FCobros->ToolButton_OrdenesSeleccionados->trigger();
        VERIFICAR_DIALOGOS(d);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            QSKIP("pdftotext no está instalado");
        const QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(paginas.size(), 3);
        QVERIFY(paginas.at(0).contains(QStringLiteral("Luis Pérez Ruiz")));
        QVERIFY(paginas.at(1).contains(QStringLiteral("José Peña Muñoz")));
        QVERIFY(paginas.at(2).contains(QStringLiteral("Eva Díaz Gil")));
    }

    void ningunoSeleccionado()
    {
        DialogosGuion d;
        FCobros->Edit_Grupo->setText(QStringLiteral("3"));
        FCobros->BitBtn_BuscarGrupoClick();
        // The current row is framed, not highlighted: nothing to print.
        QVERIFY(FCobros->QProspectosOrden->RecNo() >= 0);
        d.esperarMensaje(QStringLiteral("No hay prospectos seleccionados para imprimir sus órdenes de pago."));
        FCobros->GenerarOrdenesSeleccionados1->trigger();
        VERIFICAR_DIALOGOS(d);
    }

    // A scanner types the digits and Enter: the loaded payment becomes the current, highlighted row
    // of the payments grid, on its tab, even from the other tab, a filter hiding it or the doubles' view.
    void escanerHallaElPago_data()
    {
        QTest::addColumn<int>("preparacion"); // 0 nothing, 1 a filter hiding the row, 2 the doubles' view
        QTest::newRow("desde Orden de Pago") << 0;
        QTest::newRow("filtro que lo oculta") << 1;
        QTest::newRow("vista de dobles") << 2;
    }

    void escanerHallaElPago()
    {
        QFETCH(int, preparacion);
        DialogosGuion d;
        FCobros->show();
        d.esperarPregunta(QStringLiteral("Lectura exitosa.\r31   Agregados.\r0   Omitidos (repetidos)"),
                          nuva::Dialogos::Respuesta::Ok, nuva::Dialogos::Tipo::Informacion, nuva::Dialogos::Botones::Ok);
        FCobros->CargarArchivoOXXO(archivoCobros, false);
        FCobros->ClientDataSet_DTSOXXO->setRecNo(0);
        if (preparacion == 1)
            FCobros->cxGrid2->setFiltro(QStringLiteral("Tienda"), QStringLiteral("50CEN"));
        if (preparacion == 2)
            FCobros->setRadioGroup1ItemIndex(3);
        FCobros->PageControl1->setCurrentWidget(FCobros->TabSheet_OrdenPago);
        FCobros->Edit_Codigo->setFocus();
        QTest::keyClicks(FCobros->Edit_Codigo, codigo(QStringLiteral("3004"), QDate(2027, 3, 1)));
        QTest::keyClick(FCobros->Edit_Codigo, Qt::Key_Return);
        VERIFICAR_DIALOGOS(d);

        QCOMPARE(FCobros->PageControl1->currentWidget(), FCobros->TabSheet_CargaOXXO);
        QCOMPARE(FCobros->rejillaPagos(), FCobros->cxGrid2);
        QCOMPARE(FCobros->ClientDataSet_DTSOXXO->RecNo(), 30);
        QCOMPARE(FCobros->cxGrid2->filasSeleccionadas(), QVector<int>{30});
        const int vista = FCobros->cxGrid2->filaVista(30);
        QCOMPARE(FCobros->cxGrid2->filaActual(), vista);
        QTableView* t = FCobros->cxGrid2->tabla();
        QTRY_VERIFY2(t->rowViewportPosition(vista) >= 0 &&
                         t->rowViewportPosition(vista) + t->rowHeight(vista) <= t->viewport()->height(),
                     "la fila del pago no quedó a la vista");
        QVERIFY(FCobros->Label_ResultadoCodigo->text().contains(
            QStringLiteral("La lista de cobros cargada tiene este pago (fila 31).")));
        QVERIFY(FCobros->Label_ResultadoCodigo->text().contains(QStringLiteral("Prospecto: Eva Díaz Gil")));
        // The next scan replaces the code.
        QCOMPARE(FCobros->Edit_Codigo->selectedText(), FCobros->Edit_Codigo->text());
    }

    // A code that is not one: said where the result shows, and nothing moves.
    void codigoErroneo()
    {
        DialogosGuion d;
        FCobros->show();
        FCobros->PageControl1->setCurrentWidget(FCobros->TabSheet_OrdenPago);
        FCobros->Edit_Codigo->setText(codigo(QStringLiteral("3004"), QDate(2027, 3, 1)).left(27));
        FCobros->BitBtn_BuscarCodigo->click();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(FCobros->Label_ResultadoCodigo->text(),
                 QStringLiteral("El código tiene 27 dígitos; un código de pago tiene 28."));
        QCOMPARE(FCobros->PageControl1->currentWidget(), FCobros->TabSheet_OrdenPago);
    }
};

QTEST_MAIN(TstCobrosCodigo)
#include "tst_cobros_codigo.moc"
