#include "Formato.h"
#include "MemTable.h"

#include <QTest>

#include <cmath>

using nuva::DefCampo;
using nuva::MemTable;
using nuva::TipoCampo;

namespace {

// Texts of every kind the storage keeps apart: digits (leading zeros, the longest that fit a
// cell and one more), short Latin-1, long, beyond Latin-1, a surrogate pair.
QStringList textosVariados()
{
    return {QStringLiteral("0"),
            QStringLiteral("000123"),
            QStringLiteral("123456789012345678"),
            QStringLiteral("1234567890123456789"),
            QStringLiteral("abc"),
            QStringLiteral("ñandú"),
            QStringLiteral("Peña Muñoz de la Fuente"),
            QStringLiteral("日本語"),
            QStringLiteral("a\U0001F600b"),
            QStringLiteral(" 007 "),
            QString(300, QLatin1Char('x'))};
}

// The text every reader used to get: the value's display text.
QString textoEsperado(const MemTable& t, int f, int c)
{
    return nuva::textoValor(t.valor(f, c), t.campos()[c].tipo == TipoCampo::Fecha);
}

void compararLecturas(const MemTable& t)
{
    for (int c = 0; c < t.FieldCount(); ++c)
        for (int f = 0; f < t.RecordCount(); ++f) {
            const QString esperado = textoEsperado(t, f, c);
            QString leido = QStringLiteral("<");
            t.leerTextoCampo(f, c, leido);
            // Also into a text with room, which cells are written into in place.
            QString conSitio;
            conSitio.reserve(400);
            conSitio += QLatin1Char('<');
            t.leerTextoCampo(f, c, conSitio);
            if (leido != QStringLiteral("<") + esperado || conSitio != leido ||
                t.largoTextoCampo(f, c) != esperado.size() || t.textoCampo(f, c) != esperado)
                QFAIL(qPrintable(QStringLiteral("campo %1 fila %2: «%3» en vez de «%4»")
                                     .arg(c)
                                     .arg(f)
                                     .arg(leido.mid(1), esperado)));
        }
}

} // namespace

// The text of a cell read straight from the storage is the display text of its value, for every
// kind of field and every form the storage takes.
class TstLecturaCeldas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("es_MX"))); }

    void textosEnDiccionario()
    {
        MemTable t({{"T", TipoCampo::Texto, 0}});
        t.CreateDataSet();
        for (int i = 0; i < 3; ++i)
            for (const QString& s : textosVariados())
                t.AppendRecord({s});
        t.AppendRecord({QVariant()});
        compararLecturas(t);
    }

    // Most rows distinct: the column keeps texts in cells of their own.
    void textosEnCeldas_data()
    {
        QTest::addColumn<bool>("masiva");
        QTest::newRow("fila a fila") << false;
        QTest::newRow("agregador") << true;
    }
    void textosEnCeldas()
    {
        QFETCH(bool, masiva);
        MemTable t({{"T", TipoCampo::Texto, 0}, {"Corto", TipoCampo::Texto, 1}});
        t.CreateDataSet();
        QVector<QVariantList> filas;
        for (int i = 0; i < 20000; ++i) {
            const QStringList v = textosVariados();
            const QString s = i % 3 == 0 ? QString::number(i) : v[i % v.size()] + QString::number(i);
            filas.append({s, i % 5 == 0 ? QStringLiteral("\U0001F600") : s});
        }
        filas.append({QVariant(), QVariant()});
        if (masiva) {
            MemTable::Agregador a(t, filas.size());
            for (const QVariantList& f : filas) {
                for (int c = 0; c < 2; ++c)
                    if (!f[c].isNull())
                        a.texto(c, f[c].toString());
                a.finFila();
            }
            a.publicar();
        } else {
            t.agregarFilas(filas);
        }
        compararLecturas(t);
    }

    // Texts of digits of every length that fits a cell, leading zeros and all, read back exactly
    // as they were written, alone and after other text.
    void textosDeDigitos_data()
    {
        QTest::addColumn<int>("largo");
        for (int n = 1; n <= 19; ++n)
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void textosDeDigitos()
    {
        QFETCH(int, largo);
        MemTable t({{"D", TipoCampo::Texto, 0}});
        t.CreateDataSet();
        QStringList textos;
        quint64 x = quint64(largo) * 7919;
        for (int i = 0; i < 5000; ++i) {
            QString s;
            for (int k = 0; k < largo; ++k) {
                x = x * 6364136223846793005ull + 1442695040888963407ull;
                // Runs of zeros at the start, nines, and everything else.
                const int d = i % 4 == 0 && k < i % 7 ? 0 : i % 4 == 1 ? 9 - k % 2 * 9 : int((x >> 33) % 10);
                s += QChar(u'0' + d);
            }
            textos << s;
        }
        textos << QString(largo, QLatin1Char('0')) << QString(largo, QLatin1Char('9'));
        // Four rows of other texts, all distinct, before each: short lengths have too few texts
        // of their own to make the column keep its texts in cells.
        for (int i = textos.size() - 1; i >= 0; --i)
            for (int k = 0; k < 4; ++k)
                textos.insert(i, QStringLiteral("r%1.%2").arg(i).arg(k));
        QVector<QVariantList> filas;
        for (const QString& s : textos)
            filas.append({s});
        t.agregarFilas(filas);
        const auto lector = t.lectorTextoCampo(0, nullptr);
        QString todo;
        todo.reserve(qsizetype(textos.size()) * (largo + 1));
        for (int f = 0; f < textos.size(); ++f) {
            QString leido = QStringLiteral("<");
            t.leerTextoCampo(f, 0, leido);
            QCOMPARE(leido, QStringLiteral("<") + textos[f]);
            QCOMPARE(t.textoCampo(f, 0), textos[f]);
            QCOMPARE(t.largoTextoCampo(f, 0), textos[f].size());
            QCOMPARE(t.valor(f, 0).toString(), textos[f]);
            lector->leer(f, todo);
            todo += QLatin1Char(',');
        }
        QCOMPARE(todo, textos.join(QLatin1Char(',')) + QLatin1Char(','));
    }

    void numerosYFechas()
    {
        MemTable t({{"E", TipoCampo::Entero, 0},
                    {"F", TipoCampo::Flotante, 0},
                    {"D", TipoCampo::Fecha, 0},
                    {"M", TipoCampo::FechaHora, 0}});
        t.CreateDataSet();
        const QDateTime manana(QDate(2027, 1, 5), QTime(9, 30));
        t.AppendRecord({0, 850.0, QDate(2027, 1, 15), manana});
        t.AppendRecord({-7, 850.75, QDate(1999, 12, 31), QDateTime(QDate(2027, 1, 5), QTime(0, 0))});
        t.AppendRecord({qint64(2147483647), -0.5, QVariant(), QVariant()});
        t.AppendRecord({qint64(-2147483647 - 1), 1e20, QDate(2027, 2, 1), manana});
        t.AppendRecord({QVariant(), QVariant(), QVariant(), QVariant()});
        t.AppendRecord({12345, 0.1 + 0.2, QDate(2027, 3, 3), manana});
        for (qint64 p = 1; p <= 1000000000; p *= 10)
            for (const qint64 e : {p - 1, p, p + 1, -p + 1, -p, -p - 1, 2 * p + 3})
                t.AppendRecord({e, double(e) / 100, QVariant(), QVariant()});
        compararLecturas(t);
        QLocale::setDefault(QLocale(QStringLiteral("es_ES"))); // a decimal comma
        compararLecturas(t);
        QCOMPARE(t.textoCampo(0, 1), QStringLiteral("850"));
        QCOMPARE(t.textoCampo(1, 1), QStringLiteral("850,75"));
        QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
        QCOMPARE(t.textoCampo(1, 1), QStringLiteral("850.75"));
    }

    // The text of a double is the locale's with 15 significant digits and no grouping, for the
    // amounts that take the short way and for every other number alike.
    void textoFlotante_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char* l : {"es_MX", "es_ES", "en_US", "de_CH", "ar_EG", "fa_IR"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }
    void textoFlotante()
    {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        QLocale l(locale);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        QVector<double> valores = {0.0, -0.0, 1.0, -1.0, 0.5, 0.05, 0.01, 850.0, 850.75, 850.7, -0.5, 1234567.89,
                                   99999999999.99, 1e11, 1e15, 1e20, 0.1 + 0.2, 1.0 / 3, 2.675, 1e-7,
                                   std::nan(""), INFINITY, -INFINITY, 123456789012.34};
        quint64 x = 12345;
        for (int i = 0; i < 20000; ++i) {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            const qint64 c = qint64(x >> 20) % 20000000000000ll - 10000000000000ll;
            valores << double(c) / 100 << double(c) << double(c % 100000) / 100 + 1e-9;
        }
        for (const double v : valores)
            if (nuva::textoFlotante(v) != l.toString(v, 'g', 15))
                QFAIL(qPrintable(QStringLiteral("%1: «%2» en vez de «%3»")
                                     .arg(QString::number(v, 'g', 17), nuva::textoFlotante(v), l.toString(v, 'g', 15))));
        QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
    }

    // Completing rows with texts in place stores what a write of the same text stores: cut to
    // the width, never half a pair, an empty text as no value, the column changing form on the
    // way; an indexed column stays searchable.
    void escribirTextoComoEscribir_data()
    {
        QTest::addColumn<int>("filas");
        QTest::addColumn<bool>("distintos");
        QTest::newRow("pocos textos") << 50 << false;
        QTest::newRow("textos distintos") << 30000 << true;
    }
    void escribirTextoComoEscribir()
    {
        QFETCH(int, filas);
        QFETCH(bool, distintos);
        const QVector<DefCampo> campos = {{"Nombres", TipoCampo::Texto, 5}, {"N", TipoCampo::Entero, 0}};
        MemTable a(campos), b(campos);
        for (MemTable* t : {&a, &b}) {
            t->CreateDataSet();
            QVector<QVariantList> v;
            for (int f = 0; f < filas; ++f)
                v.append({QStringLiteral("viejo"), f});
            t->agregarFilas(v);
        }
        QVERIFY(a.Locate(QStringLiteral("Nombres"), QStringLiteral("viejo")));
        QVERIFY(b.Locate(QStringLiteral("Nombres"), QStringLiteral("viejo")));
        const QStringList textos = {QStringLiteral("Ana"), QStringLiteral("Guadalupe"), QString(),
                                    QStringLiteral("abcd\U0001F600"), QStringLiteral("\U0001F600"),
                                    QStringLiteral("ÑÚÑEZ")};
        {
            MemTable::Escritor ea(a), eb(b);
            for (int f = 0; f < filas; ++f) {
                const QString s = distintos && f % 7 != 0 ? QString::number(f * 7919 % 100000) + QStringLiteral("x")
                                                          : textos[f % textos.size()];
                ea.escribir(f, 0, s.isEmpty() ? QVariant(QString()) : QVariant(s));
                eb.escribirTexto(f, 0, s);
                ea.escribir(f, 1, qint64(f) * 3);
                eb.escribirEntero(f, 1, qint64(f) * 3);
            }
        }
        for (int f = 0; f < filas; ++f)
            for (int c = 0; c < 2; ++c) {
                const QVariant va = a.valor(f, c), vb = b.valor(f, c);
                if (va != vb || va.isNull() != vb.isNull())
                    QFAIL(qPrintable(QStringLiteral("fila %1: %2 en vez de %3").arg(f).arg(vb.toString(), va.toString())));
            }
        for (const QString& s : {QStringLiteral("Guada"), QStringLiteral("Ana"), QStringLiteral("viejo")}) {
            QCOMPARE(b.Locate(QStringLiteral("Nombres"), s), a.Locate(QStringLiteral("Nombres"), s));
            QCOMPARE(b.RecNo(), a.RecNo());
        }
    }
};

QTEST_GUILESS_MAIN(TstLecturaCeldas)
#include "tst_lectura_celdas.moc"
