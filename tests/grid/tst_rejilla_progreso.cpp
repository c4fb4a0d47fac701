#include "DialogosGuion.h"
#include "MemTable.h"
#include "NuvaError.h"
#include "Protegido.h"
#include "Rejilla.h"

#include <QApplication>
#include <QClipboard>
#include <QTableView>
#include <QTest>

using nuva::MemTable;
using nuva::Rejilla;
using nuva::TipoCampo;

namespace {

// A shown grid over 200 payments, every row selected.
struct Fixture {
    MemTable t{{{"Referencia", TipoCampo::Texto, 13}, {"Importe", TipoCampo::Flotante, 0}}};
    Rejilla rejilla;

    Fixture()
    {
        t.CreateDataSet();
        QVector<QVariantList> filas;
        for (int i = 0; i < 200; ++i)
            filas.push_back({QStringLiteral("012%1").arg(i, 10, 10, QLatin1Char('0')), 850.5 + i});
        t.agregarFilas(filas);
        rejilla.setDataSet(&t);
        rejilla.resize(400, 300);
        rejilla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rejilla));
        rejilla.tabla()->setFocus();
        rejilla.tabla()->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("lo que había"));
    }
};

} // namespace

// The grid's copy reports its rows, and a copy the operator stops leaves the clipboard alone.
class TstRejillaProgreso : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("es_MX"))); }

    void copiaCompleta()
    {
        Fixture fx;
        DialogosGuion dialogos;
        fx.rejilla.copiar();
        const QStringList lineas = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        QCOMPARE(lineas.size(), 201);
        QCOMPARE(lineas.last(), QStringLiteral("0120000000199\t1049.5"));
        QCOMPARE(dialogos.progresos.size(), 1);
        QCOMPARE(dialogos.progresos[0].titulo, QStringLiteral("Copiando"));
        QCOMPARE(dialogos.progresos[0].total, 200);
        QCOMPARE(dialogos.progresos[0].hechos, 200);
        VERIFICAR_DIALOGOS(dialogos);
    }

    void copiaCancelada()
    {
        Fixture fx;
        DialogosGuion dialogos;
        dialogos.cancelarProgresoTras(50);
        QVERIFY_THROWS_EXCEPTION(nuva::OperacionCancelada, fx.rejilla.copiar());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("lo que había"));
        QCOMPARE(dialogos.progresos.last().hechos, 50);

        // From a command handler and from Ctrl+C: no error box either.
        dialogos.cancelarProgresoTras(10);
        nuva::ejecutarProtegido([&] { fx.rejilla.copiar(); });
        dialogos.cancelarProgresoTras(10);
        QTest::keyClick(fx.rejilla.tabla(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("lo que había"));
        QCOMPARE(dialogos.progresos.size(), 3);
        QVERIFY(dialogos.progresos[2].cancelado);
        VERIFICAR_DIALOGOS(dialogos);
    }
};

QTEST_MAIN(TstRejillaProgreso)
#include "tst_rejilla_progreso.moc"
