// Opens the report designer on a template with demonstration data, to look at it (not a test):
//   ver_disenador PLANTILLA.rav [--filas N] [--parametros] [--seleccion 3,4,5] [--zoom Z] [--vista]
// The credential rows are published as "RvDataSetConnection1"; --parametros sets some of the payment
// order's parameters (the others show their names in brackets); --vista opens the preview after a moment.

#include "ConexionDatos.h"
#include "DialogosQt.h"
#include "DisenadorReporte.h"
#include "MemTable.h"
#include "ProyectoReporte.h"
#include "SistemaReporte.h"
#include "VentanasReporteQt.h"

#include <QApplication>
#include <QDate>
#include <QTimer>

using namespace nuva;

// Builds an in-memory table of invented credential rows, hands it to a report project as a named
// connection, loads the template given as the first argument and shows it in the designer until it
// is closed. Options after the path are read left to right. A switch that takes a value but has
// nothing after it is ignored, as are unknown words. The Qt dialog and window services are
// installed before any report object is made. --seleccion indices are positions in the designer's
// list of all elements.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("NUVA RIX"));
    QLocale::setDefault(QLocale(QStringLiteral("es_MX")));
    DialogosQt dialogos;
    // Both service objects are passed by address, so they stay alive as locals of main until the
    // designer's loop returns.
    Dialogos::instalar(&dialogos);
    VentanasReporteQt ventanas;
    VentanasReporte::instalar(&ventanas);

    QStringList args = QApplication::arguments().mid(1);
    // Without a template path there is nothing to open: exit code 2, with no message.
    if (args.isEmpty())
        return 2;
    const QString ruta = args.takeFirst();
    // A non-numeric --filas value becomes 0 through toInt, which leaves the table empty.
    int filas = 11;
    bool parametros = false, vista = false;
    // Filled from --seleccion; "3,x,5" gives 3, 0, 5, because toInt returns 0 for text that is not
    // a number.
    QList<int> seleccion;
    // 0 leaves the canvas at its own zoom; only positive values are applied below.
    int zoom = 0;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--filas") && !args.isEmpty())
            filas = args.takeFirst().toInt();
        else if (a == QLatin1String("--parametros"))
            parametros = true;
        else if (a == QLatin1String("--vista"))
            vista = true;
        else if (a == QLatin1String("--zoom") && !args.isEmpty())
            zoom = args.takeFirst().toInt();
        else if (a == QLatin1String("--seleccion") && !args.isEmpty())
            for (const QString& n : args.takeFirst().split(QLatin1Char(',')))
                seleccion << n.toInt();
    }

    // Text columns carry a width and date columns don't. The values passed to AppendRecord below
    // follow this column order.
    MemTable lista({{QStringLiteral("RegistroAlumno"), TipoCampo::Texto, 10},
                    {QStringLiteral("Nombres"), TipoCampo::Texto, 40},
                    {QStringLiteral("Apellidos"), TipoCampo::Texto, 40},
                    {QStringLiteral("Autorizacion"), TipoCampo::Texto, 20},
                    {QStringLiteral("FInicio"), TipoCampo::Fecha},
                    {QStringLiteral("FFin"), TipoCampo::Fecha},
                    {QStringLiteral("Curso"), TipoCampo::Texto, 60},
                    {QStringLiteral("Director"), TipoCampo::Texto, 60}});
    // The dataset is created before any row is appended.
    lista.CreateDataSet();
    const QStringList nombres = {QStringLiteral("María José"), QStringLiteral("Íñigo"), QStringLiteral("Ana Sofía"),
                                 QStringLiteral("Luis Ángel")};
    // Row i gets the record number 20240100+i, so row 3 is "20240103". The first names repeat
    // every four rows, so row 5 reuses the second one.
    for (int i = 0; i < filas; ++i)
        lista.AppendRecord({QStringLiteral("%1").arg(20240100 + i), nombres.at(i % nombres.size()),
                            QStringLiteral("Núñez Peña"), QStringLiteral("AUT-0042"), QDate(2024, 2, 5),
                            QDate(2024, 7, 26), QStringLiteral("Técnico en Enfermería General"),
                            QStringLiteral("Lic. Ramón Gutiérrez")});
    // The table is passed by address, so it must outlive every use of the connection; here both
    // live until main returns.
    ConexionDatos conexion(QStringLiteral("RvDataSetConnection1"), &lista);

    SistemaReporte sistema;
    ProyectoReporte proyecto(&sistema);
    // The connection and the optional parameters are set before Open is called.
    proyecto.agregarConexion(&conexion);
    proyecto.setProjectFile(ruta);
    if (parametros) {
        proyecto.SetParam(QStringLiteral("P_Nombre"), QStringLiteral("Ana Sofía Núñez Peña"));
        proyecto.SetParam(QStringLiteral("P_Concepto"), QStringLiteral("Pago de Inscripción"));
        proyecto.SetParam(QStringLiteral("P_CodigoBarras"), QStringLiteral("9901200000047112017040508506"));
    }
    proyecto.Open();

    DisenadorReporte d(proyecto.plantilla(), ruta, &proyecto);
    d.show();
    QList<RefElemento> refs;
    const QList<RefElemento> todos = d.edicion()->todos();
    // Out-of-range indices are dropped, so --seleccion 99 on a ten-element template selects
    // nothing.
    for (int i : seleccion)
        if (i >= 0 && i < todos.size())
            refs << todos.at(i);
    // This runs even without --seleccion, passing an empty list.
    d.edicion()->seleccionar(refs);
    if (zoom > 0)
        d.lienzo()->fijarZoom(zoom);
    if (vista)
        QTimer::singleShot(1500, &d, [&d] { d.vistaPrevia(); });
    // The designer's exec result becomes the process exit code.
    return d.exec();
}
