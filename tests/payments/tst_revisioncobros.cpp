// The review of the payment list against the campus database: its refusals, the rows it
// completes, its warnings, and its paths (the query read on a thread of its own or not).
#include "ApoyoCargaCobros.h"
#include "NuvaError.h"

#include <QDir>

class TstRevisionCobros : public FixtureCobros {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        iniciarLocale();
        crearCampus();
        // A campus whose register numbers are stored as texts: the query reads them as texts.
        carpeta.crearCampus(
            QStringLiteral("textos"),
            {QStringLiteral("DROP TABLE Prospectos"),
             QStringLiteral("CREATE TABLE Prospectos (RegistroProspecto TEXT, CGrupo INTEGER, Nombre TEXT, "
                            "ApellidoPaterno TEXT, ApellidoMaterno TEXT)"),
             QStringLiteral("INSERT INTO GruposEnFormacion VALUES (1,'C01',850.0,'2027-03-01','2027-06-30')"),
             QStringLiteral("INSERT INTO Prospectos VALUES ('4712',1,'Texto','Pérez','Luna'),('0012',1,'Ceros','Uno','Dos')")});
    }
    void init() { iniciar(); }
    void cleanup() { terminar(); }

    void revisionRechazos()
    {
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Carga primero los cobros"));
        QCOMPARE(nucleo->RevisarCobrosCargados(), NucleoCargaCobros::Revision::ListaVacia);
        VERIFICAR_DIALOGOS(d);
        cargar(escribir("sin.txt", QStringList{"P,T,F,H,99,01,5"}), exito(1, 0));
        DialogosGuion d2;
        d2.esperarMensaje(QStringLiteral("No se pudieron cargar las claves de los prospectos para la busqueda en NUVA."));
        QCOMPARE(nucleo->RevisarCobrosCargados(), NucleoCargaCobros::Revision::SinClaves);
        VERIFICAR_DIALOGOS(d2);
        QVERIFY(!nucleo->QRevisar->Active());
        QCOMPARE(nucleo->RegistrosProspectos(), QString());
    }

    void revision()
    {
        // Five rows, two of them for prospects the campus lacks; one row without a number.
        cargar(escribir("r.txt", QStringList{linea(1), linea(9001), linea(2), linea(9002), linea(1102),
                                             "P,T,F,H,99,01,5"}),
               exito(6, 0));
        QCOMPARE(nucleo->RegistrosProspectos(), QStringLiteral("1,9001,2,9002,1102"));
        const QString db = campus + QStringLiteral("/nuva.db");
        const QByteArray antes = huella(db);
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:3\rregistros cargados:6"
                         "\r\rReferencias no encontradas:\r0120000009001\r0120000009002\r01"));
        QCOMPARE(nucleo->RevisarCobrosCargados(), NucleoCargaCobros::Revision::Hecha);
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(huella(db), antes);
        nuva::MemTable& t = lista();
        QCOMPARE(t.RecNo(), 5);
        QCOMPARE(valor(t, 0, "CGrupo").toLongLong(), 2);
        QCOMPARE(texto(t, 0, "Nombres"), QStringLiteral("Nombre1"));
        QCOMPARE(texto(t, 0, "ApellidoMaterno"), QStringLiteral("Materno1"));
        QCOMPARE(valor(t, 0, "ImporteNUVA").toDouble(), 900.5);
        QCOMPARE(valor(t, 2, "ImporteNUVA").toDouble(), 850.0);
        QCOMPARE(texto(t, 4, "ApellidoPaterno"), QStringLiteral("Fernández de Córdoba"));
        QVERIFY(valor(t, 1, "CGrupo").isNull() && valor(t, 1, "Nombres").isNull());

        // Warnings: not found, a different amount, nothing wrong.
        QCOMPARE(nucleo->aviso(0), NucleoCargaCobros::Aviso::Importe); // paid 850, costs 900.5
        QCOMPARE(nucleo->aviso(1), NucleoCargaCobros::Aviso::NoEncontrado);
        QCOMPARE(nucleo->aviso(2), NucleoCargaCobros::Aviso::Ninguno);
        QCOMPARE(nucleo->aviso(5), NucleoCargaCobros::Aviso::NoEncontrado);
        QCOMPARE(nucleo->motivoAviso(0), QStringLiteral("Lo pagado (850.00) no coincide con el costo en NUVA (900.5)."));
        QCOMPARE(nucleo->motivoAviso(1), QStringLiteral("No se encontró el prospecto 9001 en NUVA al revisar."));
        QCOMPARE(nucleo->motivoAviso(5),
                 QStringLiteral("El cobro no trae número de prospecto: no se pudo buscar en NUVA."));
        QVERIFY(nucleo->motivoAviso(2).isEmpty());

        // The same review again gives the same list and the same message.
        DialogosGuion d2;
        d2.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:3\rregistros cargados:6"
                         "\r\rReferencias no encontradas:\r0120000009001\r0120000009002\r01"));
        nucleo->RevisarCobrosCargados();
        VERIFICAR_DIALOGOS(d2);
        QCOMPARE(texto(t, 4, "ApellidoPaterno"), QStringLiteral("Fernández de Córdoba"));
    }

    // A review with a progress reports the three steps over 3 × the rows, in order, from the first
    // position to the last, and completes the list as one without it.
    void revisionConAvance()
    {
        cargar(escribir("a.txt", QStringList{linea(1), linea(9001), linea(2), linea(1102)}), exito(4, 0));
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:3\rregistros cargados:4"
                         "\r\rReferencias no encontradas:\r0120000009001"));
        Avance avance;
        QCOMPARE(nucleo->RevisarCobrosCargados(&avance), NucleoCargaCobros::Revision::Hecha);
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(avance.maximo, 12);
        QVERIFY(!avance.posiciones.isEmpty());
        QCOMPARE(avance.posiciones.first(), 0);
        QCOMPARE(avance.posiciones.last(), 12);
        QVERIFY(std::is_sorted(avance.posiciones.begin(), avance.posiciones.end()));
        QVERIFY(avance.posiciones.contains(4) && avance.posiciones.contains(8));
        QCOMPARE(texto(lista(), 3, "ApellidoPaterno"), QStringLiteral("Fernández de Córdoba"));
        // The connection the review read on another thread is free again.
        QVERIFY(nuva::Sesion::buscar(nucleo->QRevisar->SessionName)->conexionAbierta(nucleo->QRevisar->DatabaseName));
    }

    // After a review the possible doubles name the kept row's prospect; a row not found stays without.
    void doblesConNombre()
    {
        cargar(escribir("dn.txt", QStringList{linea(1), linea(9001), linea(1, "900.00"), linea(9001, "900.00")}),
               exito(2, 2));
        nuva::MemTable& d = *nucleo->ClientDataSet_Dobles;
        QCOMPARE(d.RecordCount(), 2);
        QCOMPARE(texto(d, 0, "Nombre"), QString());
        DialogosGuion g;
        g.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:1\rregistros cargados:2"
                                        "\r\rReferencias no encontradas:\r0120000009001"));
        nucleo->RevisarCobrosCargados();
        VERIFICAR_DIALOGOS(g);
        QCOMPARE(d.RecordCount(), 2);
        QCOMPARE(texto(d, 0, "Referencia"), QStringLiteral("0120000000001"));
        QCOMPARE(texto(d, 0, "Nombre"), QStringLiteral("Nombre1 Paterno1 Materno1"));
        QCOMPARE(texto(d, 1, "Nombre"), QString());
    }

    void revisionSinGrupoYMismoRegistro()
    {
        // A prospect without a group, one whose group has no cost, and one register number paid
        // at two campuses: only the open campus's row is completed, the other keeps its own
        // identity. The count compares every row, as before.
        cargar(escribir("g.txt", QStringList{linea(1100), linea(1101), linea(7), linea(7, "850.00", "20270301", "50CEN",
                                                                                    "08:15", "013")}),
               exito(4, 0));
        nucleo->numeroPlantel = QStringLiteral("12"); // as the orders carry it: 012
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:3\rregistros cargados:4"));
        nucleo->RevisarCobrosCargados();
        VERIFICAR_DIALOGOS(d);
        nuva::MemTable& t = lista();
        QVERIFY(valor(t, 0, "CGrupo").isNull());
        QCOMPARE(texto(t, 0, "Nombres"), QStringLiteral("Nombre1100"));
        QVERIFY(valor(t, 0, "ImporteNUVA").isNull());
        QCOMPARE(valor(t, 1, "CGrupo").toLongLong(), 3);
        QVERIFY(valor(t, 1, "ImporteNUVA").isNull());
        QCOMPARE(nucleo->aviso(1), NucleoCargaCobros::Aviso::Importe);
        QCOMPARE(texto(t, 2, "Nombres"), QStringLiteral("Nombre7"));
        QCOMPARE(nucleo->aviso(2), NucleoCargaCobros::Aviso::Importe); // 850 paid, group 2 costs 900.5
        for (const char* campo : {"CGrupo", "Nombres", "ApellidoPaterno", "ApellidoMaterno", "ImporteNUVA"})
            QVERIFY2(valor(t, 3, campo).isNull(), campo);
        QCOMPARE(nucleo->aviso(3), NucleoCargaCobros::Aviso::OtroPlantel);
        QCOMPARE(nucleo->motivoAviso(3), QStringLiteral("Cobro de otro plantel (013)"));

        // Without a campus number, as before: every row is looked up.
        nucleo->numeroPlantel.reset();
        DialogosGuion d2;
        d2.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:3\rregistros cargados:4"));
        nucleo->RevisarCobrosCargados();
        VERIFICAR_DIALOGOS(d2);
        QCOMPARE(texto(t, 3, "Nombres"), QStringLiteral("Nombre7"));
    }

    void revisionNumeroRepetido()
    {
        // The database's first row of a number completes every list row of that number, wherever
        // they lie in the list; the rows between them are completed from their own.
        cargar(escribir("n.txt", QStringList{linea(7000), linea(3), linea(7000, "850.00", "20270301", "50CEN", "08:15", "013"),
                                             linea(2)}),
               exito(4, 0));
        nucleo->RevisarCobrosCargados(); // 4 database rows for 4 list rows: no message
        nuva::MemTable& t = lista();
        for (int f : {0, 2}) {
            QCOMPARE(texto(t, f, "Nombres"), QStringLiteral("Primera"));
            QCOMPARE(valor(t, f, "CGrupo").toLongLong(), 1);
            QCOMPARE(valor(t, f, "ImporteNUVA").toDouble(), 850.0);
            QCOMPARE(nucleo->aviso(f), NucleoCargaCobros::Aviso::Ninguno);
        }
        QCOMPARE(texto(t, 1, "ApellidoMaterno"), QStringLiteral("Materno3"));
        QCOMPARE(texto(t, 3, "Nombres"), QStringLiteral("Nombre2"));
        QCOMPARE(nucleo->QRevisar->RecordCount(), 4);
    }

    // Read on a thread of its own, with the first row of each number noted as the rows come (the
    // window's path, with its progress, and the command line's, without), the list ends the
    // same as read on this thread.
    void revisionConYSinAvance()
    {
        QStringList lineas;
        for (const int r : {7000, 3, 9001, 1102, 2, 3, 1100, 1101})
            lineas << linea(r);
        lineas << linea(7000, "850.00", "20270301", "50CEN", "08:15", "013") << linea(3, "850.00", "20270301", "50CEN", "08:15", "014");
        cargar(escribir("cs.txt", lineas), exito(9, 1));
        auto foto = [&] {
            QStringList r;
            for (int f = 0; f < lista().RecordCount(); ++f) {
                QStringList fila;
                for (const char* campo : {"CGrupo", "Nombres", "ApellidoPaterno", "ApellidoMaterno", "ImporteNUVA"})
                    fila << (valor(lista(), f, campo).isNull() ? QStringLiteral("∅") : texto(lista(), f, campo));
                fila << QString::number(int(nucleo->aviso(f)));
                r << fila.join(QLatin1Char('|'));
            }
            return r;
        };
        const QString mensaje = QStringLiteral("Hay diferencia en numero de registros\ren NUVA:%1\rregistros cargados:9"
                                               "\r\rReferencias no encontradas:\r0120000009001");
        DialogosGuion d;
        d.esperarMensaje(mensaje.arg(7));
        nucleo->RevisarCobrosCargados(nullptr, NucleoCargaCobros::Lectura::EnEsteHilo);
        VERIFICAR_DIALOGOS(d);
        const QStringList sin = foto();
        nucleo->eliminarTodo();
        cargar(escribir("cs.txt", lineas), exito(9, 1));
        DialogosGuion d2;
        d2.esperarMensaje(mensaje.arg(7));
        Avance avance;
        nucleo->RevisarCobrosCargados(&avance);
        VERIFICAR_DIALOGOS(d2);
        QCOMPARE(foto(), sin);
        nucleo->eliminarTodo();
        cargar(escribir("cs.txt", lineas), exito(9, 1));
        DialogosGuion d3;
        d3.esperarMensaje(mensaje.arg(7));
        nucleo->RevisarCobrosCargados();
        VERIFICAR_DIALOGOS(d3);
        QCOMPARE(foto(), sin);
        QCOMPARE(sin.first(), QStringLiteral("1|Primera|Uno|Una|850|0"));
        QVERIFY(sin.at(2).startsWith(QStringLiteral("∅|∅|∅|∅|∅|")));
        QCOMPARE(nucleo->QRevisar->RecordCount(), 7);
    }

    void revisionErroresDeConversion()
    {
        // The cost 'mil' is no number: the row keeps what was copied before it, later rows wait.
        cargar(escribir("x.txt", QStringList{linea(5000), linea(8)}), exito(2, 0));
        try {
            nucleo->RevisarCobrosCargados();
            QFAIL("sin error");
        } catch (const nuva::ConversionError& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("No se puede usar el valor de la columna Costo de la tabla "
                                                 "GruposEnFormacion del registro 5000: 'mil' is not a valid "
                                                 "floating point value"));
        }
        nuva::MemTable& t = lista();
        QCOMPARE(texto(t, 0, "ApellidoMaterno"), QStringLiteral("Gil"));
        QVERIFY(valor(t, 0, "ImporteNUVA").isNull());
        QVERIFY(valor(t, 1, "Nombres").isNull());
        QCOMPARE(t.State(), nuva::MemTable::Estado::Browse);

        nucleo->eliminarTodo();
        cargar(escribir("y.txt", QStringList{linea(5001)}), exito(1, 0));
        try {
            nucleo->RevisarCobrosCargados();
            QFAIL("sin error");
        } catch (const nuva::ConversionError& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("No se puede usar el valor de la columna CGrupo de la tabla "
                                                 "Prospectos del registro 5001: 'x' is not a valid integer value "
                                                 "for field 'CGrupo'"));
        }
    }

    void revisionLarga()
    {
        // More register numbers than a statement can bind, and nuva.db byte for byte as it was.
        QStringList lineas;
        for (int r = 1; r <= 1200; ++r)
            lineas << linea(r);
        for (int r = 1; r <= 300; ++r)
            lineas << linea(r, "850.00", "20270301", "50CEN", "08:15", "013");
        cargar(escribir("larga.txt", lineas), exito(1500, 0));
        const QString db = campus + QStringLiteral("/nuva.db");
        const QByteArray antes = huella(db);
        const QStringList archivos = QDir(campus).entryList(QDir::Files | QDir::Hidden);
        DialogosGuion d;
        d.esperarMensaje(QStringLiteral("Hay diferencia en numero de registros\ren NUVA:1200\rregistros cargados:1500"));
        nucleo->RevisarCobrosCargados();
        VERIFICAR_DIALOGOS(d);
        QCOMPARE(huella(db), antes);
        QCOMPARE(QDir(campus).entryList(QDir::Files | QDir::Hidden), archivos);
        QCOMPARE(texto(lista(), 1199, "Nombres"), QStringLiteral("Nombre1200"));
        QCOMPARE(texto(lista(), 1499, "Nombres"), QStringLiteral("Nombre300"));
        QCOMPARE(nucleo->QRevisar->RecordCount(), 1200);
    }

    void revisionBaseFaltante()
    {
        cargar(escribir("f.txt", QStringList{linea(1)}), exito(1, 0));
        nucleo->QRevisar->DatabaseName = tmp.filePath("nada");
        QVERIFY_THROWS_EXCEPTION(nuva::NuvaError, nucleo->RevisarCobrosCargados());
        QVERIFY(valor(lista(), 0, "Nombres").isNull());
    }

    // A register number the query does not read as a whole number sends the review, on every
    // path, to the numbers read back from the finished result: the rows are completed all the same.
    void registroComoTexto()
    {
        nucleo->QRevisar->DatabaseName = carpeta.servidor + QStringLiteral("textos");
        const QStringList lineas{linea(4712), linea(12), linea(9001)};
        auto foto = [&] {
            QStringList r;
            for (int f = 0; f < lista().RecordCount(); ++f) {
                QStringList fila;
                for (const char* campo : {"CGrupo", "Nombres", "ApellidoPaterno", "ApellidoMaterno", "ImporteNUVA"})
                    fila << (valor(lista(), f, campo).isNull() ? QStringLiteral("∅") : texto(lista(), f, campo));
                fila << QString::number(int(nucleo->aviso(f)));
                r << fila.join(QLatin1Char('|'));
            }
            return r;
        };
        const QString mensaje = QStringLiteral("Hay diferencia en numero de registros\ren NUVA:2\rregistros cargados:3"
                                               "\r\rReferencias no encontradas:\r0120000009001");
        const QStringList esperada{QStringLiteral("1|Texto|Pérez|Luna|850|0"), QStringLiteral("1|Ceros|Uno|Dos|850|0"),
                                   QStringLiteral("∅|∅|∅|∅|∅|1")};
        auto revisar = [&](const char* como, nuva::ProgresoCarga* progreso, NucleoCargaCobros::Lectura lectura) {
            nucleo->eliminarTodo();
            cargar(escribir("t.txt", lineas), exito(3, 0));
            DialogosGuion d;
            d.esperarMensaje(mensaje);
            QCOMPARE(nucleo->RevisarCobrosCargados(progreso, lectura), NucleoCargaCobros::Revision::Hecha);
            VERIFICAR_DIALOGOS(d);
            QVERIFY2(foto() == esperada, qPrintable(QStringLiteral("%1: %2").arg(como, foto().join(QStringLiteral(" / ")))));
        };
        Avance avance;
        revisar("en este hilo", nullptr, NucleoCargaCobros::Lectura::EnEsteHilo);
        revisar("aparte", nullptr, NucleoCargaCobros::Lectura::Aparte);
        revisar("aparte con avance", &avance, NucleoCargaCobros::Lectura::Aparte);
    }
};

QTEST_GUILESS_MAIN(TstRevisionCobros)
#include "tst_revisioncobros.moc"
