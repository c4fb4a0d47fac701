// How the designer's page names the band, judged by pdftotext on the page drawn into a PDF.
#include "DisenadorReporte.h"
#include "FormatoPlantilla.h"
#include "Juez.h"
#include "LienzoDisenador.h"
#include "PlantillaReporte.h"

#include <QPainter>
#include <QPdfWriter>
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
        const Juez texto = Juez::correr(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        VERIFICAR_JUEZ(texto);
        const QString leido = texto.texto();
        QVERIFY2(leido.contains(QStringLiteral("Banda: lista de impresión")), qPrintable(leido));
        QVERIFY2(!leido.contains(QStringLiteral("RvDataSetConnection1")), qPrintable(leido));
        QCOMPARE(d.plantilla().banda.conexion, QStringLiteral("RvDataSetConnection1"));
    }
};

QTEST_MAIN(TstDisenadorBanda)
#include "tst_disenador_banda.moc"
