// The count of a reviewed list's warnings and the lines that name the rows not found.
#include "ColoresAviso.h"
#include "ResumenAvisos.h"

#include <QSet>
#include <QtTest>

using nuva::AvisoCobro;
using nuva::ResumenAvisos;

class TstResumenAvisos : public QObject {
    Q_OBJECT

private slots:
    void cuentas_data()
    {
        // One letter per row: - none, n not found, i amount, o other campus, s campus not reviewed.
        QTest::addColumn<QString>("filas");
        QTest::addColumn<int>("noEncontradas");
        QTest::addColumn<int>("importe");
        QTest::addColumn<int>("otroPlantel");
        QTest::addColumn<int>("sinRevisar");
        QTest::newRow("vacia") << "" << 0 << 0 << 0 << 0;
        QTest::newRow("sin avisos") << "---" << 0 << 0 << 0 << 0;
        QTest::newRow("mezcla") << "n-iinoo-n" << 3 << 2 << 2 << 0;
        QTest::newRow("todas no encontradas") << "nnnn" << 4 << 0 << 0 << 0;
        QTest::newRow("planteles sin revisar") << "ss-n-s" << 1 << 0 << 0 << 3;
    }

    void cuentas()
    {
        QFETCH(QString, filas);
        QFETCH(int, noEncontradas);
        QFETCH(int, importe);
        QFETCH(int, otroPlantel);
        QFETCH(int, sinRevisar);
        const ResumenAvisos r(int(filas.size()), [&](int f) {
            switch (filas[f].toLatin1()) {
            case 'n':
                return AvisoCobro::NoEncontrado;
            case 'i':
                return AvisoCobro::Importe;
            case 'o':
                return AvisoCobro::OtroPlantel;
            case 's':
                return AvisoCobro::PlantelSinRevisar;
            default:
                return AvisoCobro::Ninguno;
            }
        });
        QCOMPARE(r.cuenta(AvisoCobro::NoEncontrado), noEncontradas);
        QCOMPARE(r.cuenta(AvisoCobro::Importe), importe);
        QCOMPARE(r.cuenta(AvisoCobro::OtroPlantel), otroPlantel);
        QCOMPARE(r.cuenta(AvisoCobro::PlantelSinRevisar), sinRevisar);
        QCOMPARE(r.marcadas(), noEncontradas + importe + otroPlantel + sinRevisar);
    }

    void textoNoEncontradas_data()
    {
        QTest::addColumn<int>("dadas"); // references handed over, "R1", "R2"...
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("nombradas");
        QTest::addColumn<QString>("final");
        QTest::newRow("ninguna") << 0 << 0 << 0 << QString();
        QTest::newRow("una") << 1 << 1 << 1 << "\rR1";
        QTest::newRow("veinte") << 20 << 20 << 20 << "\rR20";
        QTest::newRow("veintiuna") << 21 << 21 << 20 << "\rR20\ry 1 más";
        QTest::newRow("solo las primeras dadas") << 20 << 1000000 << 20 << "\rR20\ry 999980 más";
    }

    void textoNoEncontradas()
    {
        QFETCH(int, dadas);
        QFETCH(int, total);
        QFETCH(int, nombradas);
        QFETCH(QString, final);
        QStringList refs;
        for (int i = 1; i <= dadas; ++i)
            refs << QStringLiteral("R%1").arg(i);
        const QString texto = ResumenAvisos::textoNoEncontradas(refs, total);
        if (total == 0) {
            QVERIFY(texto.isEmpty());
            return;
        }
        QVERIFY2(texto.startsWith(QStringLiteral("\r\rReferencias no encontradas:\rR1")), qPrintable(texto));
        QVERIFY2(texto.endsWith(final), qPrintable(texto));
        QCOMPARE(texto.count(QLatin1Char('R')) - 1, nombradas);
    }

    // Each warning looks its own way, and only warnings have a look.
    void coloresDistintos()
    {
        QSet<quint32> fondos;
        for (const nuva::ColorAviso& c : nuva::ColoresAviso::todos()) {
            QVERIFY(c.aviso != AvisoCobro::Ninguno && c.fondo != 0 && !c.significado.isEmpty());
            fondos.insert(c.fondo);
        }
        QCOMPARE(fondos.size(), nuva::ColoresAviso::todos().size());
        QCOMPARE(nuva::ColoresAviso::fondo(AvisoCobro::Ninguno), 0u);
    }
};

QTEST_GUILESS_MAIN(TstResumenAvisos)
#include "tst_resumenavisos.moc"
