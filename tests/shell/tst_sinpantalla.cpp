// The desktop program where no display can be opened (an SSH session, a Wayland setting without a
// compositor): a Spanish message and status 1, not Qt's abort.
#include <QProcess>
#include <QtTest>

// Runs the built program as a child process under each display setup from the data rows and checks
// how it exits and what it writes to stderr.
class TstSinPantalla : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the QT_QPA_PLATFORM value and a DISPLAY value. An empty DISPLAY means the
    // variable stays unset in the child's environment.
    void sinPantalla_data()
    {
        QTest::addColumn<QString>("plataforma");
        QTest::addColumn<QString>("display");
        QTest::newRow("xcb sin DISPLAY") << "xcb" << QString();
        QTest::newRow("xcb con DISPLAY inalcanzable") << "xcb" << ":97";
        QTest::newRow("wayland sin compositor") << "wayland" << QString();
        QTest::newRow("plataforma inexistente") << "ninguna" << QString();
    }
    void sinPantalla()
    {
        QFETCH(QString, plataforma);
        QFETCH(QString, display);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both display variables are removed from the inherited environment so the child cannot
        // reach the session's own display. Only the row's DISPLAY, if any, is put back.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), plataforma);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NUVA_BIN_DIR "/nuvarix"), {});
        // Gives the child 60 seconds; a program that hangs fails here instead of blocking the
        // suite.
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // NormalExit means the program returned a status itself rather than ending by a crash or
        // abort.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        // The message must open stderr and quote the platform, e.g. the "wayland" row expects it
        // to end in (plataforma "wayland").
        QVERIFY2(err.startsWith(QStringLiteral("NUVA RIX necesita una pantalla gráfica y no pudo abrir ninguna "
                                               "(plataforma \"%1\").")
                                    .arg(plataforma)),
                 qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("This application failed to start")), qPrintable(err));
        // Exactly one newline: the message is the only line written.
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
    }
};

QTEST_GUILESS_MAIN(TstSinPantalla)
#include "tst_sinpantalla.moc"
