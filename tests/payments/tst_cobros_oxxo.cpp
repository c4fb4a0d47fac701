// The tab "Cargar cobros OXXO" of the payments window: its controls, and its commands driven as
// the operator drives them, with scripted dialogs.
#include "BaseCifrada.h"
#include "ColoresAviso.h"
#include "DialogosGuion.h"
#include "Juez.h"
#include "LeerFilasMarcadas.h"
#include "LeyendaAvisos.h"
#include "ModeloRejilla.h"
#include "PreferenciasUsuario.h"
#include "Programa.h"
#include "Rejilla.h"
#include "Reloj.h"
#include "UCobros.h"
#include "UDM.h"
#include "UImpresionOXXO.h"
#include "VentanaResumenCobros.h"

#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using Respuesta = nuva::Dialogos::Respuesta;
using Tipo = nuva::Dialogos::Tipo;
using Botones = nuva::Dialogos::Botones;

namespace {

const QString kEliminarUno =
    QStringLiteral("¿Eliminar registro actual? (no se borra de base de datos NUVA ni del archivo cargado)");
const QString kEliminarTodos =
    QStringLiteral("¿Eliminar todos los registros? (no se borran de base de datos NUVA ni del archivo cargado)");

QString linea(qint64 registro, const QString& importe = QStringLiteral("850.00"),
              const QString& fecha = QStringLiteral("20270301"), const QString& tienda = QStringLiteral("50CEN"))
{
    const QString c = QStringLiteral("990120%1202703010850").arg(registro, 9, 10, QLatin1Char('0'));
    return QStringLiteral("CDMX,%1,%2,08:15,%3,%4,%5").arg(tienda, fecha, c.left(14), c.mid(14), importe);
}

QString exito(int agregados, int omitidos)
{
    return QStringLiteral("Lectura exitosa.\r%1   Agregados.\r%2   Omitidos (repetidos)").arg(agregados).arg(omitidos);
}

QStringList lineasUtf16(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    if (!b.startsWith("\xFF\xFE"))
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2)
        .split(QStringLiteral("\r\n"));
}

void seleccionar(nuva::Rejilla* r, const QList<int>& filas, int actual)
{
    QTableView* t = r->tabla();
    t->selectionModel()->clearSelection();
    for (int f : filas)
        t->selectionModel()->select(t->model()->index(f, 2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    t->selectionModel()->setCurrentIndex(t->model()->index(actual, 2), QItemSelectionModel::NoUpdate);
}

} // namespace

class TstCobrosOxxo : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    CarpetaNuva carpeta;

    QString escribir(const QString& nombre, const QStringList& lineas)
    {
        const QString ruta = tmp.filePath(nombre);
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("no se pudo escribir %s", qPrintable(ruta));
        f.write((lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        return ruta;
    }

    // "Cargar" as the operator does it: the open dialog, then the box.
    void cargar(const QString& ruta, const QString& caja)
    {
        DialogosGuion d;
        d.esperarAbrir(ruta);
        d.esperarPregunta(caja, Respuesta::Ok, Tipo::Informacion, Botones::Ok);
        FCobros->SpeedButton2->click();
        VERIFICAR_DIALOGOS(d);
    }

    void elegirVista(int i) { FCobros->RadioGroup1->findChildren<QRadioButton*>().at(i)->click(); }

    QStringList columnasVisibles(nuva::Rejilla* r)
    {
        QStringList v;
        for (int c = 0; c < r->columnasVista(); ++c)
            if (r->columnaVisible(c))
                v << r->tituloColumna(c);
        return v;
    }

    nuva::MemTable& lista() { return *FCobros->ClientDataSet_DTSOXXO; }

    // Two prospects not found (9 and 8) and one amount that differs from its cost (1).
    void revisarConFaltantes()
    {
        cargar(escribir("f.txt", {linea(1), linea(9), linea(3, "900"), linea(8), linea(4, "900")}), exito(5, 0));
        const int cRef = lista().indiceCampo("Referencia");
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:3\rregistros cargados:5"
                                        "\r\rReferencias no encontradas:\r%1\r%2")
                             .arg(lista().textoCampo(1, cRef), lista().textoCampo(3, cRef)));
        FCobros->SpeedButton3->click();
        VERIFICAR_DIALOGOS(d);
    }

private slots:
    void initTestCase()
    {
        // The windows' remembered sizes go to a folder of this test's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath("config")));
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
        nuva::fijarCarpetaPrograma(QStringLiteral(NUVA_BIN_DIR));
        carpeta.raiz = tmp.path() + QStringLiteral("/nuva/");
        carpeta.servidor = tmp.path() + QStringLiteral("/srv/");
        carpeta.crearCampus(
            QStringLiteral("centro"),
            {QStringLiteral("INSERT INTO GruposEnFormacion VALUES (1,'C01',850.75,'2027-03-01','2027-06-30'),"
                            "(2,'C02',900,'2027-04-05','2027-07-30')"),
             QStringLiteral("INSERT INTO Prospectos VALUES (1,1,'José','Peña','Muñoz'),(2,2,'Ana','López',NULL),"
                            "(3,2,'Luis','Pérez','Ruiz'),(4,2,'Eva','Díaz','Gil')")});
    }

    void init()
    {
        nuva::Reloj::fijar(QDateTime(QDate(2017, 4, 5), QTime(9, 30)));
        FDM = new TFDM;
        FDM->Session2->AddPassword(QStringLiteral("nuvadb1"));
        FDM->Session2->setActive(true);
        FImpresionOXXO = new TFImpresionOXXO;
        FCobros = new TFCobros;
        FCobros->QRevisar->DatabaseName = carpeta.servidor + "centro";
        FCobros->PageControl1->setCurrentWidget(FCobros->TabSheet_CargaOXXO);
        FCobros->show();
        QVERIFY(QTest::qWaitForWindowExposed(FCobros));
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
        // 793 × 407, wider only as far as "Vista Cobros" needs in the font at hand.
        QCOMPARE(FCobros->screen()->availableGeometry().width(), 1366);
        // The code field above the tabs adds its own height; the tabs keep 407.
        QCOMPARE(FCobros->PageControl1->height() + FCobros->Label_ResultadoCodigo->parentWidget()->height(), FCobros->height());
        QVERIFY(FCobros->height() > 407);
        QVERIFY(FCobros->width() >= 793);
        // That starting size is the smallest: the window may grow.
        QCOMPARE(FCobros->minimumSize(), FCobros->size());
        QVERIFY(FCobros->maximumWidth() > 1920 && FCobros->maximumHeight() > 1080);
        QCOMPARE(FCobros->PageControl1->tabText(1), QStringLiteral("Cargar cobros OXXO"));
        QVERIFY(FCobros->ProgressBar1->isHidden());
        QCOMPARE(FCobros->ProgressBar1->size(), QSize(762, 8));
        QCOMPARE(FCobros->RadioGroup1->title(), QStringLiteral("Ver"));
        QStringList vistas;
        for (auto* r : FCobros->RadioGroup1->findChildren<QRadioButton*>())
            vistas << r->text();
        QCOMPARE(vistas, (QStringList{"Vista Cobros", "Vista Exportación", "Todos", "Posibles pagos dobles"}));
        QCOMPARE(FCobros->RadioGroup1ItemIndex(), 0);
        QCOMPARE(FCobros->SpeedButton2->text(), QStringLiteral("Cargar"));
        QCOMPARE(FCobros->SpeedButton3->text(), QStringLiteral("Revisar"));
        QCOMPARE(FCobros->SpeedButton4->text(), QStringLiteral("Registrar"));
        QCOMPARE(FCobros->SpeedButton2->size(), QSize(74, 69));
        QVERIFY(!FCobros->SpeedButton4->isEnabled());
        QVERIFY(!FCobros->ToolButton8->isEnabled());

        QStringList barra;
        for (QAction* a : FCobros->ToolBar2->actions())
            barra << (a->isSeparator() ? QStringLiteral("|") : a->toolTip());
        QCOMPARE(barra, (QStringList{"Eliminar registro actual", "Eliminar todo", "Copiar", "|", "Guardar", "Exportar",
                                     "|", "Cobrar en NUVA"}));
        QStringList menu;
        for (QAction* a : FCobros->PopupMenu_OXXO->actions())
            menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(menu, (QStringList{"Eilminar registro actual", "Eliminar todos los registros", "-", "Copiar",
                                    "Guardar", "-", "Generar Cobro en NUVA"}));
        // "Generar Cobro en NUVA" can be chosen and does nothing.
        DialogosGuion d;
        QVERIFY(FCobros->MenuItem5->isEnabled());
        FCobros->MenuItem5->trigger();
        VERIFICAR_DIALOGOS(d);

        // The window opens with "Vista Cobros".
        QCOMPARE(columnasVisibles(FCobros->cxGrid2),
                 (QStringList{"Fecha", "Hora", "Importe", "Plantel", "CGrupo", "RegistroProspecto", "ImporteNUVA",
                              "Nombres", "ApellidoPaterno", "ApellidoMaterno"}));
        QCOMPARE(FCobros->cxGrid2->columnasVista(), 15);
        QVERIFY(FCobros->StatusBar2->currentMessage().isEmpty());
    }

    // Maximised on a 1366 × 768 screen, the payments grid shows at least 20 rows; the size and the
    // maximised state are the user's for the next time the window opens.
    void ampliarYRecordar()
    {
        QStringList lineas;
        for (int r = 1; r <= 30; ++r)
            lineas << linea(r);
        cargar(escribir("m.txt", lineas), exito(30, 0));
        // The offscreen platform keeps a maximised state but not its size: the window gets what a
        // maximised window has on 1366 × 768 under a caption of 30 pixels.
        QCOMPARE(FCobros->screen()->availableGeometry().size(), QSize(1366, 768));
        FCobros->resize(1366, 768 - 30);
        QTableView* t = FCobros->cxGrid2->tabla();
        QTRY_VERIFY(t->viewport()->height() > 400);
        const int enteras = t->rowAt(t->viewport()->height() - 1) + 1;
        QVERIFY2(enteras >= 20, qPrintable(QString::number(enteras)));

        auto abrirOtra = [this] {
            FCobros->close();
            delete FCobros;
            FCobros = new TFCobros;
            FCobros->show();
            QVERIFY(QTest::qWaitForWindowExposed(FCobros));
        };
        FCobros->resize(1000, 600);
        abrirOtra();
        QVERIFY(!FCobros->isMaximized());
        QCOMPARE(FCobros->size(), QSize(1000, 600));
        FCobros->showMaximized();
        QTRY_VERIFY(FCobros->isMaximized());
        abrirOtra();
        QVERIFY(FCobros->isMaximized());

        // The tests after this one start from the window's own size again.
        delete FCobros;
        QVERIFY(QFile::remove(nuva::PreferenciasUsuario::archivo()));
        FCobros = new TFCobros;
        QCOMPARE(FCobros->size(), FCobros->minimumSize());
    }

    void cargarYCancelar()
    {
        DialogosGuion d;
        d.esperarAbrir(std::nullopt);
        FCobros->SpeedButton2->click();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(lista().RecordCount(), 0);
        QVERIFY(FCobros->ProgressBar1->isHidden());

        QStringList lineas;
        for (int i = 1; i <= 200; ++i)
            lineas << linea(i);
        cargar(escribir("c.txt", lineas), exito(200, 0));
        QVERIFY(FCobros->ProgressBar1->isHidden());
        QCOMPARE(FCobros->ProgressBar1->maximum(), 199);
        QCOMPARE(FCobros->ProgressBar1->value(), 199);
        QCOMPARE(lista().RecordCount(), 200);
        QCOMPARE(FCobros->cxGrid2->filasVista(), 200);

        // A failing load hides the bar too, and keeps what it added.
        DialogosGuion f;
        const QString falta = tmp.filePath("no.txt");
        f.esperarAbrir(falta);
        f.esperarPregunta(QStringLiteral("Ocurrio un fallo en la lectura del archivo, se dieron de alta 0 registros.\r"
                                         "Cannot open file \"%1\". No existe el archivo o la carpeta")
                              .arg(falta),
                          Respuesta::Ok, Tipo::Informacion, Botones::Ok);
        FCobros->SpeedButton2->click();
        VERIFICAR_DIALOGOS(f);
        QVERIFY(FCobros->ProgressBar1->isHidden());
        QCOMPARE(lista().RecordCount(), 200);
    }

    void vistas()
    {
        cargar(escribir("v.txt", {linea(1), linea(2)}), exito(2, 0));
        seleccionar(FCobros->cxGrid2, {0, 1}, 1);
        const int hora = FCobros->cxGrid2->columnaPorNombre("Hora");
        const int anchoHora = FCobros->cxGrid2->anchoColumna(hora);
        QVERIFY(anchoHora >= 40);
        elegirVista(2);
        QCOMPARE(columnasVisibles(FCobros->cxGrid2).size(), 15);
        elegirVista(1);
        QCOMPARE(columnasVisibles(FCobros->cxGrid2),
                 (QStringList{"Plaza", "Tienda", "Fecha", "Hora", "RPU", "Sin_uso", "Importe", "Plantel"}));
        elegirVista(2);
        elegirVista(0);
        for (const char* oculta : {"Plaza", "Tienda", "RPU", "Sin_uso", "Referencia"})
            QVERIFY(!FCobros->cxGrid2->columnaVisible(QLatin1String(oculta)));
        // Rows and selection stay as they were.
        QCOMPARE(FCobros->cxGrid2->filasSeleccionadas(), (QVector<int>{0, 1}));
        QCOMPARE(FCobros->cxGrid2->anchoColumna(hora), anchoHora);

        elegirVista(3);
        QCOMPARE(FCobros->rejillaPagos(), FCobros->cxGrid2Dobles);
        QVERIFY(FCobros->cxGrid2Dobles->isVisible() && !FCobros->cxGrid2->isVisible());
        QVERIFY(!FCobros->ToolButton9->isEnabled() && !FCobros->Eilminarseleccionados1->isEnabled());
        QVERIFY(FCobros->ToolButton12->isEnabled());
        elegirVista(0);
        QVERIFY(FCobros->ToolButton9->isEnabled());
        QCOMPARE(FCobros->rejillaPagos(), FCobros->cxGrid2);
    }

    // "Vista Cobros" shows its ten columns whole, captions with room for the sort arrow, with
    // no horizontal scroll bar; other views scroll.
    void vistaCobrosCabeEntera()
    {
        cargar(escribir("a.txt", {linea(1), linea(2), linea(3), linea(4, "900")}), exito(4, 0));
        DialogosGuion d;
        FCobros->SpeedButton3->click();
        VERIFICAR_DIALOGOS(d);
        nuva::Rejilla* r = FCobros->cxGrid2;
        QTableView* t = r->tabla();
        // The columns take the width of the texts the review brought when the grid measures them,
        // at its next turn of the event loop: a call queued now runs after that.
        bool medidas = false;
        QMetaObject::invokeMethod(r, [&] { medidas = true; }, Qt::QueuedConnection);
        QVERIFY(QTest::qWaitFor([&] { return medidas; }));
        QCOMPARE(r->texto(0, r->columnaPorNombre("ApellidoMaterno")), QStringLiteral("Muñoz"));
        // What the scroll bar will follow once the view lays itself out again.
        QVERIFY2(t->horizontalHeader()->length() <= t->viewport()->width(),
                 qPrintable(QStringLiteral("%1 de columnas en %2").arg(t->horizontalHeader()->length()).arg(t->viewport()->width())));
        QVERIFY2(!t->horizontalScrollBar()->isVisible(),
                 qPrintable(QStringLiteral("%1 de columnas en %2, ventana %3").arg(r->anchoColumnasVisibles()).arg(t->viewport()->width()).arg(FCobros->width())));
        for (int c = 0; c < r->columnasVista(); ++c) {
            if (!r->columnaVisible(c))
                continue;
            const int derecha = t->columnViewportPosition(c) + t->columnWidth(c);
            QVERIFY2(t->columnViewportPosition(c) >= 0 && derecha <= t->viewport()->width(),
                     qPrintable(QStringLiteral("%1 termina en %2 de %3").arg(r->tituloColumna(c)).arg(derecha).arg(t->viewport()->width())));
        }
        elegirVista(2);
        QTRY_VERIFY(t->horizontalScrollBar()->isVisible());
    }

    void eliminarActual()
    {
        cargar(escribir("e.txt", {linea(1), linea(2), linea(3), linea(4)}), exito(4, 0));
        seleccionar(FCobros->cxGrid2, {0, 1, 2}, 1);
        // Three rows highlighted: the question names the one that goes.
        const QString pregunta = kEliminarUno + QStringLiteral("\nHay 3 registros resaltados; solo se elimina el actual: registro 2.");
        DialogosGuion d;
        d.esperarPregunta(pregunta, Respuesta::No, Tipo::Advertencia, Botones::YesNo);
        FCobros->ToolButton9->trigger();
        QCOMPARE(lista().RecordCount(), 4);
        d.esperarPregunta(pregunta, Respuesta::Yes, Tipo::Advertencia, Botones::YesNo);
        FCobros->Eilminarseleccionados1->trigger();
        VERIFICAR_DIALOGOS(d);
        // Only the focused row goes.
        QCOMPARE(lista().RecordCount(), 3);
        QStringList quedan;
        for (int f = 0; f < 3; ++f)
            quedan << lista().textoCampo(f, lista().indiceCampo("RegistroProspecto"));
        QCOMPARE(quedan, (QStringList{"1", "3", "4"}));
    }

    // "Eliminar registro actual" removes the payment the operator sees focused, whatever the
    // sort or the filter put at that place of the grid.
    void eliminarEnRejillaOrdenadaOFiltrada()
    {
        cargar(escribir("o.txt", {linea(1), linea(2, "851.00"), linea(3), linea(4, "851.00")}), exito(4, 0));
        nuva::Rejilla* r = FCobros->cxGrid2;
        const int registro = r->columnaPorNombre("RegistroProspecto");
        auto quedan = [&] {
            QStringList q;
            for (int f = 0; f < lista().RecordCount(); ++f)
                q << lista().textoCampo(f, lista().indiceCampo("RegistroProspecto"));
            std::sort(q.begin(), q.end());
            return q;
        };
        r->ordenar(registro, Qt::DescendingOrder);
        QCOMPARE(r->texto(1, registro), QStringLiteral("3"));
        seleccionar(r, {}, 1);
        DialogosGuion d;
        d.esperarPregunta(kEliminarUno, Respuesta::Yes, Tipo::Advertencia, Botones::YesNo);
        FCobros->ToolButton9->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(quedan(), (QStringList{"1", "2", "4"}));

        // Filtered: the second row shown is prospect 4.
        r->setFiltro(QStringLiteral("Importe"), QStringLiteral("851"));
        QCOMPARE(r->filasVista(), 2);
        QCOMPARE(r->texto(1, registro), QStringLiteral("2"));
        seleccionar(r, {}, 1);
        d.esperarPregunta(kEliminarUno, Respuesta::Yes, Tipo::Advertencia, Botones::YesNo);
        FCobros->Eilminarseleccionados1->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(quedan(), (QStringList{"1", "4"}));
    }

    // "Resumen" covers every row of the list, whatever the grid's filter leaves in sight.
    void resumenDeTodasLasFilas()
    {
        cargar(escribir("r.txt", {linea(1, "0.10"), linea(2, "851.00"), linea(3, "0.20")}), exito(3, 0));
        FCobros->cxGrid2->setFiltro(QStringLiteral("Importe"), QStringLiteral("851"));
        QCOMPARE(FCobros->cxGrid2->filasVista(), 1);
        FCobros->SpeedButton_Resumen->click();
        auto* v = FCobros->findChild<nuva::VentanaResumenCobros*>();
        QVERIFY(v);
        QVERIFY(v->isVisible());
        QCOMPARE(v->resumen().filas(), 3);
        QCOMPARE(v->resumen().centavos(), 85130);
        QCOMPARE(v->resumen().alcance(), QStringLiteral("3 filas de r.txt"));
        v->close();
    }

    void eliminarTodoConFiltro()
    {
        cargar(escribir("t.txt", {linea(1), linea(2, "851.00"), linea(3)}), exito(3, 0));
        FCobros->cxGrid2->setFiltro(QStringLiteral("Importe"), QStringLiteral("851"));
        QCOMPARE(FCobros->cxGrid2->filasVista(), 1);
        // The question says that the rows the filter hides go too.
        const QString conOcultas =
            kEliminarTodos + QStringLiteral("\nSe eliminan los 3 registros de la lista; el filtro oculta 2 de ellos.");
        DialogosGuion d;
        d.esperarPregunta(conOcultas, Respuesta::No, Tipo::Advertencia, Botones::YesNo);
        FCobros->ToolButton12->trigger();
        QCOMPARE(lista().RecordCount(), 3);
        d.esperarPregunta(conOcultas, Respuesta::Yes, Tipo::Advertencia, Botones::YesNo);
        FCobros->Eliminartodoslosregistros1->trigger();
        QCOMPARE(lista().RecordCount(), 0);
        // On an empty list: nothing to remove and nothing said; removing the current row is refused.
        d.esperarPregunta(kEliminarTodos, Respuesta::Yes, Tipo::Advertencia, Botones::YesNo);
        FCobros->ToolButton12->trigger();
        d.esperarPregunta(kEliminarUno, Respuesta::Yes, Tipo::Advertencia, Botones::YesNo);
        d.esperarError(QStringLiteral("Cannot perform this operation on an empty dataset"));
        FCobros->ToolButton9->trigger();
        VERIFICAR_DIALOGOS(d);
        // The list loads again after it was emptied.
        cargar(tmp.filePath("t.txt"), exito(3, 0));
    }

    // A filter that hides every row leaves no current row: "Eliminar registro actual" asks
    // nothing and removes nothing, and says why.
    void eliminarActualSinFilasVisibles()
    {
        cargar(escribir("f.txt", {linea(1), linea(2), linea(3)}), exito(3, 0));
        FCobros->cxGrid2->setFiltro(QStringLiteral("Importe"), QStringLiteral("999"));
        QCOMPARE(FCobros->cxGrid2->filasVista(), 0);
        DialogosGuion d;
        d.esperarError(QStringLiteral("No hay un registro seleccionado."));
        FCobros->ToolButton9->trigger();
        d.esperarError(QStringLiteral("No hay un registro seleccionado."));
        FCobros->Eilminarseleccionados1->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(lista().RecordCount(), 3);
        // With the filter gone, the current row is one the operator sees again.
        FCobros->cxGrid2->quitarFiltro();
        QVERIFY(FCobros->cxGrid2->filaActual() >= 0);
        d.esperarPregunta(kEliminarUno, Respuesta::Yes, Tipo::Advertencia, Botones::YesNo);
        FCobros->ToolButton9->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(lista().RecordCount(), 2);
    }

    // Each row against its own campus: campus 012 is the open one, 027's folder is missing, so its
    // row keeps its values, gets its mark, and the one message at the end names it.
    void revisarEnTodosLosPlanteles()
    {
        carpeta.crearPlanteles({QStringLiteral("('MXCDMX012CEN','','','Plantel Centro','015','09','centro')"),
                                QStringLiteral("('MXNLEO027NTE','','','Plantel Norte','039','19','norte')")});
        FDM->G_PathDBServidor = carpeta.servidor;
        FDM->G_NumeroPlantel = QStringLiteral("012");
        const QString otro = QStringLiteral("990270000000002202703010850");
        cargar(escribir("t.txt", {linea(1, "850.75"), QStringLiteral("CDMX,50CEN,20270301,08:15,%1,%2,900.00")
                                                          .arg(otro.left(14), otro.mid(14))}),
               exito(2, 0));
        FCobros->StatusBar2->showMessage(QStringLiteral("antes"));
        QCOMPARE(FCobros->BotonRevisarTodos->text(), QStringLiteral("Revisar en todos los planteles"));
        DialogosGuion d;
        d.esperarPregunta(QStringLiteral("No se revisaron los cobros de 1 plantel:\rPlantel 027 sin carpeta: %1norte (1 cobro)")
                              .arg(carpeta.servidor),
                          Respuesta::Ok, Tipo::Advertencia, Botones::Ok);
        FCobros->BotonRevisarTodos->click();
        VERIFICAR_DIALOGOS(d);
        QVERIFY(FCobros->ProgressBar1->isHidden());
        QCOMPARE(FCobros->StatusBar2->currentMessage(), QStringLiteral("antes"));
        // The campus's name beside its number, in "Vista Cobros" and "Todos" alike.
        QCOMPARE(columnasVisibles(FCobros->cxGrid2),
                 (QStringList{"Fecha", "Hora", "Importe", "Plantel", "Plantel", "CGrupo", "RegistroProspecto",
                              "ImporteNUVA", "Nombres", "ApellidoPaterno", "ApellidoMaterno"}));
        const int nombre = FCobros->cxGrid2->columnaPorNombre("NombrePlantel");
        QCOMPARE(FCobros->cxGrid2->texto(FCobros->cxGrid2->filaVista(0), nombre), QStringLiteral("Plantel Centro"));
        QCOMPARE(FCobros->cxGrid2->texto(FCobros->cxGrid2->filaVista(1), nombre), QStringLiteral("Plantel Norte"));
        const QAbstractItemModel* m = FCobros->cxGrid2->tabla()->model();
        auto ayuda = [&](int fila) { return m->index(FCobros->cxGrid2->filaVista(fila), 5).data(Qt::ToolTipRole).toString(); };
        QVERIFY(ayuda(0).isEmpty());
        QCOMPARE(ayuda(1), QStringLiteral("Plantel 027 sin carpeta: %1norte").arg(carpeta.servidor));
        QCOMPARE(lista().textoCampo(0, lista().indiceCampo("Nombres")), QStringLiteral("José"));
        QVERIFY(lista().valor(1, lista().indiceCampo("Nombres")).isNull());
        elegirVista(1);
        QVERIFY(!columnasVisibles(FCobros->cxGrid2).contains(QStringLiteral("CGrupo")));
        QCOMPARE(columnasVisibles(FCobros->cxGrid2).count(QStringLiteral("Plantel")), 1);
    }

    void revisarYAvisos()
    {
        // The last payment names campus 027 and a register number that campus 012 also has.
        const QString otro = QStringLiteral("990270000000002202703010850");
        cargar(escribir("r.txt", {linea(1), linea(2), linea(9), linea(3, "900"),
                                  QStringLiteral("CDMX,50CEN,20270301,08:15,%1,%2,900.00").arg(otro.left(14), otro.mid(14))}),
               exito(5, 0));
        FDM->G_NumeroPlantel = QStringLiteral("012");
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:3\rregistros cargados:5"
                                        "\r\rReferencias no encontradas:\r0120000000009"));
        FCobros->SpeedButton3->click();
        VERIFICAR_DIALOGOS(d);
        const QAbstractItemModel* m = FCobros->cxGrid2->tabla()->model();
        auto fondo = [&](int fila) { return m->index(FCobros->cxGrid2->filaVista(fila), 2).data(Qt::BackgroundRole); };
        auto ayuda = [&](int fila) { return m->index(FCobros->cxGrid2->filaVista(fila), 5).data(Qt::ToolTipRole).toString(); };
        QCOMPARE(ayuda(0), QStringLiteral("Lo pagado (850.00) no coincide con el costo en NUVA (850.75)."));
        QCOMPARE(ayuda(1), QStringLiteral("Lo pagado (850.00) no coincide con el costo en NUVA (900)."));
        QCOMPARE(ayuda(2), QStringLiteral("No se encontró el prospecto 9 en NUVA al revisar."));
        QVERIFY(ayuda(3).isEmpty());
        QVERIFY(fondo(0).isValid() && fondo(2).isValid() && !fondo(3).isValid());
        QVERIFY(fondo(0).value<QBrush>().color() != fondo(2).value<QBrush>().color());
        // Another campus's payment is not completed with this campus's prospect 2, and says so.
        QCOMPARE(ayuda(4), QStringLiteral("Cobro de otro plantel (027)"));
        QVERIFY(fondo(4).isValid());
        for (const QColor& c : {fondo(0).value<QBrush>().color(), fondo(2).value<QBrush>().color()})
            QVERIFY(fondo(4).value<QBrush>().color() != c);
        QVERIFY(lista().valor(4, lista().indiceCampo("Nombres")).isNull());
        QCOMPARE(lista().textoCampo(1, lista().indiceCampo("Nombres")), QStringLiteral("Ana"));
        // Only "Vista Cobros" marks rows; the texts stay as they are.
        elegirVista(2);
        QVERIFY(!fondo(2).isValid() && ayuda(2).isEmpty());
        QCOMPARE(m->index(FCobros->cxGrid2->filaVista(2), FCobros->cxGrid2->columnaPorNombre("RegistroProspecto")).data().toString(),
                 QStringLiteral("9"));
        elegirVista(0);
        QVERIFY(fondo(2).isValid());
        // Emptying the list forgets the review.
        FCobros->close();
        FCobros->show();
        cargar(tmp.filePath("r.txt"), exito(5, 0));
        QVERIFY(!fondo(2).isValid() && !fondo(4).isValid());
    }

    // After a review the legend under the grid gives each colour the grid shows, with its count;
    // it follows removals, shows in "Vista Cobros" only and goes with the marks. Its button leaves
    // only the rows not found, behind the grid's filter bar, which clears it.
    void leyendaYNoEncontrados()
    {
        QVERIFY(FCobros->Leyenda->isHidden());
        revisarConFaltantes();
        QVERIFY(FCobros->Leyenda->isVisible());
        QCOMPARE(FCobros->Leyenda->textos(),
                 QStringList({QStringLiteral("Importe distinto del costo: 1"), QStringLiteral("No encontrado en NUVA: 2")}));
        // The legend's colour is the grid's.
        const QAbstractItemModel* m = FCobros->cxGrid2->tabla()->model();
        QCOMPARE(m->index(1, 2).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor::fromRgb(nuva::ColoresAviso::fondo(nuva::AvisoCobro::NoEncontrado)));

        QPushButton* soloFaltantes = FCobros->Leyenda->botonNoEncontrados();
        QVERIFY(soloFaltantes->isVisible());
        QTest::mouseClick(soloFaltantes, Qt::LeftButton);
        QCOMPARE(FCobros->cxGrid2->filasVista(), 2);
        QCOMPARE(FCobros->cxGrid2->filaFuente(0), 1);
        QCOMPARE(FCobros->cxGrid2->filaFuente(1), 3);
        QVERIFY2(FCobros->cxGrid2->textoBarraFiltro().contains(QStringLiteral("No encontrado en NUVA")),
                 qPrintable(FCobros->cxGrid2->textoBarraFiltro()));
        QVERIFY(FCobros->cxGrid2->barraFiltro()->isVisible());
        // A line loaded and a review again: the filter takes the marks the new review left.
        cargar(escribir("g.txt", {linea(7)}), exito(1, 0));
        QCOMPARE(FCobros->cxGrid2->filasVista(), 2);
        const int cRef = lista().indiceCampo("Referencia");
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:3\rregistros cargados:6"
                                        "\r\rReferencias no encontradas:\r%1\r%2\r%3")
                             .arg(lista().textoCampo(1, cRef), lista().textoCampo(3, cRef), lista().textoCampo(5, cRef)));
        FCobros->SpeedButton3->click();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(FCobros->cxGrid2->filasVista(), 3);
        QCOMPARE(FCobros->cxGrid2->filaFuente(2), 5);
        FCobros->cxGrid2->quitarFiltro();
        QCOMPARE(FCobros->cxGrid2->filasVista(), 6);
        FCobros->cargaCobros->eliminarFila(5);

        elegirVista(2);
        QVERIFY(FCobros->Leyenda->isHidden());
        elegirVista(0);
        QVERIFY(FCobros->Leyenda->isVisible());

        FCobros->cargaCobros->eliminarFila(1);
        QCOMPARE(FCobros->Leyenda->textos(),
                 QStringList({QStringLiteral("Importe distinto del costo: 1"), QStringLiteral("No encontrado en NUVA: 1")}));
        FCobros->cargaCobros->eliminarFila(2);
        QCOMPARE(FCobros->Leyenda->textos(), QStringList{QStringLiteral("Importe distinto del costo: 1")});
        QVERIFY(soloFaltantes->isHidden());
        FCobros->cargaCobros->eliminarTodo();
        QVERIFY(FCobros->Leyenda->isHidden());
    }

    // "Guardar" of a reviewed "Vista Cobros" writes each row as the grid shows it, in the grid's
    // order: its background and its tooltip as the note. Read by outside readers.
    void guardarVistaRevisada_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("entrada"); // the save dialog's type
        QTest::newRow("html") << "html" << 1;
        QTest::newRow("xls") << "xls" << 3;
        QTest::newRow("xlsx") << "xlsx" << 5;
    }

    void guardarVistaRevisada()
    {
        QFETCH(QString, tipo);
        QFETCH(int, entrada);
        revisarConFaltantes();
        nuva::Rejilla* g = FCobros->cxGrid2;
        g->ordenar(g->columnaPorNombre("RegistroProspecto"), Qt::DescendingOrder);
        const QString ruta = tmp.filePath("revisada." + tipo);
        DialogosGuion d;
        d.esperarGuardar(ruta, entrada);
        FCobros->ToolButton6->trigger();
        VERIFICAR_DIALOGOS(d);
        const Juez leido = Juez::python(leerFilas, {ruta, tipo});
        VERIFICAR_JUEZ(leido);
        const QAbstractItemModel* m = g->tabla()->model();
        QStringList esperado;
        for (int v = 0; v < g->filasVista(); ++v) {
            const QVariant fondo = m->index(v, 2).data(Qt::BackgroundRole);
            esperado << (fondo.isValid() ? fondo.value<QBrush>().color().name().mid(1).toUpper() : QString()) + "|" +
                            m->index(v, 5).data(Qt::ToolTipRole).toString();
        }
        QCOMPARE(esperado.count(QStringLiteral("|")), 2); // the rows found, as they were
        QCOMPARE(leido.texto().trimmed().split('\n'), esperado);
    }

    void posiblesDoblesYBarraDeEstado()
    {
        cargar(escribir("d.txt", {linea(1), linea(2), linea(1), linea(2, "850.00", "20270302")}), exito(2, 2));
        QCOMPARE(FCobros->StatusBar2->currentMessage(),
                 QStringLiteral("1 posible pago doble (repetido con otra tienda, fecha, hora o importe): véalo en Ver, "
                                "«Posibles pagos dobles»."));
        elegirVista(3);
        nuva::Rejilla* r = FCobros->cxGrid2Dobles;
        QCOMPARE(r->filasVista(), 1);
        QCOMPARE(r->texto(0, 0), QStringLiteral("0120000000002"));
        QCOMPARE(r->texto(0, 2), QStringLiteral("20270301"));
        QCOMPARE(r->texto(0, 6), QStringLiteral("20270302"));
        // The grid commands work on this view as on any other.
        seleccionar(r, {0}, 0);
        FCobros->ToolButton5->trigger();
        const QStringList copia = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        QCOMPARE(copia.size(), 2);
        QVERIFY(copia[0].startsWith(QStringLiteral("Referencia\tTienda\tFecha\tHora\tImporte\tTiendaOmitida")));
        DialogosGuion d;
        d.esperarGuardar(tmp.filePath("dobles.dat"), 4);
        FCobros->ToolButton6->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(d.ultimaPeticionGuardar.nombre, QStringLiteral("20170405_Cobros.xls"));
        QCOMPARE(FCobros->StatusBar2->currentMessage(),
                 QStringLiteral("Guardado en %1: 1 registro").arg(tmp.filePath("dobles.txt")));
        // With no row highlighted only the captions go, and the status line says so.
        seleccionar(r, {}, 0);
        FCobros->ToolButton5->trigger();
        QVERIFY(!QGuiApplication::clipboard()->text().contains(QStringLiteral("\r\n")));
        QCOMPARE(FCobros->StatusBar2->currentMessage(),
                 QStringLiteral("No hay filas resaltadas: se copiaron solo los títulos de las columnas."));
        const QStringList guardado = lineasUtf16(tmp.filePath("dobles.txt"));
        QCOMPARE(guardado.size(), 3);
        QVERIFY(guardado[1].startsWith(QStringLiteral("0120000000002,50CEN,20270301,08:15,850.00,50CEN,20270302")));

        // Closing the window empties the list and its possible doubles.
        FCobros->close();
        QCOMPARE(lista().RecordCount(), 0);
        QCOMPARE(r->filasVista(), 0);
        QVERIFY(FCobros->StatusBar2->currentMessage().isEmpty());
    }

    void exportar()
    {
        cargar(escribir("x.txt", {linea(1), linea(2).replace("CDMX", QStringLiteral("Mérida")), linea(3), linea(4)}),
               exito(4, 0));
        elegirVista(2);
        seleccionar(FCobros->cxGrid2, {0, 2, 3}, 2);
        DialogosGuion d;
        d.esperarGuardar(tmp.filePath("tres.csv"));
        FCobros->ToolButton11->trigger();
        VERIFICAR_DIALOGOS(d);
        // The export view is chosen first and stays.
        QCOMPARE(FCobros->RadioGroup1ItemIndex(), 1);
        QCOMPARE(d.ultimaPeticionGuardar.nombre, QStringLiteral("20170405_Cobros012.CSV"));
        QCOMPARE(d.ultimaPeticionGuardar.filtro, QStringLiteral("Texto (separado por comas)|*.CSV|"));
        const QStringList tres = lineasUtf16(tmp.filePath("tres.CSV"));
        QCOMPARE(tres.size(), 5);
        QCOMPARE(tres[0], QStringLiteral("Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe,Plantel"));
        QVERIFY2(tres[2].startsWith(QStringLiteral("CDMX,50CEN,20270301,08:15,99012000000000,302703010850,850.00,012")),
                 qPrintable(tres.join('\n')));

        // With no row selected (the focused one is not), every row goes; one selected row goes alone.
        seleccionar(FCobros->cxGrid2, {}, 0);
        d.esperarGuardar(tmp.filePath("todas.csv"));
        FCobros->ToolButton11->trigger();
        seleccionar(FCobros->cxGrid2, {1}, 1);
        d.esperarGuardar(tmp.filePath("una.csv"));
        FCobros->ToolButton11->trigger();
        d.esperarGuardar(std::nullopt);
        FCobros->ToolButton11->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(lineasUtf16(tmp.filePath("todas.CSV")).size(), 6);
        const QStringList una = lineasUtf16(tmp.filePath("una.CSV"));
        QCOMPARE(una.size(), 3);
        QCOMPARE(una[1], lineasUtf16(tmp.filePath("todas.CSV"))[2]);

        // What Exportar writes loads again with the same rows.
        nuva::NucleoCargaCobros otro;
        {
            DialogosGuion c;
            c.esperarPregunta(exito(4, 0), Respuesta::Ok, Tipo::Informacion, Botones::Ok);
            otro.CargarArchivoOXXO(tmp.filePath("todas.CSV"), false);
            VERIFICAR_DIALOGOS(c);
        }
        for (int f = 0; f < 4; ++f)
            for (int c = 0; c < 15; ++c)
                QCOMPARE(otro.ClientDataSet_DTSOXXO->valor(f, c), lista().valor(f, c));
    }

    // A filter goes with its list: closed, opened and loaded again, the window shows and exports
    // every payment; while a filter is on, the bar under the grid says so.
    void filtroSeVaConLaLista()
    {
        QStringList lineas;
        for (int i = 1; i <= 11; ++i)
            lineas << linea(i, QStringLiteral("850.00"), QStringLiteral("20270301"),
                            i <= 5 ? QStringLiteral("50CEN") : QStringLiteral("31NOR"));
        const QString archivo = escribir("once.txt", lineas);
        cargar(archivo, exito(11, 0));
        nuva::Rejilla* r = FCobros->cxGrid2;
        r->setFiltro(QStringLiteral("Tienda"), QStringLiteral("50CEN"));
        QCOMPARE(r->filasVista(), 5);
        QVERIFY(r->barraFiltro()->isVisible());
        QCOMPARE(r->textoBarraFiltro(), QStringLiteral("Filtro: Tienda contiene «50CEN» | 5 de 11 registros visibles"));

        FCobros->close();
        FCobros->show();
        QVERIFY(QTest::qWaitForWindowExposed(FCobros));
        cargar(archivo, exito(11, 0));
        QVERIFY(!r->hayFiltro());
        QVERIFY(!r->barraFiltro()->isVisible());
        QCOMPARE(r->filasVista(), 11);
        QCOMPARE(r->textoPanelInfo().section(QStringLiteral(" de "), 1), QStringLiteral("11"));
        DialogosGuion d;
        d.esperarGuardar(tmp.filePath("once.csv"));
        FCobros->ToolButton11->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(lineasUtf16(tmp.filePath("once.CSV")).size(), 1 + 11 + 1); // header, rows, end of the last line
        QCOMPARE(FCobros->StatusBar2->currentMessage(),
                 QStringLiteral("Guardado en %1: 11 registros").arg(tmp.filePath("once.CSV")));

        // "Eliminar todos los registros" takes the filter with the rows.
        r->setFiltro(QStringLiteral("Tienda"), QStringLiteral("31NOR"));
        QCOMPARE(r->filasVista(), 6);
        d.esperarPregunta(kEliminarTodos + QStringLiteral("\nSe eliminan los 11 registros de la lista; el filtro oculta 5 de ellos."),
                          Respuesta::Yes, Tipo::Advertencia, Botones::YesNo);
        FCobros->Eliminartodoslosregistros1->trigger();
        VERIFICAR_DIALOGOS(d);
        QVERIFY(!r->hayFiltro() && !r->barraFiltro()->isVisible());
        cargar(archivo, exito(11, 0));
        QCOMPARE(r->filasVista(), 11);
    }

    void exportarListaVacia()
    {
        DialogosGuion d;
        d.esperarGuardar(std::nullopt);
        FCobros->ToolButton11->trigger();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(d.ultimaPeticionGuardar.nombre, QStringLiteral("20170405_Cobros.CSV"));
    }

    void metodosDeLaVentana()
    {
        TCobrosOXXO r{"CDMX", "50CEN", "20270301", "08:15", "99012000000047", "11202703010850", "850.00"};
        QVERIFY(FCobros->AltaCobroOXXO(r));
        QVERIFY(!FCobros->AltaCobroOXXO(r));
        FCobros->limpiarPagosOXXO(r);
        QVERIFY(r.RPU.isEmpty());
        QCOMPARE(FCobros->RegistrosProspectos(), QStringLiteral("471"));
        DialogosGuion d;
        // The first line goes unread when asked: "Ignorada" would stop the load otherwise.
        d.esperarPregunta(exito(1, 0), Respuesta::Ok, Tipo::Informacion, Botones::Ok);
        FCobros->CargarArchivoOXXO(escribir("m.txt", {"Ignorada", linea(47)}), true);
        VERIFICAR_DIALOGOS(d);
    }
};

// The operator's screen, 1366 × 768, rather than the offscreen platform's 800 × 600: the window
// may be as wide as its columns need.
int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" NUVA_SOURCE_DIR "/tests/payments/archivos/pantalla_1366x768.json");
    QApplication aplicacion(argc, argv);
    TstCobrosOxxo prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}
#include "tst_cobros_oxxo.moc"
