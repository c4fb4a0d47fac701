// The views of the payment list and the files it is saved to.
#include "ApoyoCargaCobros.h"
#include "TablaVista.h"

// Every slot runs between init() and cleanup(), which call the fixture's iniciar() and terminar(),
// so nucleo and lista() start afresh for each test. initTestCase() calls iniciarLocale() once,
// before the first.
class TstVistasPagos : public FixtureCobros {
    Q_OBJECT

private slots:
    void initTestCase() { iniciarLocale(); }
    void init() { iniciar(); }
    void cleanup() { terminar(); }

    void vistas()
    {
        // Collects the field names of the visible columns in the order columnasVista returns them,
        // so each comparison below checks order as well as membership.
        auto visibles = [](nuva::VistaPagos v) {
            QStringList r;
            for (const auto& c : NucleoCargaCobros::columnasVista(v))
                if (c.visible)
                    r << c.campo;
            return r;
        };
        QCOMPARE(visibles(nuva::VistaPagos::Cobros),
                 (QStringList{"Fecha", "Hora", "Importe", "Plantel", "CGrupo", "RegistroProspecto", "ImporteNUVA",
                              "Nombres", "ApellidoPaterno", "ApellidoMaterno"}));
        QCOMPARE(visibles(nuva::VistaPagos::Exportacion),
                 (QStringList{"Plaza", "Tienda", "Fecha", "Hora", "RPU", "Sin_uso", "Importe", "Plantel"}));
        QCOMPARE(visibles(nuva::VistaPagos::Todos).size(), 15);
        QCOMPARE(visibles(nuva::VistaPagos::Dobles),
                 (QStringList{"Referencia", "Tienda", "Fecha", "Hora", "Importe", "TiendaOmitida", "FechaOmitida",
                              "HoraOmitida", "ImporteOmitido", "Archivo", "Linea", "Nombre"}));
        // Captions as Spanish writes them; the stored field names stay.
        QStringList titulos;
        // A column with an empty titulo shows its campo instead. mid(10) keeps the captions from
        // the eleventh column on, and exactly two must be there: the stored Linea shown with its
        // accent, then Nombre.
        for (const auto& c : NucleoCargaCobros::columnasDobles())
            titulos << (c.titulo.isEmpty() ? c.campo : c.titulo);
        QCOMPARE(titulos.mid(10), (QStringList{QStringLiteral("Línea"), QStringLiteral("Nombre")}));
        // Only two widths are pinned: 94 for the first payment column and 95 for the twelfth.
        QCOMPARE(NucleoCargaCobros::columnasPagos()[0].ancho, 94);
        QCOMPARE(NucleoCargaCobros::columnasPagos()[11].ancho, 95);
    }

    void nombres()
    {
        // nombreGuardar is static and needs no loaded data. The export name has no campus part
        // until a line is loaded.
        QCOMPARE(NucleoCargaCobros::nombreGuardar(), QStringLiteral("20170405_Cobros.xls"));
        QCOMPARE(nucleo->nombreExportar(), QStringLiteral("20170405_Cobros.CSV"));
        cargar(escribir("n.txt", QStringList{linea(1)}), exito(1, 0));
        // Once a line is loaded, its campus 012 sits between Cobros and the upper-case CSV
        // extension.
        QCOMPARE(nucleo->nombreExportar(), QStringLiteral("20170405_Cobros012.CSV"));
    }

    void csvIdaYVuelta()
    {
        // Texts with accents, an amount without decimals and a line without a register number.
        cargar(escribir("ida.txt", QStringList{linea(1, "850"), linea(2).replace("CDMX", QStringLiteral("Mérida")),
                                               "P,T,F,H,99,01,5"}),
               exito(3, 0));
        // exportarCsv is asked for ida.csv but writes and returns ida.CSV, so every later read
        // goes through the returned path.
        const QString salida = nucleo->exportarCsv(tmp.filePath("ida.csv"), *nucleo->tablaVista(nuva::VistaPagos::Exportacion));
        QCOMPARE(salida, tmp.filePath("ida.CSV"));
        QFile f(salida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        // The file opens with the UTF-16 little-endian byte order mark FF FE. Skipping those two
        // bytes and halving the remaining byte count gives the number of UTF-16 code units in the
        // text.
        const QString t = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        QVERIFY(t.startsWith(QStringLiteral("Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe,Plantel\r\n")));
        // codigo("012", 2) is split over two columns: its first 14 characters go to RPU and the
        // rest to Sin_uso. The amount 850 goes out as 850.00, and each row ends in CR LF.
        const QString c = codigo("012", 2);
        QVERIFY(t.contains(QStringLiteral("Mérida,50CEN,20270301,08:15,%1,%2,850.00,012\r\n").arg(c.left(14), c.mid(14))));

        // A second core reloads the exported file with the same loader and expects the summary
        // exito(3, 0). Every cell must then equal the first list, including the line that has no
        // register number.
        NucleoCargaCobros otro;
        {
            DialogosGuion d;
            d.esperarPregunta(exito(3, 0), Respuesta::Ok, Tipo::Informacion, Botones::Ok);
            otro.CargarArchivoOXXO(salida, false);
            VERIFICAR_DIALOGOS(d);
        }
        nuva::MemTable& a = lista();
        nuva::MemTable& b = *otro.ClientDataSet_DTSOXXO;
        QCOMPARE(b.RecordCount(), a.RecordCount());
        for (int f = 0; f < a.RecordCount(); ++f)
            for (int c = 0; c < a.FieldCount(); ++c)
                QCOMPARE(b.valor(f, c), a.valor(f, c));
    }

    // A four-digit year goes out in the CSV as the list keeps it, and comes back the same day.
    void csvFechaIdaYVuelta()
    {
        cargar(escribir("f.txt", QStringList{linea(1, "850.00", "05/04/2017"), linea(2, "850.00", "31/12/1999")}),
               exito(2, 0));
        const QString salida =
            nucleo->exportarCsv(tmp.filePath("f.csv"), *nucleo->tablaVista(nuva::VistaPagos::Exportacion));
        QFile f(salida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const QString t = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        // The list keeps dates as dd/mm/yy, so 05/04/2017 goes out as 05/04/17 and 31/12/1999 as
        // 31/12/99. On failure, the whole text is printed.
        QVERIFY2(t.contains(QStringLiteral("CDMX,50CEN,05/04/17,08:15,")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("CDMX,50CEN,31/12/99,08:15,")), qPrintable(t));

        NucleoCargaCobros otro;
        {
            DialogosGuion d;
            d.esperarPregunta(exito(2, 0), Respuesta::Ok, Tipo::Informacion, Botones::Ok);
            otro.CargarArchivoOXXO(salida, false);
            VERIFICAR_DIALOGOS(d);
        }
        nuva::MemTable& b = *otro.ClientDataSet_DTSOXXO;
        QCOMPARE(b.RecordCount(), 2);
        // Read back, 31/12/99 must give the same text the list holds, not a date in another
        // century.
        QCOMPARE(texto(b, 0, "Fecha"), QStringLiteral("05/04/17"));
        QCOMPARE(texto(b, 1, "Fecha"), QStringLiteral("31/12/99"));
        for (int fila = 0; fila < 2; ++fila)
            for (int c = 0; c < b.FieldCount(); ++c)
                QCOMPARE(b.valor(fila, c), lista().valor(fila, c));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no widget application.
QTEST_GUILESS_MAIN(TstVistasPagos)
#include "tst_vistaspagos.moc"
