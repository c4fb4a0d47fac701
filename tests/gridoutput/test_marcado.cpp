/*
 * Writes test tables with the XML and HTML writers and checks each file twice: xmllint for
 * well-formedness, then a Python reader run through Juez that turns the markup back into JSON for
 * exact comparisons. leerXml reports the root tag, each column's caption and numerica flag, and
 * every cell's columna attribute, text and valor attribute. leerHtml reports the meta charset and
 * every td or th with its text and class. escribir is the shared step that opens a file in the
 * temporary directory and runs a writer into it.
 */
#include "EscritorHtml.h"
#include "EscritorXml.h"
#include "Juez.h"
#include "TablaPrueba.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace nuva;

namespace {

// Missing text comes back as an empty string and a missing attribute as null.
const char* leerXml = R"(
import sys, json, xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
cols = [[c.text or "", c.get("numerica")] for c in r.find("columnas")]
celda = lambda c: [c.get("columna"), c.text or "", c.get("valor")]
filas = [[celda(c) for c in f.findall("celda")] for f in r.findall("fila")]
print(json.dumps({"raiz": r.tag, "columnas": cols, "filas": filas}))
)";

// convert_charrefs decodes entities into the text, and newline="" keeps carriage returns as
// written, so escaped characters compare equal to the original strings.
const char* leerHtml = R"(
import sys, json
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(s):
        super().__init__(convert_charrefs=True)
        s.filas, s.celda, s.charset = [], None, None
    def handle_starttag(s, tag, attrs):
        a = dict(attrs)
        if tag == "meta": s.charset = a.get("charset")
        if tag == "tr": s.filas.append([])
        if tag in ("td", "th"): s.celda = [tag, "", a.get("class")]
    def handle_endtag(s, tag):
        if tag in ("td", "th"):
            s.filas[-1].append(s.celda)
            s.celda = None
    def handle_data(s, d):
        if s.celda is not None: s.celda[1] += d
p = P()
p.feed(open(sys.argv[1], encoding="utf-8", newline="").read())
p.close()
print(json.dumps({"charset": p.charset, "filas": p.filas}))
)";

} // namespace

class TestMarcado : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Writes the table into the file `nombre`; what went wrong, or nothing.
    QString escribir(EscritorGrid& escritor, const TablaPrueba& tabla, const QString& nombre, QString& ruta)
    {
        ruta = dir_.filePath(nombre);
        // The QFile closes when escribir returns, so the file is complete before any reader opens
        // it.
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly))
            return QStringLiteral("no se abrió %1: %2").arg(ruta, f.errorString());
        if (!escritor.escribir(tabla, f))
            return QStringLiteral("el escritor falló: ") + escritor.errorString();
        return {};
    }

private slots:
    void xmlLegibleConSusValores()
    {
        EscritorXml escritor;
        QString ruta;
        QCOMPARE(escribir(escritor, TablaPrueba::muestra(), "t.xml", ruta), QString());
        // --noout only checks that the file parses and prints no tree.
        const Juez lint = Juez::correr("xmllint", {"--noout", ruta});
        VERIFICAR_JUEZ(lint);

        const Juez leido = Juez::python(leerXml, {ruta});
        VERIFICAR_JUEZ(leido);
        const QJsonObject o = leido.json().object();
        QCOMPARE(o["raiz"].toString(), QString("tabla"));
        // numerica is "si" or "no" per column, in table order.
        QCOMPARE(o["columnas"].toArray(),
                 QJsonArray({QJsonArray{"Referencia", "no"}, QJsonArray{"Nombre", "no"},
                             QJsonArray{"Importe", "si"}, QJsonArray{"Clave", "no"},
                             QJsonArray{"Piezas", "si"}}));
        const QJsonValue filas = o["filas"];
        QCOMPARE(filas.toArray().size(), 3);
        // Numeric cells carry valor equal to their text. Text cells have none, so a code such as
        // 0850 lives only in the text.
        QCOMPARE(Juez::en(filas, {0}),
                 QJsonValue(QJsonArray({QJsonArray{"Referencia", "0120000047112", QJsonValue()},
                                        QJsonArray{"Nombre", "Peña Muñoz", QJsonValue()},
                                        QJsonArray{"Importe", "850.75", "850.75"},
                                        QJsonArray{"Clave", "0850", QJsonValue()}, QJsonArray{"Piezas", "3", "3"}})));
        QCOMPARE(Juez::en(filas, {1, 0, 1}).toString(), QString("0120000047112345678901234567"));
        QCOMPARE(Juez::en(filas, {1, 2, 2}).toString(), QString("1200.5"));
        // An empty numeric cell still has its celda element with the column name, but no text and
        // no valor.
        QCOMPARE(Juez::en(filas, {1, 4}), QJsonValue(QJsonArray{"Piezas", "", QJsonValue()}));
        QCOMPARE(Juez::en(filas, {2, 0, 1}).toString(), QString());
        // <, &, the double quote and the apostrophe come back as they were, so the writer escaped
        // them.
        QCOMPARE(Juez::en(filas, {2, 1, 1}).toString(), QString("Łódź € <&> \"Ñ\" 'x'"));
        QCOMPARE(Juez::en(filas, {2, 2, 2}).toString(), QString("-0.5"));
        QCOMPARE(Juez::en(filas, {2, 4, 2}).toString(), QString("-2"));
    }

    // Captions that are no element names, line breaks, and characters XML cannot hold.
    void xmlBienFormadoConTextosRaros()
    {
        // A C0 control and a lone surrogate, neither of which XML can hold.
        const QString raro = QString("x") + QChar(1) + "y" + QChar(0xD800);
        // Captions land in the columna attribute. One starts with a digit and holds a space and
        // angle brackets, so it cannot be an element name; the other holds a quote, a tab and a
        // line feed.
        const auto tabla = TablaPrueba::deFilas({{"1 Año <x>", false}, {"a\"b\tc\nd", false}},
                                                {{QString("a\r\nb"), raro}});
        EscritorXml escritor;
        QString ruta;
        QCOMPARE(escribir(escritor, tabla, "raros.xml", ruta), QString());
        const Juez lint = Juez::correr("xmllint", {"--noout", ruta});
        VERIFICAR_JUEZ(lint);
        const Juez leido = Juez::python(leerXml, {ruta});
        VERIFICAR_JUEZ(leido);
        const QJsonValue fila = Juez::en(leido.json().object(), {"filas", 0});
        QCOMPARE(Juez::en(fila, {0, 0}).toString(), QString("1 Año <x>"));
        // An XML parser turns a literal CR LF in text into LF, and a literal tab or line feed in
        // an attribute into a space. These values come back intact only if the writer emitted
        // those characters as references.
        QCOMPARE(Juez::en(fila, {0, 1}).toString(), QString("a\r\nb"));
        QCOMPARE(Juez::en(fila, {1, 0}).toString(), QString("a\"b\tc\nd"));
        // Both forbidden characters become U+FFFD.
        QCOMPARE(Juez::en(fila, {1, 1}).toString(), QString("x\uFFFDy\uFFFD"));
    }

    void htmlLegibleYEscapado()
    {
        EscritorHtml escritor("Cobros");
        QString ruta;
        QCOMPARE(escribir(escritor, TablaPrueba::muestra(), "t.html", ruta), QString());
        const Juez lint = Juez::correr("xmllint", {"--html", "--noout", ruta});
        // The HTML check demands an empty lint.error as well as a successful run.
        QVERIFY2(lint.ok() && lint.error.isEmpty(), lint.informe());

        const Juez leido = Juez::python(leerHtml, {ruta});
        VERIFICAR_JUEZ(leido);
        const QJsonObject o = leido.json().object();
        QCOMPARE(o["charset"].toString(), QString("utf-8"));
        const QJsonValue filas = o["filas"];
        // A caption row of th cells plus the sample's three data rows.
        QCOMPARE(filas.toArray().size(), 4);
        QJsonArray encabezado;
        for (const char* titulo : {"Referencia", "Nombre", "Importe", "Clave", "Piezas"})
            encabezado << QJsonArray{"th", titulo, QJsonValue()};
        QCOMPARE(Juez::en(filas, {0}), QJsonValue(encabezado));
        // Numeric cells carry class n; text cells have no class.
        QCOMPARE(Juez::en(filas, {1}),
                 QJsonValue(QJsonArray({QJsonArray{"td", "0120000047112", QJsonValue()},
                                        QJsonArray{"td", "Peña Muñoz", QJsonValue()}, QJsonArray{"td", "850.75", "n"},
                                        QJsonArray{"td", "0850", QJsonValue()}, QJsonArray{"td", "3", "n"}})));
        QCOMPARE(Juez::en(filas, {2, 1, 1}).toString(), QString("José Íñigo"));
        QCOMPARE(Juez::en(filas, {2, 4, 1}).toString(), QString());
        QCOMPARE(Juez::en(filas, {3, 1, 1}).toString(), QString("Łódź € <&> \"Ñ\" 'x'"));
    }

    // An emoji (a surrogate pair) in a caption and a cell comes back unchanged, next to a lone
    // surrogate that becomes U+FFFD.
    void emojiIntacto_data()
    {
        QTest::addColumn<bool>("html");
        QTest::newRow("html") << true;
        QTest::newRow("xml") << false;
    }
    void emojiIntacto()
    {
        QFETCH(bool, html);
        const QString emoji = QString::fromUtf8("😀");
        // The cell ends in 0xD83D, a high surrogate with no low half after it.
        const auto tabla = TablaPrueba::deFilas({{emoji + "Nombre", false}},
                                                {{emoji + " Ana " + emoji + QChar(0xD83D)}});
        EscritorHtml escritorHtml("Emoji");
        EscritorXml escritorXml;
        QString ruta;
        QCOMPARE(html ? escribir(escritorHtml, tabla, "emoji.html", ruta) : escribir(escritorXml, tabla, "emoji.xml", ruta),
                 QString());
        const Juez leido = Juez::python(html ? leerHtml : leerXml, {ruta});
        VERIFICAR_JUEZ(leido);
        const QJsonObject o = leido.json().object();
        // In HTML the caption is the first cell of row 0 and the data start at row 1. In XML the
        // captions sit under columnas, and filas holds only data.
        const QString titulo = html ? Juez::en(o, {"filas", 0, 0, 1}).toString() : Juez::en(o, {"columnas", 0, 0}).toString();
        const QString celda = html ? Juez::en(o, {"filas", 1, 0, 1}).toString() : Juez::en(o, {"filas", 0, 0, 1}).toString();
        QCOMPARE(titulo, emoji + "Nombre");
        QCOMPARE(celda, emoji + " Ana " + emoji + QChar(QChar::ReplacementCharacter));
    }
};

QTEST_GUILESS_MAIN(TestMarcado)
#include "test_marcado.moc"
