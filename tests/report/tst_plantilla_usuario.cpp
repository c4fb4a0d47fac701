/*
 * Each test starts from a fresh temporary tree: init copies the source template into a program
 * folder's Report subfolder, points XDG_DATA_HOME at a sibling data folder and registers the
 * program folder as both the program and the installed folder, and cleanup clears both settings.
 * The tests then drive the designer and the project on that copy. Each message or question is
 * queued on DialogosGuion before the action that raises it.
 */
#include "DialogosGuion.h"
#include "DisenadorReporte.h"
#include "FormatoPlantilla.h"
#include "Plantillas.h"
#include "Programa.h"
#include "ProyectoReporte.h"

#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuva;

// The designer on an installed template: it saves the operator's copy in the user's folder and says
// so once; "Restaurar plantilla original" removes that copy after a question.
class TstPlantillaUsuario : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString programa;
    QString usuario;
    QString original;

    // The added suffix makes the template differ from every file on disk, so an == against
    // leerPlantilla tells which file a save reached.
    static PlantillaReporte cambiada(const QString& ruta)
    {
        PlantillaReporte p = leerPlantilla(ruta);
        p.nombre += QStringLiteral(" (editada)");
        return p;
    }

private slots:
    void init()
    {
        programa = tmp.filePath(QStringLiteral("programa/"));
        // Wipes what the previous test left, the user's copy included, so only the installed
        // template exists; mkpath below recreates the folders.
        QDir(tmp.path()).removeRecursively();
        QVERIFY(QDir().mkpath(programa + QStringLiteral("Report")));
        original = programa + QStringLiteral("Report/Imp_Crede.rav");
        QVERIFY(QFile::copy(QStringLiteral(NUVA_SOURCE_DIR "/Report/Imp_Crede.rav"), original));
        qputenv("XDG_DATA_HOME", tmp.filePath(QStringLiteral("datos")).toLocal8Bit());
        // The path where the tests expect the user's copy to appear under the redirected data
        // folder.
        usuario = tmp.filePath(QStringLiteral("datos/nuvarix/Report/Imp_Crede.rav"));
        fijarCarpetaPrograma(programa);
        fijarCarpetaInstalada(programa);
    }
    void cleanup()
    {
        fijarCarpetaPrograma({});
        fijarCarpetaInstalada({});
    }

    void guardaEnLaCarpetaDelUsuario()
    {
        DialogosGuion dialogos;
        // The installed file's bytes before any save, compared at the end to prove it stayed as it
        // was.
        const QByteArray antes = [&] { QFile f(original); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        DisenadorReporte d(cambiada(original), original);
        QVERIFY(!d.accion(QStringLiteral("restaurarOriginal"))->isEnabled()); // nothing to restore yet
        // Only one message is queued, so the second guardar below must save without showing it
        // again.
        dialogos.esperarMensaje(QStringLiteral("La plantilla instalada no se puede modificar; el formato se guardó en "
                                               "su carpeta personal:\r%1\rDesde ahora se imprime con esta copia. "
                                               "\"Restaurar plantilla original\", en el menú Archivo, la borra.")
                                    .arg(QDir::toNativeSeparators(usuario)));
        QVERIFY(d.guardar());
        QVERIFY(leerPlantilla(usuario) == d.plantilla());
        // After the save, looking the template up by name finds the user's copy rather than the
        // installed one.
        QCOMPARE(rutaPlantilla(QStringLiteral("Imp_Crede.rav")), QDir::toNativeSeparators(usuario));
        QVERIFY(d.guardar()); // said once: the copy is now the file
        QCOMPARE(d.archivo(), QDir::toNativeSeparators(usuario));
        QVERIFY(d.accion(QStringLiteral("restaurarOriginal"))->isEnabled());
        QFile f(original);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes); // the installed template untouched
        VERIFICAR_DIALOGOS(dialogos);
    }

    // A build tree's template is saved where it is, as always.
    void guardaEnElArbolDeCompilacion()
    {
        fijarCarpetaInstalada({});
        DialogosGuion dialogos;
        DisenadorReporte d(cambiada(original), original);
        QVERIFY(d.guardar());
        QVERIFY(leerPlantilla(original) == d.plantilla());
        QVERIFY(!QFile::exists(usuario));
        VERIFICAR_DIALOGOS(dialogos);
    }

    void restaurarOriginal_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("No") << false;
        QTest::newRow("Sí") << true;
    }
    void restaurarOriginal()
    {
        QFETCH(bool, si);
        QVERIFY(QDir().mkpath(QFileInfo(usuario).absolutePath()));
        // The copy is written directly, without the designer, so the restore can be tested on its
        // own.
        guardarPlantilla(cambiada(original), usuario);
        const QString copia = rutaPlantilla(QStringLiteral("Imp_Crede.rav"));
        QCOMPARE(copia, QDir::toNativeSeparators(usuario));

        DialogosGuion dialogos;
        DisenadorReporte d(leerPlantilla(copia), copia);
        d.show();
        QVERIFY(d.accion(QStringLiteral("restaurarOriginal"))->isEnabled());
        dialogos.esperarPregunta(QStringLiteral("¿Desea borrar su copia del formato (\"%1\") y volver a la plantilla "
                                                "original? Los cambios que guardó en ella se perderán y el diseñador "
                                                "se cerrará.")
                                     .arg(QDir::toNativeSeparators(usuario)),
                                 si ? Dialogos::Respuesta::Yes : Dialogos::Respuesta::No,
                                 Dialogos::Tipo::Confirmacion, Dialogos::Botones::YesNo);
        // Yes must delete the copy and close the designer; No must leave both as they were.
        d.accion(QStringLiteral("restaurarOriginal"))->trigger();
        QCOMPARE(QFile::exists(usuario), !si);
        QCOMPARE(d.isVisible(), !si);
        if (si) {
            QVERIFY(d.guardada() && *d.guardada() == leerPlantilla(original)); // what the project takes back
            QCOMPARE(rutaPlantilla(QStringLiteral("Imp_Crede.rav")), QDir::toNativeSeparators(original));
        }
        VERIFICAR_DIALOGOS(dialogos);
    }

    // After the designer saved the copy elsewhere, the template in memory stands for that file and is
    // not read again from it.
    void proyectoReubicado()
    {
        ProyectoReporte p;
        p.setProjectFile(original);
        p.Open();
        QVERIFY(QDir().mkpath(QFileInfo(usuario).absolutePath()));
        guardarPlantilla(cambiada(original), usuario);
        // reubicar points the project at the user's copy, which holds the changed template; the
        // reads count must stay at one and the content must still match the original.
        p.reubicar(usuario);
        p.Open();
        QCOMPARE(p.lecturas(), 1);
        QVERIFY(p.plantilla() == leerPlantilla(original));
    }
};

QTEST_MAIN(TstPlantillaUsuario)
#include "tst_plantilla_usuario.moc"
