/*
 * Round-trips test tables through the XLS and XLSX writers and reads each workbook back with an
 * outside Python reader run through Juez: xlrd for XLS, openpyxl for XLSX. The reader prints every
 * sheet as JSON. esperado builds the same shape from the table, and diferencia reports the first
 * mismatch in sheet names or rows. escribirYLeer ties the steps together: it picks and configures
 * a writer, writes a fresh file in the temporary directory, closes it, runs the reader and hands
 * back the sheets. Most tests run once per format.
 */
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

// Every sheet as {nombre, negrita (header cells), formatosFecha, filas}; a cell is null or
// [type, value], the type "t" for text, "n" for number and "d" for a date (its value in ISO form);
// formatosFecha lists the number formats of the date cells (only when formats are read).
const char* leerLibro = R"(
import sys, json
ruta, tipo, formato = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
hojas = []
if tipo == "xls":
    import xlrd
    b = xlrd.open_workbook(ruta, formatting_info=formato)
    tipos = {xlrd.XL_CELL_TEXT: "t", xlrd.XL_CELL_NUMBER: "n", xlrd.XL_CELL_DATE: "d"}
    def celda(s, r, c):
        t = s.cell_type(r, c)
        if t == xlrd.XL_CELL_EMPTY:
            return None
        if t == xlrd.XL_CELL_DATE:
            return ["d", xlrd.xldate.xldate_as_datetime(s.cell_value(r, c), b.datemode).date().isoformat()]
        return [tipos.get(t, str(t)), s.cell_value(r, c)]
    for s in b.sheets():
        filas = [[celda(s, r, c) for c in range(s.ncols)] for r in range(s.nrows)]
        negrita, formatos = None, []
        if formato and s.nrows:
            fuente = lambda c: b.font_list[b.xf_list[s.cell_xf_index(0, c)].font_index]
            negrita = [bool(fuente(c).bold) for c in range(s.ncols)]
            formatos = sorted({b.format_map[b.xf_list[s.cell_xf_index(r, c)].format_key].format_str
                               for r in range(s.nrows) for c in range(s.ncols)
                               if s.cell_type(r, c) == xlrd.XL_CELL_DATE})
        hojas.append({"nombre": s.name, "negrita": negrita, "formatosFecha": formatos, "filas": filas})
else:
    import openpyxl
    b = openpyxl.load_workbook(ruta, read_only=not formato)
    tipos = {"s": "t", "n": "n"}
    def celda(c):
        if c.value is None:
            return None
        if c.is_date:
            return ["d", c.value.date().isoformat()]
        return [tipos.get(c.data_type, c.data_type), c.value]
    for s in b.worksheets:
        filas = [[celda(c) for c in fila] for fila in s.iter_rows()]
        negrita, formatos = None, []
        if formato and s.max_row:
            negrita = [bool(c.font.b) for c in next(s.iter_rows(max_row=1))]
            formatos = sorted({c.number_format for fila in s.iter_rows() for c in fila
                               if c.value is not None and c.is_date})
        hojas.append({"nombre": s.title, "negrita": negrita, "formatosFecha": formatos, "filas": filas})
print(json.dumps(hojas))
)";

// What a reader must find: a header row of captions on every sheet, then the rows in order.
QJsonArray esperado(const TablaPrueba& t, qsizetype filasPorHoja)
{
    QJsonArray hojas;
    // Each sheet repeats the caption row, so it carries filasPorHoja - 1 data rows, and
    // filasPorHoja must be at least 2 or desde never advances. With n = 5 and filasPorHoja = 3,
    // desde runs 0, 2, 4 and gives Hoja1 with rows 0–1, Hoja2 with rows 2–3 and Hoja3 with row 4.
    const qsizetype porHoja = filasPorHoja - 1;
    // The desde == 0 term yields one sheet even when the table has no rows, holding just the
    // captions, as sinFilas expects.
    for (qsizetype desde = 0, h = 1; desde == 0 || desde < t.n; desde += porHoja, ++h) {
        QJsonArray filas;
        QJsonArray encabezado;
        for (const auto& c : t.cols)
            encabezado << QJsonArray{"t", c.titulo};
        filas << encabezado;
        // std::min clamps the last sheet to the rows that are left.
        for (qsizetype f = desde; f < std::min(t.n, desde + porHoja); ++f) {
            QJsonArray fila;
            for (int c = 0; c < t.cols.size(); ++c) {
                const QVariant v = t.valor(f, c);
                // The order of the checks decides the cell kind. A non-null value in a numeric
                // column is a number, a QDate in a date column is a date, any other non-empty text
                // is a text cell, and everything else is no cell. So a null in a numeric column
                // falls through to its text, and a string in a date column, such as 2027-02-30 in
                // fechas, stays text.
                if (t.cols[c].numerica && !v.isNull())
                    fila << QJsonArray{"n", v.toDouble()};
                else if (t.cols[c].fecha && v.typeId() == QMetaType::QDate)
                    fila << QJsonArray{"d", v.toDate().toString(Qt::ISODate)};
                else if (!t.texto(f, c).isEmpty())
                    fila << QJsonArray{"t", t.texto(f, c)};
                else
                    fila << QJsonValue();
            }
            filas << fila;
        }
        // Sheets are named Hoja1, Hoja2 and so on by 1-based position. Only nombre and filas are
        // built, and diferencia reads only those, so the reader's negrita and formatosFecha are
        // checked by the tests directly.
        hojas << QJsonObject{{"nombre", QStringLiteral("Hoja%1").arg(h)}, {"filas", filas}};
    }
    return hojas;
}

} // namespace

class TestHojas : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Writes the table and reads the workbook back with the outside reader; what went wrong, or
    // nothing when the reader found the sheets in `hojas`.
    QString escribirYLeer(const QString& tipo, const TablaPrueba& tabla, bool formato, QJsonArray& hojas,
                          qsizetype filasPorHoja = 0)
    {
        // ++archivos_ gives each call its own file, such as libro3.xlsx, so no call writes over
        // another's workbook.
        const QString ruta = dir_.filePath(QStringLiteral("libro%1.%2").arg(++archivos_).arg(tipo));
        EscritorXls xls;
        EscritorXlsx xlsx;
        // Both writers live on the stack and the pointer picks one through EscritorGrid.
        // setFilasPorHoja is called only for a nonzero limit, so 0 leaves each writer's own
        // default.
        EscritorGrid* escritor = &xlsx;
        if (tipo == "xls") {
            escritor = &xls;
            if (filasPorHoja)
                xls.setFilasPorHoja(filasPorHoja);
        } else if (filasPorHoja) {
            xlsx.setFilasPorHoja(filasPorHoja);
        }
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly))
            return QStringLiteral("no se abrió %1: %2").arg(ruta, f.errorString());
        if (!escritor->escribir(tabla, f))
            return QStringLiteral("el escritor falló: ") + escritor->errorString();
        // Closing before the reader runs puts the whole workbook on disk.
        f.close();
        // formato goes as "1" or "0". With "1" the reader also collects the header bold flags and
        // the date formats, which needs formatting_info in xlrd and a workbook that is not
        // read-only in openpyxl.
        const Juez j = Juez::python(leerLibro, {ruta, tipo, formato ? "1" : "0"});
        if (!j.ok())
            return QString::fromUtf8(j.informe());
        // A run that succeeded but printed something other than a JSON list is reported as a
        // failure, not taken as zero sheets.
        if (!j.json().isArray())
            return QStringLiteral("el lector no dio una lista de hojas: ") + j.texto();
        hojas = j.json().array();
        // An empty string means success, which the tests compare against QString().
        return {};
    }

    // The first difference of sheet names and cells, or nothing.
    static QString diferencia(const QJsonArray& leido, const QJsonArray& esperado)
    {
        // QJsonDocument holds only arrays and objects, so a lone value is wrapped in a one-element
        // array to print it; a name shows as ["Hoja1"].
        auto json = [](const QJsonValue& v) {
            return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
        };
        // The checks go from coarse to fine and stop at the first mismatch: the sheet count, then
        // each sheet's name, its row count and each row compared whole.
        if (leido.size() != esperado.size())
            return QStringLiteral("hojas: %1 en vez de %2").arg(leido.size()).arg(esperado.size());
        for (qsizetype h = 0; h < leido.size(); ++h) {
            const QJsonObject l = leido[h].toObject(), e = esperado[h].toObject();
            if (l["nombre"] != e["nombre"])
                return QStringLiteral("hoja %1: %2 en vez de %3").arg(h).arg(json(l["nombre"]), json(e["nombre"]));
            const QJsonArray lf = l["filas"].toArray(), ef = e["filas"].toArray();
            if (lf.size() != ef.size())
                return QStringLiteral("hoja %1: %2 filas en vez de %3").arg(h).arg(lf.size()).arg(ef.size());
            for (qsizetype f = 0; f < lf.size(); ++f)
                if (lf[f] != ef[f])
                    return QStringLiteral("hoja %1 fila %2: %3 en vez de %4").arg(h).arg(f).arg(json(lf[f]), json(ef[f]));
        }
        return {};
    }

    int archivos_ = 0;

private slots:
    // Every test writes into dir_, so an unusable temporary directory stops the run before any
    // test.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // The shared rows for tests that run on both formats; their _data slots just call this.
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
        QJsonArray leido;
        QCOMPARE(escribirYLeer(tipo, tabla, true, leido), QString());
        // 1 << 20 rows per sheet is far more than the sample holds, so a single sheet is expected.
        QCOMPARE(diferencia(leido, esperado(tabla, 1 << 20)), QString());

        // The cases that matter, spelled out: digits stay text, numbers are numbers.
        const auto celda = [&](int f, int c) { return Juez::en(leido, {0, "filas", f, c}); };
        // Long digit strings and leading zeros must come back as text, since a number would lose
        // the zeros or the digits past double precision.
        QCOMPARE(celda(1, 0), QJsonValue(QJsonArray{"t", "0120000047112"}));
        QCOMPARE(celda(1, 1), QJsonValue(QJsonArray{"t", "Peña Muñoz"}));
        QCOMPARE(celda(1, 2), QJsonValue(QJsonArray{"n", 850.75}));
        QCOMPARE(celda(1, 3), QJsonValue(QJsonArray{"t", "0850"}));
        QCOMPARE(celda(2, 0), QJsonValue(QJsonArray{"t", "0120000047112345678901234567"}));
        QCOMPARE(celda(2, 1), QJsonValue(QJsonArray{"t", "José Íñigo"}));
        // An empty value is written as no cell at all.
        QCOMPARE(celda(2, 4), QJsonValue());
        // Every header cell is bold; negrita is filled only because formato was true.
        QCOMPARE(Juez::en(leido, {0, "negrita"}), QJsonValue(QJsonArray{true, true, true, true, true}));
    }

    void sinFilas_data() { formatos_data(); }
    void sinFilas()
    {
        QFETCH(QString, tipo);
        // Two captions and no rows: each workbook must still hold one sheet with only the caption
        // row.
        const auto tabla = TablaPrueba::deFilas({{"Plaza", false}, {"Importe", true}}, {});
        QJsonArray leido;
        QCOMPARE(escribirYLeer(tipo, tabla, false, leido), QString());
        QCOMPARE(diferencia(leido, esperado(tabla, 1 << 20)), QString());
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
        QJsonArray leido;
        // Five rows at three rows per sheet, captions included, give three sheets with two, two
        // and one data rows.
        QCOMPARE(escribirYLeer(tipo, tabla, false, leido, 3), QString());
        QCOMPARE(leido.size(), 3);
        QCOMPARE(diferencia(leido, esperado(tabla, 3)), QString());
    }

    // A cell holds at most 32,767 characters in both formats.
    void textoLargoSeRecorta_data() { formatos_data(); }
    void textoLargoSeRecorta()
    {
        QFETCH(QString, tipo);
        // 32,766 ñ plus an emoji (two UTF-16 units) reach 32,768 units, one past the limit. The
        // expected text is the ñ alone, so the cut drops the whole surrogate pair rather than
        // splitting it, and "fin" goes with it.
        const QString largo = QString(32766, QChar(u'ñ')) + QString::fromUtf8("😀") + "fin";
        const auto tabla = TablaPrueba::deFilas({{"Texto", false}}, {{largo}});
        QJsonArray leido;
        QCOMPARE(escribirYLeer(tipo, tabla, false, leido), QString());
        // The final 1 selects the value half of the [type, value] pair.
        QCOMPARE(Juez::en(leido, {0, "filas", 1, 0, 1}).toString(), QString(32766, QChar(u'ñ')));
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
            // The row and column numbers keep every string distinct, and f % 23 adds 0 to 22
            // filler letters to vary the lengths.
            QString s = QStringLiteral("Cadena %1 %2").arg(f).arg(c) + QString(int(f % 23), QChar(u'a' + c));
            // Every third row also gets characters outside Latin-1.
            if (f % 3 == 0)
                s += QStringLiteral(" €uro Ł");
            return s;
        };
        QJsonArray leido;
        QCOMPARE(escribirYLeer("xls", tabla, false, leido), QString());
        QCOMPARE(diferencia(leido, esperado(tabla, EscritorXls::maxFilasHoja)), QString());
    }

    // Characters XML cannot hold, in a caption and in cells: every workbook still opens. XLSX turns
    // them into U+FFFD as the XML writer does; XLS stores UTF-16 and keeps all but lone surrogates.
    // Surrogate pairs (an emoji), tab and line feed come back as they were.
    void caracteresProhibidos_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("binario");
        QTest::newRow("xls") << "xls" << true;
        QTest::newRow("xlsx") << "xlsx" << false;
    }
    void caracteresProhibidos()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, binario);
        const QChar r(QChar::ReplacementCharacter);
        const QString emoji = QString::fromUtf8("😀");
        struct Caso {
            QString escrito, xml, biff;
        };
        // Each case gives the written text, then what comes back through XML and through BIFF.
        // NUL, the other C0 controls, U+FFFE and U+FFFF become U+FFFD in XML but survive in XLS. A
        // lone high or low surrogate becomes U+FFFD in both, and the emoji with tab and line feed
        // survives in both.
        const QVector<Caso> casos = {
            {QString("a") + QChar(0) + "b", QString("a") + r + "b", QString("a") + QChar(0) + "b"},
            {QString(QChar(1)) + QChar(0x0B) + QChar(0x1F), QString(3, r), QString(QChar(1)) + QChar(0x0B) + QChar(0x1F)},
            {QString("x") + QChar(0xFFFE) + "y" + QChar(0xFFFF), QString("x") + r + "y" + r,
             QString("x") + QChar(0xFFFE) + "y" + QChar(0xFFFF)},
            {QString(QChar(0xD800)) + "z", QString(r) + "z", QString(r) + "z"},
            {QString("z") + QChar(0xDC00), QString("z") + r, QString("z") + r},
            {emoji + "a\tb\nc", emoji + "a\tb\nc", emoji + "a\tb\nc"},
        };
        TablaPrueba tabla;
        // The caption holds U+0002 too, so the header cells go through the same handling.
        tabla.cols = {{QString("Texto") + QChar(2), false}};
        tabla.n = casos.size();
        tabla.fValor = [&](qsizetype f, int) { return QVariant(casos[f].escrito); };
        QJsonArray leido;
        QCOMPARE(escribirYLeer(tipo, tabla, false, leido), QString());
        // Row 0 is the caption row; row i + 1 holds case i.
        QCOMPARE(Juez::en(leido, {0, "filas", 0, 0, 1}).toString(), QString("Texto") + (binario ? QChar(2) : r));
        for (int i = 0; i < casos.size(); ++i)
            QCOMPARE(Juez::en(leido, {0, "filas", i + 1, 0, 1}).toString(), binario ? casos[i].biff : casos[i].xml);
    }

    // Date columns give date cells with a dd/mm/yyyy format; a stored text that is no date stays
    // text, an empty one no cell.
    void fechas_data() { formatos_data(); }
    void fechas()
    {
        QFETCH(QString, tipo);
        TablaPrueba tabla;
        // Inicio is the date column (third field) and Costo the numeric one (second field).
        tabla.cols = {{"Inicio", false, true}, {"Costo", true}};
        tabla.n = 3;
        tabla.fValor = [](qsizetype f, int c) -> QVariant {
            if (c == 1)
                return 850.5;
            // Row 0 is a real QDate. Row 1 is a string naming February 30, which matches no
            // calendar date. Row 2 is null.
            return QVariantList{QDate(2027, 1, 15), QStringLiteral("2027-02-30"), QVariant()}[f];
        };
        // esperado reads the text only for cells that are neither numbers nor dates, so the
        // 15/01/2027 shown for row 0 never reaches the comparison.
        tabla.fTexto = [](qsizetype f, int c) -> QString {
            if (c == 1)
                return QStringLiteral("850.5");
            return QStringList{QStringLiteral("15/01/2027"), QStringLiteral("2027-02-30"), QString()}[f];
        };
        QJsonArray leido;
        QCOMPARE(escribirYLeer(tipo, tabla, true, leido), QString());
        QCOMPARE(diferencia(leido, esperado(tabla, 1 << 20)), QString());
        QCOMPARE(Juez::en(leido, {0, "filas", 1, 0}), QJsonValue(QJsonArray{"d", "2027-01-15"}));
        QCOMPARE(Juez::en(leido, {0, "filas", 2, 0}), QJsonValue(QJsonArray{"t", "2027-02-30"}));
        // The single date cell yields one sorted format, dd/mm/yyyy.
        QCOMPARE(Juez::en(leido, {0, "formatosFecha"}), QJsonValue(QJsonArray{"dd/mm/yyyy"}));
    }

    void setentaMilFilasEnDosHojas()
    {
        TablaPrueba tabla;
        tabla.cols = {{"Fila", true}, {"Código", false}, {"Nombre", false}};
        // 70,000 rows overflow one XLS sheet. The first sheet holds the captions plus 65,535 rows,
        // and the second holds the captions plus the 4,465 rows left, 4,466 in all.
        tabla.n = 70000;
        tabla.fValor = [](qsizetype f, int c) -> QVariant {
            switch (c) {
            case 0: return qlonglong(f);
            // Seven zero-padded digits, such as 0000042, must stay text.
            case 1: return QStringLiteral("%1").arg(f, 7, 10, QLatin1Char('0'));
            // Every tenth row leaves the name empty, so those rows have no cell there.
            default: return f % 10 == 0 ? QVariant() : QVariant(QStringLiteral("Muñoz %1").arg(f % 1000));
            }
        };
        QJsonArray leido;
        QCOMPARE(escribirYLeer("xls", tabla, false, leido), QString());
        QCOMPARE(leido.size(), 2);
        QCOMPARE(Juez::en(leido, {0, "filas"}).toArray().size(), 65536);
        QCOMPARE(Juez::en(leido, {1, "filas"}).toArray().size(), 70000 - 65535 + 1);
        QCOMPARE(diferencia(leido, esperado(tabla, EscritorXls::maxFilasHoja)), QString());
    }
};

QTEST_GUILESS_MAIN(TestHojas)
#include "test_hojas.moc"
