#include "NuvaError.h"
#include "TrabajoAparte.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <chrono>

using nuva::TrabajoAparte;

class TstTrabajoAparte : public QObject {
    Q_OBJECT

private slots:
    // The work runs on another thread; the heartbeat runs here, again and again, while it lasts.
    void latidoMientrasDura()
    {
        const Qt::HANDLE aqui = QThread::currentThreadId();
        std::atomic<Qt::HANDLE> donde{nullptr};
        TrabajoAparte t([&] {
            donde = QThread::currentThreadId();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        int latidos = 0;
        bool latidoAparte = false;
        t.esperar([&] {
            ++latidos;
            latidoAparte = latidoAparte || QThread::currentThreadId() != aqui;
        }, 20);
        QVERIFY(donde.load() != aqui);
        QVERIFY(!latidoAparte);
        QVERIFY2(latidos >= 5, qPrintable(QString::number(latidos)));
    }

    // What the work raised is raised where it is awaited, with its own text.
    void errorDelTrabajo()
    {
        TrabajoAparte t([] { throw nuva::NuvaError(QStringLiteral("No se pudo abrir.")); });
        try {
            t.esperar([] {});
            QFAIL("sin error");
        } catch (const nuva::NuvaError& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("No se pudo abrir."));
        }
        // Left without waiting (the caller failed meanwhile): the destructor waits, raising nothing.
        { TrabajoAparte otro([] { throw std::runtime_error("x"); }); }
    }
};

QTEST_GUILESS_MAIN(TstTrabajoAparte)
#include "tst_trabajoaparte.moc"
