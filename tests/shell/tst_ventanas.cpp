#include "Aplicacion.h"
#include "ArchivoIni.h"
#include "BusquedaCarpetaNuva.h"
#include "Programa.h"
#include "Controles.h"
#include "NuvaError.h"
#include "BaseCifrada.h"
#include "DialogosGuion.h"
#include "UAcercaDe.h"
#include "UCobros.h"
#include "UCredencial.h"
#include "UDM.h"
#include "UImpresionCrede.h"
#include "UImpresionOXXO.h"
#include "UNUVARIX.h"
#include "USetUpRegistrarCobro.h"
#include "Alta_.h"
#include "UAlta_Credencial.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWindow>
#include <QScrollBar>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class TstVentanas : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    CarpetaNuva carpeta;

    void arrancar(const QString& pathNuva)
    {
        nuva::crearVentanas({QStringLiteral("nuvarix"), QStringLiteral("-PATHNUVA"), pathNuva});
        QVERIFY(QTest::qWaitForWindowExposed(FNUVARIX));
    }

private slots:
    void initTestCase()
    {
        carpeta.raiz = tmp.path() + QStringLiteral("/nuva/");
        carpeta.servidor = tmp.path() + QStringLiteral("/srv/");
        QDir().mkpath(carpeta.raiz);
        carpeta.crearPlanteles({QStringLiteral("('MXCDMX012CEN','c@nuva.mx','55','Plantel Centro','015','09','centro')")});
        carpeta.crearCampus(QStringLiteral("centro"), {});
        carpeta.escribirIni(QStringLiteral("centro"));
    }

    void cleanup()
    {
        nuva::destruirVentanas();
        qunsetenv("NUVARIX_DB_PASSWORD");
        qputenv("NUVARIX_DB_PASSWORD", "nuvadb1");
    }

    void arranque()
    {
        DialogosGuion d;
        arrancar(carpeta.raiz);
        QCOMPARE(FNUVARIX->windowTitle(), QStringLiteral("NUVA RIX"));
        QCOMPARE(FNUVARIX->G_PathNUVA, carpeta.raiz);
        for (QObject* o : std::initializer_list<QObject*>{FDM, FCobros, FCredencial, FAcercaDe, FAlta_, FAlta_Credencial,
                                                          FImpresionCrede, FImpresionOXXO, FSetUpRegistrarCobro})
            QVERIFY(o);
        QVERIFY(!FCobros->isVisible() && !FCredencial->isVisible() && !FAcercaDe->isVisible());
        QVERIFY(!FNUVARIX->SpeedButton3->isEnabled() && !FNUVARIX->SpeedButton4->isEnabled());
        QVERIFY(!FDM->Session2->Active()); // nothing is read before a work window opens
        VERIFICAR_DIALOGOS(d);
    }

    // Started as the menu starts it, with no folder set anywhere: once the launcher is up it says so,
    // the chosen folder is saved for the user, and "Cobros" reaches the campus.
    void primerArranqueSinCarpeta()
    {
        QTemporaryDir vacio;
        const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(vacio.filePath("config")));
        nuva::fijarCarpetaConfiguracion(vacio.filePath("etc"));
        nuva::fijarCarpetaPrograma(vacio.filePath("programa"));
        const nuva::BusquedaCarpetaNuva busqueda;
        DialogosGuion d;
        d.esperarPregunta(busqueda.preguntaEscritorio(busqueda.buscar({"nuvarix"})), nuva::Dialogos::Respuesta::Yes,
                          nuva::Dialogos::Tipo::Advertencia, nuva::Dialogos::Botones::YesNo);
        d.esperarCarpeta(carpeta.raiz);
        nuva::crearVentanas({QStringLiteral("nuvarix")});
        QVERIFY(QTest::qWaitForWindowExposed(FNUVARIX));
        QTRY_VERIFY(!FNUVARIX->nucleo.faltaCarpeta());
        QCOMPARE(FNUVARIX->G_PathNUVA, carpeta.raiz);
        QTest::mouseClick(FNUVARIX->SpeedButton2, Qt::LeftButton);
        QVERIFY(FCobros->isVisible());
        QCOMPARE(FCobros->Edit_NombrePlantel->text(), QStringLiteral("Plantel Centro"));
        const QString guardado = nuva::ArchivoIni(vacio.filePath("config/nuvarix/nuvarix.ini")).leer("NUVA", "carpeta");
        nuva::fijarCarpetaConfiguracion({});
        nuva::fijarCarpetaPrograma({});
        if (xdg.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", xdg);
        QCOMPARE(guardado, carpeta.raiz);
        VERIFICAR_DIALOGOS(d);
    }

    void cobrosJuntoAlLanzador()
    {
        DialogosGuion d;
        arrancar(carpeta.raiz);
        QTest::mouseClick(FNUVARIX->SpeedButton2, Qt::LeftButton);
        QVERIFY(FCobros->isVisible());
        QCOMPARE(FCobros->Edit_NumeroPlantel->text(), QStringLiteral("012"));
        QCOMPARE(FCobros->Edit_NombrePlantel->text(), QStringLiteral("Plantel Centro"));
        QCOMPARE(FCobros->QProspectosOrden->DatabaseName, carpeta.servidor + "centro");
        QCOMPARE(FCobros->QRevisar->DatabaseName, carpeta.servidor + "centro");
        // Beside the launcher: its left edge plus its outer width plus 10, its top.
        const QRect lanzador = FNUVARIX->frameGeometry();
        QCOMPARE(lanzador.topLeft(), QPoint(30, 50));
        QCOMPARE(FCobros->pos(), QPoint(30 + lanzador.width() + 10, 50));

        // While showing, a click only brings it forward: typed edits and place stay.
        FCobros->Edit_NombrePlantel->setText(QStringLiteral("Corregido"));
        FCobros->move(FCobros->pos() + QPoint(40, 40));
        const QPoint movida = FCobros->pos();
        QTest::mouseClick(FNUVARIX->SpeedButton2, Qt::LeftButton);
        QCOMPARE(FCobros->pos(), movida);
        QCOMPARE(FCobros->Edit_NombrePlantel->text(), QStringLiteral("Corregido"));

        // A correction left in the edit survives closing; reopening follows the launcher's new place.
        FDM->G_NombrePlantel = QStringLiteral("Corregido");
        FCobros->close();
        FNUVARIX->move(FNUVARIX->pos() + QPoint(15, 25));
        QTest::mouseClick(FNUVARIX->SpeedButton2, Qt::LeftButton);
        QCOMPARE(FCobros->Edit_NombrePlantel->text(), QStringLiteral("Corregido"));
        QCOMPARE(FCobros->pos(), QPoint(30 + 15 + lanzador.width() + 10, 50 + 25));
        VERIFICAR_DIALOGOS(d);
    }

    // The work windows start at their size and may grow or be maximised: their title bar offers the
    // close and maximise boxes, not minimise.
    void barrasDeTitulo()
    {
        DialogosGuion d;
        arrancar(carpeta.raiz);
        for (QWidget* w : std::initializer_list<QWidget*>{FCobros, FCredencial}) {
            const Qt::WindowFlags f = w->windowFlags();
            QVERIFY2(f.testFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                 | Qt::WindowCloseButtonHint),
                     qPrintable(w->objectName()));
            QVERIFY2(f.testFlag(Qt::WindowMaximizeButtonHint) && !f.testFlag(Qt::WindowMinimizeButtonHint),
                     qPrintable(w->objectName()));
            QCOMPARE(w->minimumSize(), w->size());
            QVERIFY2(w->maximumWidth() > 1920 && w->maximumHeight() > 1080, qPrintable(w->objectName()));
        }
        QVERIFY(FCobros->height() > 407); // the code field above the tabs; as wide as "Vista Cobros" needs
        QVERIFY(FCobros->width() >= 793);
        QCOMPARE(FCredencial->size(), QSize(742, 418));
        // "Alta Credencial" too: a dialog of fixed size with the close box only.
        const Qt::WindowFlags alta = FAlta_Credencial->windowFlags();
        QCOMPARE(alta & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(alta.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!(alta & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(FAlta_Credencial->minimumSize(), FAlta_Credencial->maximumSize());
        // The launcher is a tool window: to the window manager a pinned menu, which gets a small
        // caption with the close box only (a normal window there gets minimise and maximise).
        const Qt::WindowFlags lanzador = FNUVARIX->windowFlags();
        QVERIFY(lanzador.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!(lanzador & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(nuva::tipoVentana(FNUVARIX), int(nuva::TipoVentana::Menu));
        QCOMPARE(FNUVARIX->minimumSize(), FNUVARIX->maximumSize());
        VERIFICAR_DIALOGOS(d);
    }

    // "Alta Credencial" belongs to the credentials window, so that the window manager gives that window
    // the focus back when it closes (the offscreen platform moves no focus: the owner is what can be
    // checked here); every opening puts it in the same place, centred.
    void altaVuelveALaVentanaDeCredenciales()
    {
        DialogosGuion d;
        arrancar(carpeta.raiz);
        QTest::mouseClick(FNUVARIX->SpeedButton1, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(FCredencial));
        QList<QPoint> lugares;
        for (int i = 0; i < 3; ++i) {
            QTimer::singleShot(0, this, [&] {
                QVERIFY(FAlta_Credencial->isVisible());
                // What a window manager reads to know whose dialog it is.
                QCOMPARE(FAlta_Credencial->windowHandle()->transientParent(), FCredencial->windowHandle());
                lugares << FAlta_Credencial->geometry().topLeft();
                FAlta_Credencial->reject();
            });
            FCredencial->DBNavigator1->pulsar(nuva::NavegadorDatos::Boton::Insertar);
        }
        QCOMPARE(lugares.size(), 3);
        QCOMPARE(lugares.at(1), lugares.at(0));
        QCOMPARE(lugares.at(2), lugares.at(0));
        // Centred in the screen's available area.
        const QRect libre = FAlta_Credencial->screen()->availableGeometry();
        QVERIFY(libre.contains(FAlta_Credencial->frameGeometry()));
        QVERIFY(qAbs(FAlta_Credencial->geometry().center().x() - libre.center().x()) <= 1);
        QVERIFY(qAbs(FAlta_Credencial->geometry().center().y() - libre.center().y()) <= 1);
        VERIFICAR_DIALOGOS(d);
    }

    void credencialesPrimeroLeeUnaVez()
    {
        DialogosGuion d;
        arrancar(carpeta.raiz);
        QTest::mouseClick(FNUVARIX->SpeedButton1, Qt::LeftButton);
        QVERIFY(FCredencial->isVisible());
        QVERIFY(FDM->G_ClavePlantel.isEmpty()); // this path does not load the campus
        QCOMPARE(FCredencial->QAlumnos->DatabaseName, carpeta.servidor + "centro");
        QFile::remove(carpeta.raiz + "nuva.ini"); // would be reported if read again
        QTest::mouseClick(FNUVARIX->SpeedButton2, Qt::LeftButton);
        QVERIFY(FCobros->isVisible());
        QCOMPARE(FDM->G_NumeroPlantel, QStringLiteral("012"));
        carpeta.escribirIni(QStringLiteral("centro"));
        VERIFICAR_DIALOGOS(d);
    }

    void contrasenaErronea()
    {
        DialogosGuion d;
        qputenv("NUVARIX_DB_PASSWORD", "equivocada");
        arrancar(carpeta.raiz);
        d.esperarError(carpeta.servidor);
        QTest::mouseClick(FNUVARIX->SpeedButton2, Qt::LeftButton);
        VERIFICAR_DIALOGOS(d);
        QVERIFY(!FCobros->isVisible());
        QVERIFY(FNUVARIX->isVisible());
    }

    void carpetaDeServidorFaltante()
    {
        QTemporaryDir otra;
        CarpetaNuva c{otra.path() + "/", otra.path() + "/no-existe/"};
        c.escribirIni(QStringLiteral("centro"));
        DialogosGuion d;
        arrancar(c.raiz);
        d.esperarError(c.servidor);
        QTest::mouseClick(FNUVARIX->SpeedButton2, Qt::LeftButton);
        VERIFICAR_DIALOGOS(d);
        QVERIFY(!FCobros->isVisible());
    }

    void acercaDe()
    {
        DialogosGuion d;
        arrancar(carpeta.raiz);
        QList<QWidget*> vistos;
        for (int i = 0; i < 2; ++i) {
            QTimer::singleShot(0, this, [&] {
                QWidget* caja = QApplication::activeModalWidget();
                QVERIFY(caja);
                vistos << caja;
                QVERIFY(qobject_cast<TFAcercaDe*>(caja));
                QVERIFY(caja != FAcercaDe); // a fresh box each click
                QTest::mouseClick(caja, Qt::LeftButton, {}, QPoint(200, 100));
            });
            FNUVARIX->Image1Click();
        }
        QCOMPARE(vistos.size(), 2);
        VERIFICAR_DIALOGOS(d);
    }

    // Nothing in the About box covers anything else, and every credit line shows whole.
    void acercaDeSinEncimarse()
    {
        TFAcercaDe acerca;
        acerca.show();
        QVERIFY(QTest::qWaitForWindowExposed(&acerca));
        const QList<QWidget*> partes{acerca.Image1, acerca.Label5, acerca.Label1, acerca.Label2,
                                     acerca.Label3, acerca.Label4, acerca.Label6, acerca.Memo1};
        for (int i = 0; i < partes.size(); ++i) {
            QVERIFY2(acerca.Panel1->rect().contains(partes[i]->geometry()), qPrintable(partes[i]->objectName()));
            for (int j = i + 1; j < partes.size(); ++j)
                QVERIFY2(!partes[i]->geometry().intersects(partes[j]->geometry()),
                         qPrintable(partes[i]->objectName() + " y " + partes[j]->objectName()));
        }
        QPlainTextEdit* memo = acerca.Memo1;
        QCOMPARE(memo->blockCount(), 6);
        for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
            QVERIFY2(b.layout()->lineCount() == 1, qPrintable(b.text())); // no line broken in two
        QTextCursor fin(memo->document());
        fin.movePosition(QTextCursor::End);
        QVERIFY(memo->cursorRect(fin).bottom() < memo->viewport()->height());
        QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
        QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
        QVERIFY(memo->font().pointSize() >= 6);
    }

    void ejecutarElevadoSinPrograma()
    {
        // Without pkexec on the path the start fails and the system's reason is raised.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        try {
            EjecutarElevado(QStringLiteral("/x/NUVA.exe"), QString(), nullptr);
            qputenv("PATH", path);
            QFAIL("se esperaba un error");
        } catch (const nuva::NuvaError& e) {
            qputenv("PATH", path);
            QVERIFY(e.mensaje().contains(QStringLiteral("/x/NUVA.exe")));
        }
    }
};

QTEST_MAIN(TstVentanas)
#include "tst_ventanas.moc"
