/*
 * Checks ClavesOrden, which computes per-row sort keys from a value getter and then sorts row
 * indices or compares two rows, against a plain reference ordering built here. The reference ranks
 * each value by class (missing, number, date, text), and within a class orders by value or by the
 * locale's QCollator. ordenComoLaReferencia sorts sets of accents, digit-only texts, numbers,
 * dates and mixed types in both directions. compararComoLaReferencia checks the sign of every
 * pair. siguenASusFilas mirrors inserts, edits and removals of a list through insertar, poner and
 * quitar before sorting. Each test calls calcular before sorting or comparing.
 */
#include "ClavesOrden.h"

#include <QCollator>
#include <QDate>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <numeric>

using nuva::ClavesOrden;

Q_DECLARE_METATYPE(QList<QVariant>)

namespace {

// The order a grid's column should have, worked out plainly: missing values (and empty texts)
// first, then numbers, dates and texts; texts by the locale's QCollator.
int clase(const QVariant& v)
{
    // Invalid and null values rank 0, the same as empty texts.
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    // Bool counts as a number.
    case QMetaType::Bool:
        return 1;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return 2;
    default:
        // Strings and any other type rank by their text. A non-empty digit string such as "42" is
        // therefore class 3, a text and not a number.
        return v.toString().isEmpty() ? 0 : 3;
    }
}

int referencia(const QCollator& collator, const QVariant& a, const QVariant& b)
{
    const int ca = clase(a), cb = clase(b);
    // A class difference decides on its own, so 7 sorts before any date or non-empty text whatever
    // their content.
    if (ca != cb)
        return ca < cb ? -1 : 1;
    switch (ca) {
    case 1:
        // Every number is compared as a double, so the int -2, the double -2.25 and the qint64
        // 10000000000 share one scale, and two values of 3.5 compare equal.
        return a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
    case 2: {
        // A QDate becomes the start of its day. QDate(2024,2,29) then sorts before the QDateTime
        // 2024-02-29 08:30 and equals another QDate of the same day.
        const QDateTime da = a.typeId() == QMetaType::QDate ? a.toDate().startOfDay() : a.toDateTime();
        const QDateTime db = b.typeId() == QMetaType::QDate ? b.toDate().startOfDay() : b.toDateTime();
        return da < db ? -1 : (db < da ? 1 : 0);
    }
    case 3: {
        const int c = collator.compare(a.toString(), b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
    return 0;
}

std::vector<int> ordenEsperado(const QList<QVariant>& valores, bool descendente)
{
    const QCollator collator{QLocale()};
    std::vector<int> filas(size_t(valores.size()));
    std::iota(filas.begin(), filas.end(), 0);
    // Descending swaps the arguments instead of reversing the result, so ties keep ascending row
    // order both ways. For example, the two 3.5 values at rows 0 and 5 stay 0 before 5.
    std::stable_sort(filas.begin(), filas.end(), [&](int a, int b) {
        return descendente ? referencia(collator, valores[b], valores[a]) < 0
                           : referencia(collator, valores[a], valores[b]) < 0;
    });
    return filas;
}

QStringList mostrar(const QList<QVariant>& valores, const std::vector<int>& filas)
{
    QStringList r;
    for (const int f : filas)
        r << QStringLiteral("%1:%2").arg(f).arg(valores[f].toString());
    return r;
}

QList<QVariant> textos(const QStringList& l)
{
    QList<QVariant> r;
    for (const QString& t : l)
        r << t;
    return r;
}

// Many texts, a third of them digits only, a few repeated: past the point where the keys make
// room for a column of distinct texts.
QList<QVariant> muchosTextos()
{
    QRandomGenerator azar(20);
    const QString letras = QStringLiteral("aábcdeéfnñoóuüzAÁNÑZ 0123456789");
    QList<QVariant> r;
    for (int i = 0; i < 2500; ++i) {
        QString t;
        // Lengths run from 1 to 20, since the upper bound is exclusive.
        const int largo = int(azar.bounded(1, 21));
        const bool digitos = azar.bounded(3) == 0;
        for (int k = 0; k < largo; ++k)
            t += digitos ? QChar(u'0' + azar.bounded(10)) : letras.at(int(azar.bounded(letras.size())));
        r << t;
        // Every 50th text is appended twice, so the list holds 2550 values with 50 duplicates.
        if (i % 50 == 0)
            r << t;
    }
    return r;
}

} // namespace

class TstClavesOrden : public QObject {
    Q_OBJECT
private slots:
    // es_MX is set before any test, so every QCollator built here from QLocale() uses Spanish
    // rules.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("es_MX"))); }

    void ordenComoLaReferencia_data()
    {
        QTest::addColumn<QList<QVariant>>("valores");
        QTest::newRow("acentos y mayúsculas")
            << textos({"Óscar", "oscar", "Ana", "ñu", "nube", "Zoe", "álamo", "Álamo", "ana", "Ñandú"});
        // These texts differ only by leading zeros ("011", "0011", "11", "0", "00"), and "011"
        // appears twice. Their order must still be the collator's.
        QTest::newRow("solo dígitos") << textos({"011", "11", "0011", "2", "10", "1", "0", "00", "011", "9"});
        QTest::newRow("dígitos entre textos")
            << textos({"011", "b", "0", "A", "10", "é", "9a", "1234567890123456789", "123456789012345678",
                       "12345678901234567", "b", "-5", "1 2"});
        // A null double is null like QVariant(), so both rank first with the missing values.
        QTest::newRow("números") << QList<QVariant>{3.5, QVariant(), -2, qint64(10000000000), 0.0, 3.5, -2.25,
                                                    QVariant(QMetaType(QMetaType::Double))};
        QTest::newRow("fechas") << QList<QVariant>{QDate(2024, 2, 29), QVariant(), QDate(1999, 12, 31),
                                                   QDateTime(QDate(2024, 2, 29), QTime(8, 30)), QDate(2024, 2, 29)};
        QTest::newRow("clases mezcladas") << QList<QVariant>{QStringLiteral("texto"), 7, QDate(2020, 1, 1), QVariant(),
                                                             QString(), QStringLiteral("42"), -1, QStringLiteral("")};
        QTest::newRow("muchos textos") << muchosTextos();
    }

    void ordenComoLaReferencia()
    {
        QFETCH(QList<QVariant>, valores);
        ClavesOrden claves;
        claves.calcular(int(valores.size()), [&](int f) { return valores[f]; });
        // The same keys serve both directions; the row indices are reset to 0..n-1 before each
        // sort.
        for (const bool descendente : {false, true}) {
            std::vector<int> filas(size_t(valores.size()));
            std::iota(filas.begin(), filas.end(), 0);
            claves.ordenar(filas, descendente);
            const std::vector<int> esperado = ordenEsperado(valores, descendente);
            QVERIFY2(filas == esperado, qPrintable(QStringLiteral("%1\nobtenido: %2\nesperado: %3")
                                                       .arg(descendente ? "descendente" : "ascendente")
                                                       .arg(mostrar(valores, filas).join(u' '))
                                                       .arg(mostrar(valores, esperado).join(u' '))));
        }
    }

    // Row against row, as the grid compares the few rows that moved.
    void compararComoLaReferencia()
    {
        // The empty text (class 0), the int 5 and the date bring cross-class pairs into play.
        // Among the 13 values, comparing a row with itself must give 0.
        const QList<QVariant> valores = textos({"011", "b", "0", "A", "10", "é", "9a", "", "B", "0011", "1"})
                                        << QVariant(5) << QVariant(QDate(2021, 5, 1));
        ClavesOrden claves;
        claves.calcular(int(valores.size()), [&](int f) { return valores[f]; });
        const QCollator collator{QLocale()};
        for (int a = 0; a < valores.size(); ++a)
            for (int b = 0; b < valores.size(); ++b) {
                const int c = claves.comparar(a, b);
                const int signo = c < 0 ? -1 : (c > 0 ? 1 : 0);
                QVERIFY2(signo == referencia(collator, valores[a], valores[b]),
                         qPrintable(QStringLiteral("«%1» frente a «%2»: %3").arg(valores[a].toString(),
                                                                                valores[b].toString()).arg(c)));
            }
    }

    // Keys follow their rows as rows arrive, change and go.
    void siguenASusFilas()
    {
        QList<QVariant> valores = textos({"m", "011", "a", "Z"});
        ClavesOrden claves;
        claves.calcular(int(valores.size()), [&](int f) { return valores[f]; });
        valores.insert(1, QStringLiteral("é"));
        valores.insert(2, QStringLiteral("0"));
        // Opens key rows 1 and 2 to match the two list insertions, so the list is now m, é, 0,
        // 011, a, Z. poner then fills the keys of those two rows.
        claves.insertar(1, 2);
        claves.poner(1, valores[1]);
        claves.poner(2, valores[2]);
        valores[0] = QStringLiteral("00");
        claves.poner(0, valores[0]);
        valores.remove(4); // "a"
        // Removes key row 4 only, matching the "a" just taken from the list.
        claves.quitar(4, 4);
        std::vector<int> filas(size_t(valores.size()));
        std::iota(filas.begin(), filas.end(), 0);
        claves.ordenar(filas, false);
        // The final list is 00, é, 0, 011, Z, and its sorted order must equal the reference's.
        QCOMPARE(mostrar(valores, filas), mostrar(valores, ordenEsperado(valores, false)));
    }
};

QTEST_GUILESS_MAIN(TstClavesOrden)
#include "tst_clavesorden.moc"
