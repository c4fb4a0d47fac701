// What the program reads: only regular files, never waiting on a pipe; and no save replaces a
// file it reads, whatever name or link leads to it.
#include "ArchivosLeidos.h"
#include "Destino.h"
#include "DialogosGuion.h"
#include "DocumentoReporte.h"
#include "FormatoPlantilla.h"
#include "NucleoCargaCobros.h"
#include "NuvaError.h"
#include "PlantillaReporte.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using nuva::ArchivoLeido;

Q_DECLARE_METATYPE(nuva::ArchivoLeido)

namespace {

// Opens the pipe for writing a moment later if a reader is still stuck in its open: a test that
// fails then fails instead of hanging.
class Desatascador {
public:
    explicit Desatascador(const QString& tuberia) : ruta_(QFile::encodeName(tuberia))
    {
        hilo_ = std::thread([this] {
            std::unique_lock<std::mutex> l(m_);
            if (cv_.wait_for(l, std::chrono::seconds(3), [this] { return listo_; }))
                return;
            const int fd = ::open(ruta_.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                atascado = true;
                ::close(fd);
            }
        });
    }
    ~Desatascador() { terminar(); }
    void terminar()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            listo_ = true;
        }
        cv_.notify_all();
        if (hilo_.joinable())
            hilo_.join();
    }
    std::atomic<bool> atascado{false};

private:
    QByteArray ruta_;
    std::thread hilo_;
    std::mutex m_;
    std::condition_variable cv_;
    bool listo_ = false;
};

void escribir(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(datos), datos.size());
}

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no se pudo leer)");
}

} // namespace

class TstArchivosLeidos : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

    QString especial(const QString& especie)
    {
        if (especie == QStringLiteral("tubería")) {
            const QString ruta = tmp.filePath(QStringLiteral("tuberia"));
            QFile::remove(ruta);
            if (::mkfifo(QFile::encodeName(ruta).constData(), 0600) != 0)
                return {};
            return ruta;
        }
        if (especie == QLatin1String("dispositivo"))
            return QStringLiteral("/dev/null");
        return tmp.path(); // carpeta
    }

private slots:
    void cleanup() { nuva::olvidarArchivosLeidos(); }

    // Payments files, templates and their images come only from regular files: a pipe without a
    // writer is refused at once instead of hanging, a device (/dev/zero would never end) and a
    // folder are refused too, and the reason is told.
    void soloArchivosNormales_data()
    {
        QTest::addColumn<QString>("lector");
        QTest::addColumn<QString>("especie");
        for (const char* lector : {"cobros", "plantilla", "imagen"})
            for (const char* especie : {"tubería", "dispositivo", "carpeta"})
                QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(QLatin1String(lector), QString::fromUtf8(especie))))
                    << QString::fromLatin1(lector) << QString::fromUtf8(especie);
    }
    void soloArchivosNormales()
    {
        QFETCH(QString, lector);
        QFETCH(QString, especie);
        const QString ruta = especial(especie);
        QVERIFY(!ruta.isEmpty());
        Desatascador desatascar(ruta);
        QString error;
        if (lector == QLatin1String("cobros")) {
            DialogosGuion dialogos;
            dialogos.esperarPregunta(
                QStringLiteral("Ocurrio un fallo en la lectura del archivo, se dieron de alta 0 registros.\r"
                               "Cannot open file \"%1\". No es un archivo normal sino %2; solo se leen archivos "
                               "normales.")
                    .arg(ruta, nuva::especieNoRegular(ruta)),
                nuva::Dialogos::Respuesta::Ok, nuva::Dialogos::Tipo::Informacion, nuva::Dialogos::Botones::Ok);
            nuva::NucleoCargaCobros cobros;
            const nuva::ResultadoCarga r = cobros.CargarArchivoOXXO(ruta, false);
            QVERIFY(!r.exito);
            QCOMPARE(cobros.ClientDataSet_DTSOXXO->RecordCount(), 0);
            error = r.mensaje;
            QCOMPARE(dialogos.mostrados.size(), 1);
        } else if (lector == QLatin1String("plantilla")) {
            try {
                nuva::leerPlantilla(ruta);
            } catch (const nuva::NuvaError& e) {
                error = e.mensaje();
            }
        } else {
            nuva::PlantillaReporte p;
            nuva::ElementoReporte imagen;
            imagen.tipo = nuva::TipoElemento::Imagen;
            imagen.caja = QRectF(10, 10, 20, 20);
            imagen.archivoImagen = ruta;
            p.encabezado = {imagen};
            p.carpeta = tmp.path();
            try {
                nuva::DocumentoReporte::componer(p, {}, {});
            } catch (const nuva::NuvaError& e) {
                error = e.mensaje();
            }
        }
        desatascar.terminar();
        QVERIFY2(!desatascar.atascado, "la lectura esperó a que alguien escribiera en la tubería");
        QVERIFY2(error.contains(QStringLiteral("No es un archivo normal sino un")) && error.contains(especie),
                 qPrintable(error));
        QFile::remove(tmp.filePath(QStringLiteral("tuberia")));
    }

    // A regular file reads as before and counts as read from then on.
    void archivoNormalSeLeeYSeRegistra()
    {
        const QString ruta = tmp.filePath(QStringLiteral("normal.txt"));
        escribir(ruta, "hola");
        QFile f(ruta);
        QCOMPARE(nuva::abrirParaLeer(f, ArchivoLeido::Cobros), QString());
        QCOMPARE(f.fileName(), ruta);
        QCOMPARE(f.size(), 4);
        QCOMPARE(f.readAll(), QByteArray("hola"));
        QVERIFY(!nuva::motivoArchivoLeido(ruta, ruta).isEmpty());
        // A missing file: the system's reason, as before.
        QFile falta(tmp.filePath(QStringLiteral("no-existe")));
        QCOMPARE(nuva::abrirParaLeer(falta, ArchivoLeido::Cobros), QStringLiteral("No such file or directory"));
    }

    // A save refuses every file the program reads, reached by its own name, a link, a chain of
    // links or a hard link; the message names the file; nothing is written.
    void destinoLeido_data()
    {
        QTest::addColumn<ArchivoLeido>("clase");
        QTest::addColumn<QString>("camino");
        QTest::addColumn<QString>("dice");
        const QList<std::pair<ArchivoLeido, QString>> clases{
            {ArchivoLeido::BaseDatos, QStringLiteral("la base de datos")},
            {ArchivoLeido::Configuracion, QStringLiteral("el archivo de configuración")},
            {ArchivoLeido::Plantilla, QStringLiteral("la plantilla del reporte")},
            {ArchivoLeido::Imagen, QStringLiteral("una imagen de la plantilla")},
            {ArchivoLeido::Cobros, QStringLiteral("el archivo de cobros cargado")}};
        for (const auto& [clase, dice] : clases)
            for (const char* camino : {"directo", "enlace", "cadena de enlaces", "enlace duro", "relativo"})
                QTest::newRow(qPrintable(dice + QStringLiteral(" / ") + QLatin1String(camino)))
                    << clase << QString::fromLatin1(camino) << dice;
    }
    void destinoLeido()
    {
        QFETCH(ArchivoLeido, clase);
        QFETCH(QString, camino);
        QFETCH(QString, dice);
        QTemporaryDir dir;
        const QString leido = dir.filePath(QStringLiteral("nuva.db"));
        const QByteArray datos("contenido que no se toca");
        escribir(leido, datos);
        nuva::registrarLeido(leido, clase);

        QString destino = leido;
        if (camino == QLatin1String("enlace")) {
            destino = dir.filePath(QStringLiteral("salida.xlsx"));
            QVERIFY(QFile::link(leido, destino));
        } else if (camino == QLatin1String("cadena de enlaces")) {
            QVERIFY(QFile::link(leido, dir.filePath(QStringLiteral("uno"))));
            destino = dir.filePath(QStringLiteral("dos.pdf"));
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("uno")), destino));
        } else if (camino == QLatin1String("enlace duro")) {
            destino = dir.filePath(QStringLiteral("duro.CSV"));
            QCOMPARE(::link(QFile::encodeName(leido).constData(), QFile::encodeName(destino).constData()), 0);
        } else if (camino == QLatin1String("relativo")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
            destino = dir.filePath(QStringLiteral("sub/../nuva.db"));
        }
        QString error;
        try {
            nuva::verificarDestino(destino);
        } catch (const nuva::NuvaError& e) {
            error = e.mensaje();
        }
        QVERIFY2(error.startsWith(QStringLiteral("No se puede guardar en \"%1\" porque es ").arg(destino)) &&
                     error.contains(dice) && error.endsWith(QStringLiteral("No se escribió nada.")),
                 qPrintable(error));
        if (camino.contains(QLatin1String("enlace")))
            QVERIFY2(error.contains(QStringLiteral("\"%1\"").arg(leido)), qPrintable(error));
        QCOMPARE(leer(leido), datos);
    }

    // What is not read is saved as before; a file recorded before it existed, or renamed after it
    // was read, still counts.
    void otrosDestinos()
    {
        QTemporaryDir dir;
        const QString leido = dir.filePath(QStringLiteral("cobros.txt"));
        escribir(leido, "x");
        nuva::registrarLeido(leido, ArchivoLeido::Cobros);
        const QString otro = dir.filePath(QStringLiteral("otro.txt"));
        escribir(otro, "y");
        QCOMPARE(nuva::verificarDestino(otro), otro);
        const QString nuevo = dir.filePath(QStringLiteral("nuevo.txt"));
        QCOMPARE(nuva::verificarDestino(nuevo), nuevo);

        const QString despues = dir.filePath(QStringLiteral("despues.ini"));
        nuva::registrarLeido(despues, ArchivoLeido::Configuracion);
        QCOMPARE(nuva::verificarDestino(despues), despues);
        escribir(despues, "[conf11]");
        QVERIFY_THROWS_EXCEPTION(nuva::NuvaError, nuva::verificarDestino(despues));

        const QString movido = dir.filePath(QStringLiteral("movido.txt"));
        QVERIFY(QFile::rename(leido, movido));
        QVERIFY_THROWS_EXCEPTION(nuva::NuvaError, nuva::verificarDestino(movido));
        QCOMPARE(nuva::verificarDestino(leido), leido); // nothing there now
    }
};

QTEST_GUILESS_MAIN(TstArchivosLeidos)
#include "tst_archivosleidos.moc"
