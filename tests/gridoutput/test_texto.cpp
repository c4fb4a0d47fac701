/*
 * Checks the bytes EscritorTexto writes for small tables. Every expected output here is a UTF-16LE
 * byte-order mark followed by UTF-16LE text in which each line, the last one too, ends in CR LF.
 * escribir runs the writer into a memory buffer. Each test then compares those bytes with lines
 * written out by hand, either joined by a separator or, when there is no separator, padded into
 * aligned columns.
 */
#include "EscritorTexto.h"
#include "TablaPrueba.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using nuva::EscritorTexto;
using nuva::OpcionesTexto;

class TestTexto : public QObject {
    Q_OBJECT

    // The bytes written, in `bytes`; what went wrong, or nothing.
    static QString escribir(const TablaPrueba& tabla, const OpcionesTexto& opciones, QByteArray& bytes)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EscritorTexto escritor(opciones);
        // On failure escribir returns the writer's errorString, so the QCOMPARE against an empty
        // QString in each test prints why the write failed.
        if (!escritor.escribir(tabla, buffer))
            return QStringLiteral("el escritor falló: ") + escritor.errorString();
        bytes = buffer.data();
        return {};
    }

    static TablaPrueba pequena()
    {
        // The three rows cover edge cases: a code with a leading zero, a name that holds the comma
        // used as separator, and a row of empty strings and a null QVariant that comes out as
        // empty cells.
        return TablaPrueba::deFilas(
            {{"Clave", false}, {"Nombre", false}, {"Importe", true}},
            {{"0850", "Peña Muñoz", 850.75}, {"12", "José, Íñigo", 3}, {"", "", QVariant()}});
    }

private slots:
    void bytesExactos()
    {
        const auto tabla = TablaPrueba::deFilas({{"A", false}, {"ñ", false}}, {{"B", "€"}});
        // The explicit length 22 is needed because the literal holds zero bytes that would
        // otherwise end it. It is 2 bytes of mark plus two lines of 5 UTF-16 units each (three
        // characters, CR, LF): 2 + 2 × 10 = 22.
        const QByteArray esperado("\xFF\xFE"
                                  "A\0,\0\xF1\0\r\0\n\0"
                                  "B\0,\0\xAC\x20\r\0\n\0",
                                  22);
        QByteArray bytes;
        QCOMPARE(escribir(tabla, {","}, bytes), QString());
        QCOMPARE(bytes, esperado);
    }

    void disposiciones_data()
    {
        QTest::addColumn<QString>("separador");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QStringList>("lineas");

        // The comma inside "José, Íñigo" is written as it is, with nothing around it, so that line
        // shows four comma-separated parts for three cells.
        QTest::newRow("comas") << "," << "" << ""
                               << QStringList{"Clave,Nombre,Importe", "0850,Peña Muñoz,850.75",
                                              "12,José, Íñigo,3", ",,"};
        QTest::newRow("inicio y fin") << ";" << "\"" << "\""
                                      << QStringList{"\"Clave\";\"Nombre\";\"Importe\"",
                                                     "\"0850\";\"Peña Muñoz\";\"850.75\"",
                                                     "\"12\";\"José, Íñigo\";\"3\"", "\"\";\"\";\"\""};
        // Widths 5, 11 and 7, plus two blanks after every cell, the last one too.
        QTest::newRow("alineado") << "" << "" << ""
                                  << QStringList{"Clave  Nombre       Importe  ",
                                                 "0850   Peña Muñoz   850.75   ",
                                                 "12     José, Íñigo  3        ",
                                                 "                             "};
        // The padding counts the marks. The widest cells become 7, 13 and 9 characters long
        // ("[Clave]", "[José, Íñigo]", "[Importe]"), so "[0850]" gets one blank to reach 7 plus
        // the two that follow every cell.
        QTest::newRow("alineado con inicio y fin") << "" << "[" << "]"
                                                   << QStringList{"[Clave]  [Nombre]       [Importe]  ",
                                                                  "[0850]   [Peña Muñoz]   [850.75]   ",
                                                                  "[12]     [José, Íñigo]  [3]        ",
                                                                  "[]       []             []         "};
    }

    void disposiciones()
    {
        QFETCH(QString, separador);
        QFETCH(QString, inicio);
        QFETCH(QString, fin);
        QFETCH(QStringList, lineas);

        QByteArray bytes;
        QCOMPARE(escribir(pequena(), {separador, inicio, fin}, bytes), QString());
        // The lines first, readable when they differ; then every byte, the mark and line ends too.
        QStringDecoder decodificar(QStringDecoder::Utf16LE);
        // mid(2) drops the mark. Because the last line also ends in CR LF, the split yields one
        // trailing empty string, which the expected list adds.
        QCOMPARE(QString(decodificar(bytes.mid(2))).split(QStringLiteral("\r\n")), lineas + QStringList{QString()});
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        const QByteArray esperado = QByteArray("\xFF\xFE") + utf16.encode(lineas.join("\r\n") + "\r\n");
        QCOMPARE(bytes, esperado);
    }

    void alineadoIgualaLineas()
    {
        QByteArray bytes;
        // The default options have no separator, so the sample table is written aligned, and every
        // line, the header included, must have the same length.
        QCOMPARE(escribir(TablaPrueba::muestra(), {}, bytes), QString());
        QStringDecoder decodificar(QStringDecoder::Utf16LE);
        const QString texto = decodificar(bytes.mid(2));
        QStringList lineas = texto.split("\r\n");
        QCOMPARE(lineas.takeLast(), QString());
        QCOMPARE(lineas.size(), 4);
        for (const QString& l : lineas)
            QCOMPARE(l.size(), lineas.first().size());
    }

    void sinFilasSoloEncabezado()
    {
        // With no rows the output is only the mark and the header line, still ended by CR LF.
        const auto tabla = TablaPrueba::deFilas({{"Plaza", false}, {"Importe", true}}, {});
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        const QByteArray esperado =
            QByteArray("\xFF\xFE") + utf16.encode(QStringLiteral("Plaza,Importe\r\n"));
        QByteArray bytes;
        QCOMPARE(escribir(tabla, {","}, bytes), QString());
        QCOMPARE(bytes, esperado);
    }
};

QTEST_GUILESS_MAIN(TestTexto)
#include "test_texto.moc"
