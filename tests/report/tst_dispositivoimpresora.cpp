#include "DispositivoImpresora.h"

#include <QtTest>

using namespace nuva;

class TestDispositivoImpresora : public QObject {
    Q_OBJECT
private slots:
    void seleccionarImpresora_data();
    void seleccionarImpresora();
    void elegirExacta();
    void seleccionarPapel_data();
    void seleccionarPapel();
};

namespace {
DispositivoImpresora dispositivoDePrueba()
{
    // The longer name comes first, so a part of it selects it rather than the printer named exactly so.
    return DispositivoImpresora({{QStringLiteral("HP LaserJet 4250 PCL6"), QStringLiteral("USB001")},
                                 {QStringLiteral("HP LaserJet"), QStringLiteral("LPT1:")},
                                 {QStringLiteral("Brother HL-L2350DW"), QStringLiteral("IP_192.168.1.20")}},
                                2);
}
} // namespace

void TestDispositivoImpresora::seleccionarImpresora_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("encontrada");
    QTest::addColumn<int>("indice");

    QTest::newRow("nombre exacto") << "Brother HL-L2350DW" << true << 2;
    QTest::newRow("otro caso de letra") << "brother hl-l2350dw" << true << 2;
    QTest::newRow("el mas corto toma el primero que lo contiene") << "HP LaserJet" << true << 0;
    QTest::newRow("parte del nombre") << "laserjet 4250" << true << 0;
    QTest::newRow("por el puerto") << "lpt1" << true << 1;
    QTest::newRow("nombre y puerto") << "HP LaserJet on LPT1" << true << 1;
    QTest::newRow("vacio") << "" << false << 2;
    QTest::newRow("desconocida") << "Canon" << false << 2;
    QTest::newRow("mas largo que todas") << "Brother HL-L2350DW series" << false << 2;
}

void TestDispositivoImpresora::seleccionarImpresora()
{
    QFETCH(QString, nombre);
    QFETCH(bool, encontrada);
    QFETCH(int, indice);
    DispositivoImpresora d = dispositivoDePrueba();
    QCOMPARE(d.SelectPrinter(nombre), encontrada);
    QCOMPARE(d.PrinterIndex(), indice);
    QCOMPARE(d.impresoraActual(), d.Printers().at(indice));
}

void TestDispositivoImpresora::elegirExacta()
{
    DispositivoImpresora d = dispositivoDePrueba();
    QVERIFY(d.elegirImpresora(QStringLiteral("HP LaserJet")));
    QCOMPARE(d.PrinterIndex(), 1);
    QVERIFY(!d.elegirImpresora(QStringLiteral("hp laserjet")));
    QCOMPARE(d.PrinterIndex(), 1);

    DispositivoImpresora vacio({}, 0);
    QVERIFY(!vacio.hayImpresoraActual());
    QCOMPARE(vacio.impresoraActual(), QString());
    QVERIFY(!vacio.SelectPrinter(QStringLiteral("HP")));
}

void TestDispositivoImpresora::seleccionarPapel_data()
{
    QTest::addColumn<QString>("papel");
    QTest::addColumn<int>("id"); // -1: not found

    QTest::newRow("carta") << "letter" << int(QPageSize::Letter);
    QTest::newRow("a4") << "A4" << int(QPageSize::A4);
    QTest::newRow("oficio") << "LEGAL" << int(QPageSize::Legal);
    QTest::newRow("vacio") << "" << -1;
    QTest::newRow("desconocido") << "Servilleta" << -1;
}

void TestDispositivoImpresora::seleccionarPapel()
{
    QFETCH(QString, papel);
    QFETCH(int, id);
    DispositivoImpresora d = dispositivoDePrueba();
    QCOMPARE(d.SelectPaper(papel), id >= 0);
    if (id >= 0)
        QCOMPARE(int(d.papel()->id()), id);
    else
        QVERIFY(!d.papel());
}

QTEST_GUILESS_MAIN(TestDispositivoImpresora)
#include "tst_dispositivoimpresora.moc"
