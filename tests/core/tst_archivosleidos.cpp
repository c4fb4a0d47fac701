// What the program reads: regular files, and for payments pipes read as bounded streams, never
// waiting on a pipe for ever; and no save replaces a file it reads (a database's side files
// included), whatever name or link leads to it. Reasons are Spanish.
#include "ArchivoCargado.h"
#include "ArchivosLeidos.h"
#include "Destino.h"
#include "DialogosGuion.h"
#include "DocumentoReporte.h"
#include "FormatoPlantilla.h"
#include "MotivoSistema.h"
#include "NucleoCargaCobros.h"
#include "NuvaError.h"
#include "PlantillaReporte.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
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
    void initTestCase()
    {
        qputenv("NUVARIX_ESPERA_TUBERIA", "1");
        std::signal(SIGPIPE, SIG_IGN); // a writer whose reader gave up gets EPIPE instead
    }
    void cleanup() { nuva::olvidarArchivosLeidos(); }

    // Templates and their images come only from regular files: a pipe without a writer is refused
    // at once instead of hanging, a device (/dev/zero would never end) and a folder are refused
    // too, and the reason is told. A payments file may be a pipe: one without a writer is given up
    // after the wait allowed.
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
            const QString motivo =
                especie == QStringLiteral("tubería")
                    ? QStringLiteral("Cannot read file \"%1\". Nadie escribió en la tubería durante 1 s; se dejó de "
                                     "esperar.")
                          .arg(ruta)
                    : QStringLiteral("Cannot open file \"%1\". No es un archivo normal sino %2; solo se cargan "
                                     "archivos normales y tuberías.")
                          .arg(ruta, nuva::especieNoRegular(ruta));
            dialogos.esperarPregunta(
                QStringLiteral("Ocurrio un fallo en la lectura del archivo, se dieron de alta 0 registros.\r") + motivo,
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
        if (lector == QLatin1String("cobros") && especie == QStringLiteral("tubería"))
            QVERIFY2(error.contains(QStringLiteral("Nadie escribió en la tubería")), qPrintable(error));
        else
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
        // A missing file: the system's reason, in Spanish.
        QFile falta(tmp.filePath(QStringLiteral("no-existe")));
        QCOMPARE(nuva::abrirParaLeer(falta, ArchivoLeido::Cobros), QStringLiteral("No existe el archivo o la carpeta"));
    }

    // Qt's and the system's English reasons reach the operator in Spanish; other texts stay.
    void motivosEnEspanol_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("espanol");
        QTest::newRow("ENOENT") << "No such file or directory" << "No existe el archivo o la carpeta";
        QTest::newRow("EACCES") << "Permission denied" << "Permiso denegado";
        QTest::newRow("ENOSPC") << "No space left on device" << "No queda espacio en el dispositivo";
        QTest::newRow("EISDIR") << "Is a directory" << "Es una carpeta";
        QTest::newRow("ENOTDIR") << "Not a directory" << "Una parte de la ruta no es una carpeta";
        QTest::newRow("EROFS") << "Read-only file system" << "El sistema de archivos es de solo lectura";
        QTest::newRow("Qt") << "Unknown error" << "Error desconocido";
        QTest::newRow("propio") << "Ya en español." << "Ya en español.";
    }
    void motivosEnEspanol()
    {
        QFETCH(QString, texto);
        QFETCH(QString, espanol);
        QCOMPARE(nuva::motivoEnEspanol(texto), espanol);
    }

    // A save whose folder went away ends with the reason in Spanish.
    void carpetaQueSeFue()
    {
        QTemporaryDir dir;
        QSaveFile f(dir.filePath(QStringLiteral("se-fue/salida.txt")));
        QVERIFY(!f.open(QIODevice::WriteOnly));
        f.setFileName(dir.filePath(QStringLiteral("salida.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        QVERIFY(dir.remove());
        QCOMPARE(nuva::confirmarArchivo(f), QStringLiteral("No existe el archivo o la carpeta"));
    }

    // A payments file through a pipe: all of it, whoever writes it and however it ends; beyond the
    // limit, or after the silence allowed, it is given up with the reason and nothing read.
    void flujos_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QByteArray>("esperado");
        QTest::addColumn<QString>("motivo");
        const QByteArray datos = QByteArray("CDMX,50CEN,20270114,08:00,990120000012345,1,850.00\n").repeated(1000); // within a pipe's buffer
        QTest::newRow("FIFO con escritor") << "fifo" << datos << QString();
        QTest::newRow("tubería ya cerrada") << "anonima" << datos << QString();
        QTest::newRow("escritor que se va sin escribir") << "vacio" << QByteArray() << QString();
        QTest::newRow("más del límite") << "grande" << QByteArray()
                                       << "Por la tubería llegan más de 10000 bytes, lo más que se lee de una tubería; "
                                          "no se cargó nada.";
        QTest::newRow("escritor callado") << "callado" << QByteArray()
                                          << "La tubería no envió nada durante 0.2 s; se dejó de esperar.";
        QTest::newRow("nadie escribe") << "nadie" << QByteArray()
                                       << "Nadie escribió en la tubería durante 0.2 s; se dejó de esperar.";
    }
    void flujos()
    {
        QFETCH(QString, caso);
        QFETCH(QByteArray, esperado);
        QFETCH(QString, motivo);
        const QByteArray datos = QByteArray("CDMX,50CEN,20270114,08:00,990120000012345,1,850.00\n").repeated(1000); // within a pipe's buffer
        nuva::LimitesFlujo limites;
        limites.silencioMs = 200;
        if (caso == QLatin1String("grande"))
            limites.bytes = 10000;
        QString ruta = tmp.filePath(QStringLiteral("flujo"));
        QFile::remove(ruta);
        int extremos[2] = {-1, -1};
        std::thread escritor;
        if (caso == QLatin1String("anonima")) {
            // Standard input or a process substitution: its writer may be gone before it is read.
            QCOMPARE(::pipe(extremos), 0);
            QCOMPARE(::write(extremos[1], datos.constData(), size_t(datos.size())), ssize_t(datos.size()));
            ::close(extremos[1]);
            extremos[1] = -1;
            ruta = QStringLiteral("/proc/self/fd/%1").arg(extremos[0]);
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(ruta).constData(), 0600), 0);
            const QByteArray nombre = QFile::encodeName(ruta);
            if (caso == QLatin1String("callado")) {
                extremos[1] = ::open(nombre.constData(), O_RDWR | O_NONBLOCK);
                QVERIFY(extremos[1] >= 0);
            } else if (caso != QLatin1String("nadie")) {
                // The writer's open waits for the reader, as a shell's redirection does.
                const QByteArray envio = caso == QLatin1String("vacio") ? QByteArray() : datos;
                escritor = std::thread([nombre, envio] {
                    const int fd = ::open(nombre.constData(), O_WRONLY);
                    if (fd < 0)
                        return;
                    for (qsizetype hecho = 0; hecho < envio.size();) {
                        const ssize_t n = ::write(fd, envio.constData() + hecho, size_t(envio.size() - hecho));
                        if (n <= 0)
                            break; // the reader gave up
                        hecho += n;
                    }
                    ::close(fd);
                });
            }
        }
        QByteArray leidos("lo de antes");
        const QString falla = nuva::leerArchivoCargado(ruta, ArchivoLeido::Cobros, leidos, limites);
        for (int& fd : extremos)
            if (fd >= 0)
                ::close(fd);
        if (escritor.joinable()) {
            // A writer still waiting for a reader (the read failed before opening) is let go.
            const int suelta = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK);
            escritor.join();
            if (suelta >= 0)
                ::close(suelta);
        }
        QCOMPARE(falla, motivo.isEmpty() ? QString() : QStringLiteral("Cannot read file \"%1\". %2").arg(ruta, motivo));
        QCOMPARE(leidos, esperado);
        QFile::remove(tmp.filePath(QStringLiteral("flujo")));
    }

    // Devices and folders are still refused as payments files, unopened: /dev/zero ends at once.
    void flujosNoSonDispositivos()
    {
        QByteArray leidos;
        QCOMPARE(nuva::leerArchivoCargado(QStringLiteral("/dev/zero"), ArchivoLeido::Cobros, leidos),
                 QStringLiteral("Cannot open file \"/dev/zero\". No es un archivo normal sino un dispositivo; solo se "
                                "cargan archivos normales y tuberías."));
        QVERIFY(leidos.isEmpty());
    }

    // The engine's files beside a database in use (its journal, its write-ahead log and that log's
    // index) are the database: refused by name, through a link or a hard link, whether they exist
    // or not, and beside the file a link to the database leads to.
    void lateralesDeLaBase_data()
    {
        QTest::addColumn<QString>("lateral");
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QString>("camino");
        for (const char* lateral : {"-wal", "-journal", "-shm"})
            for (const bool existe : {false, true})
                for (const char* camino : {"directo", "enlace", "enlace duro", "base por enlace"}) {
                    if (!existe && QByteArray(camino) == "enlace duro")
                        continue;
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 / %3")
                                                 .arg(QLatin1String(lateral), existe ? "existe" : "no existe",
                                                      QLatin1String(camino))))
                        << QString::fromLatin1(lateral) << existe << QString::fromLatin1(camino);
                }
    }
    void lateralesDeLaBase()
    {
        QFETCH(QString, lateral);
        QFETCH(bool, existe);
        QFETCH(QString, camino);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("centro")));
        const QString base = dir.filePath(QStringLiteral("centro/nuva.db"));
        escribir(base, "SQLite format 3");
        const QString leido = base + lateral;
        if (existe)
            escribir(leido, "registro");
        QString destino = leido;
        if (camino == QLatin1String("base por enlace")) {
            // The engine opens the file the link leads to and keeps its side files beside it.
            const QString enlace = dir.filePath(QStringLiteral("nuva.db"));
            QVERIFY(QFile::link(base, enlace));
            nuva::registrarLeido(enlace, ArchivoLeido::BaseDatos);
        } else {
            nuva::registrarLeido(base, ArchivoLeido::BaseDatos);
        }
        if (camino == QLatin1String("enlace")) {
            destino = dir.filePath(QStringLiteral("salida.pdf"));
            QVERIFY(QFile::link(leido, destino));
        } else if (camino == QLatin1String("enlace duro")) {
            destino = dir.filePath(QStringLiteral("duro.CSV"));
            QCOMPARE(::link(QFile::encodeName(leido).constData(), QFile::encodeName(destino).constData()), 0);
        }
        QString error;
        try {
            nuva::verificarDestino(destino);
        } catch (const nuva::NuvaError& e) {
            error = e.mensaje();
        }
        QVERIFY2(error.startsWith(QStringLiteral("No se puede guardar en \"%1\" porque es ").arg(destino)) &&
                     error.contains(QStringLiteral("la base de datos")) &&
                     error.endsWith(QStringLiteral("No se escribió nada.")),
                 qPrintable(error));
        if (camino != QLatin1String("directo"))
            QVERIFY2(error.contains(QStringLiteral("\"%1\"").arg(leido)), qPrintable(error));
        QCOMPARE(QFileInfo::exists(leido), existe);
        // Beside another file of the same name the name is free.
        QCOMPARE(nuva::verificarDestino(dir.filePath(QStringLiteral("otra.db")) + lateral),
                 dir.filePath(QStringLiteral("otra.db")) + lateral);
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
