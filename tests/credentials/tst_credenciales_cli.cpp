#include "DemoNuva.h"
#include "Juez.h"
#include "Programa.h"
#include "ProgramaCli.h"
#include "Query.h"
#include "Sesion.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One row of the query: the register key, the given names, and both surnames joined by a space.
struct Alumno {
    QString registro;
    QString nombres;
    QString apellidos;
};

} // namespace

// nuvarix-cli credenciales on the demo campus, judged by pdftotext and zbarimg.
class TstCredencialesCli : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Demo campus root, created once and shared by every test function.
    QString demo;
    QList<Alumno> alumnos; // of AUT-27-01, read straight from the campus database

private slots:
    void initTestCase()
    {
        demo = tmp.path() + QStringLiteral("/demo");
        // Every later test needs this campus, so the demo command must exit with 0.
        QCOMPARE(cli({QStringLiteral("demo"), demo}).codigo, 0);
        nuva::Sesion sesion(QStringLiteral("S2"));
        // The session receives the database key before it is activated.
        sesion.AddPassword(nuva::claveBaseDatos());
        sesion.setActive(true);
        nuva::Query q;
        q.DatabaseName = demo + QStringLiteral("/servidor/centro");
        // Surnames are joined paternal, then maternal, with one space, matching the text expected
        // on each card.
        q.SQL = QStringList{QStringLiteral(
            "select ac.RegistroAlumno, al.Nombres, al.ApellidoPaterno || ' ' || al.ApellidoMaterno from alumnosCursos ac "
            "join Alumnos al on ac.RegistroAlumno = al.Registro where ac.Autorizacion = ?")};
        q.Params = {QStringLiteral("AUT-27-01")};
        q.Open();
        for (int f = 0; f < q.RecordCount(); ++f)
            alumnos << Alumno{q.valor(f, 0).toString(), q.valor(f, 1).toString(), q.valor(f, 2).toString()};
        // These 22 students must yield 22 records, 22 director names and 22 scanned keys below.
        QCOMPARE(alumnos.size(), 22);
    }

    void credencialesDeUnaAutorizacion()
    {
        // Skips with the text that faltan returns when any of the three tools is missing.
        if (const QString falta = Juez::faltan({"pdftotext", "pdftoppm", "zbarimg"}); !falta.isEmpty())
            QSKIP(qPrintable(falta));
        const QString pdf = tmp.filePath(QStringLiteral("credenciales.pdf"));
        const QString director = QStringLiteral("Lic. Guadalupe Ramírez Núñez");
        const SalidaCli s = cli({"credenciales", "-PATHNUVA", demo + "/", "--autorizacion", "AUT-27-01", "--director",
                              director, "--pdf", pdf});
        QCOMPARE(s.err, QString());
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.out, QStringLiteral("Se agregaron 22 registro(s)\n"));

        // Every student's names, the director's name on each card (wrapped lines joined again).
        const Juez pdftotext = Juez::correr("pdftotext", {pdf, "-"});
        VERIFICAR_JUEZ(pdftotext);
        // simplified turns line breaks and runs of whitespace into single spaces, so a wrapped
        // name still matches as one string.
        const QString texto = pdftotext.texto().simplified();
        for (const Alumno& a : std::as_const(alumnos)) {
            QVERIFY2(texto.contains(a.nombres), qPrintable(a.nombres));
            // Surnames are matched only on their first 45 characters, while the long demo names
            // below are matched whole.
            QVERIFY2(texto.contains(a.apellidos.left(45)), qPrintable(a.apellidos));
        }
        QVERIFY(texto.contains(QString::fromUtf8(nuva::demo::kNombreLargo)));
        QVERIFY(texto.contains(QString::fromUtf8(nuva::demo::kApellidosLargos)));
        // The director's name must appear exactly once on each card.
        QCOMPARE(texto.count(director), 22);

        // Every register key scans back from a 300 dpi render; eight cards to a page.
        const Juez pdftoppm = Juez::correr("pdftoppm", {"-r", "300", "-png", pdf, tmp.filePath(QStringLiteral("pagina"))});
        VERIFICAR_JUEZ(pdftoppm);
        QCOMPARE(pdftoppm.salida, QByteArray());
        const QStringList paginas = QDir(tmp.path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name);
        // Eight cards to a page turn 22 cards into 8 + 8 + 6, which is three pages.
        QCOMPARE(paginas.size(), 3);
        QStringList leidos;
        for (const QString& pagina : paginas) {
            const Juez zbar = Juez::correr("zbarimg", {"--raw", "-q", tmp.filePath(pagina)});
            VERIFICAR_JUEZ(zbar);
            // zbarimg --raw prints one decoded value per line, and SkipEmptyParts drops the empty
            // piece after the final newline.
            leidos << zbar.texto().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        QStringList esperados;
        for (const Alumno& a : std::as_const(alumnos))
            esperados << a.registro;
        // Both lists are sorted because the scan order within a page need not follow the student
        // order; a duplicated or missing key still fails the comparison.
        leidos.sort();
        esperados.sort();
        QCOMPARE(leidos, esperados);
    }

    void rechazos_data()
    {
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("pdf");
        QTest::newRow("sin director") << QStringList{"--autorizacion", "AUT-27-02"} << 1
                                      << QStringLiteral("El nombre del director está en blanco, deseas continuar de "
                                                        "todos modos? [No]\n")
                                      << false;
        // --si answers the blank-director prompt with yes, so the run exits 0 with nothing on the
        // error stream and writes the PDF for the 35 students of AUT-27-02.
        QTest::newRow("sin director, --si") << QStringList{"--autorizacion", "AUT-27-02", "--si"} << 0 << QString() << true;
        QTest::newRow("autorización inexistente") << QStringList{"--autorizacion", "AUT-99", "--director", "D"} << 1
                                                  << QStringLiteral("No se encontraron alumnos para la autorización AUT-99\n")
                                                  << false;
    }
    void rechazos()
    {
        QFETCH(QStringList, opciones);
        QFETCH(int, codigo);
        QFETCH(QString, error);
        QFETCH(bool, pdf);
        // The file name comes from the row tag with spaces removed, so "sin director, --si" gives
        // rsindirector,--si.pdf, and each row checks a file of its own.
        const QString archivo = tmp.filePath(QStringLiteral("r%1.pdf").arg(QTest::currentDataTag()).remove(' '));
        const SalidaCli s = cli(QStringList{"credenciales", "-PATHNUVA", demo + "/", "--pdf", archivo} + opciones);
        QCOMPARE(s.codigo, codigo);
        QCOMPARE(s.err, error);
        // Only the --si row may leave a PDF; a rejected run must write nothing.
        QCOMPARE(QFile::exists(archivo), pdf);
        if (pdf)
            QVERIFY(s.out.startsWith(QStringLiteral("El nombre del director está en blanco")) &&
                    s.out.endsWith(QStringLiteral("Se agregaron 35 registro(s)\n")));
    }

    void faltaUnaOpcion()
    {
        // Without --pdf the command stops with exit code 1 and names the missing option.
        const SalidaCli s = cli({"credenciales", "-PATHNUVA", demo + "/", "--autorizacion", "AUT-27-01"});
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.err, QStringLiteral("Falta la opción --pdf\n"));
    }
};

QTEST_GUILESS_MAIN(TstCredencialesCli)
#include "tst_credenciales_cli.moc"
