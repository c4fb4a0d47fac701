/*
 * Drives BuscadorCodigoPago without its window: each case types a store payment code and checks
 * the text it gives and the list row it matches. Before each test the fixture opens campus 012
 * with two prospects in "centro", fixes the clock on kHoy and loads a two-line payments list.
 * codigo builds codes through codigoPagoTienda, and linea cuts them into a store file line.
 */
#include "BaseCifrada.h"
#include "BuscadorCodigoPago.h"
#include "DialogosGuion.h"
#include "Formato.h"
#include "NucleoCargaCobros.h"
#include "Reloj.h"
#include "UDM.h"
#include "UOXXO.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The clock and the due dates are both measured from this day, so a code due on it reads "Vence
// hoy", one due the day before reads "ya pasó", and a later one "Aún no vence".
const QDate kHoy(2027, 2, 10);

QString codigo(const QString& plantel, const QString& registro, const QDate& vence, double costo)
{
    return nuva::codigoPagoTienda(plantel, registro, vence.startOfDay(), costo);
}

QString fecha(const QDate& d)
{
    return nuva::formatearFechaHora(QStringLiteral("DD mmmmm YYYY"), d.startOfDay());
}

// A store payments file's line for a code, cut between RPU and Sin_uso as the store does.
QByteArray linea(const QString& c)
{
    // The code is split after its 14th character into the two fields the store file keeps, RPU and
    // Sin_uso; the other fields are fixed.
    return QStringLiteral("CDMX,50CEN,20270201,10:15,%1,%2,850.00\r\n").arg(c.left(14), c.mid(14)).toUtf8();
}

} // namespace

// "Buscar código" without the window: a scanner's text to the prospect and the loaded payment.
class TstBuscarCodigo : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    CarpetaNuva carpeta;
    TFDM* dm = nullptr;
    nuva::NucleoCargaCobros* cobros = nullptr;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
        carpeta.raiz = tmp.path() + QStringLiteral("/nuva/");
        carpeta.servidor = tmp.path() + QStringLiteral("/srv/");
        // The list of campuses has 012, the one dm opens, and 027 with its name. A code for 027 is
        // therefore named in the text, and one for 033 is not.
        carpeta.crearPlanteles({QStringLiteral("('MXCDMX012CEN','c@x.mx','55','Plantel Centro','01','09','centro')"),
                                QStringLiteral("('MXNLEO027NTE','n@x.mx','81','Plantel Norte','02','19','norte')")});
        carpeta.crearCampus(
            QStringLiteral("centro"),
            {QStringLiteral("INSERT INTO Cursos VALUES ('C01','Computación básica')"),
             QStringLiteral("INSERT INTO GruposEnFormacion VALUES (3,'C01',850.75,'2027-03-01','2027-06-30')"),
             QStringLiteral("INSERT INTO Prospectos VALUES (3001,3,'José','Peña','Muñoz'),(3004,3,'Eva','Díaz',NULL)")});
    }

    void init()
    {
        nuva::Reloj::fijar(QDateTime(kHoy, QTime(9, 30)));
        // A new TFDM and payments core are made for every test; cleanup deletes them, the core
        // first, and clears the fixed clock.
        dm = new TFDM;
        dm->Session2->AddPassword(QStringLiteral("nuvadb1"));
        dm->Session2->setActive(true);
        dm->G_PathDBServidor = carpeta.servidor;
        dm->G_ClavePlantel = QStringLiteral("MXCDMX012CEN");
        dm->G_NumeroPlantel = QStringLiteral("012");
        cobros = new nuva::NucleoCargaCobros;
        // Row 1 is another prospect's, row 2 the payment of 3004 due on 1 March.
        DialogosGuion d;
        // Row index 0 is for register 3009, which the campus does not have. Row index 1 is the
        // payment of 3004 that "pago cargado" finds.
        const auto r = cobros->cargarBytes(linea(codigo("012", "3009", QDate(2027, 3, 8), 850)) +
                                               linea(codigo("012", "3004", QDate(2027, 3, 1), 850)),
                                           false);
        QVERIFY(r.exito);
    }

    void cleanup()
    {
        delete cobros;
        delete dm;
        nuva::Reloj::fijar({});
    }

    void buscar_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("fila");

        const QDate marzo(2027, 3, 1);
        // The valid code is built with the group cost 850.75, yet its header reads Importe $850,
        // while the prospect line shows the cost as $ 850.75.
        const QString valido = codigo("012", "3001", marzo, 850.75);
        const QString primera = QStringLiteral("Plantel 012 · Registro 3001 · Vence el %1 · Importe $850\n").arg(fecha(marzo));
        const QString jose = QStringLiteral("Prospecto: José Peña Muñoz · Grupo 3 · Costo $ 850.75\n");
        const QString noCargado = QStringLiteral("La lista de cobros cargada no tiene este pago.\n");

        QTest::newRow("válido") << valido << primera + jose + noCargado + "Aún no vence." << -1;
        // Blanks and a hyphen placed between digits give the same text as the plain code, so the
        // search ignores them.
        QTest::newRow("espacios y guiones")
            << valido.left(5) + " - " + valido.mid(5, 10) + "  " + valido.mid(15)
            << primera + jose + noCargado + "Aún no vence." << -1;
        QString mal = valido;
        // The last digit, index 27, is raised by one modulo 10 (4 becomes 5, 9 becomes 0), so only
        // the check digit is wrong; the message names both endings.
        mal[27] = QChar(u'0' + (valido[27].unicode() - u'0' + 1) % 10);
        QTest::newRow("dígito verificador erróneo")
            << mal
            << QStringLiteral("El dígito verificador no corresponde (el código termina en %1, debería terminar en %2): "
                              "revisa el código.")
                   .arg(mal.right(1), valido.right(1))
            << -1;
        QTest::newRow("27 dígitos") << valido.left(27) << "El código tiene 27 dígitos; un código de pago tiene 28." << -1;
        // The third character is replaced by the letter O, and the message quotes that character.
        QTest::newRow("letras") << "99O" + valido.mid(3) << "El código sólo lleva dígitos; «O» no lo es." << -1;
        // filaLista counts from zero while the text counts from one, so row index 1 reads "fila
        // 2".
        QTest::newRow("pago cargado")
            << codigo("012", "3004", marzo, 850)
            << QStringLiteral("Plantel 012 · Registro 3004 · Vence el %1 · Importe $850\n"
                              "Prospecto: Eva Díaz · Grupo 3 · Costo $ 850.75\n"
                              "La lista de cobros cargada tiene este pago (fila 2).\nAún no vence.")
                   .arg(fecha(marzo))
            << 1;
        // The same register with a later due date gives a different code, yet that prospect's list
        // row is still returned, with text saying the code is another one.
        QTest::newRow("otro pago del prospecto cargado")
            << codigo("012", "3004", QDate(2027, 3, 15), 850)
            << QStringLiteral("Plantel 012 · Registro 3004 · Vence el %1 · Importe $850\n"
                              "Prospecto: Eva Díaz · Grupo 3 · Costo $ 850.75\n"
                              "La lista de cobros cargada tiene otro pago de este prospecto, con otro código (fila 2).\n"
                              "Aún no vence.")
                   .arg(fecha(QDate(2027, 3, 15)))
            << 1;
        // An unknown register still gets the code line, the list line and the due line; only the
        // prospect line is replaced.
        QTest::newRow("registro inexistente")
            << codigo("012", "99901", kHoy, 640)
            << QStringLiteral("Plantel 012 · Registro 99901 · Vence el %1 · Importe $640\n"
                              "El registro 99901 no está en la base de datos de este plantel.\n"
                              "La lista de cobros cargada no tiene este pago.\nVence hoy.")
                   .arg(fecha(kHoy))
            << -1;
        // Register 3001 of campus 027 is another person: not looked up here.
        QTest::newRow("otro plantel")
            << codigo("027", "3001", kHoy.addDays(-1), 1200)
            << QStringLiteral("Plantel 027 · Registro 3001 · Vence el %1 · Importe $1200\n"
                              "El código es del plantel 027 (Plantel Norte), no de este: el prospecto no se busca aquí.\n"
                              "La lista de cobros cargada no tiene este pago.\nLa fecha de vencimiento ya pasó.")
                   .arg(fecha(kHoy.addDays(-1)))
            << -1;
        // 033 is not among the campuses, so unlike 027 the message has no campus name in
        // parentheses.
        QTest::newRow("plantel desconocido")
            << codigo("033", "3001", marzo, 1200)
            << QStringLiteral("Plantel 033 · Registro 3001 · Vence el %1 · Importe $1200\n"
                              "El código es del plantel 033, no de este: el prospecto no se busca aquí.\n"
                              "La lista de cobros cargada no tiene este pago.\nAún no vence.")
                   .arg(fecha(marzo))
            << -1;
    }

    void buscar()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, texto);
        QFETCH(int, fila);
        DialogosGuion d;
        const nuva::ResultadoCodigoPago r =
            nuva::BuscadorCodigoPago(*dm, carpeta.servidor + QStringLiteral("centro"), cobros->ClientDataSet_DTSOXXO)
                .buscar(tecleado);
        // Nothing is scripted in d, so the row fails if the search raised any box.
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(r.texto(), texto);
        QCOMPARE(r.filaLista, fila);
    }

    // The code is cut where the store file's loader cuts it.
    void cortesDelCargador()
    {
        // The same code is read here that the loader cut at row index 1. Comparing Referencia,
        // Plantel and RegistroProspecto shows that the loader and LectorCodigoPago agree on where
        // each part starts.
        const QString c = codigo("012", "3004", QDate(2027, 3, 1), 850);
        const auto leido = nuva::LectorCodigoPago::leer(c);
        QVERIFY(leido.codigo);
        nuva::MemTable& t = *cobros->ClientDataSet_DTSOXXO;
        QCOMPARE(t.textoCampo(1, t.indiceCampo(QStringLiteral("Referencia"))), leido.codigo->referencia);
        QCOMPARE(t.textoCampo(1, t.indiceCampo(QStringLiteral("Plantel"))), leido.codigo->plantel);
        QCOMPARE(t.valor(1, t.indiceCampo(QStringLiteral("RegistroProspecto"))).toLongLong(), leido.codigo->registro);
    }

    // Without a campus or a list, only what the code itself says.
    void sinPlantelNiLista()
    {
        const QDate marzo(2027, 3, 1);
        // An empty campus path and a null list leave only the code's own line, a note that no
        // campus is open, and the due line; no list line appears.
        const nuva::ResultadoCodigoPago r =
            nuva::BuscadorCodigoPago(*dm, QString(), nullptr).buscar(codigo("012", "3001", marzo, 850.75));
        QCOMPARE(r.texto(), QStringLiteral("Plantel 012 · Registro 3001 · Vence el %1 · Importe $850\n"
                                           "Sin un plantel abierto no se busca el prospecto.\nAún no vence.")
                                .arg(fecha(marzo)));
    }
};

QTEST_GUILESS_MAIN(TstBuscarCodigo)
#include "tst_buscar_codigo.moc"
