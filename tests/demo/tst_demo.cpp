/*
 * Tests the demo installation that crearDemo writes: a nuva.ini pointing at a server folder, one
 * encrypted database per campus listed in kPlanteles, and a sample payments file. initTestCase
 * builds the demo once, reads the server path from the ini and opens session S2 with
 * claveBaseDatos. Every later test queries those databases through the single Query q_, reopened
 * by abrir for each statement, and compares the rows with the kPlanteles constants. The
 * data-driven tests run once per campus. The last two tests build further demos in their own
 * temporary folders to check that output is repeatable and that failures leave nothing behind.
 */
#include "ArchivoIni.h"
#include "DemoNuva.h"
#include "NuvaError.h"
#include "Programa.h"
#include "Query.h"
#include "Sesion.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuva;
using namespace nuva::demo;

namespace {

// The 2-1 rule, written again here so the file is judged independently of the composer.
int digito21(const QString& carga)
{
    int suma = 0;
    for (int p = 0; p < carga.size(); ++p) {
        // Even positions, counting from 0 on the left, are doubled, and a two-digit product has 9
        // taken off, the same as adding its digits.
        int v = carga.at(p).digitValue() * (p % 2 == 0 ? 2 : 1);
        suma += v > 9 ? v - 9 : v;
    }
    // For "12": 1*2 + 2*1 = 4, so the digit is (10 - 4) % 10 = 6; a sum that is already a multiple
    // of 10 gives 0.
    return (10 - suma % 10) % 10;
}

// Decodes a C string as UTF-8; used for the kPlanteles text fields and the plain literals below.
QString t(const char* s) { return QString::fromUtf8(s); }

} // namespace

class TstDemo : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    QString dir_;
    // Server folder read from nuva.ini; ini() checks that it is absolute and ends in '/', which
    // campus() relies on when it appends a short key.
    QString servidor_;
    std::unique_ptr<Sesion> sesion_;
    // One Query shared by abrir, numero and volcado; each call replaces the previous result.
    Query q_;

    // Closes q_ first because it is reused, then sets folder, SQL and parameters and opens; the
    // returned reference is only good until the next call.
    Query& abrir(const QString& carpeta, const QString& sql, const QVariantList& params = {})
    {
        q_.Close();
        q_.DatabaseName = carpeta;
        q_.SQL = QStringList{sql};
        q_.Params = params;
        q_.Open();
        return q_;
    }
    qint64 numero(const QString& carpeta, const QString& sql, const QVariantList& params = {})
    {
        abrir(carpeta, sql, params);
        // Returns -1 unless exactly one row came back, so a missing row makes the comparison fail
        // instead of reading past the result.
        return q_.RecordCount() == 1 ? q_.valor(0, 0).toLongLong() : -1;
    }
    // Campus folder of kPlanteles[i]: the server path followed by its short key.
    QString campus(int i) const { return servidor_ + t(kPlanteles[i].claveCorta); }

    // Every row of every table of a campus, as text, in a fixed order.
    QStringList volcado(const QString& carpeta)
    {
        QStringList filas;
        // Every statement has an ORDER BY, so two demos can be compared row by row.
        for (const char* sql :
             {"select * from Prospectos order by RegistroProspecto", "select * from GruposEnFormacion order by Clave",
              "select * from Cursos order by Clave", "select * from CobrosProspectos order by 1, 2",
              "select * from alumnosCursos order by 1", "select * from Autorizaciones order by 1",
              "select * from Alumnos order by 1", "select * from Personal order by 1"}) {
            abrir(carpeta, t(sql));
            for (int f = 0; f < q_.RecordCount(); ++f) {
                QStringList celdas;
                for (int c = 0; c < q_.FieldCount(); ++c)
                    celdas << q_.valor(f, c).toString();
                // Cells are joined with '|', so each row compares as one string.
                filas << celdas.join(QLatin1Char('|'));
            }
        }
        return filas;
    }

private slots:
    void initTestCase()
    {
        // The default locale is fixed before anything is built, so the demo and the checks do not
        // depend on the machine's settings.
        QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
        QVERIFY(tmp_.isValid());
        fijarCarpetaPrograma(QStringLiteral(NUVA_BIN_DIR));
        dir_ = tmp_.filePath(QStringLiteral("demo"));
        try {
            crearDemo(dir_);
        } catch (const NuvaError& e) {
            // A builder error stops the whole test case and prints its message.
            QFAIL(qPrintable(e.mensaje()));
        }
        servidor_ = ArchivoIni(dir_ + QStringLiteral("/nuva.ini")).leer(QStringLiteral("conf11"),
                                                                         QStringLiteral("pathdbServidor"));
        sesion_ = std::make_unique<Sesion>(QStringLiteral("S2"));
        sesion_->AddPassword(claveBaseDatos());
        // The session stays open for all tests; nothing closes it between them.
        sesion_->Open();
    }

    void ini()
    {
        const ArchivoIni ini(dir_ + QStringLiteral("/nuva.ini"));
        QVERIFY(ini.existe());
        QVERIFY(QDir::isAbsolutePath(servidor_));
        QVERIFY(servidor_.endsWith(QLatin1Char('/')));
        // Canonical paths make the comparison ignore symlinks and the trailing slash.
        QCOMPARE(QDir(servidor_).canonicalPath(), QDir(dir_ + QStringLiteral("/servidor")).canonicalPath());
        QCOMPARE(ini.leer(QStringLiteral("conf11"), QStringLiteral("clavecorta")), QStringLiteral("centro"));
    }

    void planteles()
    {
        abrir(servidor_, QStringLiteral("select Clave, Email, Tel1, Nombre, CMunicipio, CEstado, claveCorta from planteles"));
        // As many rows in planteles as entries in kPlanteles.
        QCOMPARE(q_.RecordCount(), int(std::size(kPlanteles)));
        for (int i = 0; i < int(std::size(kPlanteles)); ++i) {
            abrir(servidor_, QStringLiteral("select Clave,Email,Tel1, Nombre, CMunicipio, CEstado from planteles "
                                            "where claveCorta = ?"),
                  {t(kPlanteles[i].claveCorta)});
            QCOMPARE(q_.RecordCount(), 1);
            // The field name is looked up in a different case than in the SQL, which FieldByName
            // has to accept.
            const QString clave = q_.FieldByName(QStringLiteral("clave")).AsString();
            QCOMPARE(clave, t(kPlanteles[i].clave));
            // The key is 12 characters, and characters 6 to 8 hold the campus number.
            QCOMPARE(clave.size(), 12);
            QCOMPARE(clave.mid(6, 3), t(kPlanteles[i].numero));
            const QString nombre = q_.FieldByName(QStringLiteral("Nombre")).AsString();
            QVERIFY(nombre.startsWith(QStringLiteral("Plantel ")));
            for (const char* campo : {"Email", "Tel1", "CMunicipio", "CEstado"})
                QVERIFY(!q_.FieldByName(t(campo)).AsString().isEmpty());
            // Each listed campus has its own nuva.db in its folder.
            QVERIFY(QFileInfo(campus(i) + QStringLiteral("/nuva.db")).isFile());
        }
        // A LIKE with an accented letter checks that accented names are stored and matched as
        // text.
        abrir(servidor_, QStringLiteral("select Nombre from planteles where Nombre like '%ó%'"));
        QVERIFY(q_.RecordCount() > 0);
    }

    void grupos_data()
    {
        QTest::addColumn<int>("plantel");
        // One data row per campus, named by its short key; autorizaciones reuses this table.
        for (int i = 0; i < int(std::size(kPlanteles)); ++i)
            QTest::newRow(kPlanteles[i].claveCorta) << i;
    }

    void grupos()
    {
        QFETCH(int, plantel);
        const Plantel& p = kPlanteles[plantel];
        const QString c = campus(plantel);
        QVERIFY(p.nGrupos >= 3);
        QCOMPARE(numero(c, QStringLiteral("select count(*) from GruposEnFormacion")), p.nGrupos);

        int sinCurso = 0;
        for (int g = 0; g < p.nGrupos; ++g) {
            const Grupo& grupo = p.grupos[g];
            QVERIFY(grupo.prospectos >= 10 && grupo.prospectos <= 30);
            QVERIFY(grupo.costo >= 500 && grupo.costo <= 2500);
            // The prospect search of the payments window, with the fields it relies on.
            abrir(c, QStringLiteral("select p.RegistroProspecto, p.Nombre, p.ApellidoPaterno, p.ApellidoMaterno, "
                                    "g.CCurso, g.Costo, g.Finicio, g.FFin, c.Curso, cp.Monto as Pagado "
                                    "from Prospectos p left join GruposEnFormacion g on p.CGrupo = g.Clave "
                                    "left join Cursos c on g.CCurso = c.Clave "
                                    "left join CobrosProspectos cp on p.RegistroProspecto = cp.RegistroProspecto "
                                    "where g.Clave = ? order by p.RegistroProspecto"),
                  {grupo.clave});
            // At least, not equal: the left join with CobrosProspectos gives one row per payment,
            // so a prospect who paid twice appears twice and one with no payment appears once.
            QVERIFY(q_.RecordCount() >= grupo.prospectos);
            // Every row belongs to the same group, so the first row is enough for the group's
            // columns.
            q_.First();
            QCOMPARE(q_.FieldByName(QStringLiteral("costo")).AsFloat(), grupo.costo);
            QCOMPARE(q_.FieldByName(QStringLiteral("ccurso")).AsString(), t(grupo.curso));
            const QDate inicio = q_.FieldByName(QStringLiteral("Finicio")).AsDateTime().date();
            const QDate fin = q_.FieldByName(QStringLiteral("FFin")).AsDateTime().date();
            QCOMPARE(inicio.toString(Qt::ISODate), t(grupo.inicio));
            QCOMPARE(fin.toString(Qt::ISODate), t(grupo.fin));
            QCOMPARE(inicio.year(), 2027);
            QCOMPARE(fin.year(), 2027);
            QVERIFY(inicio < fin);
            // A group whose CCurso has no row in Cursos gets a null Curso; exactly one such group
            // per campus is expected below.
            if (q_.FieldByName(QStringLiteral("Curso")).IsNull())
                ++sinCurso;
            else
                QVERIFY(q_.FieldByName(QStringLiteral("Curso")).AsString().size() > 10);

            QCOMPARE(numero(c, QStringLiteral("select count(*) from Prospectos where CGrupo = ?"), {grupo.clave}),
                     grupo.prospectos);
            // Per group: someone who has paid nothing and someone who paid twice.
            const QString pagos = QStringLiteral(
                "select count(*) from (select p.RegistroProspecto from Prospectos p left join CobrosProspectos cp "
                "on p.RegistroProspecto = cp.RegistroProspecto where p.CGrupo = ? group by p.RegistroProspecto "
                "having count(cp.RegistroProspecto) = ?)");
            // The query counts the group's prospects with exactly the given number of payments;
            // count(cp.RegistroProspecto) skips the nulls of the left join, so a prospect with no
            // payment counts 0.
            QVERIFY(numero(c, pagos, {grupo.clave, 0}) >= 1);
            QVERIFY(numero(c, pagos, {grupo.clave, 2}) >= 1);
        }
        QCOMPARE(sinCurso, 1);
        if (plantel == 0)
            QCOMPARE(numero(c, QStringLiteral("select count(*) from GruposEnFormacion where Costo = 850.75")), 1);

        // Distinct minus total is 0 only when no registration number repeats.
        QCOMPARE(numero(c, QStringLiteral("select count(distinct RegistroProspecto) - count(*) from Prospectos")), 0);
        QVERIFY(numero(c, QStringLiteral("select min(RegistroProspecto) from Prospectos")) >= 1000);
        QVERIFY(numero(c, QStringLiteral("select max(RegistroProspecto) from Prospectos")) <= 999999);
        // kRegistroInexistente must match no prospect; cobros relies on this for the line that
        // points to no one.
        QCOMPARE(numero(c, QStringLiteral("select count(*) from Prospectos where RegistroProspecto = ?"),
                        {kRegistroInexistente}),
                 0);
        QVERIFY(numero(c, QStringLiteral("select count(*) from Prospectos where ApellidoMaterno is null")) >= 1);
        QVERIFY(numero(c, QStringLiteral("select count(*) from Prospectos where ApellidoPaterno like '%ñ%' "
                                         "or ApellidoMaterno like '%ñ%' or Nombre like '%ñ%'")) >= 1);
        // The first prospect of the first group of the first campus has a fixed name with ñ and
        // accents, checking the text round trip exactly.
        if (plantel == 0) {
            abrir(c, QStringLiteral("select Nombre, ApellidoPaterno, ApellidoMaterno from Prospectos "
                                    "where CGrupo = ? order by RegistroProspecto limit 1"),
                  {p.grupos[0].clave});
            QCOMPARE(q_.FieldByName(QStringLiteral("nombre")).AsString() + QLatin1Char(' ') +
                         q_.FieldByName(QStringLiteral("apellidopaterno")).AsString() + QLatin1Char(' ') +
                         q_.FieldByName(QStringLiteral("apellidomaterno")).AsString(),
                     QStringLiteral("José Peña Muñoz"));
        }
    }

    void autorizaciones_data() { grupos_data(); }

    void autorizaciones()
    {
        QFETCH(int, plantel);
        const Plantel& p = kPlanteles[plantel];
        const QString c = campus(plantel);
        // Every campus has exactly two authorizations.
        QCOMPARE(p.nAutorizaciones, 2);
        for (int a = 0; a < p.nAutorizaciones; ++a) {
            const Autorizacion& aut = p.autorizaciones[a];
            QVERIFY(aut.alumnos >= 15 && aut.alumnos <= 40);
            // The student search of the credentials window.
            abrir(c, QStringLiteral("select ac.RegistroAlumno, ac.Autorizacion, au.Finicio, au.FFin, au.CCurso, "
                                    "al.Nombres, al.ApellidoPaterno || ' ' || al.ApellidoMaterno as Apellidos, "
                                    "cu.Curso, pe.Nombre || ' ' || pe.Apellidos as instructor "
                                    "from alumnosCursos ac left join Autorizaciones au on ac.Autorizacion = au.Autorizacion "
                                    "left join Alumnos al on ac.RegistroAlumno = al.Registro "
                                    "left join Cursos cu on au.CCurso = cu.Clave "
                                    "left join Personal pe on au.Nomina = pe.Nomina "
                                    "where ac.Autorizacion = ? order by Apellidos"),
                  {t(aut.clave)});
            // The count here is exact, unlike the payments search in grupos.
            QCOMPARE(q_.RecordCount(), aut.alumnos);
            // Walks every row with First, Eof and Next; QVERIFY2 reports which field was empty.
            for (q_.First(); !q_.Eof(); q_.Next()) {
                for (const char* campo : {"Finicio", "FFin", "Nombres", "Apellidos", "Curso", "instructor"})
                    QVERIFY2(!q_.FieldByName(t(campo)).AsString().isEmpty(), campo);
                QCOMPARE(q_.FieldByName(QStringLiteral("ccurso")).AsString(), t(aut.curso));
                QCOMPARE(q_.FieldByName(QStringLiteral("Finicio")).AsDateTime().date().year(), 2027);
            }
        }
        // The number of students equals the number of distinct students enrolled.
        QCOMPARE(numero(c, QStringLiteral("select count(*) from Alumnos")),
                 numero(c, QStringLiteral("select count(distinct RegistroAlumno) from alumnosCursos")));
        QVERIFY(numero(c, QStringLiteral("select count(*) from Alumnos where Nombres like '%í%' or "
                                         "ApellidoPaterno like '%ñ%' or ApellidoMaterno like '%á%'")) >= 1);
    }

    void cobros()
    {
        QFile f(dir_ + QStringLiteral("/cobros_ejemplo.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray datos = f.readAll();
        // No UTF-8 byte order mark, and the loop below allows only ASCII bytes.
        QVERIFY(!datos.startsWith("\xEF\xBB\xBF"));
        for (char ch : datos)
            QVERIFY(uchar(ch) < 0x80);
        QVERIFY(datos.endsWith("\r\n"));
        // Every '\n' is part of a "\r\n", so no line ends in a bare LF.
        QCOMPARE(datos.count('\n'), datos.count("\r\n"));
        QStringList lineas = QString::fromLatin1(datos).split(QStringLiteral("\r\n"));
        // The trailing "\r\n" leaves an empty last piece after split, which is removed before
        // counting.
        lineas.removeLast();
        QCOMPARE(lineas.size(), kCobrosLineas);

        const Plantel& p = kPlanteles[0];
        const QString c = campus(0);
        QSet<QString> referencias;
        QStringList vistas;
        for (int i = 0; i < lineas.size(); ++i) {
            const QStringList campos = lineas[i].split(QLatin1Char(','));
            QCOMPARE(campos.size(), 7);
            for (const QString& x : campos)
                QVERIFY(!x.isEmpty());
            // The two code fields form 28 digits: 99, the three-digit campus number, a 0, a
            // nine-digit registration, an eight-digit due date, a four-digit amount and a 2-1
            // check digit over the first 27.
            const QString codigo = campos[4] + campos[5];
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d{28}$")).match(codigo).hasMatch(), qPrintable(codigo));
            QCOMPARE(codigo.at(27).digitValue(), digito21(codigo.left(27)));
            QCOMPARE(codigo.left(2), QStringLiteral("99"));
            QCOMPARE(codigo.mid(2, 3), t(p.numero));
            QCOMPARE(codigo.at(5), QLatin1Char('0'));
            QVERIFY(QDate::fromString(campos[2], QStringLiteral("yyyyMMdd")).isValid());
            QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(campos[3]).hasMatch());
            QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.00$")).match(campos[6]).hasMatch());

            // Characters 6 to 14 are the prospect's registration, and 15 to 22 are the due date as
            // yyyyMMdd.
            const int registro = codigo.mid(6, 9).toInt();
            const QDate vence = QDate::fromString(codigo.mid(15, 8), QStringLiteral("yyyyMMdd"));
            QVERIFY(vence.isValid());
            // Field 2 is the payment date and may not be after the due date.
            QVERIFY(QDate::fromString(campos[2], QStringLiteral("yyyyMMdd")) <= vence);
            abrir(c, QStringLiteral("select g.Costo, g.Finicio from Prospectos p left join GruposEnFormacion g "
                                    "on p.CGrupo = g.Clave where p.RegistroProspecto = ?"),
                  {registro});
            // kCobrosInexistente and kCobrosRepetida are 1-based line numbers, hence i + 1.
            if (i + 1 == kCobrosInexistente) {
                QCOMPARE(registro, kRegistroInexistente);
                QCOMPARE(q_.RecordCount(), 0);
                continue;
            }
            QCOMPARE(q_.RecordCount(), 1);
            // The cost is truncated, not rounded: 850.75 gives 850, which must read 0850 in the
            // code and 850.00 in the amount field.
            const qint64 entero = qint64(q_.FieldByName(QStringLiteral("costo")).AsFloat());
            QCOMPARE(codigo.mid(23, 4).toLongLong(), entero);
            QCOMPARE(campos[6], QStringLiteral("%1.00").arg(entero));
            const QDate inicio = q_.FieldByName(QStringLiteral("finicio")).AsDateTime().date();
            // The due date is the group's start date, or 14 days after it for the repeated line.
            QCOMPARE(vence, i + 1 == kCobrosRepetida ? inicio.addDays(14) : inicio);

            // The reference is the campus number, the 0 and the registration, characters 2 to 14;
            // every line except the repeated one must bring a new reference.
            const QString referencia = codigo.mid(2, 13);
            if (i + 1 == kCobrosRepetida) {
                QVERIFY(referencias.contains(referencia));
                // vistas keeps the file order, so indexOf finds the first line with this
                // reference, whose payment date must differ.
                const int primera = vistas.indexOf(referencia);
                QVERIFY(lineas[primera].split(QLatin1Char(','))[2] != campos[2]);
            } else {
                QVERIFY(!referencias.contains(referencia));
            }
            referencias.insert(referencia);
            vistas << referencia;
        }
        // Ten distinct references across the file.
        QCOMPARE(referencias.size(), 10);
    }

    // A second run writes the same data; an existing NUVA folder is refused and left as it was.
    void deterministaYSinSobrescribir()
    {
        QTemporaryDir otro;
        // A second demo in a fresh folder must give the same payments file and the same rows in
        // every campus.
        crearDemo(otro.path());
        QFile a(dir_ + QStringLiteral("/cobros_ejemplo.txt")), b(otro.filePath(QStringLiteral("cobros_ejemplo.txt")));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
        for (int i = 0; i < int(std::size(kPlanteles)); ++i)
            QCOMPARE(volcado(otro.filePath(QStringLiteral("servidor/")) + t(kPlanteles[i].claveCorta)),
                     volcado(campus(i)));

        // Snapshot of the second demo's ini, taken before the refused run.
        const QByteArray antes = [&] {
            QFile f(otro.filePath(QStringLiteral("nuva.ini")));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // With the sample file gone, a refused run that still wrote anything would make it
        // reappear.
        QFile::remove(otro.filePath(QStringLiteral("cobros_ejemplo.txt")));
        // The folder already holds an installation, so crearDemo must throw.
        QVERIFY_THROWS_EXCEPTION(NuvaError, crearDemo(otro.path()));
        QFile f(otro.filePath(QStringLiteral("nuva.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
        QVERIFY(!QFileInfo::exists(otro.filePath(QStringLiteral("cobros_ejemplo.txt"))));
    }

    // A folder that cannot be made: the error names it and nothing is left behind.
    void carpetaImposible()
    {
        QTemporaryDir otro;
        // A regular file named archivo stands where a folder is needed, so archivo/demo cannot be
        // created.
        QFile estorbo(otro.filePath(QStringLiteral("archivo")));
        QVERIFY(estorbo.open(QIODevice::WriteOnly));
        estorbo.close();
        try {
            crearDemo(otro.filePath(QStringLiteral("archivo/demo")));
            QFAIL("crearDemo should have failed");
        } catch (const NuvaError& e) {
            QVERIFY2(e.mensaje().contains(QStringLiteral("archivo/demo")), qPrintable(e.mensaje()));
        }
        // Afterwards only that file is in the folder, so no partial demo was left.
        QCOMPARE(QDir(otro.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"archivo"});
    }
};

QTEST_GUILESS_MAIN(TstDemo)
#include "tst_demo.moc"
