// The store payments job without windows: reading the file, the payment list, the review against
// the campus database, removals, possible double payments and the files it writes.
#include "BaseCifrada.h"
#include "DialogosGuion.h"
#include "ImporteCobro.h"
#include "LecturaCobros.h"
#include "NucleoCargaCobros.h"
#include "NuvaError.h"
#include "Reloj.h"
#include "Sesion.h"
#include "TablaVista.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using nuva::NucleoCargaCobros;
using Respuesta = nuva::Dialogos::Respuesta;
using Tipo = nuva::Dialogos::Tipo;
using Botones = nuva::Dialogos::Botones;

namespace {

// A payment code as the order prints it: "99", campus, "0", register in 9 digits, due date,
// amount and check digit; the store splits it into RPU (14) and Sin_uso (14).
QString codigo(const QString& plantel, qint64 registro, const QString& resto = QStringLiteral("2027030108506"))
{
    return QStringLiteral("99") + plantel + QLatin1Char('0') + QStringLiteral("%1").arg(registro, 9, 10, QLatin1Char('0')) +
           resto;
}

QString linea(qint64 registro, const QString& importe = QStringLiteral("850.00"),
              const QString& fecha = QStringLiteral("20270301"), const QString& tienda = QStringLiteral("50CEN"),
              const QString& hora = QStringLiteral("08:15"), const QString& plantel = QStringLiteral("012"))
{
    const QString c = codigo(plantel, registro);
    return QStringLiteral("CDMX,%1,%2,%3,%4,%5,%6").arg(tienda, fecha, hora, c.left(14), c.mid(14), importe);
}

QString exito(int agregados, int omitidos)
{
    return QStringLiteral("Lectura exitosa.\r%1   Agregados.\r%2   Omitidos (repetidos)").arg(agregados).arg(omitidos);
}

QString fallo(int agregados, const QString& error)
{
    return QStringLiteral("Ocurrio un fallo en la lectura del archivo, se dieron de alta %1 registros.\r%2")
        .arg(agregados)
        .arg(error);
}

QByteArray huella(const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString texto(const nuva::DataSet& ds, int fila, const char* campo)
{
    return ds.textoCampo(fila, ds.indiceCampo(QLatin1String(campo)));
}

QVariant valor(const nuva::DataSet& ds, int fila, const char* campo)
{
    return ds.valor(fila, ds.indiceCampo(QLatin1String(campo)));
}

// Records what a load reports.
struct Avance : nuva::ProgresoCarga {
    int maximo = -2;
    QList<int> posiciones;
    void rango(int m) override { maximo = m; }
    void posicion(int i) override { posiciones << i; }
};

} // namespace

class TstCargaCobros : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    CarpetaNuva carpeta;
    QString campus;
    std::unique_ptr<nuva::Sesion> sesion;
    std::unique_ptr<NucleoCargaCobros> nucleo;

    QString escribir(const QString& nombre, const QByteArray& bytes)
    {
        const QString ruta = tmp.filePath(nombre);
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("no se pudo escribir %s", qPrintable(ruta));
        return ruta;
    }

    QString escribir(const QString& nombre, const QStringList& lineas)
    {
        return escribir(nombre, (lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }

    // Loads a file expecting the box with this text; any other box, or none, fails the test.
    nuva::ResultadoCarga cargar(const QString& ruta, const QString& caja, bool encabezados = false,
                                nuva::ProgresoCarga* progreso = nullptr)
    {
        DialogosGuion d;
        d.esperarPregunta(caja, Respuesta::Ok, Tipo::Informacion, Botones::Ok);
        const nuva::ResultadoCarga r = nucleo->CargarArchivoOXXO(ruta, encabezados, progreso);
        QTest::qVerify(d.verificar(), "d.verificar()",
                       qPrintable(QStringLiteral("carga de %1 (mostró «%2»): %3")
                                      .arg(ruta, r.mensaje, d.fallos().join(QLatin1Char('\n')))),
                       __FILE__, __LINE__);
        return r;
    }

    nuva::MemTable& lista() { return *nucleo->ClientDataSet_DTSOXXO; }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
        carpeta.raiz = tmp.path() + QStringLiteral("/nuva/");
        carpeta.servidor = tmp.path() + QStringLiteral("/srv/");
        QStringList prospectos;
        // 1 .. 1200 in groups 1 and 2; 1100 has no group, 1101 a group without cost, 1102 a
        // surname longer than the list keeps.
        for (int r = 1; r <= 1200; ++r)
            prospectos << QStringLiteral("(%1,%2,'Nombre%1','Paterno%1','Materno%1')").arg(r).arg(r % 2 + 1);
        carpeta.crearCampus(
            QStringLiteral("centro"),
            {QStringLiteral("INSERT INTO GruposEnFormacion VALUES (1,'C01',850.0,'2027-03-01','2027-06-30'),"
                            "(2,'C02',900.5,'2027-04-05','2027-07-30'),(3,'C03',NULL,'2027-04-05','2027-07-30'),"
                            "(4,'C04','mil','2027-04-05','2027-07-30')"),
             QStringLiteral("INSERT INTO Prospectos VALUES ") + prospectos.join(QLatin1Char(',')),
             QStringLiteral("UPDATE Prospectos SET CGrupo=NULL WHERE RegistroProspecto=1100"),
             QStringLiteral("UPDATE Prospectos SET CGrupo=3 WHERE RegistroProspecto=1101"),
             QStringLiteral("UPDATE Prospectos SET ApellidoPaterno='Fernández de Córdoba y Aguilar' WHERE "
                            "RegistroProspecto=1102"),
             QStringLiteral("INSERT INTO Prospectos VALUES (5000,4,'Eva','Díaz','Gil'),(5001,'x',NULL,NULL,NULL)"),
             // One register number twice in the database.
             QStringLiteral("INSERT INTO Prospectos VALUES (7000,1,'Primera','Uno','Una'),(7000,2,'Segunda','Dos','Dos')")});
        campus = carpeta.servidor + QStringLiteral("centro");
    }

    void init()
    {
        nuva::Reloj::fijar(QDateTime(QDate(2017, 4, 5), QTime(10, 0)));
        sesion = std::make_unique<nuva::Sesion>(QStringLiteral("S2"));
        sesion->AddPassword(QStringLiteral("nuvadb1"));
        sesion->setActive(true);
        nucleo = std::make_unique<NucleoCargaCobros>();
        nucleo->QRevisar->DatabaseName = campus;
    }

    void cleanup()
    {
        nucleo.reset();
        sesion.reset();
        nuva::Reloj::fijar({});
    }

    // ---- The splitting rule ----

    void partir_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QStringList>("campos");
        QTest::newRow("blancos delante y detrás") << " Centro , 12" << QStringList{"Centro ", "12"};
        QTest::newRow("vacío en medio") << "A,,B" << QStringList{"A", "B"};
        QTest::newRow("comillas dobles") << "\"1,5\",x" << QStringList{"\"1,5\"", "x"};
        QTest::newRow("comillas simples") << "'a,b' c,d" << QStringList{"'a,b' c", "d"};
        QTest::newRow("comilla en medio") << "ab'c,d'e,f" << QStringList{"ab'c,d'e", "f"};
        QTest::newRow("comilla sin cerrar") << "a,\"b,c" << QStringList{"a", "\"b,c"};
        QTest::newRow("otra comilla dentro") << "\"a'b,c\",d" << QStringList{"\"a'b,c\"", "d"};
        QTest::newRow("coma al principio y al final") << ",A,B," << QStringList{"A", "B"};
        QTest::newRow("solo blancos") << "    " << QStringList{};
        QTest::newRow("vacía") << "" << QStringList{};
        QTest::newRow("solo comas") << ",,," << QStringList{};
        QTest::newRow("blancos entre comas") << "A, ,B" << QStringList{"A", "B"};
        QTest::newRow("CR y LF cortan") << "A\rB\n C" << QStringList{"A", "B", "C"};
        QTest::newRow("tabulador es texto") << "\tA,B\t" << QStringList{"\tA", "B\t"};
        QTest::newRow("Unicode") << "Peña,Cancún €" << QStringList{"Peña", "Cancún €"};
        QTest::newRow("ocho campos")
            << "CDMX,50CEN,20270301,08:15,99012000000047,11202703010850,850.00,012"
            << QStringList{"CDMX", "50CEN", "20270301", "08:15", "99012000000047", "11202703010850", "850.00", "012"};
    }

    void partir()
    {
        QFETCH(QString, linea);
        QFETCH(QStringList, campos);
        QCOMPARE(nuva::partirLinea(linea), campos);
        // The 8-bit form cuts the same places.
        const QByteArray b = linea.toUtf8();
        if (b.size() == linea.size()) {
            nuva::Tramo t[16];
            const int n = nuva::partirTramos(reinterpret_cast<const uchar*>(b.constData()), b.size(), t, 16);
            QStringList r;
            for (int i = 0; i < n; ++i)
                r << QString::fromLatin1(b.mid(t[i].inicio, t[i].largo));
            QCOMPARE(r, campos);
        }
    }

    // ---- Encodings and line ends ----

    void codificaciones_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("codificacion");
        const QString t = linea(47, "850.00", "20270301", QStringLiteral("Peña€")).replace("CDMX", QStringLiteral("Cancún")) +
                          QStringLiteral("\r\n");
        QStringEncoder le(QStringEncoder::Utf16LE);
        QStringEncoder be(QStringEncoder::Utf16BE);
        QByteArray w1252 = t.toLatin1();
        w1252[w1252.indexOf('?')] = char(0x80); // € is 0x80 in Windows-1252, absent from Latin-1
        QTest::newRow("UTF-8 sin BOM") << t.toUtf8() << int(nuva::Codificacion::Utf8);
        QTest::newRow("UTF-8 con BOM") << QByteArray("\xEF\xBB\xBF") + t.toUtf8() << int(nuva::Codificacion::Utf8ConBom);
        QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE") + QByteArray(le.encode(t)) << int(nuva::Codificacion::Utf16LE);
        QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF") + QByteArray(be.encode(t)) << int(nuva::Codificacion::Utf16BE);
        QTest::newRow("Windows-1252") << w1252 << int(nuva::Codificacion::Windows1252);
    }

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

    void windows1252()
    {
        QByteArray todos;
        for (int b = 0x80; b <= 0xFF; ++b)
            todos += char(b);
        const QString t = nuva::desdeWindows1252(todos);
        QCOMPARE(t.size(), 128);
        QCOMPARE(t.at(0), QChar(0x20AC));
        QCOMPARE(t.at(0x81 - 0x80), QChar(0x81));
        QCOMPARE(t.at(0x9F - 0x80), QChar(0x178));
        QCOMPARE(t.mid(0x20), QString::fromLatin1(todos.mid(0x20)));
        // Bytes that are not UTF-8 are read as Windows-1252, valid UTF-8 as UTF-8.
        QVERIFY(!nuva::esUtf8Valido("\xC3("));
        QVERIFY(!nuva::esUtf8Valido("\xED\xA0\x80")); // a surrogate
        QVERIFY(!nuva::esUtf8Valido("\xC0\xAF"));     // overlong
        QVERIFY(!nuva::esUtf8Valido("\xF4\x90\x80\x80"));
        QVERIFY(nuva::esUtf8Valido("a\xF0\x9F\x98\x80 \xC3\xB1 abcdefghijklmnop"));
        // ASCII read in blocks that end exactly where the text ends: the byte after it is not
        // the text's, whatever it holds.
        for (const int largo : {8, 32, 64, 72}) {
            const QByteArray mas = QByteArray(largo, 'S') + '\xFF';
            QVERIFY2(nuva::esUtf8Valido(QByteArrayView(mas).first(largo)), QByteArray::number(largo).constData());
        }
    }

    // A byte-order mark inside a UTF-8 file is a character of the text, wherever it stands.
    void marcaDentroDelTexto_data()
    {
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
        QTest::newRow("tras la marca del archivo") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFP,T,F,H,9,9,4") << 0
                                                   << "Plaza" << "P" << exito(1, 0);
        QTest::newRow("dos al principio de una línea")
            << QByteArray("P,T,F,H,9,9,4\n\xEF\xBB\xBF\xEF\xBB\xBFQ,T,F,H,99012,0,5") << 1 << "Plaza" << "Q"
            << exito(2, 0);
        QTest::newRow("tras un blanco se queda") << QByteArray("P,T,F,H,9,9,4\n \xEF\xBB\xBFQ,T,F,H,99012,0,5") << 1
                                                 << "Plaza" << marca + "Q" << exito(2, 0);
        {
            QStringEncoder le(QStringEncoder::Utf16LE);
            QTest::newRow("UTF-16 unidos")
                << QByteArray("\xFF\xFE") + QByteArray(le.encode(u"P,T,F,H,9,9,4\r\n")) + QByteArray("\xFF\xFE") +
                       QByteArray(le.encode(u"Q,T,F,H,99012,0,5\r\n"))
                << 1 << "Plaza" << "Q" << exito(2, 0);
        }
        QTest::newRow("en la referencia") << QByteArray("P,T,F,H,990120000000471,\xEF\xBB\xBF" "1,4") << 0
                                          << "Sin_uso" << marca + "1" << exito(1, 0);
        // Found by the fuzzer: the mark before the fourth field of the first line.
        QFile f(QStringLiteral(NUVA_SOURCE_DIR "/tests/payments/archivos/fuzz/marca_en_campo.txt"));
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
        const QString enc = QStringLiteral("Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe,Plantel\r\n");
        auto archivo = [&](const QString& texto) {
            if (!utf16)
                return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
            QStringEncoder le(QStringEncoder::Utf16LE);
            return QByteArray("\xFF\xFE") + QByteArray(le.encode(texto));
        };
        const QByteArray unidos = archivo(enc + linea(1) + ",012\r\n" + linea(2) + ",012\r\n") +
                                  archivo(enc + linea(3) + ",012\r\n");
        cargar(escribir("unidos.txt", unidos), exito(3, 0));
        for (int f = 0; f < 3; ++f)
            QCOMPARE(texto(lista(), f, "Plaza"), QStringLiteral("CDMX"));
    }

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
        QString t = QStringList{linea(1), QString(), linea(2), linea(3)}.join(separador);
        if (alFinal)
            t += separador;
        nuva::CursorLineas c(t.toUtf8());
        QCOMPARE(c.contarLineas(), 4);
        Avance avance;
        cargar(escribir("fines.txt", t.toUtf8()), exito(3, 0), false, &avance);
        QCOMPARE(avance.maximo, 3);
        QCOMPARE(avance.posiciones.last(), 3);
        QCOMPARE(texto(lista(), 2, "Importe"), QStringLiteral("850.00"));
    }

    void cursorMezclado()
    {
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
        QByteArray datos(65535, 'a');
        datos += "\r\nb\r\r\n";
        datos += QByteArray(131071 - datos.size(), 'c');
        datos += "\xC3\xB1\n"; // ñ across the next edge
        datos += QByteArray(70000, 'd') + (malo ? "\xFF" : "e") + "\rf\r\n\n";
        qsizetype esperadas = 0;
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
        QCOMPARE(lineas.at(3).right(2), malo ? QStringLiteral("\u00C3\u00B1") : QStringLiteral("cñ"));
        QCOMPARE(lineas.at(4).right(1), malo ? QStringLiteral("\u00FF") : QStringLiteral("e"));
    }

    // ---- Lines, rows and counts ----

    void encabezadosYVacias()
    {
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
        const QString c = codigo("012", 12345);
        cargar(escribir("anchos.txt", QStringList{QStringLiteral("Ciudad de México y su zona metropolitana del Valle "
                                                                  "de México,Tienda número veintidós,05/04/2017,"
                                                                  "10:15:30,%1,%2,1234567890.1234567,extra,más")
                                                      .arg(c.left(14), c.mid(14))}),
               exito(1, 0));
        nuva::MemTable& t = lista();
        QCOMPARE(t.FieldCount(), 15);
        QCOMPARE(texto(t, 0, "Plaza").size(), 50);
        QCOMPARE(texto(t, 0, "Tienda"), QStringLiteral("Tienda número veinti"));
        QCOMPARE(texto(t, 0, "Fecha"), QStringLiteral("05/04/20"));
        QCOMPARE(texto(t, 0, "Hora"), QStringLiteral("10:15"));
        QCOMPARE(texto(t, 0, "RPU"), c.left(14));
        QCOMPARE(texto(t, 0, "Sin_uso"), c.mid(14));
        QCOMPARE(texto(t, 0, "Referencia"), QStringLiteral("0120000012345"));
        QCOMPARE(texto(t, 0, "Importe"), QStringLiteral("1234567890.12345"));
        QCOMPARE(texto(t, 0, "Plantel"), QStringLiteral("012"));
        QCOMPARE(valor(t, 0, "RegistroProspecto"), QVariant(qint64(12345)));
        QVERIFY(valor(t, 0, "CGrupo").isNull() && valor(t, 0, "ImporteNUVA").isNull() && valor(t, 0, "Nombres").isNull());
    }

    void clavesCortas()
    {
        // Fields that are not a payment code give what they have; nothing is required.
        cargar(escribir("cortas.txt", QStringList{"P,T,F,H,9,9,5", "P,T,F,H,9901,2,6", "P,T,F,H,99012,0A,7"}),
               fallo(2, "'A' is not a valid integer value for field 'RegistroProspecto'"));
        nuva::MemTable& t = lista();
        QCOMPARE(t.RecordCount(), 2);
        QVERIFY(valor(t, 0, "Referencia").isNull());
        QVERIFY(valor(t, 0, "Plantel").isNull());
        QVERIFY(valor(t, 0, "RegistroProspecto").isNull());
        QCOMPARE(texto(t, 1, "Referencia"), QStringLiteral("012"));
        QCOMPARE(texto(t, 1, "Plantel"), QStringLiteral("012"));
        QVERIFY(valor(t, 1, "RegistroProspecto").isNull());
        // The half-filled row of the failing line is not kept; a later load sees it as new.
        cargar(escribir("cortas2.txt", QStringList{"P,T,F,H,99012,0,8"}), exito(1, 0));
    }

    void repetidas()
    {
        // The same campus and prospect twice in one file, and again in a second file.
        cargar(escribir("a.txt", QStringList{linea(1), linea(2), linea(1, "900.00", "20270302"), linea(3)}),
               exito(3, 1));
        cargar(escribir("b.txt", QStringList{linea(3), linea(4), linea(2)}), exito(1, 2));
        nuva::MemTable& t = lista();
        QCOMPARE(t.RecordCount(), 4);
        // The first payment stays; the last line's row is current.
        QCOMPARE(texto(t, 0, "Importe"), QStringLiteral("850.00"));
        QCOMPARE(t.RecNo(), 1);
        // The same file again adds nothing.
        cargar(tmp.filePath("a.txt"), exito(0, 4));
        // Another campus with the same prospect is another reference.
        cargar(escribir("c.txt", QStringList{linea(1, "850.00", "20270301", "50CEN", "08:15", "013")}), exito(1, 0));
        QCOMPARE(t.RecordCount(), 5);
        QCOMPARE(t.RecNo(), 4);
    }

    void unaAlta()
    {
        nuva::TCobrosOXXO r{"CDMX", "50CEN", "20270301", "08:15", "99012000000047", "11202703010850", "850.00"};
        QVERIFY(nucleo->AltaCobroOXXO(r));
        QVERIFY(!nucleo->AltaCobroOXXO(r));
        QCOMPARE(lista().RecordCount(), 1);
        NucleoCargaCobros::limpiarPagosOXXO(r);
        QVERIFY(r.Plaza.isEmpty() && r.Tienda.isEmpty() && r.Fecha.isEmpty() && r.Hora.isEmpty() && r.RPU.isEmpty() &&
                r.Sin_Uso.isEmpty() && r.Importe.isEmpty());
        r.RPU = "99012000X";
        QVERIFY_THROWS_EXCEPTION(nuva::ConversionError, nucleo->AltaCobroOXXO(r));
        QCOMPARE(lista().RecordCount(), 1);
    }

    void fallas_data()
    {
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<int>("agregados");
        QTest::addColumn<QString>("error");
        // Each file ends with prospect 77, which no load may reach.
        QTest::newRow("pocos campos") << QStringList{linea(1), linea(2), "CDMX,50CEN,,20270301,08:15,x", linea(77)} << 2
                                      << "List index out of bounds (5)";
        QTest::newRow("línea de blancos") << QStringList{linea(1), "   ", linea(77)} << 1 << "List index out of bounds (0)";
        QTest::newRow("importe") << QStringList{linea(1), linea(2), linea(3), linea(4, "8.50.0"), linea(77)} << 3
                                 << "'8.50.0' is not a valid floating point value";
        QTest::newRow("importe con letras") << QStringList{linea(1), linea(5, "$850"), linea(77)} << 1
                                            << "'$850' is not a valid floating point value";
        // A field is quoted in at most 80 characters.
        QTest::newRow("importe enorme") << QStringList{linea(1), linea(6, QString(200000, u'9') + "x"), linea(77)} << 1
                                        << "'" + QString(80, u'9') + QStringLiteral("\u2026' is not a valid floating point value");
        QTest::newRow("importe de 80") << QStringList{linea(6, QString(79, u'9') + "x"), linea(77)} << 0
                                       << "'" + QString(79, u'9') + "x' is not a valid floating point value";
        QTest::newRow("nan") << QStringList{linea(1), linea(6, "nan"), linea(77)} << 1
                             << "'nan' is not a valid floating point value";
        QTest::newRow("inf") << QStringList{linea(1), linea(6, "-inf"), linea(77)} << 1
                             << "'-inf' is not a valid floating point value";
        QTest::newRow("registro") << QStringList{linea(1), "CDMX,50CEN,20270301,08:15,9901200000X,047,850.00", linea(77)}
                                  << 1 << "'0000X047' is not a valid integer value for field 'RegistroProspecto'";
    }

    void fallas()
    {
        QFETCH(QStringList, lineas);
        QFETCH(int, agregados);
        QFETCH(QString, error);
        Avance avance;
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
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<double>("valor"); // NaN: not an amount
        const double no = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("México, punto") << "es_MX" << "850.00" << 850.0;
        QTest::newRow("México, coma") << "es_MX" << "850,00" << no;
        QTest::newRow("España, punto") << "es_ES" << "850.50" << 850.5;
        QTest::newRow("España, coma") << "es_ES" << "850,50" << 850.5;
        QTest::newRow("España, punto largo") << "es_ES" << "1234567890.1234567" << 1234567890.1234567;
        QTest::newRow("España, millares") << "es_ES" << "1.234,50" << no;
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
        QLocale::setDefault(QLocale(region));
        const auto volver = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico)); });
        const bool valido = !std::isnan(valor);
        const QString error = QStringLiteral("'%1' is not a valid floating point value").arg(importe);
        const nuva::LectorImporte lector;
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
            QCOMPARE(texto(lista(), 0, "Importe"), importe.left(16));
            QCOMPARE(nucleo->ClientDataSet_Dobles->RecordCount(), 0);
        }
    }

    void archivoFaltanteYVacio()
    {
        const QString falta = tmp.filePath("no-existe.txt");
        cargar(falta, fallo(0, QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(falta)));
        cargar(escribir("vacio.txt", QByteArray()), fallo(0, QStringLiteral("El archivo está vacío.")));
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

    // ---- Possible double payments ----

    void posiblesDobles()
    {
        cargar(escribir("d1.txt", QStringList{linea(1), linea(2), linea(3),
                                              linea(1),                                      // the same payment
                                              linea(1, "850"),                               // the same amount
                                              linea(2, "850.00", "20270305"),                // another date
                                              linea(3, "850.00", "20270301", "50ROM"),       // another store
                                              linea(3, "851.00")}),                          // another amount
               exito(3, 5));
        QCOMPARE(nucleo->posiblesDobles().size(), size_t(3));
        nuva::MemTable& d = *nucleo->ClientDataSet_Dobles;
        QCOMPARE(d.RecordCount(), 3);
        QCOMPARE(texto(d, 0, "Referencia"), QStringLiteral("0120000000002"));
        QCOMPARE(texto(d, 0, "Fecha"), QStringLiteral("20270301"));
        QCOMPARE(texto(d, 0, "FechaOmitida"), QStringLiteral("20270305"));
        QCOMPARE(texto(d, 0, "Archivo"), QStringLiteral("d1.txt"));
        QCOMPARE(valor(d, 0, "Linea").toInt(), 6);
        QCOMPARE(texto(d, 1, "TiendaOmitida"), QStringLiteral("50ROM"));
        QCOMPARE(texto(d, 2, "ImporteOmitido"), QStringLiteral("851.00"));
        QCOMPARE(texto(d, 2, "Importe"), QStringLiteral("850.00"));
        QVERIFY(nucleo->textoDobles().startsWith(QStringLiteral("3 posibles pagos dobles")));
        // A second file repeating a row of the first compares with the row kept from it.
        cargar(escribir("d2.txt", QStringList{linea(1, "850.00", "20270301", "50CEN", "09:00")}), exito(0, 1));
        QCOMPARE(d.RecordCount(), 4);

        // Removing a kept row takes its possible doubles along; the others stay with their rows.
        nucleo->eliminarFila(2); // prospect 3
        QCOMPARE(d.RecordCount(), 2);
        QCOMPARE(texto(d, 0, "Referencia"), QStringLiteral("0120000000002"));
        QCOMPARE(texto(d, 1, "Referencia"), QStringLiteral("0120000000001"));
        nucleo->eliminarFila(0); // prospect 1: the index follows the rows that moved up
        QCOMPARE(d.RecordCount(), 1);
        QCOMPARE(texto(d, 0, "Fecha"), QStringLiteral("20270301"));
        QCOMPARE(nucleo->textoDobles(), QStringLiteral("1 posible pago doble (repetido con otra tienda, fecha, hora "
                                                       "o importe): véalo en Ver, «Posibles pagos dobles»."));
        nucleo->vaciar();
        QCOMPARE(d.RecordCount(), 0);
        QVERIFY(nucleo->textoDobles().isEmpty());
        QVERIFY(nucleo->posiblesDobles().empty());
    }

    // ---- Removal keeps the index right ----

    void eliminarYCargarDeNuevo()
    {
        cargar(escribir("e.txt", QStringList{linea(1), linea(2), linea(3), linea(4)}), exito(4, 0));
        nucleo->eliminarFila(1);
        QCOMPARE(lista().RecordCount(), 3);
        // 2 is gone and comes back; 3 and 4 moved up and are still found.
        cargar(escribir("e2.txt", QStringList{linea(4), linea(2), linea(3)}), exito(1, 2));
        QCOMPARE(lista().RecordCount(), 4);
        QCOMPARE(lista().RecNo(), 1); // the last line found prospect 3, now second
        // Removal by the table itself, not through the core, is followed too.
        lista().setRecNo(0);
        lista().Delete();
        cargar(escribir("e3.txt", QStringList{linea(1), linea(4)}), exito(1, 1));
        nucleo->eliminarTodo();
        QCOMPARE(lista().RecordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(nuva::NuvaError, nucleo->eliminarFila());
        nucleo->eliminarTodo(); // nothing to remove, nothing said
        cargar(tmp.filePath("e.txt"), exito(4, 0));
    }

    // A possible double payment is listed once, however many times its line is loaded.
    void doblesUnaVez()
    {
        nuva::MemTable& d = *nucleo->ClientDataSet_Dobles;
        const QStringList a = {linea(1), linea(2), linea(1, "900.00"), linea(3)};
        nuva::ResultadoCarga r = cargar(escribir("u1.txt", a), exito(3, 1));
        QCOMPARE(r.dobles, 1);
        QCOMPARE(d.RecordCount(), 1);
        // The same file again.
        r = cargar(tmp.filePath("u1.txt"), exito(0, 4));
        QCOMPARE(r.dobles, 0);
        QCOMPARE(d.RecordCount(), 1);
        QCOMPARE(nucleo->posiblesDobles().size(), size_t(1));
        QVERIFY(nucleo->textoDobles().startsWith(QStringLiteral("1 posible pago doble")));
        // A file sharing that line with the first, and bringing one pair of its own.
        r = cargar(escribir("u2.txt", QStringList{linea(1, "900.00"), linea(2, "850.00", "20270309"), linea(4)}),
                   exito(1, 2));
        QCOMPARE(r.dobles, 1);
        QCOMPARE(d.RecordCount(), 2);
        QCOMPARE(texto(d, 0, "ImporteOmitido"), QStringLiteral("900.00"));
        QCOMPARE(texto(d, 1, "FechaOmitida"), QStringLiteral("20270309"));
        // Another omitted text is another pair.
        cargar(escribir("u3.txt", QStringList{linea(1, "900.00", "20270301", "50CEN", "08:16")}), exito(0, 1));
        QCOMPARE(d.RecordCount(), 3);
        // A pair that left with its row is new again when the row comes back.
        nucleo->eliminarFila(0);
        QCOMPARE(d.RecordCount(), 1);
        r = cargar(tmp.filePath("u1.txt"), exito(1, 3));
        QCOMPARE(r.dobles, 1);
        QCOMPARE(d.RecordCount(), 2);
    }

    // Hundreds of scattered references share slots of the index; removing every other row must
    // leave every remaining one found, so that loading them again adds nothing.
    void indiceTrasQuitarAlternas()
    {
        QStringList todas;
        QSet<qint64> vistos;
        quint64 x = 20270301;
        while (todas.size() < 600) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            const qint64 registro = qint64((x >> 33) % 999999999) + 1;
            if (!vistos.contains(registro)) {
                vistos.insert(registro);
                todas << linea(registro);
            }
        }
        cargar(escribir("dispersas.txt", todas), exito(600, 0));
        QStringList quedan;
        for (int f = 0; f < lista().RecordCount(); ++f) {
            // Row f goes; the next one moves up into its place and stays.
            nucleo->eliminarFila(f);
            quedan << todas.at(2 * f + 1);
        }
        QCOMPARE(lista().RecordCount(), 300);
        cargar(escribir("quedan.txt", quedan), exito(0, 300));
        // The removed ones come back, each once.
        cargar(tmp.filePath("dispersas.txt"), exito(300, 300));
        QCOMPARE(lista().RecordCount(), 600);
    }

    void eliminarEmptyDataSetError()
    {
        try {
            nucleo->eliminarFila();
            QFAIL("sin error");
        } catch (const nuva::NuvaError& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("Cannot perform this operation on an empty dataset"));
        }
    }

    // ---- Review ----

    void revisionRechazos()
    {
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Carga primero los cobros"));
        QCOMPARE(nucleo->RevisarCobrosCargados(), NucleoCargaCobros::Revision::ListaVacia);
        VERIFICAR_DIALOGOS(d);
        cargar(escribir("sin.txt", QStringList{"P,T,F,H,99,01,5"}), exito(1, 0));
        DialogosGuion d2;
        d2.esperarMensaje(QStringLiteral("No se pudieron cargar las claves de los prospectos para la busqueda en NUVA."));
        QCOMPARE(nucleo->RevisarCobrosCargados(), NucleoCargaCobros::Revision::SinClaves);
        VERIFICAR_DIALOGOS(d2);
        QVERIFY(!nucleo->QRevisar->Active());
        QCOMPARE(nucleo->RegistrosProspectos(), QString());
    }

    void revision()
    {
        // Five rows, two of them for prospects the campus lacks; one row without a number.
        cargar(escribir("r.txt", QStringList{linea(1), linea(9001), linea(2), linea(9002), linea(1102),
                                             "P,T,F,H,99,01,5"}),
               exito(6, 0));
        QCOMPARE(nucleo->RegistrosProspectos(), QStringLiteral("1,9001,2,9002,1102"));
        const QString db = campus + QStringLiteral("/nuva.db");
        const QByteArray antes = huella(db);
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:3\rregistros cargados:6"));
        QCOMPARE(nucleo->RevisarCobrosCargados(), NucleoCargaCobros::Revision::Hecha);
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(huella(db), antes);
        nuva::MemTable& t = lista();
        QCOMPARE(t.RecNo(), 5);
        QCOMPARE(valor(t, 0, "CGrupo").toLongLong(), 2);
        QCOMPARE(texto(t, 0, "Nombres"), QStringLiteral("Nombre1"));
        QCOMPARE(texto(t, 0, "ApellidoMaterno"), QStringLiteral("Materno1"));
        QCOMPARE(valor(t, 0, "ImporteNUVA").toDouble(), 900.5);
        QCOMPARE(valor(t, 2, "ImporteNUVA").toDouble(), 850.0);
        QCOMPARE(texto(t, 4, "ApellidoPaterno"), QStringLiteral("Fernández de Córdoba"));
        QVERIFY(valor(t, 1, "CGrupo").isNull() && valor(t, 1, "Nombres").isNull());

        // Warnings: not found, a different amount, nothing wrong.
        QCOMPARE(nucleo->aviso(0), NucleoCargaCobros::Aviso::Importe); // paid 850, costs 900.5
        QCOMPARE(nucleo->aviso(1), NucleoCargaCobros::Aviso::NoEncontrado);
        QCOMPARE(nucleo->aviso(2), NucleoCargaCobros::Aviso::Ninguno);
        QCOMPARE(nucleo->aviso(5), NucleoCargaCobros::Aviso::NoEncontrado);
        QCOMPARE(nucleo->motivoAviso(0), QStringLiteral("Lo pagado (850.00) no coincide con el costo en NUVA (900.5)."));
        QCOMPARE(nucleo->motivoAviso(1), QStringLiteral("No se encontró el prospecto 9001 en NUVA al revisar."));
        QCOMPARE(nucleo->motivoAviso(5),
                 QStringLiteral("El cobro no trae número de prospecto: no se pudo buscar en NUVA."));
        QVERIFY(nucleo->motivoAviso(2).isEmpty());

        // The same review again gives the same list and the same message.
        DialogosGuion d2;
        d2.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:3\rregistros cargados:6"));
        nucleo->RevisarCobrosCargados();
        VERIFICAR_DIALOGOS(d2);
        QCOMPARE(texto(t, 4, "ApellidoPaterno"), QStringLiteral("Fernández de Córdoba"));
    }

    // A review with a progress reports the three steps over 3 × the rows, in order, from the first
    // position to the last, and completes the list as one without it.
    void revisionConAvance()
    {
        cargar(escribir("a.txt", QStringList{linea(1), linea(9001), linea(2), linea(1102)}), exito(4, 0));
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:3\rregistros cargados:4"));
        Avance avance;
        QCOMPARE(nucleo->RevisarCobrosCargados(&avance), NucleoCargaCobros::Revision::Hecha);
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(avance.maximo, 12);
        QVERIFY(!avance.posiciones.isEmpty());
        QCOMPARE(avance.posiciones.first(), 0);
        QCOMPARE(avance.posiciones.last(), 12);
        QVERIFY(std::is_sorted(avance.posiciones.begin(), avance.posiciones.end()));
        QVERIFY(avance.posiciones.contains(4) && avance.posiciones.contains(8));
        QCOMPARE(texto(lista(), 3, "ApellidoPaterno"), QStringLiteral("Fernández de Córdoba"));
        // The connection the review read on another thread is free again.
        QVERIFY(nuva::Sesion::buscar(nucleo->QRevisar->SessionName)->conexionAbierta(nucleo->QRevisar->DatabaseName));
    }

    void revisionSinGrupoYMismoRegistro()
    {
        // A prospect without a group, one whose group has no cost, and one register number paid
        // at two campuses: only the open campus's row is completed, the other keeps its own
        // identity. The count compares every row, as before.
        cargar(escribir("g.txt", QStringList{linea(1100), linea(1101), linea(7), linea(7, "850.00", "20270301", "50CEN",
                                                                                    "08:15", "013")}),
               exito(4, 0));
        nucleo->numeroPlantel = QStringLiteral("12"); // as the orders carry it: 012
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:3\rregistros cargados:4"));
        nucleo->RevisarCobrosCargados();
        VERIFICAR_DIALOGOS(d);
        nuva::MemTable& t = lista();
        QVERIFY(valor(t, 0, "CGrupo").isNull());
        QCOMPARE(texto(t, 0, "Nombres"), QStringLiteral("Nombre1100"));
        QVERIFY(valor(t, 0, "ImporteNUVA").isNull());
        QCOMPARE(valor(t, 1, "CGrupo").toLongLong(), 3);
        QVERIFY(valor(t, 1, "ImporteNUVA").isNull());
        QCOMPARE(nucleo->aviso(1), NucleoCargaCobros::Aviso::Importe);
        QCOMPARE(texto(t, 2, "Nombres"), QStringLiteral("Nombre7"));
        QCOMPARE(nucleo->aviso(2), NucleoCargaCobros::Aviso::Importe); // 850 paid, group 2 costs 900.5
        for (const char* campo : {"CGrupo", "Nombres", "ApellidoPaterno", "ApellidoMaterno", "ImporteNUVA"})
            QVERIFY2(valor(t, 3, campo).isNull(), campo);
        QCOMPARE(nucleo->aviso(3), NucleoCargaCobros::Aviso::OtroPlantel);
        QCOMPARE(nucleo->motivoAviso(3), QStringLiteral("Cobro de otro plantel (013)"));

        // Without a campus number, as before: every row is looked up.
        nucleo->numeroPlantel.reset();
        DialogosGuion d2;
        d2.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:3\rregistros cargados:4"));
        nucleo->RevisarCobrosCargados();
        VERIFICAR_DIALOGOS(d2);
        QCOMPARE(texto(t, 3, "Nombres"), QStringLiteral("Nombre7"));
    }

    void revisionNumeroRepetido()
    {
        // The database's first row of a number completes every list row of that number, wherever
        // they lie in the list; the rows between them are completed from their own.
        cargar(escribir("n.txt", QStringList{linea(7000), linea(3), linea(7000, "850.00", "20270301", "50CEN", "08:15", "013"),
                                             linea(2)}),
               exito(4, 0));
        nucleo->RevisarCobrosCargados(); // 4 database rows for 4 list rows: no message
        nuva::MemTable& t = lista();
        for (int f : {0, 2}) {
            QCOMPARE(texto(t, f, "Nombres"), QStringLiteral("Primera"));
            QCOMPARE(valor(t, f, "CGrupo").toLongLong(), 1);
            QCOMPARE(valor(t, f, "ImporteNUVA").toDouble(), 850.0);
            QCOMPARE(nucleo->aviso(f), NucleoCargaCobros::Aviso::Ninguno);
        }
        QCOMPARE(texto(t, 1, "ApellidoMaterno"), QStringLiteral("Materno3"));
        QCOMPARE(texto(t, 3, "Nombres"), QStringLiteral("Nombre2"));
        QCOMPARE(nucleo->QRevisar->RecordCount(), 4);
    }

    // With a progress the query reads on a thread of its own and the first row of each number is
    // noted as the rows come: the list ends the same as a review without one.
    void revisionConYSinAvance()
    {
        QStringList lineas;
        for (const int r : {7000, 3, 9001, 1102, 2, 3, 1100, 1101})
            lineas << linea(r);
        lineas << linea(7000, "850.00", "20270301", "50CEN", "08:15", "013") << linea(3, "850.00", "20270301", "50CEN", "08:15", "014");
        cargar(escribir("cs.txt", lineas), exito(9, 1));
        auto foto = [&] {
            QStringList r;
            for (int f = 0; f < lista().RecordCount(); ++f) {
                QStringList fila;
                for (const char* campo : {"CGrupo", "Nombres", "ApellidoPaterno", "ApellidoMaterno", "ImporteNUVA"})
                    fila << (valor(lista(), f, campo).isNull() ? QStringLiteral("∅") : texto(lista(), f, campo));
                fila << QString::number(int(nucleo->aviso(f)));
                r << fila.join(QLatin1Char('|'));
            }
            return r;
        };
        const QString mensaje = QStringLiteral("Hay diferencia en numero de registros\ren NUVA:%1\rregistros cargados:9");
        DialogosGuion d;
        d.esperarMensaje(mensaje.arg(7));
        nucleo->RevisarCobrosCargados();
        VERIFICAR_DIALOGOS(d);
        const QStringList sin = foto();
        nucleo->eliminarTodo();
        cargar(escribir("cs.txt", lineas), exito(9, 1));
        DialogosGuion d2;
        d2.esperarMensaje(mensaje.arg(7));
        Avance avance;
        nucleo->RevisarCobrosCargados(&avance);
        VERIFICAR_DIALOGOS(d2);
        QCOMPARE(foto(), sin);
        QCOMPARE(sin.first(), QStringLiteral("1|Primera|Uno|Una|850|0"));
        QVERIFY(sin.at(2).startsWith(QStringLiteral("∅|∅|∅|∅|∅|")));
        QCOMPARE(nucleo->QRevisar->RecordCount(), 7);
    }

    void revisionErroresDeConversion()
    {
        // The cost 'mil' is no number: the row keeps what was copied before it, later rows wait.
        cargar(escribir("x.txt", QStringList{linea(5000), linea(8)}), exito(2, 0));
        try {
            nucleo->RevisarCobrosCargados();
            QFAIL("sin error");
        } catch (const nuva::ConversionError& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("No se puede usar el valor de la columna Costo de la tabla "
                                                 "GruposEnFormacion del registro 5000: 'mil' is not a valid "
                                                 "floating point value"));
        }
        nuva::MemTable& t = lista();
        QCOMPARE(texto(t, 0, "ApellidoMaterno"), QStringLiteral("Gil"));
        QVERIFY(valor(t, 0, "ImporteNUVA").isNull());
        QVERIFY(valor(t, 1, "Nombres").isNull());
        QCOMPARE(t.State(), nuva::MemTable::Estado::Browse);

        nucleo->eliminarTodo();
        cargar(escribir("y.txt", QStringList{linea(5001)}), exito(1, 0));
        try {
            nucleo->RevisarCobrosCargados();
            QFAIL("sin error");
        } catch (const nuva::ConversionError& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("No se puede usar el valor de la columna CGrupo de la tabla "
                                                 "Prospectos del registro 5001: 'x' is not a valid integer value "
                                                 "for field 'CGrupo'"));
        }
    }

    void revisionLarga()
    {
        // More register numbers than a statement can bind, and nuva.db byte for byte as it was.
        QStringList lineas;
        for (int r = 1; r <= 1200; ++r)
            lineas << linea(r);
        for (int r = 1; r <= 300; ++r)
            lineas << linea(r, "850.00", "20270301", "50CEN", "08:15", "013");
        cargar(escribir("larga.txt", lineas), exito(1500, 0));
        const QString db = campus + QStringLiteral("/nuva.db");
        const QByteArray antes = huella(db);
        const QStringList archivos = QDir(campus).entryList(QDir::Files | QDir::Hidden);
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:1200\rregistros cargados:1500"));
        nucleo->RevisarCobrosCargados();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(huella(db), antes);
        QCOMPARE(QDir(campus).entryList(QDir::Files | QDir::Hidden), archivos);
        QCOMPARE(texto(lista(), 1199, "Nombres"), QStringLiteral("Nombre1200"));
        QCOMPARE(texto(lista(), 1499, "Nombres"), QStringLiteral("Nombre300"));
        QCOMPARE(nucleo->QRevisar->RecordCount(), 1200);
    }

    void revisionBaseFaltante()
    {
        cargar(escribir("f.txt", QStringList{linea(1)}), exito(1, 0));
        nucleo->QRevisar->DatabaseName = tmp.filePath("nada");
        QVERIFY_THROWS_EXCEPTION(nuva::NuvaError, nucleo->RevisarCobrosCargados());
        QVERIFY(valor(lista(), 0, "Nombres").isNull());
    }

    // ---- Views and files ----

    void vistas()
    {
        auto visibles = [](nuva::VistaPagos v) {
            QStringList r;
            for (const auto& c : NucleoCargaCobros::columnasVista(v))
                if (c.visible)
                    r << c.campo;
            return r;
        };
        QCOMPARE(visibles(nuva::VistaPagos::Cobros),
                 (QStringList{"Fecha", "Hora", "Importe", "Plantel", "CGrupo", "RegistroProspecto", "ImporteNUVA",
                              "Nombres", "ApellidoPaterno", "ApellidoMaterno"}));
        QCOMPARE(visibles(nuva::VistaPagos::Exportacion),
                 (QStringList{"Plaza", "Tienda", "Fecha", "Hora", "RPU", "Sin_uso", "Importe", "Plantel"}));
        QCOMPARE(visibles(nuva::VistaPagos::Todos).size(), 15);
        QCOMPARE(visibles(nuva::VistaPagos::Dobles),
                 (QStringList{"Referencia", "Tienda", "Fecha", "Hora", "Importe", "TiendaOmitida", "FechaOmitida",
                              "HoraOmitida", "ImporteOmitido", "Archivo", "Linea"}));
        QCOMPARE(NucleoCargaCobros::columnasPagos()[0].ancho, 94);
        QCOMPARE(NucleoCargaCobros::columnasPagos()[11].ancho, 95);
    }

    void nombres()
    {
        QCOMPARE(NucleoCargaCobros::nombreGuardar(), QStringLiteral("20170405_Cobros.xls"));
        QCOMPARE(nucleo->nombreExportar(), QStringLiteral("20170405_Cobros.CSV"));
        cargar(escribir("n.txt", QStringList{linea(1)}), exito(1, 0));
        QCOMPARE(nucleo->nombreExportar(), QStringLiteral("20170405_Cobros012.CSV"));
    }

    void csvIdaYVuelta()
    {
        // Texts with accents, an amount without decimals and a line without a register number.
        cargar(escribir("ida.txt", QStringList{linea(1, "850"), linea(2).replace("CDMX", QStringLiteral("Mérida")),
                                               "P,T,F,H,99,01,5"}),
               exito(3, 0));
        const QString salida = nucleo->exportarCsv(tmp.filePath("ida.csv"), *nucleo->tablaVista(nuva::VistaPagos::Exportacion));
        QCOMPARE(salida, tmp.filePath("ida.CSV"));
        QFile f(salida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        const QString t = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        QVERIFY(t.startsWith(QStringLiteral("Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe,Plantel\r\n")));
        const QString c = codigo("012", 2);
        QVERIFY(t.contains(QStringLiteral("Mérida,50CEN,20270301,08:15,%1,%2,850.00,012\r\n").arg(c.left(14), c.mid(14))));

        NucleoCargaCobros otro;
        {
            DialogosGuion d;
            d.esperarPregunta(exito(3, 0), Respuesta::Ok, Tipo::Informacion, Botones::Ok);
            otro.CargarArchivoOXXO(salida, false);
            VERIFICAR_DIALOGOS(d);
        }
        nuva::MemTable& a = lista();
        nuva::MemTable& b = *otro.ClientDataSet_DTSOXXO;
        QCOMPARE(b.RecordCount(), a.RecordCount());
        for (int f = 0; f < a.RecordCount(); ++f)
            for (int c = 0; c < a.FieldCount(); ++c)
                QCOMPARE(b.valor(f, c), a.valor(f, c));
    }
};

QTEST_GUILESS_MAIN(TstCargaCobros)
#include "tst_cargacobros.moc"
