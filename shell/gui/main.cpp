/*
 * Starts the desktop program: builds the application object, then sets the icon, locale and Qt
 * translation. It installs the Qt dialog and report-window services, creates the windows and runs
 * the event loop. Afterwards it destroys the windows while those services are still alive.
 */
#include "Aplicacion.h"
#include "ArranqueConPantalla.h"
#include "DialogosQt.h"
#include "Protegido.h"
#include "TraduccionQt.h"
#include "VentanasReporteQt.h"

#include <QApplication>
#include <QIcon>

#include <optional>

namespace {

// Last line of defence: an error that escaped a handler is shown and the program goes on.
class AplicacionNuva : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receptor, QEvent* evento) override
    {
        bool hecho = false;
        // Every event, including every slot a signal reaches, runs inside ejecutarProtegido; if it
        // does not finish, hecho stays false.
        nuva::ejecutarProtegido([&] { hecho = QApplication::notify(receptor, evento); });
        return hecho;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    // Exists only while QApplication is constructed, and is reset as soon as that is done.
    std::optional<nuva::ArranqueConPantalla> sinPantalla(std::in_place);
    AplicacionNuva app(argc, argv);
    sinPantalla.reset();
    QIcon icono;
    icono.addFile(QStringLiteral(":/nuvarix-48.png"));
    icono.addFile(QStringLiteral(":/nuvarix-256.png"));
    QApplication::setWindowIcon(icono);
    QGuiApplication::setDesktopFileName(QStringLiteral("nuvarix"));
    nuva::elegirIdioma();
    if (!nuva::instalarTraduccionQt())
        qWarning("Falta la traducción de Qt al español (paquete qt6-translations-l10n)");
    nuva::DialogosQt dialogos;
    nuva::Dialogos::instalar(&dialogos);
    // Both services are locals declared before crearVentanas, so they outlive destruirVentanas
    // below.
    nuva::VentanasReporteQt ventanas;
    nuva::VentanasReporte::instalar(&ventanas);
    nuva::crearVentanas(app.arguments());
    const int r = app.exec();
    nuva::destruirVentanas();
    return r;
}
