/*
 * Tests nuva::LectorCodigoPago::leer, which cleans typed or scanned text into a 28-digit payment
 * code and splits it into campus, register, due date and whole amount, or returns a Spanish error
 * message and no code. A data table covers a valid code, separators, a wrong check digit, two
 * swapped digits, wrong lengths, a letter, empty input, another prefix and an impossible date. A
 * second test composes codes with nuva::codigoPagoTienda over 108 combinations of inputs, reads
 * each one back, and then checks that changing any single digit is refused.
 */
#include "LectorCodigoPago.h"
#include "UOXXO.h"

#include <QtTest>

// Reading a payment code back: what a scanner types or an operator pastes.
class TstLectorCodigo : public QObject {
    Q_OBJECT

private slots:
    void lectura_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("error");    // empty: a valid code
        QTest::addColumn<QString>("plantel");
        QTest::addColumn<qint64>("registro");
        QTest::addColumn<QDate>("vigencia");
        QTest::addColumn<int>("importe");

        const QDate d(2017, 4, 5);
        // The code splits as 99, campus 012, register 0000004711, due date 20170405, amount 0850
        // and check digit 6: 2+3+10+8+4+1 = 28 digits.
        QTest::newRow("válido") << "9901200000047112017040508506" << QString() << "012" << qint64(4711) << d << 850;
        // Spaces, hyphens and the trailing newline are dropped before the digits are counted, so
        // this row reads as the same code as the first.
        QTest::newRow("espacios y guiones") << " 99-012-0-000004711 20170405 0850-6\n" << QString() << "012"
                                            << qint64(4711) << d << 850;
        QTest::newRow("dígito verificador erróneo")
            << "9901200000047112017040508507"
            << "El dígito verificador no corresponde (el código termina en 7, debería terminar en 6): revisa el código."
            << QString() << qint64(0) << QDate() << 0;
        // Writing 4711 as 7411 changes the check digit the payload needs to 0, while the code
        // still ends in 6. The message names both digits.
        QTest::newRow("dos dígitos cambiados de lugar")
            << "9901200000074112017040508506"
            << "El dígito verificador no corresponde (el código termina en 6, debería terminar en 0): revisa el código."
            << QString() << qint64(0) << QDate() << 0;
        // Lengths are counted after cleaning, and the message gives the count found against the 28
        // required.
        QTest::newRow("27 dígitos") << "990120000004711201704050850"
                                    << "El código tiene 27 dígitos; un código de pago tiene 28." << QString()
                                    << qint64(0) << QDate() << 0;
        QTest::newRow("29 dígitos") << "99012000000471120170405085061"
                                    << "El código tiene 29 dígitos; un código de pago tiene 28." << QString()
                                    << qint64(0) << QDate() << 0;
        // A capital O in place of a zero is named in the message, quoted.
        QTest::newRow("letras") << "99012000000471120170405085O6" << "El código sólo lleva dígitos; «O» no lo es."
                                << QString() << qint64(0) << QDate() << 0;
        // After the space and the hyphen are removed nothing is left, so this is treated as empty
        // input and gets the prompt, not a length error.
        QTest::newRow("vacío") << "  - " << "Escribe o escanea el código de pago de 28 dígitos." << QString()
                               << qint64(0) << QDate() << 0;
        QTest::newRow("otro prefijo") << "1801200000047112017040508506"
                                      << "El código no empieza con 99: no es el de una orden de pago." << QString()
                                      << qint64(0) << QDate() << 0;
        // 20170230 has the right number of digits but is not a calendar day. The message quotes
        // the eight raw digits.
        QTest::newRow("fecha imposible") << "9901200000047112017023008506"
                                         << "La fecha de vencimiento del código (20170230) no es una fecha válida."
                                         << QString() << qint64(0) << QDate() << 0;
    }

    void lectura()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, error);
        const nuva::LecturaCodigoPago r = nuva::LectorCodigoPago::leer(tecleado);
        QCOMPARE(r.error, error);
        // A code is present exactly when the message is empty.
        QCOMPARE(r.codigo.has_value(), error.isEmpty());
        // Rows with an error stop here, so their plantel, registro, vigencia and importe columns
        // are placeholders that are never fetched.
        if (!r.codigo)
            return;
        QFETCH(QString, plantel);
        QFETCH(qint64, registro);
        QFETCH(QDate, vigencia);
        QFETCH(int, importe);
        // Both valid rows clean to the same code, so the code and the reference (campus followed
        // by register) are fixed expectations.
        QCOMPARE(r.codigo->codigo, QStringLiteral("9901200000047112017040508506"));
        QCOMPARE(r.codigo->referencia, QStringLiteral("0120000004711"));
        QCOMPARE(r.codigo->plantel, plantel);
        QCOMPARE(r.codigo->registro, registro);
        QCOMPARE(r.codigo->vigencia, vigencia);
        QCOMPARE(r.codigo->importe, importe);
    }

    // Every code the composer makes reads back to its inputs; any one digit changed is refused.
    void idaYVuelta()
    {
        int leidos = 0;
        // 4 campuses × 3 registers × 3 days × 3 amounts = 108 codes, including campus 0, register
        // 999999999 and the leap day 2028-02-29.
        for (int plantel : {0, 7, 12, 999})
            for (qint64 registro : {qint64(1), qint64(4711), qint64(999999999)})
                for (const QDate& dia : {QDate(2027, 1, 15), QDate(2028, 2, 29), QDate(2030, 12, 31)})
                    for (double costo : {0.0, 850.75, 9999.0}) {
                        // startOfDay() turns the date into a QDateTime at midnight, which is what
                        // the composer takes.
                        const QString codigo = nuva::codigoPagoTienda(QString::number(plantel), QString::number(registro),
                                                                      dia.startOfDay(), costo);
                        const auto r = nuva::LectorCodigoPago::leer(codigo);
                        QVERIFY2(r.codigo, qPrintable(codigo + QLatin1Char(' ') + r.error));
                        QCOMPARE(r.codigo->plantel.toInt(), plantel);
                        QCOMPARE(r.codigo->registro, registro);
                        QCOMPARE(r.codigo->vigencia, dia);
                        // The amount reads back truncated: 850.75 gives 850, so cents do not
                        // survive the code.
                        QCOMPARE(r.codigo->importe, int(costo));
                        for (int i = 0; i < codigo.size(); ++i) {
                            QString otro = codigo;
                            // Each position in turn is replaced by the next digit, with 9 wrapping
                            // to 0. Every one-digit change, whether in the prefix, the body or the
                            // check digit, must leave leer without a code.
                            otro[i] = QChar(u'0' + (codigo[i].unicode() - u'0' + 1) % 10);
                            QVERIFY2(!nuva::LectorCodigoPago::leer(otro).codigo, qPrintable(otro));
                        }
                        ++leidos;
                    }
        // QVERIFY2 and QCOMPARE return from the test on failure, so reaching 108 shows every
        // combination was read.
        QCOMPARE(leidos, 108);
    }
};

QTEST_GUILESS_MAIN(TstLectorCodigo)
#include "tst_lectorcodigo.moc"
