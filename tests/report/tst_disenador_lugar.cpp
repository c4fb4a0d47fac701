#include "ApoyoReporte.h"
#include "DisenadorReporte.h"
#include "FormatoPlantilla.h"

#include <QAction>
#include <QCheckBox>
#include <QScrollArea>
#include <QtTest>

using namespace nuva;

// Where the designer puts what the operator adds, and a properties panel that shows whole.
class TstDisenadorLugar : public QObject {
    Q_OBJECT

    static PlantillaReporte credencial()
    {
        return leerPlantilla(QStringLiteral(NUVA_SOURCE_DIR "/tests/report/datos/credencial_muestra.rav"));
    }

    static void mostrar(DisenadorReporte& d)
    {
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico)); }

    // A new item starts where the operator clicked on the page, in the band or out of it, kept whole
    // inside its area.
    void nuevoDondeSeHizoClic_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<bool>("enBanda");
        QTest::addColumn<QPointF>("clic");     // page mm; relative to the band's first cell when in it
        QTest::addColumn<QPointF>("esperado"); // top-left of the new item, page mm
        QTest::newRow("texto en la banda") << QStringLiteral("agregarTexto") << true << QPointF(30, 40)
                                           << QPointF(30, 40);
        QTest::newRow("rectángulo en la banda") << QStringLiteral("agregarRectangulo") << true << QPointF(20, 30)
                                                << QPointF(20, 30);
        QTest::newRow("texto fuera de la banda") << QStringLiteral("agregarTexto") << false << QPointF(120, 200)
                                                 << QPointF(120, 200);
    }
    void nuevoDondeSeHizoClic()
    {
        QFETCH(QString, accion);
        QFETCH(bool, enBanda);
        QFETCH(QPointF, clic);
        QFETCH(QPointF, esperado);
        DialogosReporte dialogos;
        DisenadorReporte d(credencial(), QStringLiteral("/nonexistent/Imp_Crede.rav"));
        mostrar(d);
        const QRectF celda = d.plantilla().banda.celda;
        QVERIFY(d.plantilla().banda.activa);
        if (enBanda) {
            clic += celda.topLeft();
            esperado += celda.topLeft();
        }
        d.findChild<QCheckBox*>(QStringLiteral("enBanda"))->setChecked(enBanda);
        LienzoDisenador* lienzo = d.lienzo();
        // Clicked on empty paper of the page: nothing selected, the point kept.
        QTest::mouseClick(lienzo, Qt::LeftButton, {}, lienzo->aPixeles(clic).toPoint());
        d.accion(accion)->trigger();
        const QList<RefElemento> sel = d.edicion()->seleccion();
        QCOMPARE(sel.size(), 1);
        QCOMPARE(sel.first().banda, enBanda);
        const QRectF caja = lienzo->cajaEnPagina(sel.first());
        QVERIFY2(std::abs(caja.x() - esperado.x()) <= 0.5 && std::abs(caja.y() - esperado.y()) <= 0.5,
                 qPrintable(QStringLiteral("%1, %2").arg(caja.x()).arg(caja.y())));
    }

    // Near the edge of its area the new item moves in just enough to lie whole inside it; with no click
    // it lands in the middle of the part of the page in view, not on the card's top corner.
    void nuevoDentroDeSuArea()
    {
        DialogosReporte dialogos;
        DisenadorReporte d(credencial(), QStringLiteral("/nonexistent/Imp_Crede.rav"));
        mostrar(d);
        const QRectF celda = d.plantilla().banda.celda;
        LienzoDisenador* lienzo = d.lienzo();

        d.accion(QStringLiteral("agregarTexto"))->trigger();
        const QRectF primera = lienzo->cajaEnPagina(d.edicion()->seleccion().first());
        QVERIFY(celda.contains(primera));
        QVERIFY2(primera.topLeft() != celda.topLeft() + QPointF(2, 2),
                 "lands on the card's top corner, over what is there");

        const QPointF esquina = celda.bottomRight() - QPointF(1, 1);
        QTest::mouseClick(lienzo, Qt::LeftButton, {}, lienzo->aPixeles(esquina).toPoint());
        d.accion(QStringLiteral("agregarTexto"))->trigger();
        const QRectF caja = lienzo->cajaEnPagina(d.edicion()->seleccion().first());
        QVERIFY2(celda.adjusted(-0.01, -0.01, 0.01, 0.01).contains(caja),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(caja.x()).arg(caja.y()).arg(caja.width()).arg(caja.height())));
        QVERIFY(std::abs(caja.right() - celda.right()) <= 0.5);
    }

    // Whatever is selected, every row of "Propiedades" shows whole: the panel is as wide as its rows.
    void propiedadesSinCortar_data()
    {
        QTest::addColumn<int>("indice"); // band item, -1 for none
        QTest::newRow("sin selección") << -1;
        for (int i = 0; i < 4; ++i)
            QTest::newRow(qPrintable(QStringLiteral("elemento %1").arg(i))) << i;
    }
    void propiedadesSinCortar()
    {
        QFETCH(int, indice);
        DialogosReporte dialogos;
        DisenadorReporte d(credencial(), QStringLiteral("/nonexistent/Imp_Crede.rav"));
        d.resize(1280, 720);
        mostrar(d);
        QList<RefElemento> tipos;
        const QList<ElementoReporte>& elementos = d.plantilla().banda.elementos;
        // One item of each kind the card has.
        QList<TipoElemento> vistos;
        for (int i = 0; i < elementos.size(); ++i)
            if (!vistos.contains(elementos[i].tipo)) {
                vistos << elementos[i].tipo;
                tipos << RefElemento{true, i};
            }
        if (indice >= tipos.size())
            QSKIP("the card has fewer kinds of item");
        if (indice >= 0)
            d.edicion()->seleccionar({tipos[indice]}, tipos[indice]);
        QApplication::processEvents();
        QApplication::processEvents();
        auto* lateral = d.findChild<QScrollArea*>(QStringLiteral("panelPropiedades"));
        QVERIFY(lateral);
        QWidget* contenido = lateral->widget();
        QVERIFY2(contenido->width() <= lateral->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(contenido->width()).arg(lateral->viewport()->width())));
        QVERIFY(d.rect().contains(QRect(lateral->mapTo(&d, QPoint()), lateral->size())));
    }
};

QTEST_MAIN(TstDisenadorLugar)
#include "tst_disenador_lugar.moc"
