#include "DispositivoImpresora.h"
#include "FuenteImpresorasPrueba.h"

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
    void impresorasQueVanYVienen();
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

// Printers installed or removed while the program runs count at once: the device reads its source
// again whenever it looks a printer up.
void TestDispositivoImpresora::impresorasQueVanYVienen()
{
    FuenteImpresorasPrueba fuente;
    fuente.instalar(QStringLiteral("Oficina"), QStringLiteral("USB001"));
    fuente.porDefecto = QStringLiteral("Oficina");
    DispositivoImpresora d(fuente);
    QCOMPARE(d.Printers(), QStringList{QStringLiteral("Oficina")});
    QCOMPARE(d.impresoraActual(), QStringLiteral("Oficina"));

    // Installed after start: found by part of its name and by its exact name.
    fuente.instalar(QStringLiteral("Recepción Brother"), QStringLiteral("IP_10.0.0.7"));
    QVERIFY(d.SelectPrinter(QStringLiteral("recepción")));
    QCOMPARE(d.impresoraActual(), QStringLiteral("Recepción Brother"));
    QVERIFY(d.instalada(QStringLiteral("Recepción Brother")));

    // The chosen printer stays chosen while installed, even when the default changes.
    fuente.instalar(QStringLiteral("Dirección"));
    fuente.porDefecto = QStringLiteral("Dirección");
    d.recargar();
    QCOMPARE(d.impresoraActual(), QStringLiteral("Recepción Brother"));
    QCOMPARE(d.predeterminada(), QStringLiteral("Dirección"));

    // Removed: no longer found; the default printer becomes current.
    fuente.quitar(QStringLiteral("Recepción Brother"));
    QVERIFY(!d.instalada(QStringLiteral("Recepción Brother")));
    QVERIFY(!d.SelectPrinter(QStringLiteral("Recepción")));
    QVERIFY(!d.elegirImpresora(QStringLiteral("Recepción Brother")));
    QCOMPARE(d.impresoraActual(), QStringLiteral("Dirección"));

    // Every printer removed: none current, nothing found.
    fuente.instaladas.clear();
    fuente.porDefecto.clear();
    QVERIFY(!d.SelectPrinter(QStringLiteral("Oficina")));
    QVERIFY(!d.hayImpresoraActual());
    QCOMPARE(d.Printers(), QStringList());

    // A fixed list is read once and stays as it is.
    DispositivoImpresora fija = dispositivoDePrueba();
    fija.recargar();
    QCOMPARE(fija.PrinterIndex(), 2);
    QCOMPARE(fija.predeterminada(), QStringLiteral("Brother HL-L2350DW"));
}

QTEST_GUILESS_MAIN(TestDispositivoImpresora)
#include "tst_dispositivoimpresora.moc"
