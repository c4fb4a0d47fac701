// The summary of a payment list: amounts read to the cent, and the totals and tables of a small
// list worked out by hand and of a generated one summed by Python's Decimal, before and after a
// review.
#include "ApoyoCargaCobros.h"
#include "ImporteCobro.h"
#include "MemTable.h"
#include "ResumenCobros.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using nuva::ResumenCobros;

namespace {

ResumenCobros resumenDe(const NucleoCargaCobros& n)
{
    return ResumenCobros(*n.ClientDataSet_DTSOXXO, &n.revision(), n.posiblesDobles(), n.archivosCargados());
}

// "clave|filas|importe" for each group, in the summary's order.
QStringList lineas(const QVector<ResumenCobros::Grupo>& grupos)
{
    QStringList r;
    for (const ResumenCobros::Grupo& g : grupos)
        r << QStringLiteral("%1|%2|%3").arg(g.clave).arg(g.filas).arg(g.centavos);
    return r;
}

QStringList lineas(const QVector<ResumenCobros::Renglon>& renglones)
{
    QStringList r;
    for (const ResumenCobros::Renglon& l : renglones)
        r << QStringLiteral("%1|%2|%3|%4")
                 .arg(l.concepto)
                 .arg(l.filas)
                 .arg(l.centavos)
                 .arg(l.diferencia ? QString::number(*l.diferencia) : QStringLiteral("-"));
    return r;
}

QStringList celdas(const nuva::MemTable& t)
{
    QStringList r;
    for (int f = 0; f < t.RecordCount(); ++f) {
        QStringList fila;
        for (int c = 0; c < t.FieldCount(); ++c)
            fila << t.textoCampo(f, c);
        r << fila.join(QLatin1Char('|'));
    }
    return r;
}

} // namespace

class TstResumenCobros : public FixtureCobros {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        iniciarLocale();
        crearCampus();
    }
    void init() { iniciar(); }
    void cleanup() { terminar(); }

    void centavos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("esperado"); // -1: refused
        QTest::newRow("décimos") << "0.10" << qint64(10);
        QTest::newRow("entero") << "850" << qint64(85000);
        QTest::newRow("un decimal") << "850.5" << qint64(85050);
        // 4.35 and 0.29 times 100 fall just below the cent in binary floating point.
        QTest::newRow("4.35") << "4.35" << qint64(435);
        QTest::newRow("0.29") << "0.29" << qint64(29);
        QTest::newRow("medio centavo sube") << "0.005" << qint64(1);
        QTest::newRow("menos de medio") << "0.0049" << qint64(0);
        QTest::newRow("muchos dígitos") << "12345678901.99" << qint64(1234567890199);
        QTest::newRow("exponente") << "1e3" << qint64(100000);
        QTest::newRow("signo") << "-5.10" << qint64(-510);
        QTest::newRow("letras") << "$850" << qint64(-1);
        QTest::newRow("punto solo") << "." << qint64(-1);
        QTest::newRow("vacío") << "" << qint64(-1);
    }
    void centavos()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, esperado);
        const std::optional<qint64> c = nuva::LectorImporte().centavos(texto);
        QCOMPARE(c.value_or(-1), esperado);
    }

    void textoImporte_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<qint64>("centavos");
        QTest::addColumn<QString>("esperado");
        const QLocale mx(QLocale::Spanish, QLocale::Mexico), es(QLocale::Spanish, QLocale::Spain);
        QTest::newRow("cero") << mx << qint64(0) << "$0.00";
        QTest::newRow("centavos") << mx << qint64(30) << "$0.30";
        QTest::newRow("miles") << mx << qint64(123456789) << "$1,234,567.89";
        QTest::newRow("más de 2^53 / 100") << mx << qint64(9007199254740993) << "$90,071,992,547,409.93";
        QTest::newRow("negativo") << mx << qint64(-5) << "-$0.05";
        QTest::newRow("España") << es << qint64(123456) << "$1234,56";
    }
    void textoImporte()
    {
        QFETCH(QLocale, locale);
        QFETCH(qint64, centavos);
        QFETCH(QString, esperado);
        QLocale::setDefault(locale);
        const QString texto = ResumenCobros::textoImporte(centavos);
        iniciarLocale();
        QCOMPARE(texto, esperado);
    }

    // Seven payments worked out by hand, and a possible double payment of the first.
    void resumenAMano()
    {
        nucleo->numeroPlantel = QStringLiteral("012");
        const QString ruta = escribir(QStringLiteral("mano.txt"),
                                      QStringList{linea(2, "0.10", "20270301", "50CEN"), linea(4, "0.20", "20270301", "50CEN"),
                                                  linea(1, "900.50", "20270302", "ÁLAMO"),
                                                  linea(3, "1000", "01/03/2027", "Zócalo"),
                                                  linea(9001, "4.35", "20270305", "50CEN"),
                                                  linea(5, "0.29", "20270305", "ÁLAMO", "08:15", "027"),
                                                  linea(1101, "850", "20270302", "50CEN"),
                                                  linea(2, "0.15", "20270301", "50CEN")});
        cargar(ruta, exito(7, 1));
        const QStringList porFecha{"01/03/2027|3|100030", "02/03/2027|2|175050", "05/03/2027|2|464"};
        const QStringList porTienda{"50CEN|4|85465", "ÁLAMO|2|90079", "Zócalo|1|100000"};
        const QStringList porPlantel{"012|6|275515", "027|1|29"};

        const ResumenCobros antes = resumenDe(*nucleo);
        QCOMPARE(antes.filas(), 7);
        QCOMPARE(antes.centavos(), 275544);
        QCOMPARE(antes.primeraFecha(), QDate(2027, 3, 1));
        QCOMPARE(antes.ultimaFecha(), QDate(2027, 3, 5));
        QCOMPARE(lineas(antes.porFecha()), porFecha);
        QCOMPARE(lineas(antes.porTienda()), porTienda);
        QCOMPARE(lineas(antes.porPlantel()), porPlantel);
        QCOMPARE(antes.filasDobles(), 1);
        QCOMPARE(antes.centavosDobles(), 15);
        QVERIFY(!antes.revisada());
        QCOMPARE(antes.alcance(), QStringLiteral("7 filas de mano.txt"));
        QCOMPARE(celdas(*antes.tabla(ResumenCobros::Tabla::Totales)),
                 (QStringList{"Archivos|mano.txt", "Filas|7", "Importe pagado|$2,755.44", "Primer pago|01/03/2027",
                              "Último pago|05/03/2027",
                              "Comparación con NUVA|" + ResumenCobros::textoSinRevisar()}));
        QCOMPARE(celdas(*antes.tabla(ResumenCobros::Tabla::Revision)),
                 QStringList{ResumenCobros::textoSinRevisar() + "|||"});

        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:6\rregistros cargados:7\r\r"
                                        "Referencias no encontradas:\r0120000009001"));
        QCOMPARE(nucleo->RevisarCobrosCargados(), NucleoCargaCobros::Revision::Hecha);
        VERIFICAR_DIALOGOS(d);
        const ResumenCobros despues = resumenDe(*nucleo);
        QVERIFY(despues.revisada());
        QCOMPARE(despues.centavos(), 275544);
        QCOMPARE(lineas(despues.porFecha()), porFecha);
        QCOMPARE(lineas(despues.porTienda()), porTienda);
        QCOMPARE(lineas(despues.porPlantel()), porPlantel);
        QCOMPARE(lineas(despues.revision()),
                 (QStringList{"Completados con datos de NUVA|5|275080|-", "No encontrados en NUVA|1|435|-",
                              "Pagado menos que el costo del grupo|2|30|169970",
                              "Pagado más que el costo del grupo|1|100000|9950", "Completados sin costo en NUVA|1|85000|-",
                              "Cobros de otro plantel|1|29|-", "Sin revisar (cargados después)|0|0|-"}));
        QCOMPARE(celdas(*despues.tabla(ResumenCobros::Tabla::Revision)).at(2),
                 QStringLiteral("Pagado menos que el costo del grupo|2|$0.30|$1,699.70"));
        QCOMPARE(celdas(*despues.tabla(ResumenCobros::Tabla::Dobles)),
                 QStringList{"Posibles pagos dobles|1|$0.15"});
        QCOMPARE(celdas(*despues.tabla(ResumenCobros::Tabla::PorTienda)),
                 (QStringList{"50CEN|4|$854.65", "ÁLAMO|2|$900.79", "Zócalo|1|$1,000.00"}));

        // A file loaded after the review: its rows are counted as not reviewed.
        cargar(escribir(QStringLiteral("tarde.txt"), QStringList{linea(6, "1.01", "20270306")}), exito(1, 0));
        const ResumenCobros tarde = resumenDe(*nucleo);
        QCOMPARE(lineas(tarde.revision()).last(), QStringLiteral("Sin revisar (cargados después)|1|101|-"));
        QCOMPARE(tarde.alcance(), QStringLiteral("8 filas de mano.txt, tarde.txt"));
    }

    // After a review across campuses the list carries the campus's name: the campus table
    // groups by it, and a number no campus holds keeps its number.
    void porNombreDePlantel()
    {
        const QVector<nuva::DefCampo> campos = nuva::pagos::camposPagos();
        nuva::MemTable t(campos);
        t.CreateDataSet();
        auto fila = [&](const char* numero, const char* nombre, const char* importe) {
            QVariantList v(campos.size());
            v[nuva::pagos::kFecha] = QStringLiteral("20270301");
            v[nuva::pagos::kImporte] = QString::fromUtf8(importe);
            v[nuva::pagos::kPlantel] = QString::fromUtf8(numero);
            v[nuva::pagos::kNombrePlantel] = QString::fromUtf8(nombre);
            t.AppendRecord(v);
        };
        fila("012", "Centro", "1.10");
        fila("027", "Norte", "2.20");
        fila("031", "Centro", "3.30");
        fila("044", "", "4.40");
        const ResumenCobros r(t, nullptr, {}, {});
        QVERIFY(r.porNombrePlantel());
        QCOMPARE(lineas(r.porPlantel()), (QStringList{"044|1|440", "Centro|2|440", "Norte|1|220"}));
    }

    // A generated list, summed again by Python's Decimal from the file itself, before and after
    // the review.
    void resumenGenerado()
    {
        nucleo->numeroPlantel = QStringLiteral("012");
        QRandomGenerator azar(20270301);
        const QStringList tiendas{"50CEN", "ÁLAMO", "Zócalo", "Ñandú", "nube", "Oca", "abeja"};
        QStringList filas;
        QSet<qint64> enCampus; // distinct registers the campus holds: the rows the review's query brings
        for (int i = 0; i < 3000; ++i) {
            // One row per prospect and campus: the first rows are the campus's prospects, then
            // another campus's, then prospects the campus lacks.
            const QString plantel = i < 1099 ? QStringLiteral("012") : i < 1800 ? QStringLiteral("027") : QStringLiteral("012");
            const qint64 registro = i < 1099 ? i + 1 : i < 1800 ? i : 9000 + i;
            const int cent = azar.bounded(200000);
            QString importe;
            switch (azar.bounded(4)) {
            case 0:
                importe = QStringLiteral("%1.%2").arg(cent / 100).arg(cent % 100, 2, 10, QLatin1Char('0'));
                break;
            case 1:
                importe = QStringLiteral("%1.%2").arg(cent / 100).arg(cent % 10);
                break;
            case 2:
                importe = QString::number(cent / 100);
                break;
            default:
                importe = QStringLiteral("0.%1").arg(cent % 100, 2, 10, QLatin1Char('0'));
            }
            const QDate dia = QDate(2027, 2, 20).addDays(azar.bounded(40));
            const QString fecha = dia.toString(azar.bounded(2) ? QStringLiteral("yyyyMMdd") : QStringLiteral("dd/MM/yyyy"));
            // Each row its own reference: the code's tail is the row's number.
            const QString c = codigo(plantel, registro,
                                     QStringLiteral("%1").arg(i, 13, 10, QLatin1Char('0')));
            filas << QStringLiteral("CDMX,%1,%2,08:15,%3,%4,%5")
                         .arg(tiendas.at(azar.bounded(tiendas.size())), fecha, c.left(14), c.mid(14), importe);
            if (registro <= 1200)
                enCampus.insert(registro);
        }
        const QString ruta = escribir(QStringLiteral("generado.txt"), filas);
        cargar(ruta, exito(3000, 0));

        const QStringList esperado = sumasDePython(ruta);
        QVERIFY2(!esperado.isEmpty(), "Python no dio sumas");
        QCOMPARE(sumas(resumenDe(*nucleo), false), esperado.filter(QRegularExpression("^[SFTP]\\|")));

        DialogosGuion d;
        // The 1,200 rows of the registers from 10,800 on are not in the campus: the first twenty are named.
        QString noEncontradas = QStringLiteral("\r\rReferencias no encontradas:");
        for (int r = 10800; r < 10820; ++r)
            noEncontradas += QStringLiteral("\r01200000%1").arg(r);
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:%1\rregistros cargados:3000")
                             .arg(enCampus.size()) +
                         noEncontradas + QStringLiteral("\ry 1180 más"));
        QCOMPARE(nucleo->RevisarCobrosCargados(), NucleoCargaCobros::Revision::Hecha);
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(sumas(resumenDe(*nucleo), true), esperado);

        // Told as it goes, every row once, so that a window stays painted.
        struct Avance : nuva::ProgresoCarga {
            int maximo = -1;
            QList<int> posiciones;
            void rango(int m) override { maximo = m; }
            void posicion(int p) override { posiciones << p; }
        } avance;
        const ResumenCobros conAvance(*nucleo->ClientDataSet_DTSOXXO, &nucleo->revision(), nucleo->posiblesDobles(),
                                      nucleo->archivosCargados(), &avance);
        QCOMPARE(sumas(conAvance, true), esperado);
        QCOMPARE(avance.maximo, nucleo->ClientDataSet_DTSOXXO->RecordCount());
        QVERIFY2(avance.posiciones.size() > 1 && avance.posiciones.first() == 0 &&
                     avance.posiciones.last() == avance.maximo &&
                     std::is_sorted(avance.posiciones.begin(), avance.posiciones.end()),
                 qPrintable(QStringLiteral("%1 posiciones, de %2 a %3")
                                .arg(avance.posiciones.size())
                                .arg(avance.posiciones.value(0))
                                .arg(avance.posiciones.value(avance.posiciones.size() - 1))));
    }

private:
    static QStringList sumas(const ResumenCobros& r, bool conRevision)
    {
        QStringList s{QStringLiteral("S|%1|%2").arg(r.filas()).arg(r.centavos())};
        for (const ResumenCobros::Grupo& g : r.porFecha())
            s << QStringLiteral("F|%1|%2|%3").arg(g.fecha.toString(Qt::ISODate)).arg(g.filas).arg(g.centavos);
        for (const ResumenCobros::Grupo& g : r.porTienda())
            s << QStringLiteral("T|%1|%2|%3").arg(g.clave).arg(g.filas).arg(g.centavos);
        for (const ResumenCobros::Grupo& g : r.porPlantel())
            s << QStringLiteral("P|%1|%2|%3").arg(g.clave).arg(g.filas).arg(g.centavos);
        if (conRevision)
            for (const ResumenCobros::Renglon& l : r.revision())
                s << QStringLiteral("R|%1|%2|%3").arg(l.filas).arg(l.centavos).arg(l.diferencia.value_or(-1));
        s.sort();
        return s;
    }

    // The same figures from the file, by the rules of the fixture's campus: register n costs
    // 900.50 when odd and 850 when even; registers above 1200 are not in it; campus 012 is open.
    static QStringList sumasDePython(const QString& ruta)
    {
        const char* programa = R"PY(
import sys, datetime
from decimal import Decimal, ROUND_HALF_UP
from collections import defaultdict
S = [0, 0]; F = defaultdict(lambda: [0, 0]); T = defaultdict(lambda: [0, 0]); P = defaultdict(lambda: [0, 0])
R = [[0, 0, None] for _ in range(7)]
R[2][2] = 0; R[3][2] = 0
for l in open(sys.argv[1], encoding='utf-8').read().splitlines():
    c = l.split(',')
    cent = int((Decimal(c[6]) * 100).quantize(Decimal(1), rounding=ROUND_HALF_UP))
    f = c[2]
    d = datetime.date(int(f[0:4]), int(f[4:6]), int(f[6:8])) if '/' not in f else datetime.date(int(f[6:10]), int(f[3:5]), int(f[0:2]))
    plantel = c[4][2:5]
    registro = int((c[4] + c[5])[6:15])
    for acc in (S, F[d.isoformat()], T[c[1]], P[plantel]):
        acc[0] += 1; acc[1] += cent
    def nota(i, dif=None):
        R[i][0] += 1; R[i][1] += cent
        if dif is not None: R[i][2] += dif
    if plantel != '012': nota(5)
    elif registro > 1200: nota(1)
    else:
        nota(0)
        costo = 90050 if registro % 2 else 85000
        if cent < costo: nota(2, costo - cent)
        elif cent > costo: nota(3, cent - costo)
out = ['S|%d|%d' % tuple(S)]
out += ['F|%s|%d|%d' % (k, v[0], v[1]) for k, v in F.items()]
out += ['T|%s|%d|%d' % (k, v[0], v[1]) for k, v in T.items()]
out += ['P|%s|%d|%d' % (k, v[0], v[1]) for k, v in P.items()]
out += ['R|%d|%d|%d' % (r[0], r[1], -1 if r[2] is None else r[2]) for r in R]
print('\n'.join(out))
)PY";
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(programa), ruta});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            qWarning().noquote() << p.readAllStandardError();
            return {};
        }
        QStringList r = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        r.sort();
        return r;
    }
};

QTEST_GUILESS_MAIN(TstResumenCobros)
#include "tst_resumencobros.moc"
