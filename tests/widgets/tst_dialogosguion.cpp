// The scripted dialog service the tests use, over the program's real message boxes: an expected
// box is shown and answered; an unexpected one fails the test at once and never waits.
#include "DialogosGuionQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using Respuesta = nuva::Dialogos::Respuesta;
using Tipo = nuva::Dialogos::Tipo;
using Botones = nuva::Dialogos::Botones;

class TstDialogosGuion : public QObject {
    Q_OBJECT

    static bool hayCajaVisible()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible())
                return true;
        return false;
    }

    // Whether the call waited for an answer: a box waits in an event loop of its own, and only in
    // one does a timer posted before the call fire during it. A box found up then is closed, so that
    // the test goes on to fail instead of waiting.
    template <typename F>
    static bool esperoRespuesta(F llamada)
    {
        bool dentro = true;
        bool espero = false;
        QObject guarda;
        QTimer::singleShot(0, &guarda, [&] {
            if (!dentro)
                return;
            espero = true;
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        llamada();
        dentro = false;
        QCoreApplication::processEvents();
        return espero;
    }

private slots:
    void esperadaSeMuestraYSeResponde()
    {
        QStringList vistas;
        DialogosGuionQt d([&](QMessageBox* caja) {
            if (caja->isVisible())
                vistas << caja->text();
        });
        d.esperarPregunta(QStringLiteral("¿Seguro?"), Respuesta::No, Tipo::Confirmacion, Botones::YesNo);
        d.esperarMensaje(QStringLiteral("Hecho"));
        QCOMPARE(d.pregunta(Tipo::Confirmacion, QStringLiteral("¿Seguro?"), Botones::YesNo), Respuesta::No);
        d.mensaje(QStringLiteral("Hecho"));
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(vistas, (QStringList{"¿Seguro?", "Hecho"}));
        QVERIFY(!hayCajaVisible());
    }

    void inesperadaFallaEnSeguida_data()
    {
        QTest::addColumn<bool>("cajasReales");
        QTest::newRow("guion") << false;
        QTest::newRow("cajas reales") << true;
    }

    void inesperadaFallaEnSeguida()
    {
        QFETCH(bool, cajasReales);
        std::unique_ptr<DialogosGuion> d = cajasReales ? std::make_unique<DialogosGuionQt>()
                                                       : std::make_unique<DialogosGuion>();
        const QString texto = QStringLiteral("El costo no debe exceder de $9,999.00");
        bool espero = esperoRespuesta([&] {
            QEXPECT_FAIL("", "la caja inesperada hace fallar la prueba en el acto", Continue);
            d->mensaje(texto);
        });
        QVERIFY(!espero);
        QVERIFY(!hayCajaVisible());
        QCOMPARE(d->fallos(), QStringList{QStringLiteral("diálogo inesperado: ") + texto});
        // A question nobody expected is answered No, at once.
        Respuesta respuesta = Respuesta::Yes;
        espero = esperoRespuesta([&] {
            QEXPECT_FAIL("", "la pregunta inesperada también", Continue);
            respuesta = d->pregunta(Tipo::Advertencia, QStringLiteral("¿Borrar?"), Botones::YesNo);
        });
        QVERIFY(!espero);
        QCOMPARE(respuesta, Respuesta::No);
    }
};

QTEST_MAIN(TstDialogosGuion)
#include "tst_dialogosguion.moc"
