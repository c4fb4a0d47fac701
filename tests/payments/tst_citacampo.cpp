// A field of a payments file quoted in a message is cut at 80 characters, never inside a
// character: a surrogate pair (an emoji) is kept whole or left out whole.
#include "ImporteCobro.h"
#include "NuvaError.h"

#include <QTest>

// Runs citarCampo over fields around the cut and then checks that the quotation reaches the
// message of a failed amount conversion.
class TstCitaCampo : public QObject {
    Q_OBJECT

private slots:
    // Each row sits at the 80-unit edge in UTF-16 units, where an emoji takes two. For example, 79
    // x plus an emoji is 81 units, so cutting at 80 would split the pair; the emoji is dropped
    // whole and the ellipsis follows. 78 x plus an emoji is exactly 80 units and stays whole. The
    // row with 100 emojis gives 40 pairs, which is 80 units. The shifted row gives "a" plus 39
    // pairs, which is 79 units, because the 40th pair would straddle the cut.
    void cita_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("cita");
        const QString emoji = QStringLiteral("\U0001F600");
        const QString corte = QStringLiteral("\u2026");
        auto emojis = [&](int n) { return emoji.repeated(n); };
        QTest::newRow("80, entero") << QString(80, u'x') << QString(80, u'x');
        QTest::newRow("81, cortado") << QString(81, u'x') << QString(80, u'x') + corte;
        QTest::newRow("pareja que acaba en 80, entera") << QString(78, u'x') + emoji << QString(78, u'x') + emoji;
        QTest::newRow("pareja partida por el corte") << QString(79, u'x') + emoji << QString(79, u'x') + corte;
        QTest::newRow("pareja partida, con más detrás") << QString(79, u'x') + emoji + QStringLiteral("yyy")
                                                        << QString(79, u'x') + corte;
        QTest::newRow("pareja justo antes del corte") << QString(78, u'x') + emoji + QStringLiteral("y")
                                                      << QString(78, u'x') + emoji + corte;
        QTest::newRow("sólo parejas") << emojis(100) << emojis(40) + corte;
        QTest::newRow("sólo parejas, desplazadas") << QStringLiteral("a") + emojis(100)
                                                   << QStringLiteral("a") + emojis(39) + corte;
    }
    void cita()
    {
        QFETCH(QString, campo);
        QFETCH(QString, cita);
        const QString citado = nuva::citarCampo(campo);
        QCOMPARE(citado, cita);
        // On failure, the message reports the size of the quotation.
        QVERIFY2(QStringView(citado).isValidUtf16(), qPrintable(QString::number(citado.size())));
        // The bound allows one unit beyond kCita for the ellipsis.
        QVERIFY(citado.size() <= nuva::kCita + 1);
    }

    // Where the quotation is read: an amount that is no number, in the message that names it.
    void enElMensajeDelImporte()
    {
        // This is the same field as the shifted row, so the message must quote "a", 39 pairs and
        // the ellipsis.
        const QString campo = QStringLiteral("a") + QStringLiteral("\U0001F600").repeated(100);
        try {
            nuva::LectorImporte().leer(campo);
            // This is reached only if leer returns without throwing.
            QFAIL("se esperaba un error de conversión");
        } catch (const nuva::ConversionError& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("'a%1\u2026' is not a valid floating point value")
                                      .arg(QStringLiteral("\U0001F600").repeated(39)));
            QVERIFY(QStringView(e.mensaje()).isValidUtf16());
        }
    }
};

// The macro builds a main without widgets, because only strings and exceptions are exercised.
QTEST_GUILESS_MAIN(TstCitaCampo)
#include "tst_citacampo.moc"
