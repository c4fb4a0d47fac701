#include "ProgramaCli.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QStringList kOrdenes{"demo", "referencia", "grupo", "orden-pago", "credenciales", "cobros"};

// The options a command's help lists, as typed: "-PATHNUVA", "--grupo", ...
QStringList opcionesDe(const QString& ayuda)
{
    QStringList r;
    const QString opciones = ayuda.mid(ayuda.indexOf(QStringLiteral("\nOpciones:\n")));
    static const QRegularExpression re(QStringLiteral("^  (-PATHNUVA|--[a-z][a-z-]*|-h, --help)"),
                                       QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(opciones); it.hasNext();)
        r << it.next().captured(1);
    return r;
}

QString manual(const QString& nombre)
{
    QFile f(QStringLiteral(NUVA_SOURCE_DIR "/instalacion/man/") + nombre);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Help and version: in Spanish, on standard output, status 0; and the manual page lists what the
// parser accepts.
class TstCliAyuda : public QObject {
    Q_OBJECT

private slots:
    void ayudaGeneral_data()
    {
        QTest::addColumn<QString>("opcion");
        QTest::newRow("--help") << "--help";
        QTest::newRow("-h") << "-h";
    }
    void ayudaGeneral()
    {
        QFETCH(QString, opcion);
        const SalidaCli s = cli({opcion});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.err, QString());
        QVERIFY2(s.out.startsWith(QStringLiteral("Uso: nuvarix-cli ORDEN [opciones]\n")), qPrintable(s.out));
        for (const QString& o : kOrdenes)
            QVERIFY2(s.out.contains(QStringLiteral("\n  ") + o + QLatin1Char(' ')), qPrintable(o));
        QVERIFY(s.out.contains(QStringLiteral("-v, --version")));
    }

    void version()
    {
        const SalidaCli s = cli({QStringLiteral("--version")});
        QCOMPARE(s.codigo, 0);
        QVERIFY2(QRegularExpression(QStringLiteral("^nuvarix-cli \\d+\\.\\d+\\.\\d+\n$")).match(s.out).hasMatch(),
                 qPrintable(s.out));
    }

    // Each command's help lists its options, does nothing else (no folder needed), and the manual
    // page names every one of them.
    void ayudaDeCadaOrden_data()
    {
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QStringList>("opciones");
        QTest::newRow("demo") << "demo" << QStringList{"-h, --help"};
        QTest::newRow("referencia") << "referencia"
                                    << QStringList{"--plantel", "--registro", "--vigencia", "--costo", "-h, --help"};
        QTest::newRow("grupo") << "grupo" << QStringList{"-PATHNUVA", "--grupo", "--exportar", "-h, --help"};
        QTest::newRow("orden-pago") << "orden-pago"
                                    << QStringList{"-PATHNUVA", "--grupo", "--registro", "--todos", "--registros", "--vigencia",
                                                   "--si", "--pdf", "-h, --help"};
        QTest::newRow("credenciales") << "credenciales"
                                      << QStringList{"-PATHNUVA", "--autorizacion", "--director", "--si", "--pdf",
                                                     "-h, --help"};
        QTest::newRow("cobros") << "cobros"
                                << QStringList{"-PATHNUVA", "--revisar", "--todos-los-planteles", "--vista", "--exportar",
                                               "--resumen", "-h, --help"};
    }
    void ayudaDeCadaOrden()
    {
        QFETCH(QString, orden);
        QFETCH(QStringList, opciones);
        const SalidaCli s = cli({orden, QStringLiteral("--help")});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.err, QString());
        QVERIFY2(s.out.startsWith(QStringLiteral("Uso: nuvarix-cli ") + orden), qPrintable(s.out));
        QCOMPARE(opcionesDe(s.out), opciones);

        const QString man = manual(QStringLiteral("nuvarix-cli.1"));
        QVERIFY(!man.isEmpty());
        // The command's entry in the manual: from its .TP line to the next command's.
        const QString troff = QString(orden).replace(QLatin1Char('-'), QStringLiteral("\\-"));
        const qsizetype inicio = man.indexOf(QRegularExpression(QStringLiteral("\n\\.T[P]\n\\.B[IR]? \"?") +
                                                                QRegularExpression::escape(troff) + QStringLiteral("[ \"]")));
        QVERIFY2(inicio > 0, qPrintable(orden));
        const qsizetype fin = man.indexOf(QStringLiteral("\n.RE\n"), inicio);
        const QString entrada = man.mid(inicio, fin < 0 ? -1 : fin - inicio);
        for (const QString& o : opciones) {
            if (o.startsWith(QLatin1String("-h")))
                continue; // listed once, under the general options
            const QString enTroff = QString(o).replace(QLatin1Char('-'), QStringLiteral("\\-"));
            QVERIFY2(entrada.contains(enTroff), qPrintable(orden + QLatin1Char(' ') + o));
        }
    }

    // Both manual pages name the configuration files in their order and the variable.
    void manuales()
    {
        for (const QString& nombre : {QStringLiteral("nuvarix.1"), QStringLiteral("nuvarix-cli.1")}) {
            const QString man = manual(nombre);
            for (const QString& parte : {QStringLiteral("/etc/nuvarix/nuvarix.ini"), QStringLiteral("NUVARIX_DB_PASSWORD"),
                                         QStringLiteral("\\-PATHNUVA"), QStringLiteral(".SH \"ESTADO DE SALIDA\""),
                                         QStringLiteral(".SH EJEMPLOS"), QStringLiteral("adduser")})
                QVERIFY2(man.contains(parte), qPrintable(nombre + QLatin1Char(' ') + parte));
        }
    }
};

QTEST_GUILESS_MAIN(TstCliAyuda)
#include "tst_cli_ayuda.moc"
