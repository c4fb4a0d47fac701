// The hand-made appends of long copies and saves, against Qt's own: a whole number's digits
// against QString::number, the short copies against QString::append.
#include "AgregarTexto.h"

#include <QTest>

#include <array>
#include <limits>

namespace {

// A text of `n` characters, different at every place, with a character beyond Latin-1 and a
// surrogate pair among them.
QString fuente(qsizetype n)
{
    const QString base = QStringLiteral("abcdefghijklmnñopqrstuvwxyz€0123456789\U0001F600ABCDEFGHIJ");
    QString r;
    while (r.size() < n)
        r += base;
    return r.left(n);
}

} // namespace

class TstAgregarTexto : public QObject {
    Q_OBJECT

private slots:
    // Every count of digits at its edges (powers of ten and one either side), the edges of the
    // bit count the estimate starts from (powers of two and one below), and the largest value.
    void digitos_data()
    {
        QTest::addColumn<quint64>("u");
        quint64 p = 1;
        for (int k = 0; k <= 19; ++k, p *= 10) {
            QTest::addRow("10^%d - 1", k) << p - 1;
            QTest::addRow("10^%d", k) << p;
            QTest::addRow("10^%d + 1", k) << p + 1;
        }
        for (int k = 1; k < 64; ++k) {
            QTest::addRow("2^%d - 1", k) << (quint64(1) << k) - 1;
            QTest::addRow("2^%d", k) << (quint64(1) << k);
        }
        QTest::newRow("UINT64_MAX - 1") << std::numeric_limits<quint64>::max() - 1;
        QTest::newRow("UINT64_MAX") << std::numeric_limits<quint64>::max();
    }
    void digitos()
    {
        QFETCH(quint64, u);
        const QString esperado = QString::number(u);

        // Exactly the digits, and nothing written before or after them.
        std::array<char16_t, 24> b;
        b.fill(u'#');
        const qsizetype n = nuva::escribirDigitos(b.data() + 1, u);
        QCOMPARE(n, esperado.size());
        QCOMPARE(QString::fromUtf16(b.data(), qsizetype(b.size())),
                 QLatin1Char('#') + esperado + QString(qsizetype(b.size()) - 1 - n, QLatin1Char('#')));

        // Appended in place where the text has room, through a buffer where it has none.
        for (const bool sitio : {true, false}) {
            QString s = QStringLiteral("x=");
            if (sitio)
                s.reserve(64);
            else
                s.squeeze();
            nuva::agregarEscrito<20>(s, [&](char16_t* a) { return nuva::escribirDigitos(a, u); });
            QCOMPARE(s, QStringLiteral("x=") + esperado);
            QCOMPARE(s.constData()[s.size()], QChar(u'\0'));
        }
    }

    // Every length the short copy's branches take (1, 2-3, 4-7, 8-16 characters, then memcpy),
    // after texts of odd and even lengths; into a text with room, one without, and a shared one.
    void copiaCorta_data()
    {
        QTest::addColumn<int>("largo");
        QTest::addColumn<int>("antes");
        QTest::addColumn<QString>("destino");
        for (int n = 0; n <= 40; ++n)
            for (const int antes : {0, 1, 3})
                for (const char* destino : {"con sitio", "sin sitio", "compartido"})
                    QTest::addRow("%d tras %d, %s", n, antes, destino) << n << antes << QString::fromLatin1(destino);
    }
    void copiaCorta()
    {
        QFETCH(int, largo);
        QFETCH(int, antes);
        QFETCH(QString, destino);
        // Taken from inside a longer text, so that the copy does not start on an aligned address.
        const QString todo = fuente(largo + 7);
        const QStringView pieza = QStringView(todo).mid(5, largo);
        const QString previo = QStringLiteral("123").left(antes);
        QString esperado = previo;
        esperado.append(pieza.data(), pieza.size());

        // With room: the room past the copy filled with a mark, which must stay.
        const qsizetype capacidad = antes + largo + 16;
        QString s(capacidad, QLatin1Char('#'));
        s.replace(0, antes, previo);
        s.truncate(antes);
        if (destino == QLatin1String("sin sitio"))
            s.squeeze();
        QString copia;
        if (destino == QLatin1String("compartido"))
            copia = s;
        const QChar* datos = s.constData();

        nuva::agregarTexto(s, pieza.data(), pieza.size());

        QCOMPARE(s, esperado);
        QCOMPARE(s.constData()[s.size()], QChar(u'\0'));
        if (destino == QLatin1String("compartido"))
            QCOMPARE(copia, previo); // the other holder's text is its own
        if (destino == QLatin1String("con sitio")) {
            QVERIFY(s.constData() == datos); // written in place
            const QString resto(s.constData() + s.size() + 1, capacidad - s.size() - 1);
            QCOMPARE(resto, QString(capacidad - s.size() - 1, QLatin1Char('#')));
        }
    }
};

QTEST_GUILESS_MAIN(TstAgregarTexto)
#include "tst_agregartexto.moc"
