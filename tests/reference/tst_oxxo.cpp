/*
 * Unit tests for TOOXXO, which builds a store payment string from a client prefix, a reference, a
 * due date held as an OLE day number and an amount, then appends a check digit. The tests cover
 * the defaults, fixed-length text fields that cut longer assignments, the zero-padding rules, the
 * fourteen date layouts, a full payment code, and two check-digit methods on small hand-made
 * payloads. They also check that a conversion failure throws nuva::ConversionError and leaves the
 * previous string and digit untouched. The tests run in sequence on fresh objects and share no
 * state.
 */
#include "Formato.h"
#include "NuvaError.h"
#include "UOXXO.h"

#include <QtTest>

namespace {
// Gives the OLE day number of a date and time through nuva::oleDesdeFecha. Hour and minute default
// to midnight.
double ole(int y, int m, int d, int hh = 0, int mi = 0) { return nuva::oleDesdeFecha(QDateTime(QDate(y, m, d), QTime(hh, mi))); }
}

class TstOxxo : public QObject {
    Q_OBJECT
private slots:
    void inicial()
    {
        TOOXXO o;
        // A Vigencia of 1.0 is the OLE day that the check at 238 shows as 31 December 1899.
        QCOMPARE(o.Vigencia, 1.0);
        // A width of -1 means LlenarCadenasCero leaves the field as it is.
        QCOMPARE(o.MaxDigEntero, qint16(-1));
        QCOMPARE(o.formatoFecha, FF_aaaammdd);
        QVERIFY(o.formatoFechaSt.isEmpty() && o.CadenaCompleta.isEmpty() && o.DVerificador.isEmpty());
        // A fresh object without a due date writes 31 December 1899.
        o.prefijoCliente = "99";
        // Called with an empty formatoFechaSt, Verificador2_1 fills it with yyyymmdd, so the
        // string is 99 followed by 18991231.
        o.Verificador2_1();
        QVERIFY(o.CadenaCompleta.startsWith("9918991231"));
        QCOMPARE(o.formatoFechaSt.texto(), QString("yyyymmdd"));
        QCOMPARE(o.formatoFecha, FF_aaaammdd);
    }

    void textosCortos()
    {
        TOOXXO o;
        // These fields hold three, two and one characters, and assigning longer text keeps only
        // the leftmost ones.
        o.prefijoCliente = "9912";
        o.MontoDecimal = "123";
        o.DVerificador = "45";
        QCOMPARE(o.prefijoCliente.texto(), QString("991"));
        QCOMPARE(o.MontoDecimal.texto(), QString("12"));
        QCOMPARE(o.DVerificador.texto(), QString("4"));
    }

    void rellenaCeros_data()
    {
        // Shorter text is padded with zeros on the left, longer text keeps its leftmost
        // characters, and a width of zero or less gives an empty string.
        QTest::addColumn<QString>("cadena");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("relleno") << "7" << 3 << "007";
        QTest::newRow("vacio") << "" << 2 << "00";
        QTest::newRow("recorte izquierdo") << "12345" << 3 << "123";
        QTest::newRow("exacto") << "123" << 3 << "123";
        QTest::newRow("ancho cero") << "abc" << 0 << "";
        QTest::newRow("ancho negativo") << "abc" << -5 << "";
    }
    void rellenaCeros()
    {
        QFETCH(QString, cadena);
        QFETCH(int, ancho);
        QFETCH(QString, esperado);
        QCOMPARE(TOOXXO::rellenaCeros(cadena, ancho), esperado);
    }

    void llenarCadenasCero()
    {
        TOOXXO o;
        o.MontoEntero = "5";
        o.MontoDecimal = "7";
        o.Referencia = "42";
        o.LlenarCadenasCero(); // all widths -1: unchanged
        QCOMPARE(o.MontoEntero.texto(), QString("5"));
        QCOMPARE(o.Referencia, QString("42"));

        o.MaxDigEntero = 12; // fitted text cut to the field's 10 characters
        o.MaxDigDecimal = -2; // any other negative width empties the field
        o.MaxDigRef = 13;
        o.LlenarCadenasCero();
        // "5" padded to 12 gives 000000000005, and cutting that to the field's 10 characters
        // leaves ten zeros.
        QCOMPARE(o.MontoEntero.texto(), QString(10, '0'));
        QCOMPARE(o.MontoDecimal.texto(), QString());
        // Referencia is a plain QString, so it keeps all 13 padded characters: eleven zeros then
        // 42.
        QCOMPARE(o.Referencia, QString("0000000000042"));
    }

    void formatos_data()
    {
        QTest::addColumn<int>("formato");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("fecha");
        // Row i passes the format number i, so the table follows the numbering in which 13 is
        // FF_ddmm. Each row shows 5 April 2017 in that layout.
        const char* filas[][3] = {{"yyyymmdd", "20170405"}, {"yyyyddmm", "20170504"}, {"ddmmyyyy", "05042017"},
                                  {"mmddyyyy", "04052017"}, {"yymmdd", "170405"},     {"yyddmm", "170504"},
                                  {"ddmmyy", "050417"},     {"mmddyy", "040517"},     {"yyyymm", "201704"},
                                  {"mmyyyy", "042017"},     {"yymm", "1704"},         {"mmyy", "0417"},
                                  {"mmdd", "0405"},         {"ddmm", "0504"}};
        for (int i = 0; i < 14; ++i)
            QTest::newRow(filas[i][0]) << i << QString(filas[i][0]) << QString(filas[i][1]);
    }
    void formatos()
    {
        QFETCH(int, formato);
        QFETCH(QString, texto);
        QFETCH(QString, fecha);
        TOOXXO o;
        o.formatoFecha = FF_mmdd;
        // AsignarFormatoFechaSt changes only the text layout; carga() follows that text, not
        // formatoFecha, which stays FF_mmdd.
        o.AsignarFormatoFechaSt(formato);
        QCOMPARE(o.formatoFechaSt.texto(), texto);
        QCOMPARE(o.formatoFecha, FF_mmdd); // the layout field is the caller's
        // The 18:30 time is dropped, since every layout holds only date parts.
        o.Vigencia = ole(2017, 4, 5, 18, 30);
        QCOMPARE(o.carga(), fecha);
    }

    void formatoFueraDeRango()
    {
        TOOXXO o;
        o.AsignarFormatoFechaSt(FF_ddmm);
        // Numbers outside 0..13, above or below, are ignored, and the last valid layout stays.
        o.AsignarFormatoFechaSt(14);
        o.AsignarFormatoFechaSt(-1);
        QCOMPARE(o.formatoFechaSt.texto(), QString("ddmm"));
    }

    // The system's own payment code, built the way the payment order builds it.
    void ejemploCompleto()
    {
        TOOXXO o;
        o.Referencia = "0120000004711";
        // Width 4 pads 850 to 0850, and width 0 with an empty MontoDecimal adds no decimal digits
        // to the payload.
        o.MaxDigEntero = 4;
        o.MaxDigDecimal = 0;
        o.MaxDigRef = 13;
        o.prefijoCliente = "99";
        // The 9:15 time is not written; only 20170405 goes into the payload.
        o.Vigencia = ole(2017, 4, 5, 9, 15);
        o.MontoEntero = "850";
        o.MontoDecimal = "";
        o.LlenarCadenasCero();
        o.formatoFecha = FF_aaaammdd;
        o.AsignarFormatoFechaSt(FF_aaaammdd);
        o.Verificador2_1();
        // Payload: 99, reference 0120000004711, date 20170405 and amount 0850, giving 27 digits
        // before the check digit.
        QCOMPARE(o.carga(), QString("990120000004711201704050850"));
        QCOMPARE(o.DVerificador.texto(), QString("6"));
        QCOMPARE(o.CadenaCompleta, QString("9901200000047112017040508506"));
        o.Verificador2_1(); // running twice replaces, never appends
        QCOMPARE(o.CadenaCompleta, QString("9901200000047112017040508506"));
        // The second method replaces the last digit instead of adding one, so the string stays 28
        // long and ends in 9.
        o.verificador1_3_7();
        QCOMPARE(o.DVerificador.texto(), QString("9"));
        QCOMPARE(o.CadenaCompleta, QString("9901200000047112017040508509"));
    }

    // Payloads chosen by hand: prefix and reference only (an empty quoted literal as the date text).
    void digitos_data()
    {
        QTest::addColumn<QString>("carga");
        QTest::addColumn<QString>("dv21");
        QTest::addColumn<QString>("dv137");
        QTest::newRow("1234, not Luhn") << "1234" << "6" << "6"; // 2+2+6+4=14; 1+6+21+4=32
        QTest::newRow("sum multiple of 10") << "91" << "0" << "4"; // 18->9, 1; 9+3=12
        QTest::newRow("zeros") << "000" << "0" << "1";
        QTest::newRow("sum multiple of 9") << "9" << "1" << "1"; // 18->9; 9
    }
    void digitos()
    {
        QFETCH(QString, carga);
        QFETCH(QString, dv21);
        QFETCH(QString, dv137);
        TOOXXO o;
        // The payload is split so that its first character is the prefix and the rest is the
        // reference. No amount is set.
        o.prefijoCliente = carga.left(1);
        o.Referencia = carga.mid(1);
        o.formatoFechaSt = "''";
        o.Verificador2_1();
        QCOMPARE(o.CadenaCompleta, carga + dv21);
        // The second method replaces the digit appended by the first, so each comparison is the
        // payload plus exactly one digit.
        o.verificador1_3_7();
        QCOMPARE(o.CadenaCompleta, carga + dv137);
        QCOMPARE(o.DVerificador.texto(), dv137);
    }

    void caracterNoNumerico()
    {
        TOOXXO o;
        o.prefijoCliente = "99";
        o.Referencia = "123";
        o.Verificador2_1();
        const QString antes = o.CadenaCompleta;
        const QString dvAntes = o.DVerificador;
        // A minus sign is not a digit, and the failure names it in the message.
        o.MontoEntero = "-850";
        try {
            o.Verificador2_1();
            QFAIL("se esperaba un error de conversión");
        } catch (const nuva::ConversionError& e) {
            QCOMPARE(e.mensaje(), QString("'-' is not a valid integer value"));
        }
        // The throw leaves CadenaCompleta and DVerificador as the first, successful call set them.
        QCOMPARE(o.CadenaCompleta, antes);
        QCOMPARE(o.DVerificador.texto(), dvAntes);
    }

};

// QTEST_GUILESS_MAIN runs these tests under a QCoreApplication.
QTEST_GUILESS_MAIN(TstOxxo)
#include "tst_oxxo.moc"
