// A template's picture decoded for its box: the decoded pictures the engine keeps for the next
// layout serve only a box of the very same size, so a box of the same width and another height
// gets a picture of its own.
#include "ImagenReporte.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>

using nuva::leerImagenReporte;

class TstImagenReporte : public QObject {
    Q_OBJECT

    QByteArray png_;

private slots:
    void initTestCase()
    {
        // Wider than tall and larger than any box below at the print resolution, so that every
        // box gets a size of its own.
        QImage foto(2400, 1200, QImage::Format_RGB32);
        foto.fill(QColor(30, 110, 200));
        QPainter(&foto).fillRect(QRect(0, 0, 1200, 600), QColor(230, 40, 40));
        QBuffer b(&png_);
        QVERIFY(b.open(QIODevice::WriteOnly));
        QVERIFY(foto.save(&b, "PNG"));
    }

    // The same picture for a series of boxes, in this order; each time the size the uncached
    // reading gives for that box.
    void cadaCajaSuTamano_data()
    {
        QTest::addColumn<bool>("mantenerProporcion");
        QTest::newRow("con su proporción") << true;
        QTest::newRow("estirada a la caja") << false;
    }
    void cadaCajaSuTamano()
    {
        QFETCH(bool, mantenerProporcion);
        const QList<QSizeF> cajas = {{50, 10}, {50, 40}, {50, 10}, {50, 41}, {40, 40}, {50, 40}, {0, 0}};
        QList<QSize> tamanos;
        for (const QSizeF& caja : cajas) {
            QBuffer sinGuardar;
            sinGuardar.setData(png_);
            QVERIFY(sinGuardar.open(QIODevice::ReadOnly));
            const nuva::ImagenReporte esperada = leerImagenReporte(sinGuardar, caja, mantenerProporcion);
            QVERIFY2(!esperada.imagen.isNull(), qPrintable(esperada.motivo));
            const nuva::ImagenReporte leida = leerImagenReporte(png_, caja, mantenerProporcion);
            QVERIFY2(!leida.imagen.isNull(), qPrintable(leida.motivo));
            QCOMPARE(leida.imagen.size(), esperada.imagen.size());
            tamanos << leida.imagen.size();
        }
        // The boxes of one width and two heights did get different pictures.
        QVERIFY(tamanos[0].height() < tamanos[1].height());
        QCOMPARE(tamanos[2], tamanos[0]);
        QCOMPARE(tamanos[6], QSize(2400, 1200)); // an empty box: the picture's own size
    }
};

QTEST_GUILESS_MAIN(TstImagenReporte)
#include "tst_imagenreporte.moc"
