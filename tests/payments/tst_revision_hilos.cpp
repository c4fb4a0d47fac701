// The review of a long list on two threads (the engine's reading handed over as it goes, the
// completion split by fields in stretches of rows) against the review row after row.

#include "BaseCifrada.h"
#include "DialogosGuion.h"
#include "NucleoCargaCobros.h"
#include "Reloj.h"
#include "Sesion.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using nuva::NucleoCargaCobros;
using Respuesta = nuva::Dialogos::Respuesta;
using Tipo = nuva::Dialogos::Tipo;
using Botones = nuva::Dialogos::Botones;

namespace {

// More rows than one stretch of the completion (32,768) and than one block of the result's cells.
constexpr int kProspectos = 45000;

// A store line paying the register's order of campus 012.
QString linea(qint64 registro)
{
    const QString c = QStringLiteral("990120%1202703010850").arg(registro, 9, 10, QLatin1Char('0')) + QLatin1Char('6');
    return QStringLiteral("CDMX,50CEN,20270301,08:15,%1,%2,850.00").arg(c.left(14), c.mid(14));
}

// Records what a review reports.
struct Avance : nuva::ProgresoCarga {
    int maximo = -2;
    int ultima = -1;
    void rango(int m) override { maximo = m; }
    void posicion(int i) override { ultima = i; }
};

} // namespace

class TstRevisionHilos : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    CarpetaNuva carpeta;
    QString archivo;

    // The list after loading the file and reviewing it against a campus, one text per row.
    QStringList revisar(const QString& campus, bool conAvance)
    {
        nuva::Sesion sesion(QStringLiteral("S2"));
        sesion.AddPassword(QStringLiteral("nuvadb1"));
        sesion.setActive(true);
        NucleoCargaCobros nucleo;
        nucleo.QRevisar->DatabaseName = carpeta.servidor + campus;
        DialogosGuion d;
        d.esperarPregunta(QStringLiteral("Lectura exitosa.\r%1   Agregados.\r0   Omitidos (repetidos)").arg(kProspectos + 2),
                          Respuesta::Ok, Tipo::Informacion, Botones::Ok);
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:%1\rregistros cargados:%2"
                                        "\r\rReferencias no encontradas:\r0120000000019\r0120000099999\r0120000088888")
                             .arg(kProspectos)
                             .arg(kProspectos + 2));
        nucleo.CargarArchivoOXXO(archivo, false);
        Avance avance;
        nucleo.RevisarCobrosCargados(conAvance ? &avance : nullptr);
        if (!d.verificar()) {
            QTest::qFail(qPrintable(d.fallos().join(QLatin1Char('\n'))), __FILE__, __LINE__);
            return {};
        }
        if (conAvance && (avance.maximo != 3 * (kProspectos + 2) || avance.ultima != avance.maximo)) {
            QTest::qFail(qPrintable(QStringLiteral("avance %1 de %2").arg(avance.ultima).arg(avance.maximo)), __FILE__,
                         __LINE__);
            return {};
        }
        const nuva::MemTable& t = *nucleo.ClientDataSet_DTSOXXO;
        QStringList filas;
        QString fila;
        for (int f = 0; f < t.RecordCount(); ++f) {
            fila.resize(0);
            for (int c = 0; c < t.FieldCount(); ++c) {
                if (c > 0)
                    fila += QLatin1Char('|');
                if (t.valor(f, c).isNull())
                    fila += QStringLiteral("∅");
                else
                    t.leerTextoCampo(f, c, fila);
            }
            fila += QLatin1Char('|') + QString::number(int(nucleo.aviso(f)));
            filas << fila;
        }
        return filas;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
        nuva::Reloj::fijar(QDateTime(QDate(2027, 3, 2), QTime(10, 0)));
        carpeta.raiz = tmp.path() + QStringLiteral("/nuva/");
        carpeta.servidor = tmp.path() + QStringLiteral("/srv/");
        // Registers 1 .. 45,000 in three groups; 17 has no group, 18 a group without cost, 19 is
        // missing, 20 is there twice, names long and short, with and without accents.
        const QStringList comunes{
            QStringLiteral("INSERT INTO GruposEnFormacion VALUES (1,'C01',850.0,'2027-03-01','2027-06-30'),"
                           "(2,'C02',900.5,'2027-04-05','2027-07-30'),(3,'C03',NULL,'2027-04-05','2027-07-30')"),
            QStringLiteral("INSERT INTO Prospectos WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < %1) SELECT i, i %% 2 + 1, 'Nombre' || i, "
                           "CASE WHEN i %% 5 = 0 THEN 'Núñez de Arce y Fernández' ELSE 'Peña' || i END, "
                           "CASE WHEN i %% 11 = 0 THEN NULL ELSE 'Muñoz' END FROM n WHERE i <> 19")
                .arg(kProspectos)
                .replace(QStringLiteral("%%"), QStringLiteral("%")),
            QStringLiteral("UPDATE Prospectos SET CGrupo = NULL WHERE RegistroProspecto = 17"),
            QStringLiteral("UPDATE Prospectos SET CGrupo = 3 WHERE RegistroProspecto = 18"),
            QStringLiteral("INSERT INTO Prospectos VALUES (20, 2, 'Otra', 'Vez', 'Dos')")};
        carpeta.crearCampus(QStringLiteral("limpio"), comunes);
        // The same values, one name kept as bytes: the completion goes row after row. (A digit text
        // in CGrupo would not do: the column's integer affinity stores it as a number.)
        carpeta.crearCampus(QStringLiteral("texto"),
                            comunes + QStringList{QStringLiteral("UPDATE Prospectos SET Nombre = CAST(Nombre AS BLOB) "
                                                                 "WHERE RegistroProspecto = 40001")});
        QStringList lineas;
        for (int r = 1; r <= kProspectos; ++r)
            lineas << linea(r);
        lineas << linea(99999) << linea(88888);
        archivo = tmp.filePath(QStringLiteral("cobros.txt"));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }

    void cleanupTestCase() { nuva::Reloj::fijar({}); }

    // Every field of every row, and every row's notice, the same on both paths, with and without
    // the reading handed over as it goes.
    void dosHilosComoFilaPorFila()
    {
        const QStringList filaPorFila = revisar(QStringLiteral("texto"), false);
        QCOMPARE(filaPorFila.size(), kProspectos + 2);
        QCOMPARE(filaPorFila.at(40000).section(QLatin1Char('|'), 0, 0).isEmpty(), false);
        for (const bool conAvance : {false, true}) {
            const QStringList dosHilos = revisar(QStringLiteral("limpio"), conAvance);
            QCOMPARE(dosHilos.size(), filaPorFila.size());
            for (int f = 0; f < filaPorFila.size(); ++f)
                if (dosHilos.at(f) != filaPorFila.at(f))
                    QFAIL(qPrintable(QStringLiteral("fila %1 %2: «%3» en dos hilos, «%4» fila por fila")
                                         .arg(f)
                                         .arg(conAvance ? QStringLiteral("con avance") : QStringLiteral("sin avance"),
                                              dosHilos.at(f), filaPorFila.at(f))));
        }
        // What the rows hold, beyond being alike.
        const QStringList ejemplo = revisar(QStringLiteral("limpio"), true);
        QVERIFY2(ejemplo.at(4).contains(QStringLiteral("|Nombre5|Núñez de Arce y Fern|Muñoz|")), qPrintable(ejemplo.at(4)));
        QVERIFY2(ejemplo.at(40000).contains(QStringLiteral("|Nombre40001|Peña40001|Muñoz|")), qPrintable(ejemplo.at(40000)));
    }
};

QTEST_GUILESS_MAIN(TstRevisionHilos)
#include "tst_revision_hilos.moc"
