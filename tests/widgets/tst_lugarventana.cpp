/*
 * Checks that windows are placed and sized to fit inside the screen's free area with their frame
 * added. The data rows feed the desired client size, the free rectangle and the frame margins to
 * nuva::lugarEnPantalla and expect an exact client rectangle. A further test opens a real report
 * preview and checks its frame against its screen.
 */
#include "DocumentoReporte.h"
#include "FormatoPlantilla.h"
#include "LugarVentana.h"
#include "PlantillaReporte.h"
#include "VistaPreviaReporte.h"

#include <QScreen>
#include <QtTest>

// Windows that fit the screen's free area, frame included, whatever panels take of it.
class TstLugarVentana : public QObject {
    Q_OBJECT

private slots:
    void lugar_data()
    {
        QTest::addColumn<QSize>("deseado");
        QTest::addColumn<QRect>("libre");
        QTest::addColumn<QMargins>("marco");
        QTest::addColumn<QRect>("cliente");
        // The report preview on a 1366x768 screen: openbox's frame, then a 30-pixel panel below.
        QTest::newRow("1366x768 sin panel") << QSize(900, 760) << QRect(0, 0, 1366, 768) << QMargins(1, 20, 1, 1)
                                            << QRect(233, 20, 900, 747);
        // The 704 client height is the 738 free height minus the 30 and 4 frame margins.
        QTest::newRow("1366x768 bajo un panel") << QSize(900, 760) << QRect(0, 0, 1366, 738) << QMargins(4, 30, 4, 4)
                                                << QRect(233, 30, 900, 704);
        QTest::newRow("panel arriba") << QSize(900, 760) << QRect(0, 28, 1366, 740) << QMargins(1, 20, 1, 1)
                                      << QRect(233, 48, 900, 719);
        // Neither size fits here, so the client shrinks to 800-2 by 600-21 and sits at the frame's
        // top-left offset.
        QTest::newRow("pantalla angosta") << QSize(900, 760) << QRect(0, 0, 800, 600) << QMargins(1, 20, 1, 1)
                                          << QRect(1, 20, 798, 579);
        // This size fits. The 549-wide frame centres at (1366-549)/2=408, giving client x 409. The
        // 380-tall frame centres at 194, giving client y 194+20=214.
        QTest::newRow("cabe holgada") << QSize(547, 359) << QRect(0, 0, 1366, 768) << QMargins(1, 20, 1, 1)
                                      << QRect(409, 214, 547, 359);
    }
    void lugar()
    {
        QFETCH(QSize, deseado);
        QFETCH(QRect, libre);
        QFETCH(QMargins, marco);
        QFETCH(QRect, cliente);
        const QRect r = nuva::lugarEnPantalla(deseado, libre, marco);
        QCOMPARE(r, cliente);
        // Beyond the exact rectangle, the frame grown from the result must still lie inside the
        // free area.
        QVERIFY(libre.contains(r.marginsAdded(marco)));
    }

    // The preview opens inside its screen's free area, frame included.
    void vistaPreviaCabe()
    {
        const nuva::PlantillaReporte plantilla =
            nuva::leerPlantilla(QStringLiteral(NUVA_SOURCE_DIR "/Report/Imp_OrdenPago.rav"));
        nuva::DocumentoReporte doc = nuva::DocumentoReporte::componer(plantilla, {}, {});
        nuva::VistaPreviaReporte vista(doc);
        vista.show();
        // The screen and frame geometry are read only after the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        const QRect libre = vista.screen()->availableGeometry();
        QVERIFY2(libre.contains(vista.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(vista.frameGeometry().x()).arg(vista.frameGeometry().y())
                                .arg(vista.frameGeometry().width()).arg(vista.frameGeometry().height())));
        // The preview is also expected to stay no larger than the 900x760 size used in the data
        // rows.
        QVERIFY(vista.height() <= 760 && vista.width() <= 900);
    }
};

QTEST_MAIN(TstLugarVentana)
#include "tst_lugarventana.moc"
