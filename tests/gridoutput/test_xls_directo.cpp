/*
 * Checks that EscritorXls gives the same bytes whether it writes into a QSaveFile on disk or into
 * a QBuffer in memory. The cases are the sample table, an empty one and a long generated one.
 * enMemoria makes the reference bytes, and mismosBytes writes the same table to a file and
 * compares the two byte for byte.
 */
#include "EscritorXls.h"
#include "TablaPrueba.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

using nuva::EscritorXls;

// A workbook written straight into a file, sheet by sheet, holds the very bytes of the one built
// in memory for any other device.
class TestXlsDirecto : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // The workbook built in memory; what went wrong, or nothing.
    static QString enMemoria(const TablaPrueba& t, qsizetype porHoja, QByteArray& bytes)
    {
        EscritorXls xls;
        xls.setFilasPorHoja(porHoja);
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        if (!xls.escribir(t, b))
            return QStringLiteral("el escritor falló en memoria: ") + xls.errorString();
        bytes = b.data();
        return {};
    }

private slots:
    void mismosBytes_data()
    {
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("porHoja");
        QTest::newRow("muestra") << 0 << 65536;
        QTest::newRow("vacía") << -1 << 65536;
        // 5000 rows at 2000 per sheet make three sheets, of 2000, 2000 and 1000 rows.
        QTest::newRow("tres hojas, cadenas en varios CONTINUE") << 5000 << 2000;
    }
    void mismosBytes()
    {
        QFETCH(int, filas);
        QFETCH(int, porHoja);
        TablaPrueba t = TablaPrueba::muestra();
        if (filas < 0) {
            t.n = 0;
        } else if (filas > 0) {
            t.n = filas;
            // In the generated rows, every third name (f % 3 == 0) has characters outside Latin-1,
            // every fifth row's fourth cell is null, and the third column steps by 0.25.
            t.fValor = [](qsizetype f, int c) -> QVariant {
                switch (c) {
                case 0: return QStringLiteral("012%1").arg(f * 7919 % 100000, 10, 10, QLatin1Char('0'));
                case 1: return f % 3 ? QStringLiteral("Peña %1").arg(f % 97) : QStringLiteral("Łódź %1").arg(f);
                case 2: return double(f) / 4;
                case 3: return f % 5 ? QVariant(QStringLiteral("x")) : QVariant();
                default: return qlonglong(f);
                }
            };
        }
        QByteArray esperado;
        QCOMPARE(enMemoria(t, porHoja, esperado), QString());
        QVERIFY(esperado.size() > 0);

        // The data tag names the file, so each row writes its own workbook into the folder that
        // dir_ keeps for the whole test.
        const QString ruta = dir_.filePath(QStringLiteral("libro%1.xls").arg(QTest::currentDataTag()));
        {
            QSaveFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            EscritorXls xls;
            xls.setFilasPorHoja(porHoja);
            QVERIFY2(xls.escribir(t, f), qPrintable(xls.errorString()));
            // QSaveFile only puts the file at ruta on commit; without the commit there would be no
            // file to read back.
            QVERIFY(f.commit());
        }
        QFile leido(ruta);
        QVERIFY(leido.open(QIODevice::ReadOnly));
        // The sizes are compared first, so a mismatch reports two numbers.
        QCOMPARE(leido.size(), esperado.size());
        QVERIFY(leido.readAll() == esperado);
    }
};

QTEST_GUILESS_MAIN(TestXlsDirecto)
#include "test_xls_directo.moc"
