// The possible double payments: which omitted lines are listed, once, and how long they live.
#include "ApoyoCargaCobros.h"

class TstPosiblesDobles : public FixtureCobros {
    Q_OBJECT

private slots:
    void initTestCase() { iniciarLocale(); }
    void init() { iniciar(); }
    void cleanup() { terminar(); }

    void posiblesDobles()
    {
        cargar(escribir("d1.txt", QStringList{linea(1), linea(2), linea(3),
                                              linea(1),                                      // the same payment
                                              linea(1, "850"),                               // the same amount
                                              linea(2, "850.00", "20270305"),                // another date
                                              linea(3, "850.00", "20270301", "50ROM"),       // another store
                                              linea(3, "851.00")}),                          // another amount
               exito(3, 5));
        QCOMPARE(nucleo->posiblesDobles().size(), size_t(3));
        nuva::MemTable& d = *nucleo->ClientDataSet_Dobles;
        QCOMPARE(d.RecordCount(), 3);
        QCOMPARE(texto(d, 0, "Referencia"), QStringLiteral("0120000000002"));
        QCOMPARE(texto(d, 0, "Fecha"), QStringLiteral("20270301"));
        QCOMPARE(texto(d, 0, "FechaOmitida"), QStringLiteral("20270305"));
        QCOMPARE(texto(d, 0, "Archivo"), QStringLiteral("d1.txt"));
        QCOMPARE(valor(d, 0, "Linea").toInt(), 6);
        QCOMPARE(texto(d, 1, "TiendaOmitida"), QStringLiteral("50ROM"));
        QCOMPARE(texto(d, 2, "ImporteOmitido"), QStringLiteral("851.00"));
        QCOMPARE(texto(d, 2, "Importe"), QStringLiteral("850.00"));
        QVERIFY(nucleo->textoDobles().startsWith(QStringLiteral("3 posibles pagos dobles")));
        // A second file repeating a row of the first compares with the row kept from it.
        cargar(escribir("d2.txt", QStringList{linea(1, "850.00", "20270301", "50CEN", "09:00")}), exito(0, 1));
        QCOMPARE(d.RecordCount(), 4);

        // Removing a kept row takes its possible doubles along; the others stay with their rows.
        nucleo->eliminarFila(2); // prospect 3
        QCOMPARE(d.RecordCount(), 2);
        QCOMPARE(texto(d, 0, "Referencia"), QStringLiteral("0120000000002"));
        QCOMPARE(texto(d, 1, "Referencia"), QStringLiteral("0120000000001"));
        nucleo->eliminarFila(0); // prospect 1: the index follows the rows that moved up
        QCOMPARE(d.RecordCount(), 1);
        QCOMPARE(texto(d, 0, "Fecha"), QStringLiteral("20270301"));
        QCOMPARE(nucleo->textoDobles(), QStringLiteral("1 posible pago doble (repetido con otra tienda, fecha, hora "
                                                       "o importe): véalo en Ver, «Posibles pagos dobles»."));
        nucleo->vaciar();
        QCOMPARE(d.RecordCount(), 0);
        QVERIFY(nucleo->textoDobles().isEmpty());
        QVERIFY(nucleo->posiblesDobles().empty());
    }

    // A possible double payment is listed once, however many times its line is loaded.
    void doblesUnaVez()
    {
        nuva::MemTable& d = *nucleo->ClientDataSet_Dobles;
        const QStringList a = {linea(1), linea(2), linea(1, "900.00"), linea(3)};
        nuva::ResultadoCarga r = cargar(escribir("u1.txt", a), exito(3, 1));
        QCOMPARE(r.dobles, 1);
        QCOMPARE(d.RecordCount(), 1);
        // The same file again.
        r = cargar(tmp.filePath("u1.txt"), exito(0, 4));
        QCOMPARE(r.dobles, 0);
        QCOMPARE(d.RecordCount(), 1);
        QCOMPARE(nucleo->posiblesDobles().size(), size_t(1));
        QVERIFY(nucleo->textoDobles().startsWith(QStringLiteral("1 posible pago doble")));
        // A file sharing that line with the first, and bringing one pair of its own.
        r = cargar(escribir("u2.txt", QStringList{linea(1, "900.00"), linea(2, "850.00", "20270309"), linea(4)}),
                   exito(1, 2));
        QCOMPARE(r.dobles, 1);
        QCOMPARE(d.RecordCount(), 2);
        QCOMPARE(texto(d, 0, "ImporteOmitido"), QStringLiteral("900.00"));
        QCOMPARE(texto(d, 1, "FechaOmitida"), QStringLiteral("20270309"));
        // Another omitted text is another pair.
        cargar(escribir("u3.txt", QStringList{linea(1, "900.00", "20270301", "50CEN", "08:16")}), exito(0, 1));
        QCOMPARE(d.RecordCount(), 3);
        // A pair that left with its row is new again when the row comes back.
        nucleo->eliminarFila(0);
        QCOMPARE(d.RecordCount(), 1);
        r = cargar(tmp.filePath("u1.txt"), exito(1, 3));
        QCOMPARE(r.dobles, 1);
        QCOMPARE(d.RecordCount(), 2);
    }

    // Emptying the list forgets the pairs it listed: the same file loaded again lists them again.
    void vaciarYCargarDeNuevo()
    {
        const QString ruta = escribir("v.txt", QStringList{linea(1), linea(2), linea(1, "900.00"), linea(2, "850.00", "20270302")});
        nuva::ResultadoCarga r = cargar(ruta, exito(2, 2));
        QCOMPARE(r.dobles, 2);
        nucleo->eliminarTodo();
        QCOMPARE(nucleo->ClientDataSet_Dobles->RecordCount(), 0);
        r = cargar(ruta, exito(2, 2));
        QCOMPARE(r.dobles, 2);
        QCOMPARE(nucleo->posiblesDobles().size(), size_t(2));
        QCOMPARE(nucleo->ClientDataSet_Dobles->RecordCount(), 2);
        QCOMPARE(texto(*nucleo->ClientDataSet_Dobles, 0, "ImporteOmitido"), QStringLiteral("900.00"));
    }

    // Two lines of one reference with the same store, date and time: the amount alone decides,
    // by value when both are numbers, as texts otherwise.
    void soloElImporte_data()
    {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("leido");
        QTest::addColumn<bool>("doble");
        QTest::newRow("otro importe") << "850.00" << "851.00" << true;
        QTest::newRow("un centavo") << "850.00" << "850.01" << true;
        QTest::newRow("menos de medio centavo") << "850.00" << "850.004" << false;
        QTest::newRow("sin decimales") << "850" << "850.00" << false;
        QTest::newRow("ceros delante") << "850.00" << "0850.0" << false;
        QTest::newRow("el mismo") << "850.00" << "850.00" << false;
        QTest::newRow("negativo") << "850.00" << "-850.00" << true;
        QTest::newRow("textos iguales") << "abc" << "abc" << false;
        QTest::newRow("textos distintos") << "abc" << "abd" << true;
    }

    void soloElImporte()
    {
        QFETCH(QString, guardado);
        QFETCH(QString, leido);
        QFETCH(bool, doble);
        nuva::TCobrosOXXO r{"CDMX", "50CEN", "20270301", "08:15", "99012000000047", "11202703010850", guardado};
        QVERIFY(nucleo->AltaCobroOXXO(r));
        r.Importe = leido;
        QVERIFY(!nucleo->AltaCobroOXXO(r));
        QCOMPARE(nucleo->posiblesDobles().size(), size_t(doble ? 1 : 0));
        nuva::MemTable& d = *nucleo->ClientDataSet_Dobles;
        QCOMPARE(d.RecordCount(), doble ? 1 : 0);
        if (doble) {
            QCOMPARE(texto(d, 0, "Importe"), guardado);
            QCOMPARE(texto(d, 0, "ImporteOmitido"), leido);
        }
    }

    // The omitted line's date is shown as the kept row's is (dd/mm/aaaa as dd/mm/aa), and the
    // same day written either way is the same date.
    void fechaComoLaGuardada()
    {
        cargar(escribir("f.txt", QStringList{linea(1, "850.00", "05/04/2017"), linea(1, "850.00", "05/04/17"),
                                             linea(1, "850.00", "06/04/2017"), linea(2, "850.00", "05/04/17"),
                                             linea(2, "850.00", "05/04/2018")}),
               exito(2, 3));
        nuva::MemTable& d = *nucleo->ClientDataSet_Dobles;
        QCOMPARE(d.RecordCount(), 2);
        QCOMPARE(texto(d, 0, "Fecha"), QStringLiteral("05/04/17"));
        QCOMPARE(texto(d, 0, "FechaOmitida"), QStringLiteral("06/04/17"));
        QCOMPARE(texto(d, 1, "Fecha"), QStringLiteral("05/04/17"));
        QCOMPARE(texto(d, 1, "FechaOmitida"), QStringLiteral("05/04/18"));
        QCOMPARE(nucleo->posiblesDobles().at(0).fecha, QStringLiteral("06/04/17"));
    }
};

QTEST_GUILESS_MAIN(TstPosiblesDobles)
#include "tst_posiblesdobles.moc"
