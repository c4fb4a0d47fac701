/*
 * Widget tests for the report designer DisenadorReporte, driven through its named actions, its
 * property widgets found by object name, and synthetic mouse, key and wheel events on its canvas
 * LienzoDisenador. Each test builds a designer on a template read from disk (a sample credential
 * or the payment order) or built in code, acts on it, and checks the edited template, the
 * selection, the undo stack behind d.edicion() and the Undo/Redo captions. Later tests join the
 * designer to ProyectoReporte and SistemaReporte for previews with data and for saving, with
 * DialogosReporte scripting and recording the dialogs. Positions are millimetres on the page,
 * turned into canvas pixels with aPixeles.
 */
#include "ApoyoReporte.h"
#include "ConexionDatos.h"
#include "DisenadorReporte.h"
#include "FormatoPlantilla.h"
#include "ProyectoReporte.h"
#include "ReglaDisenador.h"
#include "SistemaReporte.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

using namespace nuva;

class TestDisenador : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void deshacerYRehacer_data();
    void deshacerYRehacer();
    void atajosDeshacer();
    void ayudas();
    void seleccionMultiple();
    void flechas_data();
    void flechas();
    void arrastreConYSinAjuste_data();
    void arrastreConYSinAjuste();
    void alinear_data();
    void alinear();
    void copiarPegarYCortar();
    void agregarImagen();
    void pegarSinBanda();
    void zoomConLaRueda_data();
    void zoomConLaRueda();
    void vistaPreviaConDatos();
    void disenoAceptadoSeUsaSinLeerElArchivo();
    void ordenDePagoMueveYGuarda();
    void guardarFueraDeLaHojaAvisa();

private:
    QString copia(const QString& nombre);
    // Every file a test saves or copies goes here. initTestCase checks that the directory exists
    // before any test uses it.
    QTemporaryDir dir_;
};

namespace {

// The handler that was installed before filtrarMensajes. Messages the filter lets through are
// handed to it, so it must be set before the first message arrives.
QtMessageHandler g_anterior = nullptr;
// The offscreen platform warns on every layout change of a shown window; it says nothing about us.
void filtrarMensajes(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    // Matched by prefix, so every variant of that platform warning is dropped and any other
    // message still reaches the previous handler.
    if (!texto.startsWith(QLatin1String("This plugin does not support")))
        g_anterior(tipo, contexto, texto);
}

// A card template of our own, so that redesigning the shipped card does not move these tests' items.
PlantillaReporte credencial()
{
    // NUVA_SOURCE_DIR comes from the build, and the adjacent literals join into a single path at
    // compile time.
    return leerPlantilla(QStringLiteral(NUVA_SOURCE_DIR "/tests/report/datos/credencial_muestra.rav"));
}

PlantillaReporte ordenDePago()
{
    return leerPlantilla(QStringLiteral(NUVA_SOURCE_DIR "/Report/Imp_OrdenPago.rav"));
}

// The text item that shows 'valor' (a literal, a parameter or a field).
RefElemento texto(const PlantillaReporte& p, bool banda, const QString& valor)
{
    // banda chooses between the band's items and the page header. The first text item with that
    // exact valor wins; with no match a default RefElemento comes back, which callers check with
    // valido().
    const QList<ElementoReporte>& lista = banda ? p.banda.elementos : p.encabezado;
    for (int i = 0; i < lista.size(); ++i)
        if (lista.at(i).tipo == TipoElemento::Texto && lista.at(i).valor == valor)
            return {banda, i};
    return {};
}

QRectF caja(const DisenadorReporte& d, RefElemento r)
{
    // Reads the box from the template being edited, so it reflects every change made so far. The
    // reference must point at an existing item.
    return d.edicion()->elemento(r)->caja;
}

// Press, a move to the midpoint, a move to the end, then release: the canvas sees a drag in
// progress before the button goes up. Points are rounded to whole pixels, and the modifiers go
// with press and release.
void arrastrar(QWidget* w, const QPointF& desde, const QPointF& hasta, Qt::KeyboardModifiers mod = {})
{
    QTest::mousePress(w, Qt::LeftButton, mod, desde.toPoint());
    QTest::mouseMove(w, ((desde + hasta) / 2).toPoint());
    QTest::mouseMove(w, hasta.toPoint());
    QTest::mouseRelease(w, Qt::LeftButton, mod, hasta.toPoint());
}

// Three boxes in the page header, far from each other.
PlantillaReporte tresCajas()
{
    // The boxes are header items 0, 1 and 2 in this order. The alignment rows below are computed
    // from these exact positions.
    PlantillaReporte p;
    for (const QRectF& c : {QRectF(10, 10, 20, 10), QRectF(40, 30, 30, 5), QRectF(100, 50, 10, 20)}) {
        ElementoReporte e;
        e.tipo = TipoElemento::Rectangulo;
        e.caja = c;
        e.relleno = Qt::gray;
        p.encabezado << e;
    }
    return p;
}

// The credential print list, as the credentials window publishes it, one row a name.
struct ListaCredencial : ListaCredenciales {
    // Row i gets register 1000 + i and the i-th name. All other columns are the same for every
    // row.
    explicit ListaCredencial(const QStringList& nombres) : ListaCredenciales(filas(nombres)) {}
    static QList<QVariantList> filas(const QStringList& nombres)
    {
        QList<QVariantList> r;
        for (int i = 0; i < nombres.size(); ++i)
            r << QVariantList{QString::number(1000 + i), nombres.at(i), QStringLiteral("Núñez"),
                              QStringLiteral("AUT-7"),   QDate(2024, 2, 5), QDate(2024, 7, 26),
                              QStringLiteral("Enfermería"), QStringLiteral("Lic. Ramón")};
        return r;
    }
};

} // namespace

void TestDisenador::initTestCase()
{
    // The previous handler is kept so that filtered-out messages can still be passed on. The
    // default locale is set before any designer is built.
    g_anterior = qInstallMessageHandler(filtrarMensajes);
    QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
    QVERIFY(dir_.isValid());
}

QString TestDisenador::copia(const QString& nombre)
{
    // Any earlier copy is removed first because QFile::copy does not overwrite an existing file.
    // The copy takes the source's permissions, so it is made owner-writable for tests that save or
    // overwrite it.
    const QString destino = dir_.filePath(nombre);
    QFile::remove(destino);
    QFile::copy(QStringLiteral(NUVA_SOURCE_DIR "/Report/") + nombre, destino);
    QFile(destino).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return destino;
}

void TestDisenador::deshacerYRehacer_data()
{
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<QString>("nombre"); // of the step, as the Edit menu shows it
    // Each row names the change to make and the step name the Undo caption must show afterwards.
    QTest::newRow("mover dos con el ratón") << "raton" << "mover 2 elementos";
    QTest::newRow("tamaño de fuente, dos clics: un paso") << "tamano" << "cambiar tamaño de fuente";
    QTest::newRow("fuente") << "familia" << "cambiar fuente";
    QTest::newRow("negrita de dos a la vez") << "negrita" << "cambiar negrita";
    QTest::newRow("eliminar") << "eliminar" << "eliminar 2 elementos";
    QTest::newRow("traer al frente") << "alFrente" << "traer al frente";
    QTest::newRow("enviar al fondo") << "alFondo" << "enviar al fondo";
}

void TestDisenador::deshacerYRehacer()
{
    QFETCH(QString, cambio);
    QFETCH(QString, nombre);
    // The designer starts on the sample credential and would save to a file in the temporary
    // directory.
    DisenadorReporte d(credencial(), dir_.filePath(QStringLiteral("deshacer.rav")));
    d.show();
    LienzoDisenador* lienzo = d.lienzo();
    const RefElemento nombres = texto(d.plantilla(), true, QStringLiteral("Nombres"));
    const RefElemento curso = texto(d.plantilla(), true, QStringLiteral("Curso:"));
    QVERIFY(nombres.valido() && curso.valido());
    // Both items are selected, with Nombres as the principal.
    d.edicion()->seleccionar({nombres, curso}, nombres);
    const PlantillaReporte original = d.plantilla();
    QAction* deshacer = d.accion(QStringLiteral("deshacer"));
    QAction* rehacer = d.accion(QStringLiteral("rehacer"));
    // A fresh designer has nothing to undo or redo, and its Undo caption has no step name.
    QVERIFY(!deshacer->isEnabled() && !rehacer->isEnabled());
    QCOMPARE(deshacer->text(), QStringLiteral("Deshacer"));

    if (cambio == QLatin1String("raton")) {
        const QPointF centro = lienzo->cajaEnPagina(nombres).center();
        // The drag starts on Nombres, but the check is on Curso: dragging one selected item moves
        // the whole selection by the same 7 by 3 mm.
        arrastrar(lienzo, lienzo->aPixeles(centro), lienzo->aPixeles(centro + QPointF(7, 3)));
        QCOMPARE(caja(d, curso).topLeft(), original.banda.elementos.at(curso.indice).caja.topLeft() + QPointF(7, 3));
    } else if (cambio == QLatin1String("tamano")) {
        auto* tamano = d.findChild<QDoubleSpinBox*>(QStringLiteral("tamano"));
        // Two spin-box steps are merged into one undo step, and Curso ends at size 11.
        tamano->stepUp();
        tamano->stepUp();
        QCOMPARE(d.edicion()->elemento(curso)->fuente.tamano, 11.0);
    } else if (cambio == QLatin1String("familia")) {
        d.findChild<QFontComboBox*>(QStringLiteral("familia"))->setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
        QVERIFY(d.edicion()->elemento(curso)->fuente.familia != original.banda.elementos.at(curso.indice).fuente.familia);
    } else if (cambio == QLatin1String("negrita")) {
        // With Curso as principal, the bold box shows Curso's unbolded state; ticking it then
        // makes both selected items bold.
        d.edicion()->seleccionar({curso, nombres}, curso); // "Curso:" is not bold; the panel shows it
        d.findChild<QCheckBox*>(QStringLiteral("negrita"))->setChecked(true);
        QVERIFY(d.edicion()->elemento(curso)->fuente.negrita && d.edicion()->elemento(nombres)->fuente.negrita);
    } else {
        // The remaining rows name the action directly: eliminar, alFrente and alFondo.
        d.accion(cambio)->trigger();
    }
    const PlantillaReporte cambiada = d.plantilla();
    QVERIFY(!(cambiada == original));
    // Every kind of change leaves exactly one step on the stack.
    QCOMPARE(d.edicion()->pila()->count(), 1);
    if (cambio == QLatin1String("alFrente") || cambio == QLatin1String("alFondo")) {
        // The two go to the end of the band's list (drawn last, on top) or to its start, in the
        // order they had, and the selection follows them.
        QList<int> indices;
        for (const RefElemento& r : d.edicion()->seleccion())
            indices.append(r.indice);
        std::sort(indices.begin(), indices.end());
        const int n = int(cambiada.banda.elementos.size());
        const QList<int> esperados =
            cambio == QLatin1String("alFrente") ? QList<int>({n - 2, n - 1}) : QList<int>({0, 1});
        QCOMPARE(indices, esperados);
        // Moving to the front or back keeps the two items in their original relative order.
        const bool nombresAntes = nombres.indice < curso.indice;
        QCOMPARE(cambiada.banda.elementos.at(indices.at(0)).valor,
                 nombresAntes ? QStringLiteral("Nombres") : QStringLiteral("Curso:"));
        QCOMPARE(cambiada.banda.elementos.at(indices.at(1)).valor,
                 nombresAntes ? QStringLiteral("Curso:") : QStringLiteral("Nombres"));
    }
    // The step name follows "Deshacer " in the action's text, and the same action is in the Edit
    // menu.
    QCOMPARE(deshacer->text(), QStringLiteral("Deshacer ") + nombre);
    QVERIFY(d.findChild<QMenu*>(QStringLiteral("menuEdicion"))->actions().contains(deshacer));

    deshacer->trigger();
    QVERIFY(d.plantilla() == original);
    // Undoing back to the saved state clears the modified flag, and redoing sets it again.
    QVERIFY(!d.modificada());
    QCOMPARE(rehacer->text(), QStringLiteral("Rehacer ") + nombre);
    QCOMPARE(d.edicion()->seleccion().size(), 2); // the selection comes back with the step
    rehacer->trigger();
    QVERIFY(d.plantilla() == cambiada);
    QVERIFY(d.modificada());
}

void TestDisenador::atajosDeshacer()
{
    DisenadorReporte d(credencial(), dir_.filePath(QStringLiteral("atajos.rav")));
    // Returns every shortcut bound to the named action.
    const auto atajos = [&](const char* accion) { return d.accion(QString::fromLatin1(accion))->shortcuts(); };
    QVERIFY(atajos("deshacer").contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    QVERIFY(atajos("rehacer").contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    QVERIFY(atajos("rehacer").contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));

    d.show();
    d.activateWindow();
    // Key clicks need an active window with the focus on the canvas.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    LienzoDisenador* lienzo = d.lienzo();
    lienzo->setFocus();
    const RefElemento nombres = texto(d.plantilla(), true, QStringLiteral("Nombres"));
    lienzo->seleccionar(nombres);
    const QRectF antes = caja(d, nombres);
    QTest::keyClick(lienzo, Qt::Key_Right);
    QTest::keyClick(lienzo, Qt::Key_Right); // a run of arrow keys is one step
    // The two presses add up to 1 mm and form a single step, named for one moved item.
    QCOMPARE(caja(d, nombres).x(), antes.x() + 1.0);
    QCOMPARE(d.accion(QStringLiteral("deshacer"))->text(), QStringLiteral("Deshacer mover 1 elemento"));
    // Ctrl+Z undoes, and Ctrl+Shift+Z is one of the two redo keys.
    QTest::keyClick(lienzo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(caja(d, nombres), antes);
    QTest::keyClick(lienzo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(caja(d, nombres).x(), antes.x() + 1.0);
    QTest::keyClick(lienzo, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Y is the other redo key.
    QTest::keyClick(lienzo, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(caja(d, nombres).x(), antes.x() + 1.0);

    // Enter in a property box confirms it and leaves the designer open; Delete and Ctrl+A there are
    // the box's, not the page's.
    const qsizetype items = d.plantilla().banda.elementos.size();
    auto* x = d.findChild<QDoubleSpinBox*>(QStringLiteral("x"));
    x->setFocus();
    QTest::keyClick(x, Qt::Key_Return);
    QVERIFY(d.isVisible());
    QTest::keyClick(x, Qt::Key_Delete);
    auto* valor = d.findChild<QLineEdit*>(QStringLiteral("valor"));
    valor->setFocus();
    QTest::keyClick(valor, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(valor->hasSelectedText());
    QCOMPARE(d.plantilla().banda.elementos.size(), items);
    // The selection is still just Nombres: neither Delete nor Ctrl+A in a property box reached the
    // page.
    QCOMPARE(d.edicion()->seleccion(), QList<RefElemento>{nombres});
    // On the page they act on the items.
    lienzo->setFocus();
    // Ctrl+A on the page selects every item, and Delete then removes all of them.
    QTest::keyClick(lienzo, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(d.edicion()->seleccion().size(), d.edicion()->todos().size());
    QTest::keyClick(lienzo, Qt::Key_Delete);
    QVERIFY(d.edicion()->todos().isEmpty());
}

void TestDisenador::ayudas()
{
    DisenadorReporte d(credencial(), dir_.filePath(QStringLiteral("Imp_Crede.rav")));
    // [*] is the placeholder where Qt shows the window's modified marker.
    QCOMPARE(d.windowTitle(), QStringLiteral("Diseñador de reportes — Imp_Crede.rav[*]"));
    int botones = 0;
    for (QToolButton* b : d.findChildren<QToolButton*>()) {
        // Tool buttons that Qt creates itself (named qt_) and buttons without an action are left
        // out. Each counted button needs a tooltip, and there must be more than twenty.
        if (b->objectName().startsWith(QLatin1String("qt_")) || !b->defaultAction())
            continue;
        ++botones;
        QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
    }
    QVERIFY(botones > 20);
    // Widgets that have no action also carry their own tooltips.
    for (const char* n : {"zoom", "pasoCuadricula", "enBanda", "guardar", "aceptar", "cancelar"})
        QVERIFY2(!d.findChild<QWidget*>(QString::fromLatin1(n))->toolTip().isEmpty(), n);
}

void TestDisenador::seleccionMultiple()
{
    // Every item of the payment order sits in the page header; it has no band.
    DisenadorReporte d(ordenDePago(), dir_.filePath(QStringLiteral("seleccion.rav")));
    d.show();
    LienzoDisenador* lienzo = d.lienzo();
    const PlantillaReporte& p = d.plantilla();
    QList<RefElemento> etiquetas;
    for (const char* t : {"Plantel:", "Registro de prospecto:", "Nombre:", "Curso:", "Concepto:"})
        etiquetas << texto(p, false, QString::fromUtf8(t));

    // A rubber band that starts inside the unfilled frame of the prospect's data takes the labels it
    // encloses, not the frame, the values beside them nor the title above.
    arrastrar(lienzo, lienzo->aPixeles(QPointF(16.5, 60)), lienzo->aPixeles(QPointF(66, 103)));
    QList<RefElemento> sel = d.edicion()->seleccion();
    // The label list follows the header's order, so sorting the selection by index makes the
    // comparison independent of the order the rubber band picked the items in.
    std::sort(sel.begin(), sel.end(), [](auto a, auto b) { return a.indice < b.indice; });
    QCOMPARE(sel, etiquetas);
    // The panel and the status line both report the count of selected items, and the panel also
    // reports their shared type.
    QCOMPARE(d.findChild<QLabel*>(QStringLiteral("tipo"))->text(), QStringLiteral("5 elementos (Texto)"));
    QVERIFY(d.findChild<QLabel*>(QStringLiteral("estadoSeleccion"))->text().startsWith(QStringLiteral("5 elementos")));

    // Shift+click takes one out and puts another in; a plain click keeps only that one.
    const auto clic = [&](RefElemento r, Qt::KeyboardModifiers mod) {
        QTest::mouseClick(lienzo, Qt::LeftButton, mod, lienzo->aPixeles(lienzo->cajaEnPagina(r).center()).toPoint());
    };
    clic(etiquetas.at(2), Qt::ShiftModifier);
    QCOMPARE(d.edicion()->seleccion().size(), 4);
    QVERIFY(!d.edicion()->seleccionado(etiquetas.at(2)));
    const RefElemento plantel = texto(p, false, QStringLiteral("P_Plantel"));
    clic(plantel, Qt::ShiftModifier);
    QCOMPARE(d.edicion()->seleccion().size(), 5);
    // A Shift+click that adds an item also makes it the principal.
    QCOMPARE(d.edicion()->principal(), plantel);
    clic(etiquetas.at(0), {});
    QCOMPARE(d.edicion()->seleccion().size(), 5); // pressing on a selected item keeps the rest for a drag
    clic(etiquetas.at(2), {});
    QCOMPARE(d.edicion()->seleccion(), QList<RefElemento>{etiquetas.at(2)});

    d.accion(QStringLiteral("seleccionarTodo"))->trigger();
    // With no band, selecting all selects exactly the header's items.
    QCOMPARE(d.edicion()->seleccion().size(), p.encabezado.size());
    QVERIFY(d.accion(QStringLiteral("distribuirVertical"))->isEnabled());
    // Escape clears the selection, and with nothing selected Copy is disabled.
    QTest::keyClick(lienzo, Qt::Key_Escape);
    QVERIFY(d.edicion()->seleccion().isEmpty());
    QVERIFY(!d.accion(QStringLiteral("copiar"))->isEnabled());
}

void TestDisenador::flechas_data()
{
    QTest::addColumn<bool>("ajustar");
    QTest::addColumn<double>("paso");
    QTest::addColumn<bool>("mayusculas");
    QTest::addColumn<double>("esperado");
    // With snapping on, an arrow moves one grid step and Shift moves ten (0.5 becomes 5.0). With
    // snapping off, an arrow moves 0.1 mm and Shift 1 mm, whatever the grid step.
    QTest::newRow("cuadrícula 0.5") << true << 0.5 << false << 0.5;
    QTest::newRow("cuadrícula 0.5, Shift") << true << 0.5 << true << 5.0;
    QTest::newRow("cuadrícula 2") << true << 2.0 << false << 2.0;
    QTest::newRow("sin ajuste") << false << 2.0 << false << 0.1;
    QTest::newRow("sin ajuste, Shift") << false << 2.0 << true << 1.0;
}

void TestDisenador::flechas()
{
    QFETCH(bool, ajustar);
    QFETCH(double, paso);
    QFETCH(bool, mayusculas);
    QFETCH(double, esperado);
    DisenadorReporte d(credencial(), dir_.filePath(QStringLiteral("flechas.rav")));
    // Snapping is on by default, and triggering the checkable action turns it off, as the check at
    // 880 confirms.
    if (!ajustar)
        d.accion(QStringLiteral("ajustarCuadricula"))->trigger();
    auto* pasos = d.findChild<QComboBox*>(QStringLiteral("pasoCuadricula"));
    // findData picks the combo entry whose data is the wanted step.
    pasos->setCurrentIndex(pasos->findData(paso));
    QCOMPARE(d.lienzo()->pasoCuadricula(), paso);
    QCOMPARE(d.lienzo()->ajustaACuadricula(), ajustar);

    const RefElemento a = texto(d.plantilla(), true, QStringLiteral("Nombres"));
    const RefElemento b = texto(d.plantilla(), false, QStringLiteral("Recorte cada credencial por su borde."));
    // One band item and one header item are selected together, so the arrows move both by the same
    // amount.
    d.edicion()->seleccionar({a, b});
    const QRectF antesA = caja(d, a), antesB = caja(d, b);
    const Qt::KeyboardModifiers mod = mayusculas ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::keyClick(d.lienzo(), Qt::Key_Right, mod);
    QTest::keyClick(d.lienzo(), Qt::Key_Down, mod);
    QTest::keyClick(d.lienzo(), Qt::Key_Down, mod);
    // One Right and two Down presses give (e, 2e); with Shift and a 0.5 grid that is (5, 10).
    QCOMPARE(caja(d, a).topLeft(), antesA.topLeft() + QPointF(esperado, 2 * esperado));
    QCOMPARE(caja(d, b).topLeft(), antesB.topLeft() + QPointF(esperado, 2 * esperado));
    QCOMPARE(caja(d, a).size(), antesA.size());
    QCOMPARE(d.edicion()->pila()->count(), 1);
    QTest::keyClick(d.lienzo(), Qt::Key_Left, mod);
    QTest::keyClick(d.lienzo(), Qt::Key_Up, mod);
    QTest::keyClick(d.lienzo(), Qt::Key_Up, mod);
    QVERIFY(!d.modificada());
    // Moving back to the start undoes the merged move: the stack is empty and the template counts
    // as unmodified.
    QCOMPARE(d.edicion()->pila()->count(), 0); // there and back: nothing to undo
}

void TestDisenador::arrastreConYSinAjuste_data()
{
    QTest::addColumn<bool>("ajustar");
    QTest::addColumn<double>("paso");
    QTest::addColumn<QPointF>("esperado"); // for a drag of 3.6 by 1.1 mm of an item at 4, 12.5
    QTest::newRow("cuadrícula 0.5") << true << 0.5 << QPointF(3.5, 1.0);
    // Snapping applies to the item's new corner, not to the distance dragged. 4 + 3.6 = 7.6 snaps
    // to 8 and 12.5 + 1.1 = 13.6 snaps to 14, so the item moves 4.0 by 1.5; on the 0.5 grid the
    // corner lands on 7.5 and 13.5 instead.
    QTest::newRow("cuadrícula 2: lands on it") << true << 2.0 << QPointF(4.0, 1.5);
    QTest::newRow("sin ajuste") << false << 0.5 << QPointF(3.6, 1.1);
}

void TestDisenador::arrastreConYSinAjuste()
{
    QFETCH(bool, ajustar);
    QFETCH(double, paso);
    QFETCH(QPointF, esperado);
    DisenadorReporte d(credencial(), dir_.filePath(QStringLiteral("arrastre.rav")));
    d.show();
    // setChecked sets the snapping state directly, where the arrow test toggled it with trigger().
    d.accion(QStringLiteral("ajustarCuadricula"))->setChecked(ajustar);
    auto* pasos = d.findChild<QComboBox*>(QStringLiteral("pasoCuadricula"));
    pasos->setCurrentIndex(pasos->findData(paso));
    LienzoDisenador* lienzo = d.lienzo();
    const RefElemento nombres = texto(d.plantilla(), true, QStringLiteral("Nombres")); // at 4, 12.5 in the cell
    const QRectF antes = caja(d, nombres);
    const QPointF centro = lienzo->cajaEnPagina(nombres).center();
    arrastrar(lienzo, lienzo->aPixeles(centro), lienzo->aPixeles(centro + QPointF(3.6, 1.1)));
    const QPointF movido = caja(d, nombres).topLeft() - antes.topLeft();
    // The mouse moves in whole pixels: without the grid the item follows it to the pixel.
    const double tolerancia = ajustar ? 1e-9 : 1 / lienzo->pixelesPorMm();
    QVERIFY2(qAbs(movido.x() - esperado.x()) <= tolerancia && qAbs(movido.y() - esperado.y()) <= tolerancia,
             qPrintable(QStringLiteral("%1, %2").arg(movido.x()).arg(movido.y())));
    QCOMPARE(caja(d, nombres).size(), antes.size());
}

void TestDisenador::alinear_data()
{
    QTest::addColumn<QList<int>>("seleccion"); // the last one is the principal item
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QList<QRectF>>("cajas");
    // All three boxes are selected, with box 2 (100, 50, 10 × 20) as the principal.
    const QList<int> tres{0, 1, 2};
    // Alignment goes by the selection's bounds, not the principal: every left edge moves to 10,
    // the smallest.
    QTest::newRow("izquierda") << tres << "alinearIzquierda"
                               << QList<QRectF>{{10, 10, 20, 10}, {10, 30, 30, 5}, {10, 50, 10, 20}};
    // The bounds run from 10 to 110, so the centre is 60 and box 0 goes to 60 − 10 = 50.
    QTest::newRow("centro") << tres << "centrarHorizontal"
                            << QList<QRectF>{{50, 10, 20, 10}, {45, 30, 30, 5}, {55, 50, 10, 20}};
    QTest::newRow("derecha") << tres << "alinearDerecha"
                             << QList<QRectF>{{90, 10, 20, 10}, {80, 30, 30, 5}, {100, 50, 10, 20}};
    QTest::newRow("arriba") << tres << "alinearArriba"
                            << QList<QRectF>{{10, 10, 20, 10}, {40, 10, 30, 5}, {100, 10, 10, 20}};
    // The bounds run from 10 to 70, so the middle is 40 and box 0, 10 high, goes to y 35.
    QTest::newRow("medio") << tres << "centrarVertical"
                           << QList<QRectF>{{10, 35, 20, 10}, {40, 37.5, 30, 5}, {100, 30, 10, 20}};
    QTest::newRow("abajo") << tres << "alinearAbajo"
                           << QList<QRectF>{{10, 60, 20, 10}, {40, 65, 30, 5}, {100, 50, 10, 20}};
    // Size matching copies from the principal: the last item selected, width 10.
    QTest::newRow("mismo ancho que el último") << tres << "igualarAncho"
                                               << QList<QRectF>{{10, 10, 10, 10}, {40, 30, 10, 5}, {100, 50, 10, 20}};
    // Here box 0 is selected last, so its height of 10 is copied.
    QTest::newRow("mismo alto que el primero") << QList<int>{2, 1, 0} << "igualarAlto"
                                               << QList<QRectF>{{10, 10, 20, 10}, {40, 30, 30, 10}, {100, 50, 10, 10}};
    // Span 10..110 minus widths 20 + 30 + 10 leaves 40, so each gap is 20 and box 1 starts at 30 +
    // 20 = 50.
    QTest::newRow("distribuir horizontal") << tres << "distribuirHorizontal"
                                           << QList<QRectF>{{10, 10, 20, 10}, {50, 30, 30, 5}, {100, 50, 10, 20}};
    // Span 10..70 minus heights 10 + 5 + 20 leaves 25, so each gap is 12.5 and box 1 starts at 20
    // + 12.5 = 32.5.
    QTest::newRow("distribuir vertical") << tres << "distribuirVertical"
                                         << QList<QRectF>{{10, 10, 20, 10}, {40, 32.5, 30, 5}, {100, 50, 10, 20}};
    // One item lines up with the page inside its margins (Letter: 215.9 mm wide, margins 10).
    QTest::newRow("uno, a la derecha del margen")
        << QList<int>{1} << "alinearDerecha" << QList<QRectF>{{10, 10, 20, 10}, {175.9, 30, 30, 5}, {100, 50, 10, 20}};
}

void TestDisenador::alinear()
{
    QFETCH(QList<int>, seleccion);
    QFETCH(QString, accion);
    QFETCH(QList<QRectF>, cajas);
    DisenadorReporte d(tresCajas(), dir_.filePath(QStringLiteral("alinear.rav")));
    QList<RefElemento> refs;
    for (int i : seleccion)
        refs << RefElemento{false, i};
    // The last item in the row's list becomes the principal.
    d.edicion()->seleccionar(refs, refs.last());
    QAction* a = d.accion(accion);
    QVERIFY(a->isEnabled());
    a->trigger();
    for (int i = 0; i < cajas.size(); ++i) {
        const QRectF c = caja(d, {false, i});
        QVERIFY2(qAbs(c.x() - cajas[i].x()) < 1e-9 && qAbs(c.y() - cajas[i].y()) < 1e-9 && c.size() == cajas[i].size(),
                 qPrintable(QStringLiteral("%1: %2,%3 %4x%5").arg(i).arg(c.x()).arg(c.y()).arg(c.width()).arg(c.height())));
    }
    QCOMPARE(d.accion(QStringLiteral("deshacer"))->text().startsWith(QStringLiteral("Deshacer ")), true);
    d.accion(QStringLiteral("deshacer"))->trigger();
    // A single undo restores the three boxes exactly.
    QVERIFY(d.plantilla() == tresCajas());
}

void TestDisenador::copiarPegarYCortar()
{
    DisenadorReporte d(credencial(), dir_.filePath(QStringLiteral("copiar.rav")));
    const PlantillaReporte original = d.plantilla();
    const RefElemento nombres = texto(original, true, QStringLiteral("Nombres"));
    const RefElemento apellidos = texto(original, true, QStringLiteral("Apellidos"));
    const RefElemento pie = texto(original, false, QStringLiteral("Recorte cada credencial por su borde."));
    d.edicion()->seleccionar({pie, apellidos, nombres});
    // The clipboard belongs to the whole application, so Paste can already be on if it still holds
    // items copied earlier.
    QVERIFY(!d.accion(QStringLiteral("pegar"))->isEnabled() ||
            EdicionPlantilla::portapapelesTieneElementos());
    d.accion(QStringLiteral("copiar"))->trigger();

    // On the clipboard: our own type, holding a template fragment.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime && mime->hasFormat(QStringLiteral("application/x-nuva-reporte-elementos")));
    const PlantillaReporte fragmento =
        plantillaDesdeJson(mime->data(EdicionPlantilla::tipoMime()), QStringLiteral("portapapeles"));
    // The fragment keeps the header item and the band items apart: one and two.
    QCOMPARE(fragmento.encabezado.size(), 1);
    QCOMPARE(fragmento.banda.elementos.size(), 2);
    QVERIFY(d.accion(QStringLiteral("pegar"))->isEnabled());

    // Each paste lands a little further; the items are the same apart from the place.
    const auto corrida = [](ElementoReporte e, double d) {
        e.caja.translate(d, d);
        return e;
    };
    for (int vez = 1; vez <= 2; ++vez) {
        d.accion(QStringLiteral("pegar"))->trigger();
        // Each paste is offset from the originals by the paste count times kDesplazamientoPegado,
        // so the second paste lands twice as far off.
        const double desp = EdicionPlantilla::kDesplazamientoPegado * vez;
        const PlantillaReporte& p = d.plantilla();
        QCOMPARE(p.encabezado.size(), original.encabezado.size() + vez);
        QCOMPARE(p.banda.elementos.size(), original.banda.elementos.size() + 2 * vez);
        QCOMPARE(p.encabezado.last(), corrida(original.encabezado.at(pie.indice), desp));
        // The band items come out as Nombres then Apellidos, not in the order they were passed to
        // seleccionar.
        QCOMPARE(p.banda.elementos.at(p.banda.elementos.size() - 2), corrida(original.banda.elementos.at(nombres.indice), desp));
        QCOMPARE(p.banda.elementos.last(), corrida(original.banda.elementos.at(apellidos.indice), desp));
        QCOMPARE(d.edicion()->seleccion().size(), 3); // what was pasted
        QCOMPARE(d.accion(QStringLiteral("deshacer"))->text(), QStringLiteral("Deshacer pegar 3 elementos"));
    }

    // Cut takes them away; the next paste puts them back where they were.
    const PlantillaReporte conPegados = d.plantilla();
    d.accion(QStringLiteral("cortar"))->trigger();
    // Cut removes the three items selected by the second paste, so the band keeps only the two
    // from the first paste.
    QCOMPARE(d.plantilla().banda.elementos.size(), original.banda.elementos.size() + 2);
    QCOMPARE(d.accion(QStringLiteral("deshacer"))->text(), QStringLiteral("Deshacer cortar 3 elementos"));
    d.accion(QStringLiteral("pegar"))->trigger();
    QVERIFY(d.plantilla() == conPegados);

    // Duplicate: beside the originals, without the clipboard.
    QGuiApplication::clipboard()->clear();
    d.edicion()->seleccionar({nombres});
    d.accion(QStringLiteral("duplicar"))->trigger();
    // Duplicate offsets by 5 mm on each axis, and Paste stays disabled because the clipboard was
    // cleared.
    QCOMPARE(d.plantilla().banda.elementos.last(), corrida(original.banda.elementos.at(nombres.indice), 5));
    QVERIFY(!d.accion(QStringLiteral("pegar"))->isEnabled());
}

void TestDisenador::agregarImagen()
{
    DialogosReporte dialogos;
    // An 8 × 4 red PNG is saved, and its bytes are kept so that the embedded image can be compared
    // byte for byte with the file.
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString png = dir_.filePath(QStringLiteral("logo.png"));
    QVERIFY(img.save(png));
    QByteArray bytes;
    {
        QFile f(png);
        QVERIFY(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    DisenadorReporte d(credencial(), dir_.filePath(QStringLiteral("imagen.rav")));
    const qsizetype antes = d.plantilla().banda.elementos.size();

    // The file is chosen through the dialog service and embedded in the template.
    dialogos.esperarAbrir(png);
    d.accion(QStringLiteral("agregarImagen"))->trigger();
    QCOMPARE(d.plantilla().banda.elementos.size(), antes + 1);
    QCOMPARE(d.plantilla().banda.elementos.last().tipo, TipoElemento::Imagen);
    QCOMPARE(d.plantilla().banda.elementos.last().imagenIncrustada, bytes);
    QCOMPARE(d.accion(QStringLiteral("deshacer"))->text(), QStringLiteral("Deshacer agregar imagen"));

    // Cancelled, or not an image: nothing is added.
    dialogos.esperarAbrir(std::nullopt);
    d.agregarImagen();
    // A template file offered as an image must raise the error "No se pudo leer la imagen" and add
    // nothing.
    dialogos.esperarAbrir(QStringLiteral(NUVA_SOURCE_DIR "/Report/Imp_Crede.rav"));
    dialogos.esperarError(QStringLiteral("No se pudo leer la imagen"));
    d.agregarImagen();
    QCOMPARE(d.plantilla().banda.elementos.size(), antes + 1);

    // A phone photo, past Qt's 128 MB decoding limit at full size, is taken.
    QImage foto(6000, 6000, QImage::Format_ARGB32);
    foto.fill(Qt::darkCyan);
    const QString grande = dir_.filePath(QStringLiteral("foto.png"));
    QVERIFY(foto.save(grande));
    // The pixel buffer is freed before the designer loads the saved file.
    foto = QImage();
    dialogos.esperarAbrir(grande);
    d.agregarImagen();
    QCOMPARE(d.plantilla().banda.elementos.size(), antes + 2);
    VERIFICAR_DIALOGOS(dialogos);
}

void TestDisenador::pegarSinBanda()
{
    // Band items copied in the credential go to the page of the payment order, where they stood.
    DisenadorReporte crede(credencial(), dir_.filePath(QStringLiteral("a.rav")));
    const RefElemento nombres = texto(crede.plantilla(), true, QStringLiteral("Nombres"));
    crede.edicion()->seleccionar({nombres});
    crede.accion(QStringLiteral("copiar"))->trigger();
    DisenadorReporte orden(ordenDePago(), dir_.filePath(QStringLiteral("b.rav")));
    const qsizetype antes = orden.plantilla().encabezado.size();
    orden.accion(QStringLiteral("pegar"))->trigger();
    QCOMPARE(orden.plantilla().encabezado.size(), antes + 1);
    QCOMPARE(orden.plantilla().encabezado.last().caja,
             crede.edicion()->cajaEnPagina(nombres).translated(5, 5));
    QCOMPARE(orden.plantilla().encabezado.last().valor, QStringLiteral("Nombres"));
}

void TestDisenador::zoomConLaRueda_data()
{
    QTest::addColumn<int>("muescas");
    QTest::newRow("acercar") << 1;
    QTest::newRow("alejar") << -1;
    QTest::newRow("acercar tres") << 3;
}

void TestDisenador::zoomConLaRueda()
{
    QFETCH(int, muescas);
    DisenadorReporte d(credencial(), dir_.filePath(QStringLiteral("zoom.rav")));
    // A fixed window size leaves room to scroll once the zoom is at 200%.
    d.resize(900, 650);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    LienzoDisenador* lienzo = d.lienzo();
    QWidget* vista = d.desplazamiento()->viewport();
    lienzo->fijarZoom(200);
    // The item to point at, in the middle of the view.
    const RefElemento autorizacion = texto(d.plantilla(), true, QStringLiteral("Autorizacion"));
    const QPointF mm = lienzo->cajaEnPagina(autorizacion).center();
    // The offset between the item's centre in the viewport and the viewport's centre is added to
    // both scroll bars, which brings the item to the middle.
    const QPoint centro = lienzo->mapTo(vista, lienzo->aPixeles(mm)).toPoint() - vista->rect().center();
    d.desplazamiento()->horizontalScrollBar()->setValue(d.desplazamiento()->horizontalScrollBar()->value() + centro.x());
    d.desplazamiento()->verticalScrollBar()->setValue(d.desplazamiento()->verticalScrollBar()->value() + centro.y());
    const QPointF enPantalla = lienzo->mapTo(vista, lienzo->aPixeles(mm));
    QVERIFY(vista->rect().contains(enPantalla.toPoint()));

    const QPointF pos = lienzo->aPixeles(mm);
    // Each notch is 120 units of angle delta. With Ctrl held, the wheel zooms instead of
    // scrolling.
    QWheelEvent rueda(pos, lienzo->mapToGlobal(pos), QPoint(), QPoint(0, 120 * muescas), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(lienzo, &rueda);
    QVERIFY(muescas > 0 ? lienzo->zoom() > 200 : lienzo->zoom() < 200);
    QCOMPARE(d.findChild<QComboBox*>(QStringLiteral("zoom"))->currentText(), QStringLiteral("%1 %").arg(lienzo->zoom()));
    const QPointF despues = lienzo->mapTo(vista, lienzo->aPixeles(mm));
    // Zooming is anchored at the pointer: the same millimetre must stay within 2 pixels, Manhattan
    // distance, of where it was on screen.
    QVERIFY2((despues - enPantalla).manhattanLength() <= 2,
             qPrintable(QStringLiteral("(%1,%2) -> (%3,%4)").arg(enPantalla.x()).arg(enPantalla.y()).arg(despues.x()).arg(despues.y())));

    // Without Ctrl the wheel scrolls, and the buttons zoom in steps.
    const int zoom = lienzo->zoom();
    QWheelEvent sinCtrl(pos, lienzo->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(lienzo, &sinCtrl);
    // Without Ctrl, the wheel scrolls and the zoom does not change.
    QCOMPARE(lienzo->zoom(), zoom);
    d.accion(QStringLiteral("tamanoReal"))->trigger();
    // Actual size is 100%, and one step in goes to 125%.
    QCOMPARE(lienzo->zoom(), 100);
    d.accion(QStringLiteral("acercar"))->trigger();
    QCOMPARE(lienzo->zoom(), 125);
    d.accion(QStringLiteral("ajustarPagina"))->trigger();
    // Fit page must leave the whole canvas within the largest viewport the scroll area allows.
    QVERIFY(lienzo->width() <= d.desplazamiento()->maximumViewportSize().width());
    QVERIFY(lienzo->height() <= d.desplazamiento()->maximumViewportSize().height());
    // Ctrl+wheel on the desk beside the page zooms too.
    const int entera = lienzo->zoom();
    const QPointF costado(vista->width() - 2, vista->height() / 2);
    // This point is near the viewport's right edge and outside the canvas, on the desk beside the
    // page. The event goes to the viewport, not to the canvas.
    QVERIFY(!lienzo->geometry().contains(costado.toPoint()));
    QWheelEvent alLado(costado, vista->mapToGlobal(costado), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vista, &alLado);
    QVERIFY(lienzo->zoom() > entera);

    // The rulers follow: the ruler's pixel under the item reads the item's millimetre.
    auto* regla = d.findChild<ReglaDisenador*>(QStringLiteral("reglaSuperior"));
    QVERIFY(regla);
    const double x = regla->mapFromGlobal(lienzo->mapToGlobal(lienzo->aPixeles(mm).toPoint())).x();
    // Converting the ruler pixel under the item back to millimetres must land within one pixel's
    // worth of millimetres, plus 0.01.
    QVERIFY(qAbs(regla->mmEn(x) - mm.x()) < 1 / lienzo->pixelesPorMm() + 0.01);
}

void TestDisenador::vistaPreviaConDatos()
{
    DialogosReporte dialogos;
    SistemaReporte sistema;

    // The credentials: the rows of the print list, in the edited template.
    ListaCredencial lista({QStringLiteral("María José"), QStringLiteral("Íñigo")});
    ProyectoReporte credenciales(&sistema);
    credenciales.agregarConexion(&lista.conexion);
    credenciales.setProjectFile(QStringLiteral(NUVA_SOURCE_DIR "/Report/Imp_Crede.rav"));
    credenciales.Open();
    {
        // Given the project, the designer previews through its connection, but with the template
        // as edited.
        DisenadorReporte d(credenciales.plantilla(), credenciales.ProjectFile(), &credenciales);
        const RefElemento titulo = texto(d.plantilla(), true, QStringLiteral("CREDENCIAL DE ALUMNO"));
        d.edicion()->seleccionar({titulo});
        auto* valor = d.findChild<QLineEdit*>(QStringLiteral("valor"));
        valor->setText(QStringLiteral("CREDENCIAL 2024"));
        // QLineEdit::setText does not emit editingFinished, so the signal is emitted by hand to
        // commit the new title.
        emit valor->editingFinished();
        QVERIFY(d.accion(QStringLiteral("vistaPrevia"))->isEnabled());
        d.accion(QStringLiteral("vistaPrevia"))->trigger();
        QCOMPARE(dialogos.vistasPrevias, 1);
        QVERIFY(dialogos.textosVistos.contains(QStringLiteral("María José")));
        QVERIFY(dialogos.textosVistos.contains(QStringLiteral("Íñigo")));
        // The title is printed once per credential, so two rows show it twice, and the old title
        // is gone.
        QCOMPARE(dialogos.textosVistos.count(QStringLiteral("CREDENCIAL 2024")), 2);
        QVERIFY(!dialogos.textosVistos.contains(QStringLiteral("CREDENCIAL DE ALUMNO")));
    }
    // Previewing changes nothing in the project.
    QCOMPARE(credenciales.componer().textos(0).count(QStringLiteral("CREDENCIAL DE ALUMNO")), 2);

    // The payment order: parameters with a value show it, the others their name in brackets.
    ProyectoReporte orden(&sistema);
    orden.setProjectFile(QStringLiteral(NUVA_SOURCE_DIR "/Report/Imp_OrdenPago.rav"));
    orden.SetParam(QStringLiteral("P_Nombre"), QStringLiteral("Ana Núñez Peña"));
    // A parameter set to empty prints as empty, while a parameter never set prints as its name in
    // brackets.
    orden.SetParam(QStringLiteral("P_Curso"), QString()); // set, though empty: prints empty
    orden.Open();
    DisenadorReporte d(orden.plantilla(), orden.ProjectFile(), &orden);
    d.vistaPrevia();
    QCOMPARE(dialogos.vistasPrevias, 2);
    QVERIFY(dialogos.textosVistos.contains(QStringLiteral("Ana Núñez Peña")));
    QVERIFY(dialogos.textosVistos.contains(QStringLiteral("[P_Plantel]")));
    QVERIFY(dialogos.textosVistos.contains(QStringLiteral("[P_CodigoBarras]"))); // the barcode's text
    QVERIFY(!dialogos.textosVistos.contains(QStringLiteral("[P_Curso]")));

    // A template that cannot be laid out says why, in an error box.
    const RefElemento nombre = texto(d.plantilla(), false, QStringLiteral("P_Nombre"));
    d.edicion()->seleccionar({nombre});
    // The name switches to a field source, but this project has no connection, so the preview
    // fails with an error and vistasPrevias stays at 2.
    d.edicion()->modificar(QStringLiteral("cambiar origen"), [](ElementoReporte& e) { e.origen = OrigenTexto::Campo; });
    dialogos.esperarError(QStringLiteral("sin conexión de datos"));
    d.vistaPrevia();
    QCOMPARE(dialogos.vistasPrevias, 2);

    // Opened without a project, there is nothing to preview with.
    DisenadorReporte sinDatos(ordenDePago(), orden.ProjectFile());
    // Built with no project, the designer disables its preview action.
    QVERIFY(!sinDatos.accion(QStringLiteral("vistaPrevia"))->isEnabled());
    VERIFICAR_DIALOGOS(dialogos);
}

void TestDisenador::disenoAceptadoSeUsaSinLeerElArchivo()
{
    DialogosReporte dialogos;
    // The test works on a writable copy, since it later overwrites the file.
    const QString ruta = copia(QStringLiteral("Imp_Crede.rav"));
    ListaCredencial lista({QStringLiteral("Lucía")});
    SistemaReporte sistema;
    ProyectoReporte proyecto(&sistema);
    proyecto.agregarConexion(&lista.conexion);
    proyecto.setProjectFile(ruta);

    // The real designer plays the operator's part: a new title, moved with the keys, then "Aceptar".
    const ProyectoReporte* datosVistos = nullptr;
    // Design() goes through this hook, which records the project it was given. It queues the
    // operator's steps on a zero timer so that they run inside the modal designer's event loop,
    // then opens the real designer.
    dialogos.disenador = [&](PlantillaReporte& plantilla, const QString& archivo, const ProyectoReporte* datos) {
        datosVistos = datos;
        QTimer::singleShot(0, this, [] {
            auto* d = qobject_cast<DisenadorReporte*>(QApplication::activeModalWidget());
            QVERIFY(d);
            const RefElemento titulo = texto(d->plantilla(), true, QStringLiteral("CREDENCIAL DE ALUMNO"));
            d->edicion()->seleccionar({titulo});
            auto* valor = d->findChild<QLineEdit*>(QStringLiteral("valor"));
            valor->setText(QStringLiteral("IDENTIFICACIÓN"));
            emit valor->editingFinished();
            // One Down press moves the title, which ends at y 0.5 as checked below.
            QTest::keyClick(d->lienzo(), Qt::Key_Down);
            d->accept();
        });
        return DisenadorReporte::disenar(nullptr, plantilla, archivo, datos);
    };
    QVERIFY(proyecto.Design());
    QCOMPARE(datosVistos, &proyecto);
    // The file was read once, when Design() opened it.
    QCOMPARE(proyecto.lecturas(), 1);

    // The file changes on disk meanwhile; the project keeps what the designer gave it.
    QFile archivo(ruta);
    // After Design(), the file is overwritten with text that is not a template. Composing and
    // executing still work from the template held in memory, and the read count stays at 1.
    QVERIFY(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archivo.write("not a template");
    archivo.close();
    const QStringList textos = proyecto.componer().textos(0);
    QVERIFY(textos.contains(QStringLiteral("IDENTIFICACIÓN")));
    QVERIFY(!textos.contains(QStringLiteral("CREDENCIAL DE ALUMNO")));
    const RefElemento titulo = texto(proyecto.plantilla(), true, QStringLiteral("IDENTIFICACIÓN"));
    QCOMPARE(proyecto.plantilla().banda.elementos.at(titulo.indice).caja.y(), 0.5);
    // With the preview as destination, Execute() shows the report through dialogos.vistaPrevia.
    sistema.DefaultDest = SistemaReporte::rdPreview;
    QVERIFY(proyecto.Execute());
    QVERIFY(dialogos.textosVistos.contains(QStringLiteral("IDENTIFICACIÓN")));
    QCOMPARE(proyecto.lecturas(), 1);
    VERIFICAR_DIALOGOS(dialogos);
}

void TestDisenador::ordenDePagoMueveYGuarda()
{
    DialogosReporte dialogos;
    const QString ruta = copia(QStringLiteral("Imp_OrdenPago.rav"));
    DisenadorReporte d(leerPlantilla(ruta), ruta);
    d.show();
    QVERIFY(!d.findChild<QCheckBox*>(QStringLiteral("enBanda"))->isEnabled()); // a page without a band
    QVERIFY(d.windowTitle().startsWith(QStringLiteral("Diseñador de reportes — Imp_OrdenPago.rav")));
    LienzoDisenador* lienzo = d.lienzo();
    const PlantillaReporte original = d.plantilla();
    // The index of the first barcode item in the header. With none, the index would equal the
    // header's size and elemento() would give nothing, which the check at 1290 catches.
    const RefElemento codigo{false, int(std::find_if(original.encabezado.cbegin(), original.encabezado.cend(),
                                                     [](const ElementoReporte& e) {
                                                         return e.tipo == TipoElemento::CodigoBarras;
                                                     }) -
                                        original.encabezado.cbegin())};
    const RefElemento costo = texto(original, false, QStringLiteral("P_Costo"));
    QVERIFY(d.edicion()->elemento(codigo) && costo.valido());
    lienzo->seleccionar(codigo);
    QTest::mouseClick(lienzo, Qt::LeftButton, Qt::ShiftModifier,
                      lienzo->aPixeles(lienzo->cajaEnPagina(costo).center()).toPoint());
    QCOMPARE(d.edicion()->seleccion().size(), 2);

    const QPointF desde = lienzo->cajaEnPagina(codigo).center();
    // Dragging the barcode moves both selected items by exactly −4 by 6 mm.
    arrastrar(lienzo, lienzo->aPixeles(desde), lienzo->aPixeles(desde + QPointF(-4, 6)));
    QCOMPARE(caja(d, codigo).topLeft(), original.encabezado.at(codigo.indice).caja.topLeft() + QPointF(-4, 6));
    QCOMPARE(caja(d, costo).topLeft(), original.encabezado.at(costo.indice).caja.topLeft() + QPointF(-4, 6));
    QVERIFY(d.isWindowModified());

    // Saving clears the modified flag, and reading the file back gives the same template.
    d.findChild<QPushButton*>(QStringLiteral("guardar"))->click();
    QVERIFY(!d.isWindowModified());
    const PlantillaReporte leida = leerPlantilla(ruta);
    QVERIFY(leida == d.plantilla());
    QCOMPARE(leida.encabezado.at(codigo.indice).caja, caja(d, codigo));
    d.reject(); // saved: nothing to ask
    QVERIFY(!d.isVisible());
    VERIFICAR_DIALOGOS(dialogos);
}

// Saving a template that would print off the sheet saves it and warns what lies outside.
void TestDisenador::guardarFueraDeLaHojaAvisa()
{
    DialogosReporte dialogos;
    PlantillaReporte p = tresCajas();
    // Box 1 goes to x −500, off the sheet. The warning numbers items from 1, so header index 1 is
    // reported as element 2.
    p.encabezado[1].caja.moveLeft(-500);
    const QString ruta = dir_.filePath(QStringLiteral("fuera.rav"));
    DisenadorReporte d(p, ruta);
    dialogos.esperarPregunta(QStringLiteral("El formato se guardó, pero esto queda fuera del área imprimible de la hoja "
                                            "y no se imprimirá completo: el elemento 2 del encabezado."),
                             Dialogos::Respuesta::Ok, Dialogos::Tipo::Advertencia, Dialogos::Botones::Ok);
    // guardar() returns true and writes p unchanged, even though it warns.
    QVERIFY(d.guardar());
    VERIFICAR_DIALOGOS(dialogos);
    QVERIFY(leerPlantilla(ruta) == p);

    // Back on the sheet: saved without a word.
    DisenadorReporte bien(tresCajas(), ruta);
    QVERIFY(bien.guardar());
    VERIFICAR_DIALOGOS(dialogos);
}

// QTEST_MAIN builds a QApplication, which these widget tests need.
QTEST_MAIN(TestDisenador)
#include "tst_disenador.moc"
