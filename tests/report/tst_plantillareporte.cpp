/*
 * Tests for reading and writing report templates in the JSON "nuva-reporte" format.
 * plantillaDesdeJson turns bytes into a PlantillaReporte or throws NuvaError with the path and a
 * Spanish reason. plantillaAJson and guardarPlantilla write a template back, and leerPlantilla
 * reads one from disk. Data-driven rows feed malformed inputs and expect a phrase in the message,
 * while the geometry tests check how filasBanda, celdasPorPagina and celdaBanda lay a band of
 * cells out on the page and what fueraDeHoja lists as printing off the sheet. The last test opens
 * the installed templates from both the source and the build folders.
 */
#include "FormatoPlantilla.h"
#include "NuvaError.h"
#include "PlantillaReporte.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace nuva;

class TestPlantillaReporte : public QObject {
    Q_OBJECT
private slots:
    void erroresDeFormato_data();
    void erroresDeFormato();
    void menorTamanoImprimible();
    void idaYVuelta();
    void geometriaDeBanda();
    void filasQueCaben_data();
    void filasQueCaben();
    void jsonRotoEnEspanol_data();
    void jsonRotoEnEspanol();
    void fueraDeHoja_data();
    void fueraDeHoja();
    void archivoIlegibleYGuardadoFallido();
    void plantillasInstaladas_data();
    void plantillasInstaladas();
};

void TestPlantillaReporte::erroresDeFormato_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("menciona");

    // Every row built with `con` starts from a valid format and version, so its only fault is the
    // key that row adds; for example con(R"("pagina":{"orientacion":"diagonal"})") gives
    // {"formato":"nuva-reporte","version":1,"pagina":{"orientacion":"diagonal"}}.
    const QByteArray cabeza = R"("formato":"nuva-reporte","version":1)";
    auto con = [&](const QByteArray& resto) { return "{" + cabeza + "," + resto + "}"; };

    QTest::newRow("json roto") << QByteArray(R"({"formato":"nuva-reporte",)") << "en la línea 1, columna";
    // The explicit length of 6 keeps the leading NUL byte; the single-argument constructor would
    // stop there and hand the reader an empty array instead of foreign binary data.
    QTest::newRow("binario ajeno") << QByteArray("\x00\x01RAV\xff", 6) << "en la línea 1, columna";
    QTest::newRow("no es objeto") << QByteArray("[1,2]") << "objeto JSON";
    QTest::newRow("otro formato") << QByteArray(R"({"formato":"otro"})") << "\"formato\"";
    QTest::newRow("version futura") << QByteArray(R"({"formato":"nuva-reporte","version":2})") << "versión 2";
    QTest::newRow("tamano desconocido") << con(R"("pagina":{"tamano":"Servilleta"})") << "Servilleta";
    QTest::newRow("personalizado sin alto")
        << con(R"("pagina":{"tamano":"Personalizado","ancho":50})") << "\"alto\"";
    QTest::newRow("orientacion") << con(R"("pagina":{"orientacion":"diagonal"})") << "diagonal";
    // Elements are named by their section and counted from 1, so the first element of "encabezado"
    // is "encabezado elemento 1"; the band's list uses "banda elemento N", as the last row shows.
    QTest::newRow("tipo desconocido") << con(R"("encabezado":[{"tipo":"globo"}])") << "encabezado elemento 1";
    QTest::newRow("sin tipo") << con(R"("encabezado":[{"x":1}])") << "falta \"tipo\"";
    // An element takes its text from exactly one source, so a fixed "texto" together with a
    // "parametro" is an error rather than one silently winning.
    QTest::newRow("dos fuentes") << con(R"("encabezado":[{"tipo":"texto","texto":"a","parametro":"P"}])")
                                 << "solo uno de";
    // A parameter name made only of blanks counts as empty.
    QTest::newRow("parametro vacio") << con(R"("encabezado":[{"tipo":"texto","parametro":" "}])")
                                     << "está vacío";
    QTest::newRow("ancho negativo") << con(R"("encabezado":[{"tipo":"texto","ancho":-3}])") << "\"ancho\"";
    // Numbers must be JSON numbers; the string "10" is not converted.
    QTest::newRow("numero como texto")
        << con(R"("encabezado":[{"tipo":"texto","x":"10"}])") << "\"x\" debe ser un número";
    QTest::newRow("color") << con(R"("encabezado":[{"tipo":"rectangulo","relleno":"verdoso"}])") << "verdoso";
    QTest::newRow("modulo cero")
        << con(R"("encabezado":[{"tipo":"codigoBarras","parametro":"P","modulo":0}])") << "\"modulo\"";
    // Sizes past what can be drawn: Qt's integer pixels would overflow, the PDF would carry "inf".
    QTest::newRow("fuente de 1e300 puntos")
        << con(R"("encabezado":[{"tipo":"texto","texto":"a","fuente":{"tamano":1e300}}])") << "\"tamano\" no debe pasar de 1000 puntos";
    QTest::newRow("grosor de 1e300")
        << con(R"("encabezado":[{"tipo":"rectangulo","grosor":1e300}])") << "\"grosor\" no debe pasar de 100 mm";
    QTest::newRow("página de 1e300")
        << con(R"("pagina":{"tamano":"Personalizado","ancho":1e300,"alto":100})") << "\"ancho\" no debe pasar de 5080 mm";
    // 1e400 is beyond the largest double, so the error comes from reading the number itself and
    // points to its line rather than naming a key.
    QTest::newRow("número fuera de un double")
        << con(R"("encabezado":[{"tipo":"texto","x":1e400}])") << "hay un número no válido en la línea 1";
    QTest::newRow("base64") << con(R"("encabezado":[{"tipo":"imagen","base64":"***"}])") << "base64";
    QTest::newRow("banda sin conexion") << con(R"("banda":{"ancho":10,"alto":10})") << "\"conexion\"";
    QTest::newRow("banda sin alto") << con(R"("banda":{"conexion":"c","ancho":10})") << "\"alto\"";
    // A count must be a whole number; 1.5 columns is refused.
    QTest::newRow("columnas") << con(R"("banda":{"conexion":"c","ancho":10,"alto":5,"columnas":1.5})")
                              << "\"columnas\"";
    // Smaller than anything prints as what it is: cards would pile on one another.
    QTest::newRow("banda de 0.0000002 mm")
        << con(R"("banda":{"conexion":"c","ancho":90,"alto":0.0000002})") << "banda: \"alto\" debe medir al menos 1 mm";
    QTest::newRow("banda de 0.9 mm de ancho")
        << con(R"("banda":{"conexion":"c","ancho":0.9,"alto":40})") << "banda: \"ancho\" debe medir al menos 1 mm";
    // Elements have their own least side of 0.5 mm, half the band's 1 mm, and 0.2 mm is below it.
    QTest::newRow("texto de 0.2 mm")
        << con(R"("encabezado":[{"tipo":"texto","texto":"a","ancho":40,"alto":0.2}])")
        << "encabezado elemento 1: \"alto\" debe medir al menos 0.5 mm";
    // The box of an image must be given in the template; leaving the size out is an error that
    // names "ancho".
    QTest::newRow("imagen sin tamaño")
        << con(R"("encabezado":[{"tipo":"imagen","archivo":"logo.png"}])") << "encabezado elemento 1: \"ancho\"";
    QTest::newRow("código de barras de banda de 0.1 mm")
        << con(R"("banda":{"conexion":"c","ancho":10,"alto":5,"elementos":[{"tipo":"codigoBarras","campo":"R","ancho":0.1,"alto":8}]})")
        << "banda elemento 1: \"ancho\" debe medir al menos 0.5 mm";
    // Band elements are checked in order: the valid line passes and the unknown type in second
    // place is the one reported.
    QTest::newRow("segundo elemento de banda")
        << con(R"("banda":{"conexion":"c","ancho":10,"alto":5,"elementos":[{"tipo":"linea"},{"tipo":"x"}]})")
        << "banda elemento 2";
}

void TestPlantillaReporte::erroresDeFormato()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, menciona);
    try {
        // The bytes come from the row; the path only appears, quoted, in the message's fixed
        // prefix ahead of the reason.
        plantillaDesdeJson(json, QStringLiteral("/x/Prueba.rav"));
        // Reaching this line means no exception was thrown, so a template every row describes as
        // faulty was accepted.
        QFAIL("a faulty template was accepted");
    } catch (const NuvaError& e) {
        // Both checks print the whole message on failure, so a change in wording shows what the
        // reader says now.
        QVERIFY2(e.mensaje().startsWith(QStringLiteral("Plantilla de reporte no válida \"/x/Prueba.rav\": ")),
                 qPrintable(e.mensaje()));
        QVERIFY2(e.mensaje().contains(menciona), qPrintable(e.mensaje()));
    }
}

// The least sizes themselves are printable; a line is any length (a rule has no height).
void TestPlantillaReporte::menorTamanoImprimible()
{
    const PlantillaReporte p = plantillaDesdeJson(R"({"formato":"nuva-reporte",
      "encabezado":[{"tipo":"rectangulo","ancho":0.5,"alto":0.5},{"tipo":"linea","x":5,"y":5}],
      "banda":{"conexion":"c","ancho":1,"alto":1,
               "elementos":[{"tipo":"texto","texto":"a","ancho":0.5,"alto":0.5}]}})",
                                                  QStringLiteral("/x/Minima.rav"));
    // The rectangle and the band's text are given exactly at the element minimum and the cell at
    // the band minimum, and each is read back unchanged rather than refused.
    QCOMPARE(p.encabezado.at(0).caja.size(), QSizeF(kMinLadoElementoMm, kMinLadoElementoMm));
    // The line has no "ancho" or "alto" at all and reads as a 0 × 0 box without tripping the
    // minimum that rectangles and text must meet.
    QCOMPARE(p.encabezado.at(1).caja.size(), QSizeF(0, 0));
    QCOMPARE(p.banda.celda.size(), QSizeF(kMinLadoBandaMm, kMinLadoBandaMm));
    QCOMPARE(p.banda.elementos.at(0).caja.size(), QSizeF(0.5, 0.5));
}

void TestPlantillaReporte::idaYVuelta()
{
    // Every element type and most optional fields are set explicitly, so a key that plantillaAJson
    // drops or plantillaDesdeJson misreads makes one of the comparisons below fail.
    PlantillaReporte p;
    p.nombre = QStringLiteral("Prueba ñandú");
    // ExactMatch keeps the 100 × 150 mm size as given instead of letting Qt match it to a nearby
    // standard size.
    p.tamano = QPageSize(QSizeF(100, 150), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    // Landscape with a 100 × 150 size is why the page reads back as 150 × 100 in the first
    // comparison.
    p.orientacion = QPageLayout::Landscape;
    p.margenes = QMarginsF(5, 6, 7, 8);

    ElementoReporte texto;
    texto.caja = QRectF(1.5, 2, 30, 6);
    texto.origen = OrigenTexto::Parametro;
    texto.valor = QStringLiteral("P_Nombre");
    texto.fuente = {QStringLiteral("DejaVu Serif"), 11.5, true, true};
    texto.alineacion = AlineacionH::Derecha;
    texto.vertical = AlineacionV::Abajo;
    texto.ajustar = true;
    texto.conexion = QStringLiteral("RvDataSetConnectionOXXO");
    texto.color = QColor(QStringLiteral("#123456"));
    ElementoReporte barras;
    barras.tipo = TipoElemento::CodigoBarras;
    barras.caja = QRectF(0, 10, 80, 20);
    barras.origen = OrigenTexto::Campo;
    barras.valor = QStringLiteral("RegistroAlumno");
    barras.alineacion = AlineacionH::Centro;
    barras.modulo = 0.25;
    barras.mostrarTexto = false;
    ElementoReporte linea;
    linea.tipo = TipoElemento::Linea;
    // A negative width is kept: the line runs from x 10 back to x 5, and the round trip must not
    // normalise it.
    linea.caja = QRectF(10, 40, -5, 0);
    linea.grosor = 0.5;
    ElementoReporte caja;
    caja.tipo = TipoElemento::Rectangulo;
    caja.caja = QRectF(1, 1, 20, 20);
    caja.grosor = 0;
    // The colour carries an alpha channel, which the written JSON must preserve along with the
    // colour.
    caja.relleno = QColor(QStringLiteral("#80ff0000"));
    caja.radio = 2;
    ElementoReporte imagen;
    imagen.tipo = TipoElemento::Imagen;
    imagen.caja = QRectF(3, 3, 10, 10);
    imagen.imagenIncrustada = QByteArray("\x89PNG\r\n", 6);
    imagen.mantenerProporcion = false;
    // The second image is a copy with its embedded bytes removed and a file name instead, so both
    // ways of giving a picture pass through the writer.
    ElementoReporte imagenArchivo = imagen;
    imagenArchivo.imagenIncrustada.clear();
    imagenArchivo.archivoImagen = QStringLiteral("logo.png");

    // The band reuses two header elements, so the same fields must survive the round trip inside
    // the band as well.
    p.encabezado = {texto, barras, linea, caja, imagen, imagenArchivo};
    p.banda.activa = true;
    p.banda.conexion = QStringLiteral("RvDataSetConnection1");
    p.banda.celda = QRectF(10, 20, 85.6, 54);
    p.banda.columnas = 2;
    p.banda.filas = 3;
    p.banda.espacioX = 4;
    p.banda.espacioY = 5;
    p.banda.elementos = {texto, barras};

    // "memoria" is only the name that an error message would quote.
    const PlantillaReporte leida = plantillaDesdeJson(plantillaAJson(p), QStringLiteral("memoria"));
    QCOMPARE(leida.tamanoPaginaMm(), QSizeF(150, 100));
    QCOMPARE(leida.encabezado.size(), p.encabezado.size());
    // Elements are compared one by one first so that a failure names the index; the band and then
    // the whole template follow.
    for (int i = 0; i < p.encabezado.size(); ++i)
        QVERIFY2(leida.encabezado.at(i) == p.encabezado.at(i), qPrintable(QString::number(i)));
    QVERIFY(leida.banda == p.banda);
    QVERIFY(leida == p);
}

void TestPlantillaReporte::geometriaDeBanda()
{
    // Letter, 10 mm bottom margin, first cell at y 20, cells 50 high with 5 between: 4 fit (20 + 4*55 - 5 =
    // 235 <= 269.4).
    const PlantillaReporte p = plantillaDesdeJson(R"({"formato":"nuva-reporte",
        "pagina":{"tamano":"letter"},
        "banda":{"conexion":"c","x":10,"y":20,"ancho":90,"alto":50,"columnas":2,"espacioX":3,"espacioY":5}})",
                                                  QStringLiteral("m"));
    QCOMPARE(p.filasBanda(), 4);
    // Cells per page are columns times rows: 2 × 4.
    QCOMPARE(p.celdasPorPagina(), 8);
    // Cells are numbered across a row first: cell 1 is the second column at x 10 + 90 + 3 = 103,
    // cell 2 starts the second row at y 20 + 50 + 5 = 75, and cell 7, the last of eight, is row 4,
    // column 2, at y 20 + 3 × 55 = 185.
    QCOMPARE(p.celdaBanda(0), QRectF(10, 20, 90, 50));
    QCOMPARE(p.celdaBanda(1), QRectF(103, 20, 90, 50));
    QCOMPARE(p.celdaBanda(2), QRectF(10, 75, 90, 50));
    QCOMPARE(p.celdaBanda(7), QRectF(103, 185, 90, 50));
}

// "filas": 0 fits as many rows as the page holds between the first cell and the bottom margin;
// the gap counts only between rows, so an exact fit keeps its last row.
void TestPlantillaReporte::filasQueCaben_data()
{
    // Each row gives the first cell's top, the cell height, the gap between rows and the rows
    // expected per page.
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("alto");
    QTest::addColumn<double>("espacio");
    QTest::addColumn<int>("filas");
    // A4: 297 mm high, bottom margin 10.
    QTest::newRow("justas") << 20.0 << 51.0 << 3.0 << 5;       // 20 + 5*51 + 4*3 = 287
    // Moving the first cell down 0.1 mm makes five rows end at 287.1, past the 287 mm limit, so
    // only 4 remain.
    QTest::newRow("falta una décima") << 20.1 << 51.0 << 3.0 << 4;
    QTest::newRow("sin espacio, justas") << 27.0 << 52.0 << 0.0 << 5; // 27 + 5*52 = 287
    // One 277 mm row from y 10 ends exactly at 287; the gap of 8 never applies because there is no
    // second row.
    QTest::newRow("una sola, justa") << 10.0 << 277.0 << 8.0 << 1;
    // 200 + 100 = 300 passes 287, yet the count never drops below one row.
    QTest::newRow("ni una cabe") << 200.0 << 100.0 << 0.0 << 1; // at least one row per page
    // More rows than an int holds would fit: as many as a template may ask for, and no overflow
    // (the reader refuses such a band; a template built in memory may still have one).
    QTest::newRow("banda de un hilo") << 20.0 << 0.0000002 << 0.0 << 1000;
    // Row and gap together take the same 0.0000002 mm as above, so about 1.3 billion would fit
    // again, and the count is again held at 1000.
    QTest::newRow("banda de un hilo, con espacio") << 20.0 << 0.0000001 << 0.0000001 << 1000;
}

void TestPlantillaReporte::filasQueCaben()
{
    QFETCH(double, y);
    QFETCH(double, alto);
    QFETCH(double, espacio);
    QFETCH(int, filas);
    PlantillaReporte p;
    // Heights at or above the band minimum go through the reader like a saved template; thinner
    // ones are refused by it (see erroresDeFormato), so they are set in memory with the same
    // geometry.
    if (alto >= kMinLadoBandaMm) {
        // QString::arg without %L formats doubles with the C locale, so the decimal point in the
        // JSON stays a dot.
        const QByteArray json = QStringLiteral(R"({"formato":"nuva-reporte","pagina":{"tamano":"A4"},
        "banda":{"conexion":"c","x":10,"y":%1,"ancho":90,"alto":%2,"columnas":2,"filas":0,"espacioX":3,"espacioY":%3}})")
                                    .arg(y)
                                    .arg(alto)
                                    .arg(espacio)
                                    .toUtf8();
        p = plantillaDesdeJson(json, QStringLiteral("m"));
    } else {
        p.tamano = QPageSize(QPageSize::A4);
        p.banda.activa = true;
        p.banda.conexion = QStringLiteral("c");
        p.banda.celda = QRectF(10, y, 90, alto);
        p.banda.columnas = 2;
        p.banda.espacioX = 3;
        p.banda.espacioY = espacio;
    }
    // Both branches must describe A4, so every expected count is measured against the same 297 mm
    // page.
    QCOMPARE(p.tamanoPaginaMm().height(), 297.0);
    QCOMPARE(p.filasBanda(), filas);
    // Two columns, so each row fitted adds two cells.
    QCOMPARE(p.celdasPorPagina(), 2 * filas);
}

// A template that is not JSON says what is wrong in Spanish and where, as an editor counts lines
// and columns (characters, not bytes).
void TestPlantillaReporte::jsonRotoEnEspanol_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("dice");
    QTest::newRow("objeto sin cerrar") << QByteArray("{\n  \"formato\": \"nuva-reporte\",\n  \"nombre\": \"x\"\n")
                                       << "falta cerrar un objeto con \"}\" en la línea 4, columna 1";
    // In UTF-8 "ñ" and "ú" take two bytes each, which is why counting characters gives column 32
    // where bytes would give 34.
    QTest::newRow("coma de más, tras acentos")
        << QByteArray("{\"formato\": \"nuva-reporte\",\n \"nombre\": \"Credencial ñandú\",,\n}")
        << "en la línea 2, columna 32"; // 34 counted in bytes
    QTest::newRow("lista sin cerrar") << QByteArray("{\"encabezado\": [1, 2\n") << "falta cerrar una lista";
    QTest::newRow("texto sin cerrar") << QByteArray("{\"nombre\": \"abc") << "falta cerrar un texto";
    QTest::newRow("sobra al final") << QByteArray("{}\n}") << "sobra texto después del final del documento en la línea 2";
    QTest::newRow("sin dos puntos") << QByteArray("{\"nombre\" \"x\"}") << "falta \":\" después de un nombre";
}

void TestPlantillaReporte::jsonRotoEnEspanol()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, dice);
    try {
        plantillaDesdeJson(json, QStringLiteral("/x/Prueba.rav"));
        QFAIL("a faulty template was accepted");
    } catch (const NuvaError& e) {
        QVERIFY2(e.mensaje().startsWith(QStringLiteral("Plantilla de reporte no válida \"/x/Prueba.rav\": ")),
                 qPrintable(e.mensaje()));
        QVERIFY2(e.mensaje().contains(dice), qPrintable(e.mensaje()));
        QVERIFY2(!e.mensaje().contains(QStringLiteral("carácter")), qPrintable(e.mensaje()));
    }
}

// What would print off the sheet, in the words the designer warns with; Letter is 215.9 × 279.4 mm.
void TestPlantillaReporte::fueraDeHoja_data()
{
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QStringList>("partes");
    // The shared band: two 90 mm columns with a 5 mm gap from x 10 end at 195, and four 50 mm rows
    // with 5 mm gaps from y 10 end at 225, both within the Letter sheet, so its 8 cells print
    // whole.
    const QByteArray celda = R"("conexion":"c","x":10,"y":10,"ancho":90,"alto":50,"columnas":2,"filas":4,"espacioX":5,"espacioY":5)";
    const QByteArray texto = R"({"tipo":"texto","x":2,"y":2,"ancho":50,"alto":5,"campo":"n"})";
    // The header line runs along the top edge for the full 215.9 mm width; lying on the edge still
    // counts as on the sheet, so nothing is listed.
    QTest::newRow("todo dentro") << QByteArray(R"("encabezado":[{"tipo":"linea","x":0,"y":0,"ancho":215.9,"alto":0}],"banda":{)" + celda + R"(,"elementos":[)" + texto + "]}")
                                 << QStringList();
    // Only the second header element is off the sheet, and the list names it alone, counted from
    // 1.
    QTest::newRow("encabezado en 1e300")
        << QByteArray(R"("encabezado":[{"tipo":"texto","x":10,"y":10,"ancho":5,"alto":5,"texto":"a"},
                                       {"tipo":"texto","x":1e300,"y":10,"ancho":5,"alto":5,"texto":"b"}])")
        << QStringList{"el elemento 2 del encabezado"};
    QTest::newRow("encabezado en -500")
        << QByteArray(R"("encabezado":[{"tipo":"rectangulo","x":-500,"y":10,"ancho":5,"alto":5}])")
        << QStringList{"el elemento 1 del encabezado"};
    // An element placed off its cell repeats in every cell, so all 8 cells of the page are counted
    // as off.
    QTest::newRow("elemento de la banda en -500")
        << QByteArray(R"("banda":{)" + celda + R"(,"elementos":[{"tipo":"texto","x":-500,"y":2,"ancho":5,"alto":5,"campo":"n"}]})")
        << QStringList{"8 de las 8 celdas de la banda en cada hoja"};
    // Without "columnas" or "filas" this band comes to 5 cells a page, and with x at 1e300 every
    // one of them is off.
    QTest::newRow("banda en 1e300")
        << QByteArray(R"("banda":{"conexion":"c","x":1e300,"y":10,"ancho":90,"alto":50})")
        << QStringList{"5 de las 5 celdas de la banda en cada hoja"};
    // Only 4 columns of 50 mm from x 10 (ending at 210) and 8 rows of 30 mm from y 10 (ending at
    // 250; a ninth would end at 280) lie on the sheet, so 1,000,000 − 32 = 999,968 cells are off;
    // both numbers use the default locale's digit grouping.
    QTest::newRow("banda de 1000 × 1000")
        << QByteArray(R"("banda":{"conexion":"c","x":10,"y":10,"ancho":50,"alto":30,"columnas":1000,"filas":1000})")
        << QStringList{QStringLiteral("%1 de las %2 celdas de la banda en cada hoja")
                           .arg(QLocale().toString(999968), QLocale().toString(1000000))};
    // A third column would start at 10 + 2 × 95 = 200 and end at 290, past 215.9, so its cell in
    // each of the 4 rows is off, out of 3 × 4 = 12.
    QTest::newRow("una columna de más")
        << QByteArray(R"("banda":{)" + QByteArray(celda).replace("\"columnas\":2", "\"columnas\":3") + "}")
        << QStringList{"4 de las 12 celdas de la banda en cada hoja"};
}

void TestPlantillaReporte::fueraDeHoja()
{
    QFETCH(QByteArray, cuerpo);
    QFETCH(QStringList, partes);
    const PlantillaReporte p = plantillaDesdeJson(
        R"({"formato":"nuva-reporte","pagina":{"tamano":"Letter"},)" + cuerpo + "}", QStringLiteral("m"));
    QCOMPARE(p.fueraDeHoja(), partes);
}

void TestPlantillaReporte::archivoIlegibleYGuardadoFallido()
{
    // The path lies under a folder that does not exist, so reading must throw NuvaError rather
    // than return an empty template.
    QVERIFY_THROWS_EXCEPTION(NuvaError, leerPlantilla(QStringLiteral("/proc/no-existe/x.rav")));
    PlantillaReporte p;
    // A folder that is a file: the save cannot create it, and nothing is left behind.
    QTemporaryDir dir;
    // A regular file named "bloqueo" occupies the place the save would need as a folder.
    QFile bloqueo(dir.filePath(QStringLiteral("bloqueo")));
    QVERIFY(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    QVERIFY_THROWS_EXCEPTION(NuvaError, guardarPlantilla(p, dir.filePath(QStringLiteral("bloqueo/x.rav"))));

    const QString ruta = dir.filePath(QStringLiteral("x.rav"));
    // A default template must round-trip through the disk just as the full one does through
    // memory.
    guardarPlantilla(p, ruta);
    const PlantillaReporte leida = leerPlantilla(ruta);
    QVERIFY(leida == p);
    // carpeta is filled on reading with the folder the file came from.
    QCOMPARE(leida.carpeta, dir.path());
}

void TestPlantillaReporte::plantillasInstaladas_data()
{
    QTest::addColumn<QString>("carpeta");
    // Both copies are checked, the templates in the source tree and those the build places beside
    // the binaries, so the copy that ships must pass as well as its source.
    QTest::newRow("fuente") << QStringLiteral(NUVA_SOURCE_DIR "/Report/");
    QTest::newRow("instalada") << QStringLiteral(NUVA_BIN_DIR "/Report/");
}

void TestPlantillaReporte::plantillasInstaladas()
{
    QFETCH(QString, carpeta);
    // Collects the names that text and barcode elements read from the given source, such as every
    // parameter name used in the header.
    auto fuentes = [](const QList<ElementoReporte>& elementos, OrigenTexto origen) {
        QStringList r;
        for (const ElementoReporte& e : elementos)
            if ((e.tipo == TipoElemento::Texto || e.tipo == TipoElemento::CodigoBarras) && e.origen == origen)
                r << e.valor;
        return r;
    };
    // True when both corners of every element's normalised box lie in the area (QRectF::contains
    // counts the edge as inside) and the page has a size.
    auto dentro = [](const PlantillaReporte& p, const QList<ElementoReporte>& elementos, const QRectF& area) {
        // Corners, not rectangles: a horizontal line is a box of no height.
        for (const ElementoReporte& e : elementos) {
            // normalized flips a negative width or height, so topLeft is the least corner even for
            // a line drawn right to left.
            const QRectF c = e.caja.normalized();
            if (!area.contains(c.topLeft()) || !area.contains(c.bottomRight()))
                return false;
        }
        return !p.tamanoPaginaMm().isEmpty();
    };

    const PlantillaReporte orden = leerPlantilla(carpeta + QStringLiteral("Imp_OrdenPago.rav"));
    // isEquivalentTo compares the size, not the name, so any template whose page measures as
    // Letter passes.
    QVERIFY(orden.tamano.isEquivalentTo(QPageSize(QPageSize::Letter)));
    QVERIFY(!orden.banda.activa);
    const QStringList params = fuentes(orden.encabezado, OrigenTexto::Parametro);
    // Every parameter listed here must be printed somewhere in the header.
    for (const char* n : {"P_FechaHora", "P_Plantel", "P_RegistroProspecto", "P_Nombre", "P_Concepto",
                          "P_Curso", "P_Vigencia", "P_CodigoBarras", "P_Costo"})
        QVERIFY2(params.contains(QLatin1String(n)), n);
    QVERIFY(dentro(orden, orden.encabezado, QRectF(QPointF(0, 0), orden.tamanoPaginaMm())));
    QCOMPARE(orden.fueraDeHoja(), QStringList());
    bool codigo = false;
    for (const ElementoReporte& e : orden.encabezado)
        if (e.tipo == TipoElemento::CodigoBarras && e.valor == QLatin1String("P_CodigoBarras")) {
            codigo = true;
            QVERIFY(e.modulo >= 0.33);
            QVERIFY(e.mostrarTexto);
            // At the least module of 0.33 mm this asks for at least 189 × 0.33 + 20 × 0.33 = 68.97
            // mm of width.
            QVERIFY(e.caja.width() >= 189 * e.modulo + 2 * 10 * e.modulo); // symbol plus quiet zones
        }
    // The loop must have found the P_CodigoBarras barcode, or its checks never ran.
    QVERIFY(codigo);

    const PlantillaReporte crede = leerPlantilla(carpeta + QStringLiteral("Imp_Crede.rav"));
    QVERIFY(crede.banda.activa);
    QCOMPARE(crede.banda.conexion, QStringLiteral("RvDataSetConnection1"));
    // At least four cards must fit on a sheet, and both the first and the last cell of the page
    // must lie fully on it.
    QVERIFY(crede.celdasPorPagina() >= 4);
    const QRectF pagina(QPointF(0, 0), crede.tamanoPaginaMm());
    QVERIFY(pagina.contains(crede.celdaBanda(0)) &&
            pagina.contains(crede.celdaBanda(crede.celdasPorPagina() - 1)));
    // Band element boxes are relative to their cell, so they are checked against a rectangle of
    // the cell's size at the origin.
    QVERIFY(dentro(crede, crede.banda.elementos, QRectF(QPointF(0, 0), crede.banda.celda.size())));
    QCOMPARE(crede.fueraDeHoja(), QStringList());
    const QStringList campos = fuentes(crede.banda.elementos, OrigenTexto::Campo);
    for (const char* n :
         {"RegistroAlumno", "Nombres", "Apellidos", "Autorizacion", "FInicio", "FFin", "Curso", "Director"})
        QVERIFY2(campos.contains(QLatin1String(n)), n);
    bool barras = false;
    for (const ElementoReporte& e : crede.banda.elementos)
        barras |= e.tipo == TipoElemento::CodigoBarras && e.valor == QLatin1String("RegistroAlumno");
    QVERIFY(barras);
}

// QTEST_GUILESS_MAIN runs these tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestPlantillaReporte)
#include "tst_plantillareporte.moc"
