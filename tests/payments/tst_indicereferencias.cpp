// The payment list's reference index: a repeated reference is found wherever its row lies, and
// the index follows every removal and emptying of the list, whoever makes it.
#include "ApoyoCargaCobros.h"
#include "IndiceReferencias.h"
#include "NuvaError.h"

#include <QSet>

class TstIndiceReferencias : public FixtureCobros {
    Q_OBJECT

private slots:
    void initTestCase() { iniciarLocale(); }
    void init() { iniciar(); }
    void cleanup() { terminar(); }

    // ---- Through the list ----

    void repetidas()
    {
        // The same campus and prospect twice in one file, and again in a second file.
        cargar(escribir("a.txt", QStringList{linea(1), linea(2), linea(1, "900.00", "20270302"), linea(3)}),
               exito(3, 1));
        cargar(escribir("b.txt", QStringList{linea(3), linea(4), linea(2)}), exito(1, 2));
        nuva::MemTable& t = lista();
        QCOMPARE(t.RecordCount(), 4);
        // The first payment stays; the last line's row is current.
        QCOMPARE(texto(t, 0, "Importe"), QStringLiteral("850.00"));
        QCOMPARE(t.RecNo(), 1);
        // The same file again adds nothing.
        cargar(tmp.filePath("a.txt"), exito(0, 4));
        // Another campus with the same prospect is another reference.
        cargar(escribir("c.txt", QStringList{linea(1, "850.00", "20270301", "50CEN", "08:15", "013")}), exito(1, 0));
        QCOMPARE(t.RecordCount(), 5);
        QCOMPARE(t.RecNo(), 4);
    }

    void eliminarYCargarDeNuevo()
    {
        cargar(escribir("e.txt", QStringList{linea(1), linea(2), linea(3), linea(4)}), exito(4, 0));
        nucleo->eliminarFila(1);
        QCOMPARE(lista().RecordCount(), 3);
        // 2 is gone and comes back; 3 and 4 moved up and are still found.
        cargar(escribir("e2.txt", QStringList{linea(4), linea(2), linea(3)}), exito(1, 2));
        QCOMPARE(lista().RecordCount(), 4);
        QCOMPARE(lista().RecNo(), 1); // the last line found prospect 3, now second
        // Removal by the table itself, not through the core, is followed too.
        lista().setRecNo(0);
        lista().Delete();
        cargar(escribir("e3.txt", QStringList{linea(1), linea(4)}), exito(1, 1));
        nucleo->eliminarTodo();
        QCOMPARE(lista().RecordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(nuva::NuvaError, nucleo->eliminarFila());
        nucleo->eliminarTodo(); // nothing to remove, nothing said
        cargar(tmp.filePath("e.txt"), exito(4, 0));
    }

    // Hundreds of scattered references share slots of the index; removing every other row must
    // leave every remaining one found, so that loading them again adds nothing.
    void indiceTrasQuitarAlternas()
    {
        QStringList todas;
        QSet<qint64> vistos;
        quint64 x = 20270301;
        while (todas.size() < 600) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            const qint64 registro = qint64((x >> 33) % 999999999) + 1;
            if (!vistos.contains(registro)) {
                vistos.insert(registro);
                todas << linea(registro);
            }
        }
        cargar(escribir("dispersas.txt", todas), exito(600, 0));
        QStringList quedan;
        for (int f = 0; f < lista().RecordCount(); ++f) {
            // Row f goes; the next one moves up into its place and stays.
            nucleo->eliminarFila(f);
            quedan << todas.at(2 * f + 1);
        }
        QCOMPARE(lista().RecordCount(), 300);
        cargar(escribir("quedan.txt", quedan), exito(0, 300));
        // The removed ones come back, each once.
        cargar(tmp.filePath("dispersas.txt"), exito(300, 300));
        QCOMPARE(lista().RecordCount(), 600);
    }

    void eliminarEmptyDataSetError()
    {
        try {
            nucleo->eliminarFila();
            QFAIL("sin error");
        } catch (const nuva::NuvaError& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("Cannot perform this operation on an empty dataset"));
        }
    }

    // ---- The index alone ----

    // Rows removed from the top, from the middle and from the end, and blank rows inserted
    // anywhere: every reference still in the list is found at its row, and none that went.
    void sigueALasFilas()
    {
        // References of 13 digits, short ones, texts, and one of 19 digits (filed as a text).
        QStringList filas;
        for (int i = 0; i < 40; ++i) {
            switch (i % 4) {
            case 0: filas << QStringLiteral("%1").arg(120000000000LL + i * 7919LL, 13, 10, QLatin1Char('0')); break;
            case 1: filas << QString::number(i); break;
            case 2: filas << QStringLiteral("REF-%1").arg(i); break;
            default: filas << QStringLiteral("1234567890123456%1").arg(i, 3, 10, QLatin1Char('0')); break;
            }
        }
        const QStringList todas = filas;
        nuva::IndiceReferencias indice;
        for (int f = 0; f < filas.size(); ++f)
            indice.poner(nuva::IndiceReferencias::clave(filas[f]), f);
        auto verificar = [&](const char* paso) {
            for (const QString& r : todas) {
                const int esperada = int(filas.indexOf(r));
                QVERIFY2(indice.buscar(r) == esperada,
                         qPrintable(QStringLiteral("%1: %2 en %3, esperada %4").arg(paso, r).arg(indice.buscar(r)).arg(esperada)));
            }
        };
        auto quitar = [&](int primera, int ultima) {
            for (int f = primera; f <= ultima; ++f)
                indice.quitar(nuva::IndiceReferencias::clave(filas[f]), f);
            indice.filasQuitadas(primera, ultima);
            filas.remove(primera, ultima - primera + 1);
        };
        auto insertar = [&](int primera, int cuantas) {
            for (int i = 0; i < cuantas; ++i)
                filas.insert(primera, QStringLiteral("(en blanco)"));
            indice.filasInsertadas(primera, cuantas, int(filas.size()) - primera - cuantas);
        };
        verificar("al inicio");
        quitar(0, 0);
        verificar("la primera");
        quitar(0, 2);
        verificar("tres de arriba");
        quitar(5, 7);
        verificar("tres de en medio");
        quitar(int(filas.size()) - 1, int(filas.size()) - 1);
        verificar("la última");
        insertar(0, 2);
        verificar("dos arriba");
        insertar(0, 5);
        verificar("cinco arriba");
        insertar(10, 1);
        verificar("una en medio");
        insertar(int(filas.size()), 1);
        verificar("una al final");
        quitar(0, 9);
        verificar("diez de arriba");
        // A reference that comes back after its row went takes its new row.
        filas << todas.first();
        indice.poner(nuva::IndiceReferencias::clave(todas.first()), int(filas.size()) - 1);
        verificar("de vuelta");
    }
};

QTEST_GUILESS_MAIN(TstIndiceReferencias)
#include "tst_indicereferencias.moc"
