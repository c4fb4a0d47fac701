#include "NuvaError.h"
#include "TrabajoAparte.h"

#include <QThread>
#include <QtTest>

#include <atomic>

using nuva::TrabajoAparte;

class TstTrabajoAparte : public QObject {
    Q_OBJECT

private slots:
    // The work runs on another thread; the heartbeat runs here, again and again, while it lasts:
    // the work ends only once it has seen five heartbeats, however slow the machine.
    void latidoMientrasDura()
    {
        const Qt::HANDLE aqui = QThread::currentThreadId();
        std::atomic<Qt::HANDLE> donde{nullptr};
        std::atomic<int> latidos{0};
        TrabajoAparte t([&] {
            donde = QThread::currentThreadId();
            for (int visto = latidos.load(); visto < 5; visto = latidos.load())
                latidos.wait(visto);
        });
        bool latidoAparte = false;
        t.esperar([&] {
            latidoAparte = latidoAparte || QThread::currentThreadId() != aqui;
            latidos.fetch_add(1);
            latidos.notify_all();
        }, 20);
        QVERIFY(donde.load() != aqui);
        QVERIFY(!latidoAparte);
        QVERIFY2(latidos.load() >= 5, qPrintable(QString::number(latidos.load())));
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
