/*
 * Implements the dialog service with Qt. Message boxes and questions map the service's types and
 * buttons onto QMessageBox, while file and folder choices go through QFileDialog and come back as
 * optionals, empty when the operator cancels. Long jobs get a ProgresoQt. Every text first passes
 * through paraMostrar, and every dialog is parented to the application's active window. The open
 * and save dialogs start in folders from PreferenciasUsuario and report the chosen file back to
 * it.
 */
#include "DialogosQt.h"

#include "PreferenciasUsuario.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>

namespace nuva {

namespace {

// Null when none of the application's windows is active; the dialogs then open without a parent.
QWidget* ventanaActiva() { return QApplication::activeWindow(); }

// Texts carry CR as their line break.
QString paraMostrar(const QString& texto)
{
    QString t = texto;
    // CRLF is replaced before lone CR, so "a\r\nb" becomes "a\nb" rather than "a\n\nb".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// The job runs on the user-interface thread: while it runs, the window is kept painted and the
// dialog's "Cancelar" answered by processing events now and then. The dialog is application-modal,
// so nothing else can be clicked meanwhile; before it shows, no input is taken at all.
class ProgresoQt : public Progreso {
public:
    // A negative total counts as 0, and a job with total 0 never shows its dialog, since hechos_ <
    // total_ cannot hold.
    ProgresoQt(const QString& titulo, qint64 total) : titulo_(titulo), total_(std::max<qint64>(total, 0))
    {
        // The half-second wait is measured from the moment the job asks for its progress object.
        reloj_.start();
    }

    // The dialog goes with the job, before whatever the handler shows next.
    ~ProgresoQt() override { delete dialogo_.data(); }

    bool avanzar(qint64 n) override
    {
        hechos_ += n;
        // Reading the clock costs little, but not nothing: once every few rows is enough.
        if ((++llamadas_ & 63) != 0 && n < 64)
            return !cancelado_;
        const qint64 ahora = reloj_.elapsed();
        // At most one refresh every kRefrescoProgresoMs, however often the clock is read.
        if (ahora - ultimo_ < DialogosQt::kRefrescoProgresoMs)
            return !cancelado_;
        ultimo_ = ahora;
        // The dialog appears only after kEsperaProgresoMs and only while work remains, so a job
        // that finishes early never flashes one.
        if (!dialogo_ && ahora >= DialogosQt::kEsperaProgresoMs && hechos_ < total_)
            mostrar();
        if (dialogo_) {
            dialogo_->setLabelText(Dialogos::textoProgreso(titulo_, hechos_, total_));
            dialogo_->setValue(valor()); // a modal progress dialog processes events here
            // Delivers pending clicks and repaints, so a press of "Cancelar" is seen by the
            // wasCanceled() check below.
            QCoreApplication::processEvents();
            // A dialog destroyed meanwhile (QPointer now null) counts as a cancel, and once
            // cancelled the job stays cancelled.
            cancelado_ = cancelado_ || !dialogo_ || dialogo_->wasCanceled();
        } else {
            // Without a dialog, repaints still happen, but clicks and keys wait, so nothing can be
            // clicked before the modal dialog is up.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return !cancelado_;
    }

    bool cancelado() const override { return cancelado_; }

private:
    int valor() const
    {
        if (total_ <= 0)
            return 0;
        // hechos_ is clamped to total_, so the bar never passes its end. Example: total 5,000,000
        // and hechos 2,500,000 give 2,500,000 × 1,000,000 / 5,000,000 = 500,000 of a range of
        // 1,000,000.
        return int(std::min<qint64>(hechos_, total_) * escala() / total_);
    }
    // Caps the bar's int range at a million steps; a total of 300 gives one step per item.
    qint64 escala() const { return std::min<qint64>(total_, 1000000); }

    void mostrar()
    {
        auto* d = new QProgressDialog(ventanaActiva());
        d->setWindowTitle(QApplication::applicationName());
        d->setWindowModality(Qt::ApplicationModal);
        d->setCancelButtonText(QStringLiteral("Cancelar"));
        // With auto close and reset off, reaching the maximum neither hides nor rewinds the
        // dialog; it lives until the destructor deletes it.
        d->setAutoClose(false);
        d->setAutoReset(false);
        // The wait has already been done by avanzar, so the dialog shows at once.
        d->setMinimumDuration(0);
        d->setRange(0, int(escala()));
        // Sized for the label at its widest (hechos equal to total), plus room, so the dialog does
        // not grow as the numbers rise.
        d->setMinimumWidth(d->fontMetrics().horizontalAdvance(
                               Dialogos::textoProgreso(titulo_, total_, total_)) + 80);
        d->setLabelText(Dialogos::textoProgreso(titulo_, hechos_, total_));
        d->setValue(valor());
        d->show();
        dialogo_ = d;
    }

    QString titulo_;
    qint64 total_;
    qint64 hechos_ = 0;
    quint64 llamadas_ = 0;
    QElapsedTimer reloj_;
    qint64 ultimo_ = 0;
    QPointer<QProgressDialog> dialogo_;
    bool cancelado_ = false;
};

} // namespace

QStringList filtrosQt(const QString& filtro)
{
    QStringList r;
    const QStringList partes = filtro.split(QLatin1Char('|'));
    // Parts are taken in pairs, and an odd part at the end is ignored. Example:
    // "Texto|*.txt;*.csv" gives "Texto (*.txt *.csv)", while an empty filter gives no filters.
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
    // Any other value of botones gets just an Ok button.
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
    // Closing the box any other way answers No to a Yes/No question and Cancel otherwise.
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
    QFileDialog d(ventanaActiva(), QString(), PreferenciasUsuario::carpetaDialogos());
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    if (!filtro.isEmpty())
        d.setNameFilters(filtrosQt(filtro));
    // Cancelling, or accepting with no file selected, yields no file and leaves the remembered
    // folder as it was.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return std::nullopt;
    PreferenciasUsuario::recordarArchivoElegido(d.selectedFiles().first());
    return d.selectedFiles().first();
}

std::optional<QString> DialogosQt::elegirCarpeta(const QString& titulo, const QString& inicio)
{
    QFileDialog d(ventanaActiva(), titulo, inicio);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly, true);
    // Unlike the file dialogs, the chosen folder is not reported to PreferenciasUsuario.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return std::nullopt;
    return d.selectedFiles().first();
}

std::optional<Dialogos::Archivo> DialogosQt::guardarArchivo(const PeticionGuardar& peticion)
{
    QFileDialog d(ventanaActiva(), QString(), PreferenciasUsuario::carpetaParaGuardar());
    d.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog, so that the proposed name can follow a change of type.
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog itself does not ask before replacing an existing file.
    d.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filtros = filtrosQt(peticion.filtro);
    d.setNameFilters(filtros);
    // indiceFiltro is 1-based; a value outside 1..filtros.size() leaves Qt's default choice.
    if (peticion.indiceFiltro >= 1 && peticion.indiceFiltro <= filtros.size())
        d.selectNameFilter(filtros[peticion.indiceFiltro - 1]);
    if (!peticion.nombre.isEmpty())
        d.selectFile(peticion.nombre);
    if (peticion.alCambiarTipo) {
        // Capturing d, filtros and peticion by reference holds because the handler can fire only
        // during exec() below, inside this function.
        QObject::connect(&d, &QFileDialog::filterSelected, &d, [&](const QString& f) {
            // The 1-based position of the chosen filter, or 0 when it is not in the list.
            const int indice = filtros.indexOf(f) + 1;
            // The name box holds what the operator typed; selectedFiles() resolves it against the folder.
            const QStringList actuales = d.selectedFiles();
            // With nothing in the name box, the requested name is offered to alCambiarTipo
            // instead.
            const QString actual = actuales.isEmpty() ? peticion.nombre : QFileInfo(actuales.first()).fileName();
            d.selectFile(peticion.alCambiarTipo(indice, actual));
        });
    }
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return std::nullopt;
    PreferenciasUsuario::recordarArchivoElegido(d.selectedFiles().first());
    // The filter index goes back 1-based, as it came in, and is 0 when the selected filter is not
    // one of ours.
    return Archivo{d.selectedFiles().first(), int(filtros.indexOf(d.selectedNameFilter())) + 1};
}

std::unique_ptr<Progreso> DialogosQt::progreso(const QString& titulo, qint64 total)
{
    return std::make_unique<ProgresoQt>(titulo, total);
}

} // namespace nuva
