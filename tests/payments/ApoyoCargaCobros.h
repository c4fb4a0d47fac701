#pragma once

// What the tests of the store payments core share: payment lines as a store file has them, the
// boxes a load shows, and a fixture with a payment list, its files in a temporary folder and a
// campus to review against.
#include "BaseCifrada.h"
#include "DialogosGuion.h"
#include "NucleoCargaCobros.h"
#include "Reloj.h"
#include "Sesion.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using nuva::NucleoCargaCobros;
using Respuesta = nuva::Dialogos::Respuesta;
using Tipo = nuva::Dialogos::Tipo;
using Botones = nuva::Dialogos::Botones;

namespace pruebas_cobros {

// A payment code as the order prints it: "99", campus, "0", register in 9 digits, due date,
// amount and check digit; the store splits it into RPU (14) and Sin_uso (14).
inline QString codigo(const QString& plantel, qint64 registro, const QString& resto = QStringLiteral("2027030108506"))
{
    return QStringLiteral("99") + plantel + QLatin1Char('0') + QStringLiteral("%1").arg(registro, 9, 10, QLatin1Char('0')) +
           resto;
}

inline QString linea(qint64 registro, const QString& importe = QStringLiteral("850.00"),
              const QString& fecha = QStringLiteral("20270301"), const QString& tienda = QStringLiteral("50CEN"),
              const QString& hora = QStringLiteral("08:15"), const QString& plantel = QStringLiteral("012"))
{
    const QString c = codigo(plantel, registro);
    return QStringLiteral("CDMX,%1,%2,%3,%4,%5,%6").arg(tienda, fecha, hora, c.left(14), c.mid(14), importe);
}

inline QString exito(int agregados, int omitidos)
{
    return QStringLiteral("Lectura exitosa.\r%1   Agregados.\r%2   Omitidos (repetidos)").arg(agregados).arg(omitidos);
}

inline QString fallo(int agregados, const QString& error)
{
    return QStringLiteral("Ocurrio un fallo en la lectura del archivo, se dieron de alta %1 registros.\r%2")
        .arg(agregados)
        .arg(error);
}

inline QByteArray huella(const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

inline QString texto(const nuva::DataSet& ds, int fila, const char* campo)
{
    return ds.textoCampo(fila, ds.indiceCampo(QLatin1String(campo)));
}

inline QVariant valor(const nuva::DataSet& ds, int fila, const char* campo)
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

} // namespace pruebas_cobros

using namespace pruebas_cobros;

// A payment list with its files in a temporary folder; the campus "centro" is made by
// crearCampus(), for the tests that review.
class FixtureCobros : public QObject {
protected:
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

    void iniciarLocale() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico)); }

    void crearCampus()
    {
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

    void iniciar()
    {
        nuva::Reloj::fijar(QDateTime(QDate(2017, 4, 5), QTime(10, 0)));
        sesion = std::make_unique<nuva::Sesion>(QStringLiteral("S2"));
        sesion->AddPassword(QStringLiteral("nuvadb1"));
        sesion->setActive(true);
        nucleo = std::make_unique<NucleoCargaCobros>();
        nucleo->QRevisar->DatabaseName = campus;
    }

    void terminar()
    {
        nucleo.reset();
        sesion.reset();
        nuva::Reloj::fijar({});
    }
};
