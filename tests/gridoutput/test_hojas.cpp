#include "EscritorXls.h"
#include "EscritorXlsx.h"
#include "Juez.h"
#include "TablaPrueba.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace nuva;

namespace {

// Every sheet as {nombre, negrita (header cells), filas}; a cell is null or [type, value], the
// type "t" for text and "n" for number.
const char* leerLibro = R"(
import sys, json
ruta, tipo, formato = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
hojas = []
if tipo == "xls":
    import xlrd
    b = xlrd.open_workbook(ruta, formatting_info=formato)
    tipos = {xlrd.XL_CELL_TEXT: "t", xlrd.XL_CELL_NUMBER: "n"}
    for s in b.sheets():
        filas = [[None if s.cell_type(r, c) == xlrd.XL_CELL_EMPTY
                  else [tipos.get(s.cell_type(r, c), str(s.cell_type(r, c))), s.cell_value(r, c)]
                  for c in range(s.ncols)] for r in range(s.nrows)]
        negrita = None
        if formato and s.nrows:
            fuente = lambda c: b.font_list[b.xf_list[s.cell_xf_index(0, c)].font_index]
            negrita = [bool(fuente(c).bold) for c in range(s.ncols)]
        hojas.append({"nombre": s.name, "negrita": negrita, "filas": filas})
else:
    import openpyxl
    b = openpyxl.load_workbook(ruta, read_only=not formato)
    tipos = {"s": "t", "n": "n"}
    for s in b.worksheets:
        filas = [[None if c.value is None else [tipos.get(c.data_type, c.data_type), c.value] for c in fila]
                 for fila in s.iter_rows()]
        negrita = None
        if formato and s.max_row:
            negrita = [bool(c.font.b) for c in next(s.iter_rows(max_row=1))]
        hojas.append({"nombre": s.title, "negrita": negrita, "filas": filas})
print(json.dumps(hojas))
)";

// What a reader must find: a header row of captions on every sheet, then the rows in order.
QJsonArray esperado(const TablaPrueba& t, qsizetype filasPorHoja)
{
    QJsonArray hojas;
    const qsizetype porHoja = filasPorHoja - 1;
    for (qsizetype desde = 0, h = 1; desde == 0 || desde < t.n; desde += porHoja, ++h) {
        QJsonArray filas;
        QJsonArray encabezado;
        for (const auto& c : t.cols)
            encabezado << QJsonArray{"t", c.titulo};
        filas << encabezado;
        for (qsizetype f = desde; f < std::min(t.n, desde + porHoja); ++f) {
            QJsonArray fila;
            for (int c = 0; c < t.cols.size(); ++c) {
                const QVariant v = t.valor(f, c);
                if (t.cols[c].numerica && !v.isNull())
                    fila << QJsonArray{"n", v.toDouble()};
                else if (!t.texto(f, c).isEmpty())
                    fila << QJsonArray{"t", t.texto(f, c)};
                else
                    fila << QJsonValue();
            }
            filas << fila;
        }
        hojas << QJsonObject{{"nombre", QStringLiteral("Hoja%1").arg(h)}, {"filas", filas}};
    }
    return hojas;
}

} // namespace

class TestHojas : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString escribir(const QString& tipo, const TablaPrueba& tabla, qsizetype filasPorHoja = 0)
    {
        const QString ruta = dir_.filePath(QStringLiteral("libro%1.%2").arg(++archivos_).arg(tipo));
        EscritorXls xls;
        EscritorXlsx xlsx;
        EscritorGrid* escritor = &xlsx;
        if (tipo == "xls") {
            escritor = &xls;
            if (filasPorHoja)
                xls.setFilasPorHoja(filasPorHoja);
        } else if (filasPorHoja) {
            xlsx.setFilasPorHoja(filasPorHoja);
        }
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || !escritor->escribir(tabla, f))
            qWarning() << f.errorString() << escritor->errorString();
        return ruta;
    }

    static QJsonArray leer(const QString& ruta, const QString& tipo, bool formato)
    {
        const Juez j = Juez::python(leerLibro, {ruta, tipo, formato ? "1" : "0"});
        if (!j.ok())
            qWarning().noquote() << j.informe();
        return j.json().array();
    }

    // Compares sheet names and cells, reporting the first difference.
    static bool iguales(const QJsonArray& leido, const QJsonArray& esperado)
    {
        if (leido.size() != esperado.size()) {
            qWarning() << "hojas:" << leido.size() << "en vez de" << esperado.size();
            return false;
        }
        for (qsizetype h = 0; h < leido.size(); ++h) {
            const QJsonObject l = leido[h].toObject(), e = esperado[h].toObject();
            if (l["nombre"] != e["nombre"]) {
                qWarning() << "hoja" << h << l["nombre"] << e["nombre"];
                return false;
            }
            const QJsonArray lf = l["filas"].toArray(), ef = e["filas"].toArray();
            if (lf.size() != ef.size()) {
                qWarning() << "hoja" << h << "filas:" << lf.size() << "en vez de" << ef.size();
                return false;
            }
            for (qsizetype f = 0; f < lf.size(); ++f) {
                if (lf[f] != ef[f]) {
                    qWarning() << "hoja" << h << "fila" << f << lf[f] << "en vez de" << ef[f];
                    return false;
                }
            }
        }
        return true;
    }

    int archivos_ = 0;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void formatos_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("xls") << "xls";
        QTest::newRow("xlsx") << "xlsx";
    }

    void muestra_data() { formatos_data(); }
    void muestra()
    {
        QFETCH(QString, tipo);
        const TablaPrueba tabla = TablaPrueba::muestra();
        const QJsonArray leido = leer(escribir(tipo, tabla), tipo, true);
        QVERIFY(iguales(leido, esperado(tabla, 1 << 20)));

        // The cases that matter, spelled out: digits stay text, numbers are numbers.
        const QJsonArray filas = leido[0].toObject()["filas"].toArray();
        QCOMPARE(filas[1].toArray()[0], QJsonValue(QJsonArray{"t", "0120000047112"}));
        QCOMPARE(filas[1].toArray()[1], QJsonValue(QJsonArray{"t", "Peña Muñoz"}));
        QCOMPARE(filas[1].toArray()[2], QJsonValue(QJsonArray{"n", 850.75}));
        QCOMPARE(filas[1].toArray()[3], QJsonValue(QJsonArray{"t", "0850"}));
        QCOMPARE(filas[2].toArray()[0], QJsonValue(QJsonArray{"t", "0120000047112345678901234567"}));
        QCOMPARE(filas[2].toArray()[1], QJsonValue(QJsonArray{"t", "José Íñigo"}));
        QCOMPARE(filas[2].toArray()[4], QJsonValue());
        QCOMPARE(leido[0].toObject()["negrita"].toArray(), (QJsonArray{true, true, true, true, true}));
    }

    void sinFilas_data() { formatos_data(); }
    void sinFilas()
    {
        QFETCH(QString, tipo);
        const auto tabla = TablaPrueba::deFilas({{"Plaza", false}, {"Importe", true}}, {});
        QVERIFY(iguales(leer(escribir(tipo, tabla), tipo, false), esperado(tabla, 1 << 20)));
    }

    void siguientesHojas_data() { formatos_data(); }
    void siguientesHojas()
    {
        QFETCH(QString, tipo);
        TablaPrueba tabla;
        tabla.cols = {{"Número", true}, {"Texto", false}};
        tabla.n = 5;
        tabla.fValor = [](qsizetype f, int c) {
            return c == 0 ? QVariant(int(f)) : QVariant(QString("fila %1").arg(f));
        };
        const QJsonArray leido = leer(escribir(tipo, tabla, 3), tipo, false);
        QCOMPARE(leido.size(), 3);
        QVERIFY(iguales(leido, esperado(tabla, 3)));
    }

    // A cell holds at most 32,767 characters in both formats.
    void textoLargoSeRecorta_data() { formatos_data(); }
    void textoLargoSeRecorta()
    {
        QFETCH(QString, tipo);
        const QString largo = QString(32766, QChar(u'ñ')) + QString::fromUtf8("😀") + "fin";
        const auto tabla = TablaPrueba::deFilas({{"Texto", false}}, {{largo}});
        const QJsonArray leido = leer(escribir(tipo, tabla), tipo, false);
        const QString celda = leido[0].toObject()["filas"].toArray()[1].toArray()[0].toArray()[1].toString();
        QCOMPARE(celda, QString(32766, QChar(u'ñ')));
    }

    // Thousands of distinct strings, some beyond Latin-1, and single strings longer than one
    // record: the string table needs CONTINUE records, some of them splitting a string.
    void tablaDeCadenasGrande()
    {
        TablaPrueba tabla;
        tabla.cols = {{"Texto", false}, {"Otro", false}};
        tabla.n = 3000;
        tabla.fValor = [](qsizetype f, int c) -> QVariant {
            if (f == 7)
                return c == 0 ? QString(10000, QChar(u'á')) : QString(9000, QChar(u'€')) + "x";
            QString s = QStringLiteral("Cadena %1 %2").arg(f).arg(c) + QString(int(f % 23), QChar(u'a' + c));
            if (f % 3 == 0)
                s += QStringLiteral(" €uro Ł");
            return s;
        };
        const QJsonArray leido = leer(escribir("xls", tabla), "xls", false);
        QVERIFY(iguales(leido, esperado(tabla, EscritorXls::maxFilasHoja)));
    }

    void setentaMilFilasEnDosHojas()
    {
        TablaPrueba tabla;
        tabla.cols = {{"Fila", true}, {"Código", false}, {"Nombre", false}};
        tabla.n = 70000;
        tabla.fValor = [](qsizetype f, int c) -> QVariant {
            switch (c) {
            case 0: return qlonglong(f);
            case 1: return QStringLiteral("%1").arg(f, 7, 10, QLatin1Char('0'));
            default: return f % 10 == 0 ? QVariant() : QVariant(QStringLiteral("Muñoz %1").arg(f % 1000));
            }
        };
        const QJsonArray leido = leer(escribir("xls", tabla), "xls", false);
        QCOMPARE(leido.size(), 2);
        QCOMPARE(leido[0].toObject()["filas"].toArray().size(), 65536);
        QCOMPARE(leido[1].toObject()["filas"].toArray().size(), 70000 - 65535 + 1);
        QVERIFY(iguales(leido, esperado(tabla, EscritorXls::maxFilasHoja)));
    }
};

QTEST_GUILESS_MAIN(TestHojas)
#include "test_hojas.moc"
