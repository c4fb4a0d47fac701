// How the designer's page names the band, judged by pdftotext on the page drawn into a PDF.
#include "DisenadorReporte.h"
#include "LienzoDisenador.h"
#include "PlantillaReporte.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuva;

class TstDisenadorBanda : public QObject {
    Q_OBJECT

private slots:
    // The band reads as the print list it repeats over; the template keeps its connection's name.
    void bandaComoListaDeImpresion()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext no está instalado");
        QTemporaryDir dir;
        const PlantillaReporte plantilla = leerPlantilla(QStringLiteral(NUVA_SOURCE_DIR "/Report/Imp_Crede.rav"));
        QCOMPARE(plantilla.banda.conexion, QStringLiteral("RvDataSetConnection1"));
        DisenadorReporte d(plantilla, dir.filePath(QStringLiteral("credencial.rav")));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));

        const QString pdf = dir.filePath(QStringLiteral("pagina.pdf"));
        {
            QPdfWriter escritor(pdf);
            QPainter p(&escritor);
            d.lienzo()->render(&p);
        }
        QProcess texto;
        texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        QVERIFY(texto.waitForFinished(60000) && texto.exitCode() == 0);
        const QString leido = QString::fromUtf8(texto.readAllStandardOutput());
        QVERIFY2(leido.contains(QStringLiteral("Banda: lista de impresión")), qPrintable(leido));
        QVERIFY2(!leido.contains(QStringLiteral("RvDataSetConnection1")), qPrintable(leido));
        QCOMPARE(d.plantilla().banda.conexion, QStringLiteral("RvDataSetConnection1"));
    }
};

QTEST_MAIN(TstDisenadorBanda)
#include "tst_disenador_banda.moc"
