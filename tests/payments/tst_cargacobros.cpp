// Loading store payment files into the payment list: reading the file, the splitting rule, the
// fields as the list keeps them, and the failures of a load.
#include "ApoyoCargaCobros.h"
#include "ImporteCobro.h"
#include "LecturaCobros.h"
#include "NuvaError.h"

#include <QScopeGuard>
#include <QSet>
#include <QStringEncoder>

#include <cmath>
#include <limits>

// Qt Test calls initTestCase once, then init before and cleanup after every test function, so each
// test starts from what iniciar sets up; within one test, rows from earlier loads stay in the
// list, and later counts add to them.
class TstCargaCobros : public FixtureCobros {
    Q_OBJECT

private slots:
    void initTestCase() { iniciarLocale(); }
    void init() { iniciar(); }
    void cleanup() { terminar(); }

    // ---- The splitting rule ----

    void partir_data()
    {
        // Each row pairs a raw line with the fields nuva::partirLinea must return. Together the
        // rows fix the rule: commas cut, leading blanks go, trailing ones stay, and a field left
        // empty or blank is dropped.
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QStringList>("campos");
        // Only the blank before "Centro" goes; the one after it stays in the field.
        QTest::newRow("blancos delante y detrás") << " Centro , 12" << QStringList{"Centro ", "12"};
        QTest::newRow("vacío en medio") << "A,,B" << QStringList{"A", "B"};
        // A quoted stretch keeps its commas, and the quote marks stay in the field text.
        QTest::newRow("comillas dobles") << "\"1,5\",x" << QStringList{"\"1,5\"", "x"};
        // After the closing quote the field runs on to the next comma, so " c" joins the quoted
        // part.
        QTest::newRow("comillas simples") << "'a,b' c,d" << QStringList{"'a,b' c", "d"};
        // A quote in the middle of a field also opens a stretch in which commas do not cut.
        QTest::newRow("comilla en medio") << "ab'c,d'e,f" << QStringList{"ab'c,d'e", "f"};
        // A quote that never closes swallows the rest of the line as one field.
        QTest::newRow("comilla sin cerrar") << "a,\"b,c" << QStringList{"a", "\"b,c"};
        // Inside double quotes a single quote is plain text and does not close anything.
        QTest::newRow("otra comilla dentro") << "\"a'b,c\",d" << QStringList{"\"a'b,c\"", "d"};
        QTest::newRow("coma al principio y al final") << ",A,B," << QStringList{"A", "B"};
        // A line of blanks gives no fields at all, the same as an empty line or one of only
        // commas.
        QTest::newRow("solo blancos") << "    " << QStringList{};
        QTest::newRow("vacía") << "" << QStringList{};
        QTest::newRow("solo comas") << ",,," << QStringList{};
        QTest::newRow("blancos entre comas") << "A, ,B" << QStringList{"A", "B"};
        // CR and LF cut like commas; the blank after the LF goes as a leading blank, leaving "C".
        QTest::newRow("CR y LF cortan") << "A\rB\n C" << QStringList{"A", "B", "C"};
        // A tab is not a blank: it stays at either end of its field.
        QTest::newRow("tabulador es texto") << "\tA,B\t" << QStringList{"\tA", "B\t"};
        QTest::newRow("Unicode") << "Peña,Cancún €" << QStringList{"Peña", "Cancún €"};
        // The shape of a full payment line: seven store fields plus the campus code.
        QTest::newRow("ocho campos")
            << "CDMX,50CEN,20270301,08:15,99012000000047,11202703010850,850.00,012"
            << QStringList{"CDMX", "50CEN", "20270301", "08:15", "99012000000047", "11202703010850", "850.00", "012"};
    }

    // Checks both splitters on every row: the QString one, and the byte one that returns spans
    // into the original buffer.
    void partir()
    {
        QFETCH(QString, linea);
        QFETCH(QStringList, campos);
        QCOMPARE(nuva::partirLinea(linea), campos);
        // The 8-bit form cuts the same places.
        const QByteArray b = linea.toUtf8();
        // The sizes match only when every character is one UTF-8 byte. The Unicode row fails this,
        // because ñ, ú and € each take more than one byte, so only its QString split is checked.
        if (b.size() == linea.size()) {
            // Sixteen spans are more than any row needs (the widest has eight fields);
            // partirTramos returns how many it filled.
            nuva::Tramo t[16];
            const int n = nuva::partirTramos(reinterpret_cast<const uchar*>(b.constData()), b.size(), t, 16);
            QStringList r;
            for (int i = 0; i < n; ++i)
                r << QString::fromLatin1(b.mid(t[i].inicio, t[i].largo));
            QCOMPARE(r, campos);
        }
    }

    // One payment line in five encodings, each tagged with the encoding the detector must report;
    // the accented plaza and the euro in the store name make a wrong guess show in the loaded
    // text.
    void codificaciones_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("codificacion");
        const QString t = linea(47, "850.00", "20270301", QStringLiteral("Peña€")).replace("CDMX", QStringLiteral("Cancún")) +
                          QStringLiteral("\r\n");
        QStringEncoder le(QStringEncoder::Utf16LE);
        QStringEncoder be(QStringEncoder::Utf16BE);
        // toLatin1 writes '?' for the euro, which Latin-1 lacks.
        QByteArray w1252 = t.toLatin1();
        w1252[w1252.indexOf('?')] = char(0x80); // € is 0x80 in Windows-1252, absent from Latin-1
        QTest::newRow("UTF-8 sin BOM") << t.toUtf8() << int(nuva::Codificacion::Utf8);
        // The UTF-8 byte-order mark EF BB BF; the UTF-16 rows start with FF FE or FE FF for their
        // byte order.
        QTest::newRow("UTF-8 con BOM") << QByteArray("\xEF\xBB\xBF") + t.toUtf8() << int(nuva::Codificacion::Utf8ConBom);
        QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE") + QByteArray(le.encode(t)) << int(nuva::Codificacion::Utf16LE);
        QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF") + QByteArray(be.encode(t)) << int(nuva::Codificacion::Utf16BE);
        QTest::newRow("Windows-1252") << w1252 << int(nuva::Codificacion::Windows1252);
    }

    // Detection is checked alone first, then the same bytes go through a full load, which must
    // decode the plaza and store name back to the same text.
    void codificaciones()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, codificacion);
        QCOMPARE(int(nuva::detectarCodificacion(bytes)), codificacion);
        cargar(escribir("cod.txt", bytes), exito(1, 0));
        QCOMPARE(texto(lista(), 0, "Plaza"), QStringLiteral("Cancún"));
        QCOMPARE(texto(lista(), 0, "Tienda"), QStringLiteral("Peña€"));
        QCOMPARE(texto(lista(), 0, "Referencia"), QStringLiteral("0120000000047"));
    }

    // All 128 high bytes are decoded in order, so byte 0x80+k lands at index k.
    void windows1252()
    {
        QByteArray todos;
        for (int b = 0x80; b <= 0xFF; ++b)
            todos += char(b);
        const QString t = nuva::desdeWindows1252(todos);
        QCOMPARE(t.size(), 128);
        // 0x80 is the euro sign, U+20AC.
        QCOMPARE(t.at(0), QChar(0x20AC));
        // 0x81 has no character in Windows-1252 and is kept as U+0081.
        QCOMPARE(t.at(0x81 - 0x80), QChar(0x81));
        // 0x9F becomes Ÿ, U+0178.
        QCOMPARE(t.at(0x9F - 0x80), QChar(0x178));
        // From index 0x20, that is byte 0xA0, Windows-1252 and Latin-1 agree, so the rest must
        // match a Latin-1 decode.
        QCOMPARE(t.mid(0x20), QString::fromLatin1(todos.mid(0x20)));
        // Bytes that are not UTF-8 are read as Windows-1252, valid UTF-8 as UTF-8.
        QVERIFY(!nuva::esUtf8Valido("\xC3("));
        QVERIFY(!nuva::esUtf8Valido("\xED\xA0\x80")); // a surrogate
        QVERIFY(!nuva::esUtf8Valido("\xC0\xAF"));     // overlong
        // F4 90 80 80 would be above U+10FFFF, the highest code point.
        QVERIFY(!nuva::esUtf8Valido("\xF4\x90\x80\x80"));
        // A valid four-byte emoji, a two-byte ñ and a long ASCII run pass together.
        QVERIFY(nuva::esUtf8Valido("a\xF0\x9F\x98\x80 \xC3\xB1 abcdefghijklmnop"));
        // ASCII read in blocks that end exactly where the text ends: the byte after it is not
        // the text's, whatever it holds.
        for (const int largo : {8, 32, 64, 72}) {
            // The lengths are multiples of 8, so a reader that takes several bytes at once ends
            // exactly on the view's last byte; 0xFF, invalid anywhere in UTF-8, sits just past it
            // and must not be seen.
            const QByteArray mas = QByteArray(largo, 'S') + '\xFF';
            QVERIFY2(nuva::esUtf8Valido(QByteArrayView(mas).first(largo)), QByteArray::number(largo).constData());
        }
    }

    // A byte-order mark inside a UTF-8 file is a character of the text, wherever it stands.
    void marcaDentroDelTexto_data()
    {
        // fila and campo pick the list cell to check, esperado is its text, and caja is the load
        // result the row expects.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("caja");
        const QString marca(QChar(0xFEFF));
        QTest::newRow("al principio de un campo") << QByteArray("P,T,F,\xEF\xBB\xBFH,9,9,4\r\n") << 0 << "Hora"
                                                  << marca + "H" << exito(1, 0);
        // At the start of a line it comes from files joined one after another: it is dropped.
        QTest::newRow("al principio de una línea")
            << QByteArray("P,T,F,H,9,9,4\r\n\xEF\xBB\xBFQ,T,F,H,99012,0,5\r\n") << 1 << "Plaza" << "Q"
            << exito(2, 0);
        // The file's own mark and a second one right after it are both dropped.
        QTest::newRow("tras la marca del archivo") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFP,T,F,H,9,9,4") << 0
                                                   << "Plaza" << "P" << exito(1, 0);
        QTest::newRow("dos al principio de una línea")
            << QByteArray("P,T,F,H,9,9,4\n\xEF\xBB\xBF\xEF\xBB\xBFQ,T,F,H,99012,0,5") << 1 << "Plaza" << "Q"
            << exito(2, 0);
        // Here the blank comes first, so the mark is not at the start of the line; the leading
        // blank still goes and the mark stays in the field.
        QTest::newRow("tras un blanco se queda") << QByteArray("P,T,F,H,9,9,4\n \xEF\xBB\xBFQ,T,F,H,99012,0,5") << 1
                                                 << "Plaza" << marca + "Q" << exito(2, 0);
        {
            QStringEncoder le(QStringEncoder::Utf16LE);
            // Two UTF-16 files joined: the second FF FE decodes as U+FEFF at the start of a line
            // and is dropped like a UTF-8 mark.
            QTest::newRow("UTF-16 unidos")
                << QByteArray("\xFF\xFE") + QByteArray(le.encode(u"P,T,F,H,9,9,4\r\n")) + QByteArray("\xFF\xFE") +
                       QByteArray(le.encode(u"Q,T,F,H,99012,0,5\r\n"))
                << 1 << "Plaza" << "Q" << exito(2, 0);
        }
        // The mark stands inside the sixth field, so it is kept there as text.
        QTest::newRow("en la referencia") << QByteArray("P,T,F,H,990120000000471,\xEF\xBB\xBF" "1,4") << 0
                                          << "Sin_uso" << marca + "1" << exito(1, 0);
        // Found by the fuzzer: the mark before the fourth field of the first line.
        QFile f(QStringLiteral(NUVA_SOURCE_DIR "/tests/payments/archivos/fuzz/marca_en_campo.txt"));
        // The fuzzer case must still load three rows and then stop on a short line with the index
        // error.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTest::newRow("archivo del fuzzer") << f.readAll() << 0 << "Hora" << marca + "H"
                                            << fallo(3, "List index out of bounds (5)");
    }

    void marcaDentroDelTexto()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, fila);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        QFETCH(QString, caja);
        cargar(escribir("marca.txt", bytes), caja);
        // texto takes the field name as a C string, hence the Latin-1 conversion.
        QCOMPARE(texto(lista(), fila, campo.toLatin1().constData()), esperado);
        // The line as the cursor reads it keeps the mark too.
        nuva::CursorLineas c(bytes);
        for (int i = 0; i <= fila; ++i)
            QVERIFY(c.siguiente());
        QVERIFY(c.linea().contains(esperado));
    }

    // Two exported files joined with cat: both headers are headers, every payment loads.
    void archivosUnidos_data()
    {
        QTest::addColumn<bool>("utf16");
        QTest::newRow("UTF-8") << false;
        QTest::newRow("UTF-16LE") << true;
    }

    void archivosUnidos()
    {
        QFETCH(bool, utf16);
        // The header both parts start with; the eighth name is Plantel.
        const QString enc = QStringLiteral("Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe,Plantel\r\n");
        auto archivo = [&](const QString& texto) {
            if (!utf16)
                return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
            QStringEncoder le(QStringEncoder::Utf16LE);
            return QByteArray("\xFF\xFE") + QByteArray(le.encode(texto));
        };
        // Each part carries its own mark, so the second one lands at the start of a line, right
        // after the first part's last CR LF. Three rows must result: the second header is skipped
        // too.
        const QByteArray unidos = archivo(enc + linea(1) + ",012\r\n" + linea(2) + ",012\r\n") +
                                  archivo(enc + linea(3) + ",012\r\n");
        cargar(escribir("unidos.txt", unidos), exito(3, 0));
        for (int f = 0; f < 3; ++f)
            QCOMPARE(texto(lista(), f, "Plaza"), QStringLiteral("CDMX"));
    }

    // Each separator is tried with and without a break after the last line.
    void finesDeLinea_data()
    {
        QTest::addColumn<QString>("separador");
        QTest::addColumn<bool>("alFinal");
        QTest::newRow("CR LF") << "\r\n" << true;
        QTest::newRow("LF") << "\n" << true;
        QTest::newRow("CR") << "\r" << true;
        QTest::newRow("CR LF, sin salto final") << "\r\n" << false;
        QTest::newRow("CR, sin salto final") << "\r" << false;
    }

    void finesDeLinea()
    {
        QFETCH(QString, separador);
        QFETCH(bool, alFinal);
        // Three payment lines with an empty line after the first, four lines in all. A final
        // separator ends the last line but does not add a fifth.
        QString t = QStringList{linea(1), QString(), linea(2), linea(3)}.join(separador);
        if (alFinal)
            t += separador;
        nuva::CursorLineas c(t.toUtf8());
        // Counting gives 4 whether or not the text ends with a separator.
        QCOMPARE(c.contarLineas(), 4);
        Avance avance;
        // The empty line adds no row, so three payments load from four lines.
        cargar(escribir("fines.txt", t.toUtf8()), exito(3, 0), false, &avance);
        // The maximum is the index of the last line: 4 lines give 3, as 200 give 199 in progreso.
        QCOMPARE(avance.maximo, 3);
        QCOMPARE(avance.posiciones.last(), 3);
        QCOMPARE(texto(lista(), 2, "Importe"), QStringLiteral("850.00"));
    }

    void cursorMezclado()
    {
        // Trace: "a" ends at LF; the lone CR after it ends an empty line; "b" ends at CR; the next
        // CR LF is one break that ends an empty line; "c" ends at LF, another LF ends an empty
        // line, and "d" runs to the end. That makes 7 lines: LF then CR is two breaks, CR then LF
        // only one.
        nuva::CursorLineas c(QByteArray("a\n\rb\r\r\nc\n\nd"));
        QStringList lineas;
        while (c.siguiente())
            lineas << c.linea();
        QCOMPARE(lineas, (QStringList{"a", "", "b", "", "c", "", "d"}));
        QCOMPARE(c.contarLineas(), 7);
    }

    // A large file is looked at in pieces: a CR LF or a character split between two pieces
    // counts and decodes as in one piece, and a bad byte far in still means Windows-1252.
    void archivoGrandeEnTrozos_data()
    {
        QTest::addColumn<bool>("malo");
        QTest::newRow("UTF-8") << false;
        QTest::newRow("Windows-1252") << true;
    }

    void archivoGrandeEnTrozos()
    {
        QFETCH(bool, malo);
        // The CR sits at offset 65535 and its LF at 65536, so the pair straddles a 64 KiB edge.
        QByteArray datos(65535, 'a');
        datos += "\r\nb\r\r\n";
        // Padding to 131071 bytes puts the first byte of ñ (C3) at offset 131071 and its second
        // (B1) at 131072.
        datos += QByteArray(131071 - datos.size(), 'c');
        datos += "\xC3\xB1\n"; // ñ across the next edge
        // The bad byte 0xFF comes some 70000 bytes after the last edge, so detection must look
        // through the whole file, not just its start.
        datos += QByteArray(70000, 'd') + (malo ? "\xFF" : "e") + "\rf\r\n\n";
        qsizetype esperadas = 0;
        // The expected count follows the cursor's rule: every LF, plus every CR that is not
        // followed by an LF.
        for (qsizetype i = 0; i < datos.size(); ++i)
            esperadas += datos[i] == '\n' || (datos[i] == '\r' && (i + 1 == datos.size() || datos[i + 1] != '\n'));
        nuva::CursorLineas c(datos);
        QCOMPARE(c.codificacion(), malo ? nuva::Codificacion::Windows1252 : nuva::Codificacion::Utf8);
        QCOMPARE(c.contarLineas(), esperadas);
        QStringList lineas;
        while (c.siguiente())
            lineas << c.linea();
        QCOMPARE(lineas.size(), esperadas);
        QCOMPARE(lineas.at(1), QStringLiteral("b"));
        QCOMPARE(lineas.at(2), QString());
        // Read as Windows-1252, the two bytes of ñ become the two characters Ã and ±.
        QCOMPARE(lineas.at(3).right(2), malo ? QStringLiteral("\u00C3\u00B1") : QStringLiteral("cñ"));
        QCOMPARE(lineas.at(4).right(1), malo ? QStringLiteral("\u00FF") : QStringLiteral("e"));
    }

    // ---- The list ----

    void encabezadosYVacias()
    {
        // The header as exported: eight names, the last being Plantel.
        const QString enc = QStringLiteral("Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe,Plantel");
        cargar(escribir("enc.txt", QStringList{enc, linea(1), "", enc, "   x", linea(2)}.mid(0, 4) + QStringList{linea(2)}),
               exito(2, 0));
        QCOMPARE(lista().RecordCount(), 2);
        // A header in other words is data: its amount is not a number.
        cargar(escribir("enc7.txt", QStringList{"Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe", linea(3)}),
               fallo(0, "'Importe' is not a valid floating point value"));
        // With IncluyeEncabezados the first line goes whatever it holds.
        cargar(escribir("primera.txt", QStringList{linea(4), linea(5)}), exito(1, 0), true);
        QCOMPARE(lista().RecordCount(), 3);
        QCOMPARE(valor(lista(), 2, "RegistroProspecto").toLongLong(), 5);
    }

    void camposYAnchos()
    {
        // The code is split after 14 characters into the RPU and Sin_uso fields of the line.
        const QString c = codigo("012", 12345);
        // Every field is longer than the list keeps, and two extra fields follow the seven of the
        // store file.
        cargar(escribir("anchos.txt", QStringList{QStringLiteral("Ciudad de México y su zona metropolitana del Valle "
                                                                  "de México,Tienda número veintidós,05/04/2017,"
                                                                  "10:15:30,%1,%2,1234567890.1234567,extra,más")
                                                      .arg(c.left(14), c.mid(14))}),
               exito(1, 0));
        nuva::MemTable& t = lista();
        // The store file's and the review's fifteen, and the campus name a review across every
        // campus writes.
        QCOMPARE(t.FieldCount(), 16);
        QCOMPARE(t.campo(15).nombre, QStringLiteral("NombrePlantel"));
        // Fields are cut to their widths: Plaza to 50 characters, Tienda to 20, Hora to 5 and
        // Importe to 16 characters of text.
        QCOMPARE(texto(t, 0, "Plaza").size(), 50);
        QCOMPARE(texto(t, 0, "Tienda"), QStringLiteral("Tienda número veinti"));
        QCOMPARE(texto(t, 0, "Fecha"), QStringLiteral("05/04/17"));
        QCOMPARE(texto(t, 0, "Hora"), QStringLiteral("10:15"));
        QCOMPARE(texto(t, 0, "RPU"), c.left(14));
        QCOMPARE(texto(t, 0, "Sin_uso"), c.mid(14));
        QCOMPARE(texto(t, 0, "Referencia"), QStringLiteral("0120000012345"));
        QCOMPARE(texto(t, 0, "Importe"), QStringLiteral("1234567890.12345"));
        // The eighth field in the file is "extra", yet Plantel reads 012, the code's first
        // argument.
        QCOMPARE(texto(t, 0, "Plantel"), QStringLiteral("012"));
        QCOMPARE(valor(t, 0, "RegistroProspecto"), QVariant(qint64(12345)));
        // Columns the load does not fill stay null rather than empty.
        QVERIFY(valor(t, 0, "CGrupo").isNull() && valor(t, 0, "ImporteNUVA").isNull() && valor(t, 0, "Nombres").isNull());
        QVERIFY(valor(t, 0, "NombrePlantel").isNull());
    }

    // The date keeps the field's eight characters and its meaning: dd/mm/aaaa is kept as
    // dd/mm/aa; any other text is cut to the width as before.
    void fechas_data()
    {
        // Only dd/mm/aaaa written with ASCII digits is shortened to dd/mm/aa; every other text,
        // including d/m/aaaa and a three-digit year, keeps its first eight characters.
        QTest::addColumn<QString>("leida");
        QTest::addColumn<QString>("guardada");
        QTest::newRow("dd/mm/aaaa") << "05/04/2017" << "05/04/17";
        QTest::newRow("fin de siglo") << "31/12/1999" << "31/12/99";
        QTest::newRow("aaaammdd") << "20270301" << "20270301";
        QTest::newRow("dd/mm/aa") << "05/04/17" << "05/04/17";
        QTest::newRow("d/m/aaaa") << "5/4/2017" << "5/4/2017";
        QTest::newRow("con guiones") << "05-04-2017" << "05-04-20";
        QTest::newRow("aaaa/mm/dd") << "2017/04/05" << "2017/04/";
        QTest::newRow("con hora") << "05/04/2017 10:15" << "05/04/20";
        QTest::newRow("año de tres cifras") << "05/04/201" << "05/04/20";
        // Full-width digits do not count as digits for the short form, so the text is simply cut.
        QTest::newRow("cifras anchas") << QStringLiteral("05/04/２０17") << QStringLiteral("05/04/２０");
        QTest::newRow("letras") << "aa/bb/cccc" << "aa/bb/cc";
    }

    void fechas()
    {
        QFETCH(QString, leida);
        QFETCH(QString, guardada);
        cargar(escribir("fechas.txt", QStringList{linea(1, "850.00", leida)}), exito(1, 0));
        QCOMPARE(texto(lista(), 0, "Fecha"), guardada);
        // The same line again is the same payment, not a possible double.
        cargar(tmp.filePath("fechas.txt"), exito(0, 1));
        QCOMPARE(nucleo->ClientDataSet_Dobles->RecordCount(), 0);
    }

    void clavesCortas()
    {
        // Fields that are not a payment code give what they have; nothing is required.
        cargar(escribir("cortas.txt", QStringList{"P,T,F,H,9,9,5", "P,T,F,H,9901,2,6", "P,T,F,H,99012,0A,7"}),
               fallo(2, "'A' is not a valid integer value for field 'RegistroProspecto'"));
        nuva::MemTable& t = lista();
        QCOMPARE(t.RecordCount(), 2);
        // With the code "9" plus "9" too short, Referencia, Plantel and RegistroProspecto all stay
        // null.
        QVERIFY(valor(t, 0, "Referencia").isNull());
        QVERIFY(valor(t, 0, "Plantel").isNull());
        QVERIFY(valor(t, 0, "RegistroProspecto").isNull());
        // "9901" plus "2" gives Referencia and Plantel 012, but no prospect number.
        QCOMPARE(texto(t, 1, "Referencia"), QStringLiteral("012"));
        QCOMPARE(texto(t, 1, "Plantel"), QStringLiteral("012"));
        QVERIFY(valor(t, 1, "RegistroProspecto").isNull());
        // The half-filled row of the failing line is not kept; a later load sees it as new.
        cargar(escribir("cortas2.txt", QStringList{"P,T,F,H,99012,0,8"}), exito(1, 0));
    }

    void unaAlta()
    {
        // The seven store fields in file order.
        nuva::TCobrosOXXO r{"CDMX", "50CEN", "20270301", "08:15", "99012000000047", "11202703010850", "850.00"};
        // AltaCobroOXXO is true when it adds the payment and false for one already in the list,
        // which adds no row.
        QVERIFY(nucleo->AltaCobroOXXO(r));
        QVERIFY(!nucleo->AltaCobroOXXO(r));
        QCOMPARE(lista().RecordCount(), 1);
        // limpiarPagosOXXO empties every field of the record.
        NucleoCargaCobros::limpiarPagosOXXO(r);
        QVERIFY(r.Plaza.isEmpty() && r.Tienda.isEmpty() && r.Fecha.isEmpty() && r.Hora.isEmpty() && r.RPU.isEmpty() &&
                r.Sin_Uso.isEmpty() && r.Importe.isEmpty());
        // An RPU with a letter where the prospect number is read throws ConversionError, and no
        // row is added even though every other field is now empty.
        r.RPU = "99012000X";
        QVERIFY_THROWS_EXCEPTION(nuva::ConversionError, nucleo->AltaCobroOXXO(r));
        QCOMPARE(lista().RecordCount(), 1);
    }

    void fallas_data()
    {
        // agregados is how many rows the load must have added before it stops on the bad line.
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<int>("agregados");
        QTest::addColumn<QString>("error");
        // Each file ends with prospect 77, which no load may reach.
        QTest::newRow("pocos campos") << QStringList{linea(1), linea(2), "CDMX,50CEN,,20270301,08:15,x", linea(77)} << 2
                                      << "List index out of bounds (5)";
        // A line of blanks splits into no fields and fails at index 0, although an empty line is
        // simply passed over.
        QTest::newRow("línea de blancos") << QStringList{linea(1), "   ", linea(77)} << 1 << "List index out of bounds (0)";
        QTest::newRow("importe") << QStringList{linea(1), linea(2), linea(3), linea(4, "8.50.0"), linea(77)} << 3
                                 << "'8.50.0' is not a valid floating point value";
        QTest::newRow("importe con letras") << QStringList{linea(1), linea(5, "$850"), linea(77)} << 1
                                            << "'$850' is not a valid floating point value";
        // A field is quoted in at most 80 characters.
        QTest::newRow("importe enorme") << QStringList{linea(1), linea(6, QString(200000, u'9') + "x"), linea(77)} << 1
                                        << "'" + QString(80, u'9') + QStringLiteral("\u2026' is not a valid floating point value");
        // At exactly 80 characters (79 nines and an x) the field is quoted whole, with no
        // ellipsis.
        QTest::newRow("importe de 80") << QStringList{linea(6, QString(79, u'9') + "x"), linea(77)} << 0
                                       << "'" + QString(79, u'9') + "x' is not a valid floating point value";
        // Text that a number parser could read as NaN or infinity is not an amount.
        QTest::newRow("nan") << QStringList{linea(1), linea(6, "nan"), linea(77)} << 1
                             << "'nan' is not a valid floating point value";
        QTest::newRow("inf") << QStringList{linea(1), linea(6, "-inf"), linea(77)} << 1
                             << "'-inf' is not a valid floating point value";
        // The message quotes the text taken as the prospect number: 0000X047, built from the two
        // code fields 9901200000X and 047.
        QTest::newRow("registro") << QStringList{linea(1), "CDMX,50CEN,20270301,08:15,9901200000X,047,850.00", linea(77)}
                                  << 1 << "'0000X047' is not a valid integer value for field 'RegistroProspecto'";
    }

    void fallas()
    {
        QFETCH(QStringList, lineas);
        QFETCH(int, agregados);
        QFETCH(QString, error);
        Avance avance;
        // The result must also report the failure itself, with the same message the
        // expected-outcome string holds.
        const nuva::ResultadoCarga r = cargar(escribir("falla.txt", lineas), fallo(agregados, error), false, &avance);
        QVERIFY(!r.exito);
        QCOMPARE(r.error, error);
        QCOMPARE(lista().RecordCount(), agregados);
        // The lines after the failing one are not read.
        for (int f = 0; f < lista().RecordCount(); ++f)
            QVERIFY(valor(lista(), f, "RegistroProspecto").toLongLong() != 77);
    }

    // The chain writes its amounts with a decimal point whatever the PC's regional settings; the
    // regional separator is taken too (a comma reaches the reader only from other sources: in a
    // line it cuts the field), and nothing else changes about the check.
    void importesYRegion_data()
    {
        // Each row names a locale to make the default, an amount text, and the value it must read
        // as.
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<double>("valor"); // NaN: not an amount
        // NaN marks a row whose text must be rejected; the test checks it with std::isnan, since
        // NaN never compares equal.
        const double no = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("México, punto") << "es_MX" << "850.00" << 850.0;
        // In es_MX the comma is not the decimal separator, so "850,00" fails.
        QTest::newRow("México, coma") << "es_MX" << "850,00" << no;
        QTest::newRow("España, punto") << "es_ES" << "850.50" << 850.5;
        QTest::newRow("España, coma") << "es_ES" << "850,50" << 850.5;
        QTest::newRow("España, punto largo") << "es_ES" << "1234567890.1234567" << 1234567890.1234567;
        // Group separators are never accepted, even in the locale that uses them.
        QTest::newRow("España, millares") << "es_ES" << "1.234,50" << no;
        // Exponent notation is read: 8.5e2 is 850.
        QTest::newRow("España, exponente") << "es_ES" << "8.5e2" << 850.0;
        QTest::newRow("Argentina, punto") << "es_AR" << "850.00" << 850.0;
        QTest::newRow("Argentina, coma") << "es_AR" << "850,5" << 850.5;
        QTest::newRow("Argentina, sin decimales") << "es_AR" << "850" << 850.0;
        QTest::newRow("España, nan") << "es_ES" << "nan" << no;
        QTest::newRow("España, inf") << "es_ES" << "inf" << no;
        QTest::newRow("México, NaN") << "es_MX" << "NaN" << no;
        QTest::newRow("México, infinito") << "es_MX" << "-Infinity" << no;
        QTest::newRow("España, letras") << "es_ES" << "$850" << no;
    }

    void importesYRegion()
    {
        QFETCH(QString, region);
        QFETCH(QString, importe);
        QFETCH(double, valor);
        // A failing QCOMPARE returns from the function early; the scope guard restores es_MX on
        // that path too, so later tests do not run under this row's locale.
        QLocale::setDefault(QLocale(region));
        const auto volver = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico)); });
        const bool valido = !std::isnan(valor);
        const QString error = QStringLiteral("'%1' is not a valid floating point value").arg(importe);
        const nuva::LectorImporte lector;
        // A valid text must read as the value with no exception; an invalid one must throw the
        // exact message. QVERIFY(valido) fails if an invalid text reads as a number instead.
        try {
            QCOMPARE(lector.leer(importe), valor);
            QVERIFY(valido);
        } catch (const nuva::ConversionError& e) {
            QVERIFY2(!valido, qPrintable(e.mensaje()));
            QCOMPARE(e.mensaje(), error);
        }
        if (importe.contains(QLatin1Char(',')))
            return;
        // In a file; the same payment again is the same amount, no possible double.
        cargar(escribir("region.txt", QStringList{linea(1, importe), linea(1, QString::number(valor, 'f', 2))}),
               valido ? exito(1, 1) : fallo(0, error));
        QCOMPARE(lista().RecordCount(), valido ? 1 : 0);
        if (valido) {
            // The list keeps the amount as written, cut to 16 characters, not the number it was
            // read as.
            QCOMPARE(texto(lista(), 0, "Importe"), importe.left(16));
            QCOMPARE(nucleo->ClientDataSet_Dobles->RecordCount(), 0);
        }
    }

    void archivoFaltanteYVacio()
    {
        const QString falta = tmp.filePath("no-existe.txt");
        // A missing file fails with the system's message, which includes the path.
        cargar(falta, fallo(0, QStringLiteral("Cannot open file \"%1\". No existe el archivo o la carpeta").arg(falta)));
        cargar(escribir("vacio.txt", QByteArray()), fallo(0, QStringLiteral("El archivo está vacío.")));
        // A file holding only the UTF-8 mark counts as empty, the same as zero bytes.
        cargar(escribir("bom.txt", QByteArray("\xEF\xBB\xBF")), fallo(0, QStringLiteral("El archivo está vacío.")));
        QCOMPARE(lista().RecordCount(), 0);
        // One empty line is a file with a line and no payments.
        cargar(escribir("salto.txt", QByteArray("\r\n")), exito(0, 0));
    }

    void progreso()
    {
        QStringList lineas;
        for (int i = 1; i <= 200; ++i)
            lineas << linea(i);
        Avance avance;
        cargar(escribir("p.txt", lineas), exito(200, 0), false, &avance);
        // Progress runs from line index 0 to 199 for 200 lines, and positions never go backwards.
        QCOMPARE(avance.maximo, 199);
        QCOMPARE(avance.posiciones.first(), 0);
        QCOMPARE(avance.posiciones.last(), 199);
        QVERIFY(std::is_sorted(avance.posiciones.begin(), avance.posiciones.end()));
    }

    void archivoDeMuestra()
    {
        // A real-looking file: header, blank lines, a repeated payment, Windows line ends.
        cargar(QStringLiteral(NUVA_SOURCE_DIR "/tests/payments/archivos/cobros_tienda.txt"), exito(6, 2));
        QCOMPARE(nucleo->ClientDataSet_Dobles->RecordCount(), 1);
    }
};

// QTEST_GUILESS_MAIN builds a main that runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TstCargaCobros)
#include "tst_cargacobros.moc"
