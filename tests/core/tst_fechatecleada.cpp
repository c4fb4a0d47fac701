/*
 * Checks nuva::leerFechaTecleada against a table of typed texts, each with a locale, the date it
 * should give and the Spanish message it should raise, all read against a fixed today of 13
 * December 2026. tabla_data builds the rows, tabla reads each one and compares the date, the
 * message and the vacia() flag, and forma checks the pattern given for es_MX.
 */
#include "FechaTecleada.h"

#include <QtTest>

// Dates as operators type them: each text gives a date, nothing (an empty field) or a Spanish reason.
class TstFechaTecleada : public QObject {
    Q_OBJECT

    const QDate hoy{2026, 12, 13};

private slots:
    // Rows come in three kinds: texts that read as a date with an empty error, blank texts with
    // neither date nor error, and rejected texts with a null QDate and a message.
    void tabla_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QString>("error");

        // Every row but the two en_US ones uses Mexican Spanish, where the day comes before the
        // month.
        const QString mx = QStringLiteral("es_MX");
        // fecha adds a row that must be read cleanly: its expected error is an empty QString.
        auto fecha = [&](const char* nombre, const QString& idioma, const QString& texto, QDate d) {
            QTest::newRow(nombre) << idioma << texto << d << QString();
        };
        // error always uses es_MX and expects a null QDate, so a rejected text may never give a
        // partial date.
        auto error = [&](const char* nombre, const QString& texto, const QString& mensaje) {
            QTest::newRow(nombre) << mx << texto << QDate() << mensaje;
        };
        fecha("dd/mm/aaaa", mx, QStringLiteral("05/04/2027"), QDate(2027, 4, 5));
        fecha("d/m/aa", mx, QStringLiteral("5/4/27"), QDate(2027, 4, 5));
        fecha("ddmmaaaa", mx, QStringLiteral("05042027"), QDate(2027, 4, 5));
        fecha("ddmmaa", mx, QStringLiteral("050427"), QDate(2027, 4, 5));
        fecha("guiones", mx, QStringLiteral("5-4-2027"), QDate(2027, 4, 5));
        fecha("puntos", mx, QStringLiteral("05.04.27"), QDate(2027, 4, 5));
        fecha("blancos alrededor", mx, QStringLiteral("  31/12/2027 "), QDate(2027, 12, 31));
        fecha("blancos entre partes", mx, QStringLiteral("5 / 4 / 2027"), QDate(2027, 4, 5));
        fecha("año primero", mx, QStringLiteral("2027-04-05"), QDate(2027, 4, 5));
        fecha("29 de febrero bisiesto", mx, QStringLiteral("29/02/2028"), QDate(2028, 2, 29));
        // These two rows pin where a two-digit year changes century, 76 giving 2076 and 77 giving
        // 1977, so moving that cutoff fails one of them.
        fecha("siglo: 76 es 2076", mx, QStringLiteral("1/1/76"), QDate(2076, 1, 1));
        fecha("siglo: 77 es 1977", mx, QStringLiteral("1/1/77"), QDate(1977, 1, 1));
        // A four-digit year is taken as written, even one before 1900.
        fecha("siglo pasado escrito entero", mx, QStringLiteral("31/12/1899"), QDate(1899, 12, 31));
        // The locale decides which of the first two is the month.
        fecha("en_US m/d/aa", QStringLiteral("en_US"), QStringLiteral("4/5/27"), QDate(2027, 4, 5));
        fecha("en_US mmddaaaa", QStringLiteral("en_US"), QStringLiteral("04052027"), QDate(2027, 4, 5));
        // Empty or blank text is neither a date nor an error; tabla then expects vacia() to be
        // true.
        QTest::newRow("vacío") << mx << QString() << QDate() << QString();
        QTest::newRow("solo blancos") << mx << QStringLiteral("   ") << QDate() << QString();

        // An impossible day is reported with the real length of that month, leap years counted for
        // February; a day of 0 gets the same wording.
        error("31 de febrero", QStringLiteral("31/02/2027"),
              QStringLiteral("La fecha \"31/02/2027\" no existe: febrero de 2027 tiene 28 días."));
        error("29 de febrero no bisiesto", QStringLiteral("29022027"),
              QStringLiteral("La fecha \"29022027\" no existe: febrero de 2027 tiene 28 días."));
        error("31 de abril", QStringLiteral("31-4-27"),
              QStringLiteral("La fecha \"31-4-27\" no existe: abril de 2027 tiene 30 días."));
        error("día cero", QStringLiteral("0/4/2027"),
              QStringLiteral("La fecha \"0/4/2027\" no existe: abril de 2027 tiene 30 días."));
        // In es_MX the second part is the month, so 13 there fails on the month range rather than
        // on the day.
        error("mes 13", QStringLiteral("05/13/2027"),
              QStringLiteral("La fecha \"05/13/2027\" no existe: el mes debe estar entre 1 y 12."));
        // Years of one or three digits, and four-digit years below 1000, get a message about the
        // year rather than the "not a date" one.
        error("año de una cifra", QStringLiteral("5/4/7"),
              QStringLiteral("La fecha \"5/4/7\" no se puede leer: escribe el año con dos o cuatro cifras."));
        error("año de tres cifras", QStringLiteral("5/4/202"),
              QStringLiteral("La fecha \"5/4/202\" no se puede leer: escribe el año con dos o cuatro cifras."));
        error("año 0027", QStringLiteral("05/04/0027"),
              QStringLiteral("La fecha \"05/04/0027\" no se puede leer: el año debe estar entre 1000 y 9999."));
        // Texts of the wrong shape get a hint whose example is the fixed today written as
        // dd/mm/aaaa, 13/12/2026.
        const QString forma = QStringLiteral("escríbela como dd/mm/aaaa, por ejemplo 13/12/2026.");
        error("letras", QStringLiteral("cinco de abril"),
              QStringLiteral("El texto \"cinco de abril\" no es una fecha: ") + forma);
        error("siete cifras", QStringLiteral("5042027"), QStringLiteral("El texto \"5042027\" no es una fecha: ") + forma);
        error("dos partes", QStringLiteral("05/04"), QStringLiteral("El texto \"05/04\" no es una fecha: ") + forma);
        error("día de tres cifras", QStringLiteral("005/04/2027"),
              QStringLiteral("El texto \"005/04/2027\" no es una fecha: ") + forma);
    }
    void tabla()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, texto);
        QFETCH(QDate, fecha);
        QFETCH(QString, error);
        // hoy is passed in, so messages that quote today's date do not depend on the machine's
        // clock.
        const nuva::FechaTecleada f = nuva::leerFechaTecleada(texto, hoy, QLocale(idioma));
        QCOMPARE(f.fecha, fecha);
        QCOMPARE(f.error, error);
        // vacia() must hold exactly when the trimmed text is empty, which tells blank rows apart
        // from both errors and dates.
        QCOMPARE(f.vacia(), texto.trimmed().isEmpty());
    }

    void forma()
    {
        // The pattern uses the Spanish letters for day, month and year, in day-first order.
        QCOMPARE(nuva::formaFechaTecleada(QLocale(QStringLiteral("es_MX"))), QStringLiteral("dd/mm/aaaa"));
    }
};

QTEST_MAIN(TstFechaTecleada)
#include "tst_fechatecleada.moc"
