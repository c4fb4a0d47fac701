#include "DialogosQt.h"
#include "PreferenciasUsuario.h"
#include "NuvaError.h"
#include "Protegido.h"
#include "TraduccionQt.h"

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

// The desktop program's own dialogs, driven as an operator would drive them.
class TstDialogosQt : public QObject {
    Q_OBJECT

    template <typename T, typename F>
    void alAparecer(F accion)
    {
        QTimer::singleShot(0, this, [this, accion] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!w) { // not up yet
                alAparecer<T>(accion);
                return;
            }
            accion(w);
        });
    }

    QTemporaryDir tmp;

private slots:
    void initTestCase()
    {
        // The remembered folder goes to a configuration of this test's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath("config")));
    }

    // The file dialogs open in the user's documents (or home) folder, not in the working
    // directory; then in the folder of the last file chosen, opened or saved, while it exists.
    void carpetaDeLosDialogos()
    {
        QVERIFY(QDir().mkpath(tmp.filePath("trabajo")) && QDir().mkpath(tmp.filePath("cobros")));
        const QString antes = QDir::currentPath();
        QDir::setCurrent(tmp.filePath("trabajo"));
        const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString inicial = QFileInfo(documentos).isDir() ? documentos : QDir::homePath();
        nuva::DialogosQt d;
        nuva::Dialogos::PeticionGuardar p;
        p.filtro = QStringLiteral("Excel XLS|*.xls");
        p.nombre = QStringLiteral("lista.xls");
        QStringList abiertas; // the folder each dialog opened in
        auto elegir = [&](const QString& archivo) {
            alAparecer<QFileDialog>([&, archivo](QFileDialog* f) {
                abiertas << QDir(f->directory()).canonicalPath();
                if (archivo.isEmpty()) {
                    f->reject();
                    return;
                }
                f->selectFile(archivo);
                static_cast<QDialog*>(f)->accept(); // as the dialog's own button does
            });
        };
        elegir(QString());
        QVERIFY(!d.abrirArchivo(QString()));
        elegir(QString());
        QVERIFY(!d.guardarArchivo(p));
        elegir(tmp.filePath("cobros/lista.xls"));
        QCOMPARE(d.guardarArchivo(p)->nombre, tmp.filePath("cobros/lista.xls"));
        elegir(QString());
        QVERIFY(!d.abrirArchivo(QString()));
        // A folder that is gone is not offered again.
        QVERIFY(QDir(tmp.filePath("cobros")).removeRecursively());
        elegir(QString());
        QVERIFY(!d.guardarArchivo(p));
        QDir::setCurrent(antes);
        const QString cobros = QFileInfo(tmp.path()).canonicalFilePath() + QStringLiteral("/cobros");
        const QString ini = QDir(inicial).canonicalPath();
        QCOMPARE(abiertas, (QStringList{ini, ini, ini, cobros, ini}));
        QVERIFY(!abiertas.contains(QFileInfo(tmp.filePath("trabajo")).canonicalFilePath()));
    }

    // Picking another type in the save dialog proposes the name with that type's extension.
    void guardarSigueAlTipo()
    {
        nuva::DialogosQt d;
        nuva::Dialogos::PeticionGuardar p;
        p.filtro = QStringLiteral("Hiper Texto HTML|*.html|XML|*.xml|Excel XLS|*.xls");
        p.indiceFiltro = 3;
        p.nombre = QStringLiteral("20170405_Cobros.xls");
        p.alCambiarTipo = [](int indice, const QString& nombre) {
            return nombre.section('.', 0, 0) + (indice == 1 ? ".html" : indice == 2 ? ".xml" : ".xls");
        };
        QString propuesto;
        QString tipoInicial;
        alAparecer<QFileDialog>([&](QFileDialog* f) {
            tipoInicial = f->selectedNameFilter();
            auto* tipos = f->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(tipos);
            tipos->setCurrentIndex(0);
            emit tipos->activated(0);
            propuesto = f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            f->reject();
        });
        QVERIFY(!d.guardarArchivo(p));
        QCOMPARE(tipoInicial, QStringLiteral("Excel XLS (*.xls)"));
        QCOMPARE(propuesto, QStringLiteral("20170405_Cobros.html"));
    }

    // Qt's own texts read in Spanish: the buttons of a question, the save dialog's title, labels and buttons.
    void textosDeQtEnEspanol()
    {
        QVERIFY(nuva::instalarTraduccionQt());
        nuva::DialogosQt d;
        QStringList botones;
        alAparecer<QMessageBox>([&](QMessageBox* m) {
            for (QAbstractButton* b : m->buttons())
                botones << b->text().remove(QLatin1Char('&'));
            m->button(QMessageBox::No)->click();
        });
        QCOMPARE(d.pregunta(nuva::Dialogos::Tipo::Confirmacion, QStringLiteral("¿Seguir?"),
                            nuva::Dialogos::Botones::YesNo),
                 nuva::Dialogos::Respuesta::No);
        botones.sort();
        QCOMPARE(botones, QStringList({QStringLiteral("No"), QStringLiteral("Sí")}));

        QString titulo;
        QStringList textos;
        alAparecer<QFileDialog>([&](QFileDialog* f) {
            titulo = f->windowTitle();
            for (const QLabel* l : f->findChildren<QLabel*>())
                if (l->isVisible())
                    textos << l->text().remove(QLatin1Char('&'));
            for (const QPushButton* b : f->findChildren<QPushButton*>())
                if (b->isVisible())
                    textos << b->text().remove(QLatin1Char('&'));
            f->reject();
        });
        nuva::Dialogos::PeticionGuardar p;
        p.filtro = QStringLiteral("Excel XLS|*.xls");
        p.nombre = QStringLiteral("lista.xls");
        QVERIFY(!d.guardarArchivo(p));
        QCOMPARE(titulo, QStringLiteral("Guardar como"));
        for (const char* ingles : {"Save", "Cancel", "File name:", "Files of type:", "Look in:"})
            QVERIFY2(!textos.contains(QLatin1String(ingles)), ingles);
        QVERIFY(textos.contains(QStringLiteral("Cancelar")));
        // The type column of the file list.
        QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Carpeta"));
    }

    void preguntaEscEsNo()
    {
        nuva::DialogosQt d;
        alAparecer<QMessageBox>([](QMessageBox* m) {
            QCOMPARE(m->text(), QStringLiteral("línea 1\nlínea 2"));
            QTest::keyClick(m, Qt::Key_Escape);
        });
        QCOMPARE(d.pregunta(nuva::Dialogos::Tipo::Advertencia, QStringLiteral("línea 1\rlínea 2"),
                            nuva::Dialogos::Botones::YesNo),
                 nuva::Dialogos::Respuesta::No);
    }

    // An error a handler leaves uncaught ends it and shows its text; the program goes on.
    void errorDeManejador()
    {
        nuva::DialogosQt d;
        nuva::Dialogos* anterior = nuva::Dialogos::instalar(&d);
        QString visto;
        alAparecer<QMessageBox>([&](QMessageBox* m) {
            visto = m->text();
            m->accept();
        });
        bool siguio = false;
        nuva::ejecutarProtegido([&] {
            throw nuva::NuvaError(QStringLiteral("No existe la carpeta"));
            siguio = true;
        });
        nuva::Dialogos::instalar(anterior);
        QCOMPARE(visto, QStringLiteral("No existe la carpeta"));
        QVERIFY(!siguio);
    }

    // A job the operator cancelled ends its handler without any box.
    void canceladoSinCaja()
    {
        nuva::DialogosQt d;
        nuva::Dialogos* anterior = nuva::Dialogos::instalar(&d);
        QString caja;
        QTimer vigia; // a box would block here: close it and remember it
        connect(&vigia, &QTimer::timeout, this, [&] {
            if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                caja = m->text();
                m->accept();
            }
        });
        vigia.start(50);
        bool siguio = false;
        nuva::ejecutarProtegido([&] {
            throw nuva::OperacionCancelada();
            siguio = true;
        });
        nuva::Dialogos::instalar(anterior);
        QCOMPARE(caja, QString());
        QVERIFY(!siguio);
    }

    static QProgressDialog* dialogoProgreso()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
                return p;
        return nullptr;
    }

    // A short job shows nothing; a long one shows its rows and stops when "Cancelar" is pressed.
    // Nothing here depends on how fast the machine is: the short job is judged only when it did
    // end within the wait, and the long one waits for its dialog and for the cancel to arrive.
    void progresoLargoYCancelar()
    {
        nuva::DialogosQt d;
        {
            QElapsedTimer reloj;
            reloj.start();
            auto corto = d.progreso(QStringLiteral("Copiando"), 100);
            for (int i = 0; i < 100; ++i)
                QVERIFY(corto->avanzar(1));
            const bool mostrado = dialogoProgreso() != nullptr;
            if (reloj.elapsed() < nuva::DialogosQt::kEsperaProgresoMs)
                QVERIFY2(!mostrado, "un trabajo que terminó antes de la espera mostró el diálogo");
        }
        QVERIFY(!dialogoProgreso()); // it goes with its job in any case

        QElapsedTimer reloj;
        reloj.start();
        auto p = d.progreso(QStringLiteral("Guardando"), 1000000);
        QVERIFY(p->avanzar(1000));
        if (reloj.elapsed() < nuva::DialogosQt::kEsperaProgresoMs)
            QVERIFY(!dialogoProgreso());
        // Step by step until the dialog comes up; the bound only keeps a broken dialog from
        // holding the test.
        qint64 hechos = 1000;
        const QDeadlineTimer limite(60000);
        while (!dialogoProgreso() && !limite.hasExpired()) {
            QVERIFY(p->avanzar(1));
            ++hechos;
            if ((hechos & 63) == 0)
                QThread::msleep(1);
        }
        QProgressDialog* dialogo = dialogoProgreso();
        QVERIFY(dialogo);
        QVERIFY(reloj.elapsed() >= nuva::DialogosQt::kEsperaProgresoMs);
        QCOMPARE(dialogo->windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialogo->labelText(), QStringLiteral("Guardando %1 de 1,000,000 registros…").arg(QLocale().toString(hechos)));
        auto* cancelar = dialogo->findChild<QPushButton*>();
        QVERIFY(cancelar);
        QCOMPARE(cancelar->text(), QStringLiteral("Cancelar"));

        QTest::mouseClick(cancelar, Qt::LeftButton);
        // The job hears of it at its next look at the dialog.
        QVERIFY(QTest::qWaitFor([&] { return !p->avanzar(1000); }, 60000));
        QVERIFY(p->cancelado());
        QVERIFY(!p->avanzar(1)); // and stays cancelled
        p.reset();
        QVERIFY(!dialogoProgreso());
    }
};

QTEST_MAIN(TstDialogosQt)
#include "tst_dialogosqt.moc"
