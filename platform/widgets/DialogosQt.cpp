#include "DialogosQt.h"

#include "DialogoOpcionesSalida.h"
#include "DisenadorReporte.h"
#include "VentanaEstadoReporte.h"
#include "VistaPreviaReporte.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>

namespace nuva {

namespace {

QWidget* ventanaActiva() { return QApplication::activeWindow(); }

// Texts carry CR as their line break.
QString paraMostrar(const QString& texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace

QStringList filtrosQt(const QString& filtro)
{
    QStringList r;
    const QStringList partes = filtro.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < partes.size(); i += 2)
        r << QStringLiteral("%1 (%2)").arg(partes[i], QString(partes[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return r;
}

void DialogosQt::mensaje(const QString& texto)
{
    QMessageBox caja(QMessageBox::NoIcon, QApplication::applicationName(), paraMostrar(texto), QMessageBox::Ok,
                     ventanaActiva());
    caja.exec();
}

Dialogos::Respuesta DialogosQt::pregunta(Tipo tipo, const QString& texto, Botones botones)
{
    QMessageBox::Icon icono = QMessageBox::Information;
    switch (tipo) {
    case Tipo::Advertencia: icono = QMessageBox::Warning; break;
    case Tipo::Informacion: icono = QMessageBox::Information; break;
    case Tipo::Confirmacion: icono = QMessageBox::Question; break;
    case Tipo::Error: icono = QMessageBox::Critical; break;
    }
    QMessageBox::StandardButtons b = QMessageBox::Ok;
    if (botones == Botones::OkCancel)
        b = QMessageBox::Ok | QMessageBox::Cancel;
    else if (botones == Botones::YesNo)
        b = QMessageBox::Yes | QMessageBox::No;
    QMessageBox caja(icono, QApplication::applicationName(), paraMostrar(texto), b, ventanaActiva());
    if (botones == Botones::YesNo)
        caja.setEscapeButton(QMessageBox::No);
    switch (caja.exec()) {
    case QMessageBox::Yes: return Respuesta::Yes;
    case QMessageBox::No: return Respuesta::No;
    case QMessageBox::Ok: return Respuesta::Ok;
    default: return botones == Botones::YesNo ? Respuesta::No : Respuesta::Cancel;
    }
}

void DialogosQt::error(const QString& texto)
{
    QMessageBox caja(QMessageBox::Critical, QApplication::applicationName(), paraMostrar(texto), QMessageBox::Ok,
                     ventanaActiva());
    caja.exec();
}

std::optional<QString> DialogosQt::abrirArchivo(const QString& filtro)
{
    QFileDialog d(ventanaActiva());
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    if (!filtro.isEmpty())
        d.setNameFilters(filtrosQt(filtro));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return std::nullopt;
    return d.selectedFiles().first();
}

std::optional<Dialogos::Archivo> DialogosQt::guardarArchivo(const PeticionGuardar& peticion)
{
    QFileDialog d(ventanaActiva());
    d.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog, so that the proposed name can follow a change of type.
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    d.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filtros = filtrosQt(peticion.filtro);
    d.setNameFilters(filtros);
    if (peticion.indiceFiltro >= 1 && peticion.indiceFiltro <= filtros.size())
        d.selectNameFilter(filtros[peticion.indiceFiltro - 1]);
    if (!peticion.nombre.isEmpty())
        d.selectFile(peticion.nombre);
    if (peticion.alCambiarTipo) {
        QObject::connect(&d, &QFileDialog::filterSelected, &d, [&](const QString& f) {
            const int indice = filtros.indexOf(f) + 1;
            // The name box holds what the operator typed; selectedFiles() resolves it against the folder.
            const QStringList actuales = d.selectedFiles();
            const QString actual = actuales.isEmpty() ? peticion.nombre : QFileInfo(actuales.first()).fileName();
            d.selectFile(peticion.alCambiarTipo(indice, actual));
        });
    }
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return std::nullopt;
    return Archivo{d.selectedFiles().first(), int(filtros.indexOf(d.selectedNameFilter())) + 1};
}

std::optional<OpcionesSalida> DialogosQt::opcionesSalida(const OpcionesSalida& propuestas)
{
    return DialogoOpcionesSalida::pedir(ventanaActiva(), propuestas);
}

void DialogosQt::vistaPrevia(DocumentoReporte& documento)
{
    VistaPreviaReporte::mostrar(ventanaActiva(), documento);
}

void DialogosQt::estadoReporte(const QString& titulo, const QString& texto)
{
    VentanaEstadoReporte::mostrar(ventanaActiva(), titulo, texto);
}

void DialogosQt::cerrarEstadoReporte()
{
    VentanaEstadoReporte::cerrar();
}

bool DialogosQt::disenarReporte(PlantillaReporte& plantilla, const QString& archivo,
                                const ProyectoReporte* datos)
{
    return DisenadorReporte::disenar(ventanaActiva(), plantilla, archivo, datos);
}

} // namespace nuva
