// The review across every campus on a demo folder grown to five campuses: the open one, a good
// one, one whose folder is missing, one whose database takes another password, and a number the
// campus table lacks.

#include "BaseCifrada.h"
#include "CamposPagos.h"
#include "DemoNuva.h"
#include "DialogosGuion.h"
#include "NucleoCargaCobros.h"
#include "NucleoCobros.h"
#include "Query.h"
#include "Sesion.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using nuva::NucleoCargaCobros;
using namespace nuva::pagos;
using Respuesta = nuva::Dialogos::Respuesta;
using Tipo = nuva::Dialogos::Tipo;
using Botones = nuva::Dialogos::Botones;

namespace {

// The file's rows: campus number and register number. Registers 10323, 10389 and 10475 are
// prospects of the open campus "centro" (012), 50219 one of "norte" (027).
struct Fila {
    const char* plantel;
    qint64 registro;
    const char* importe = "850.75"; // the group's cost, where the row is found
};
constexpr Fila kFilas[] = {
    {"012", 10323}, // the open campus
    {"027", 50219, "1200.00"}, // a good campus of its own
    {"027", 10389}, // a number the open campus holds and "norte" does not
    {"033", 10475}, // its folder is missing
    {"044", 10323}, // its database takes another password
    {"099", 10389}, // no campus of that number
};

QString linea(const Fila& f)
{
    const QString c = nuva::NucleoCobros::codigoPago(QString::fromLatin1(f.plantel), QString::number(f.registro),
                                                     QDateTime(QDate(2027, 3, 1), QTime(0, 0)), 850.75);
    return QStringLiteral("CDMX,50CEN,20270301,08:15,%1,%2,%3").arg(c.left(14), c.mid(14), QLatin1String(f.importe));
}

// Records what a review reports.
struct Avance : nuva::ProgresoCarga {
    int maximo = -2;
    int ultima = -1;
    bool retrocede = false;
    QStringList etapas;
    void rango(int m) override { maximo = m; }
    void posicion(int i) override
    {
        retrocede = retrocede || i < ultima;
        ultima = i;
    }
    void etapa(const QString& t) override { etapas << t; }
};

// Every file under dir with its bytes' hash and its modification time.
QMap<QString, QString> huellas(const QString& dir)
{
    QMap<QString, QString> r;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        r.insert(ruta, QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()) +
                           QLatin1Char(' ') + QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch()));
    }
    return r;
}

} // namespace

class TstRevisionTodosPlanteles : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString servidor;
    QString archivo;

    // What a review left in each row, by reference: its fields from CGrupo on, its campus's name
    // and its warning.
    struct Revisada {
        QMap<QString, QStringList> filas;
        nuva::ResultadoTodosPlanteles resultado;
        Avance avance;
        bool sesionAbiertaAjena = false; // the open campus's session opened another campus
        int avisos = 0;                  // times whoever shows the list heard of the review
    };

    Revisada revisar(const QStringList& lineas)
    {
        Revisada r;
        const QString ruta = tmp.filePath(QStringLiteral("cobros%1.txt").arg(lineas.first().size() ^ lineas.size()));
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return r;
        f.write(lineas.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        f.close();

        nuva::Sesion sesion(QStringLiteral("S2"));
        sesion.AddPassword(QStringLiteral("nuvadb1"));
        sesion.setActive(true);
        NucleoCargaCobros nucleo;
        nucleo.QRevisar->DatabaseName = servidor + QStringLiteral("centro");
        nucleo.numeroPlantel = QStringLiteral("012");
        DialogosGuion d;
        d.esperarPregunta(QStringLiteral("Lectura exitosa.\r%1   Agregados.\r0   Omitidos (repetidos)").arg(lineas.size()),
                          Respuesta::Ok, Tipo::Informacion, Botones::Ok);
        nucleo.CargarArchivoOXXO(ruta, false);
        QObject::connect(&nucleo, &NucleoCargaCobros::avisosCambiados, [&r] { ++r.avisos; });
        r.resultado = nucleo.RevisarTodosLosPlanteles(servidor, &r.avance);
        if (!d.verificar())
            QTest::qFail(qPrintable(d.fallos().join(QLatin1Char('\n'))), __FILE__, __LINE__);
        r.sesionAbiertaAjena = sesion.conexionAbierta(servidor + QStringLiteral("norte")) != nullptr;
        const nuva::MemTable& t = *nucleo.ClientDataSet_DTSOXXO;
        for (int fila = 0; fila < t.RecordCount(); ++fila) {
            QStringList v;
            for (int c = kCGrupo; c < kCampos; ++c)
                v << t.textoCampo(fila, c);
            v << nucleo.motivoAviso(fila);
            r.filas.insert(t.textoCampo(fila, kReferencia), v);
        }
        return r;
    }

    // The names of a register in a campus database, read with a plain query.
    QStringList nombres(const QString& campus, qint64 registro)
    {
        nuva::Sesion sesion(QStringLiteral("Juez"));
        sesion.AddPassword(QStringLiteral("nuvadb1"));
        sesion.setActive(true);
        nuva::Query q;
        q.SessionName = QStringLiteral("Juez");
        q.DatabaseName = servidor + campus;
        q.SQL = QStringList{QStringLiteral("select CGrupo, Nombre, ApellidoPaterno from Prospectos where RegistroProspecto=?")};
        q.Params = {registro};
        q.Open();
        if (q.RecordCount() != 1)
            return {};
        return {q.valor(0, 0).toString(), q.valor(0, 1).toString(), q.valor(0, 2).toString()};
    }

    static QString referencia(const Fila& f)
    {
        return QString::fromLatin1(f.plantel) + QStringLiteral("0%1").arg(f.registro, 9, 10, QLatin1Char('0'));
    }

    QStringList lineas() const
    {
        QStringList r;
        for (const Fila& f : kFilas)
            r << linea(f);
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        const QString dir = tmp.filePath(QStringLiteral("nuva"));
        nuva::crearDemo(dir);
        servidor = dir + QStringLiteral("/servidor/");
        // Two more campuses in the table: "occidente" without its folder, "sur" whose database
        // was written with another password.
        crearBaseCifrada(servidor + QStringLiteral("nuva.db"), QStringLiteral("nuvadb1"),
                         {QStringLiteral("insert into planteles values ('MXJALG033OCC','o@x.mx','33','Plantel "
                                         "Guadalajara Occidente','039','14','occidente')"),
                          QStringLiteral("insert into planteles values ('MXYUCM044SUR','s@x.mx','99','Plantel "
                                         "Mérida Sur','050','31','sur')")});
        crearBaseCifrada(servidor + QStringLiteral("sur/nuva.db"), QStringLiteral("otra"),
                         {QStringLiteral("CREATE TABLE Prospectos (RegistroProspecto INTEGER, CGrupo INTEGER, Nombre "
                                         "TEXT, ApellidoPaterno TEXT, ApellidoMaterno TEXT)"),
                          QStringLiteral("insert into Prospectos values (10323, 4401, 'Ana', 'Sur', 'Sur')")});
    }

    void filas_data()
    {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("campus");  // whose database completes the row; empty: none
        QTest::addColumn<QString>("nombre");  // the campus's name the row carries
        QTest::addColumn<QString>("motivo");  // the row's mark, as it begins
        QTest::newRow("abierto") << 0 << "centro" << "Plantel Centro Histórico" << "";
        QTest::newRow("otro plantel") << 1 << "norte" << "Plantel Monterrey Norte" << "";
        QTest::newRow("no está en su plantel") << 2 << "" << "Plantel Monterrey Norte"
                                               << "No se encontró el prospecto 10389 en NUVA";
        QTest::newRow("sin carpeta") << 3 << "" << "Plantel Guadalajara Occidente" << "Plantel 033 sin carpeta: ";
        QTest::newRow("otra contraseña") << 4 << "" << "Plantel Mérida Sur" << "Plantel 044 sin base de datos: ";
        QTest::newRow("desconocido") << 5 << "" << "" << "Plantel 099 no está en la tabla de planteles";
    }

    void filas()
    {
        QFETCH(int, indice);
        QFETCH(QString, campus);
        QFETCH(QString, nombre);
        QFETCH(QString, motivo);
        const Fila& f = kFilas[indice];
        const Revisada r = revisar(lineas());
        const QStringList v = r.filas.value(referencia(f));
        QCOMPARE(v.size(), kCampos - kCGrupo + 1);
        QCOMPARE(v[kNombrePlantel - kCGrupo], nombre);
        QVERIFY2(motivo.isEmpty() ? v.last().isEmpty() : v.last().startsWith(motivo), qPrintable(v.last()));
        if (campus.isEmpty()) {
            // Nothing from any database: group, cost and names stay empty.
            for (const int c : {kCGrupo, kImporteNUVA, kNombres, kApellidoPaterno})
                QVERIFY2(v[c - kCGrupo].isEmpty(), qPrintable(v.join(QLatin1Char('|'))));
            return;
        }
        const QStringList esperados = nombres(campus, f.registro);
        QCOMPARE(esperados.size(), 3);
        QCOMPARE(v[kCGrupo - kCGrupo], esperados[0]);
        QCOMPARE(v[kNombres - kCGrupo], esperados[1]);
        QCOMPARE(v[kApellidoPaterno - kCGrupo], esperados[2]);
    }

    // One message lists the campuses not reached and their rows; the progress walks every campus.
    void mensajeYAvance()
    {
        const Revisada r = revisar(lineas());
        QCOMPARE(r.resultado.revision, nuva::ResultadoRevision::Hecha);
        QCOMPARE(r.resultado.planteles, 2);
        QCOMPARE(r.resultado.sinRevisar.size(), 3);
        QVERIFY(r.resultado.mensaje.startsWith(QStringLiteral("No se revisaron los cobros de 3 planteles:\rPlantel 033 sin carpeta: ")));
        QVERIFY(r.resultado.sinRevisar[0].endsWith(QStringLiteral("occidente (1 cobro)")));
        // The wrong password is named by the folder, never by the password.
        QVERIFY(r.resultado.sinRevisar[1].contains(QStringLiteral("sur")));
        QVERIFY(!r.resultado.mensaje.contains(QStringLiteral("nuvadb1")) && !r.resultado.mensaje.contains(QStringLiteral("otra")));
        QVERIFY(r.resultado.sinRevisar[2].startsWith(QStringLiteral("Plantel 099 ")));
        QCOMPARE(r.avance.etapas, (QStringList{QStringLiteral("Plantel 1 de 5"), QStringLiteral("Plantel 2 de 5"),
                                               QStringLiteral("Plantel 3 de 5"), QStringLiteral("Plantel 4 de 5"),
                                               QStringLiteral("Plantel 5 de 5"), QString()}));
        QCOMPARE(r.avance.maximo, 3 * int(std::size(kFilas)));
        QCOMPARE(r.avance.ultima, r.avance.maximo);
        QVERIFY(!r.avance.retrocede);
        QVERIFY(!r.sesionAbiertaAjena);
        // Once for the whole list, not once per campus: each notice rebuilds what shows it.
        QCOMPARE(r.avisos, 1);
    }

    // The rows in another order, or the review run again, end the same, row by row.
    void mismoResultadoEnOtroOrden()
    {
        QStringList alReves = lineas();
        std::reverse(alReves.begin(), alReves.end());
        const Revisada a = revisar(lineas());
        const Revisada b = revisar(alReves);
        const Revisada c = revisar(lineas());
        QCOMPARE(a.filas.size(), int(std::size(kFilas)));
        QCOMPARE(b.filas, a.filas);
        QCOMPARE(c.filas, a.filas);
        QCOMPARE(b.resultado.mensaje, a.resultado.mensaje);
    }

    void nadaEscrito()
    {
        const QMap<QString, QString> antes = huellas(tmp.filePath(QStringLiteral("nuva")));
        QVERIFY(antes.size() >= 5);
        revisar(lineas());
        QCOMPARE(huellas(tmp.filePath(QStringLiteral("nuva"))), antes);
    }
};

QTEST_GUILESS_MAIN(TstRevisionTodosPlanteles)
#include "tst_revision_todos_planteles.moc"
