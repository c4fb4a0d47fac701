/*
 * Modal dialog that turns an OpcionesSalida proposal into the operator's choices: destination
 * (printer, preview or PDF file), printer, file name, copies, collation and duplex. The
 * constructor builds the widgets from the proposal, disables what its permitir flags forbid and
 * checks an enabled destination. actualizar() then keeps the printer controls and the file
 * controls live only while their destination is checked. opciones() copies the proposal and
 * overwrites only the edited fields, accept() keeps the dialog open when a file destination has no
 * name, and pedir() runs the whole cycle and returns nullopt on cancel.
 */
#include "DialogoOpcionesSalida.h"

#include "PreferenciasUsuario.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuva {

DialogoOpcionesSalida::DialogoOpcionesSalida(const OpcionesSalida& propuestas, QWidget* padre)
    : QDialog(padre), propuestas_(propuestas)
{
    // An empty proposed title falls back to the default caption.
    setWindowTitle(propuestas.titulo.isEmpty() ? QStringLiteral("Output Options") : propuestas.titulo);
    setModal(true);

    auto* destino = new QGroupBox(QStringLiteral("Destino del reporte"), this);
    impresora_ = new QRadioButton(QStringLiteral("&Impresora"), destino);
    vistaPrevia_ = new QRadioButton(QStringLiteral("&Vista previa"), destino);
    archivo_ = new QRadioButton(QStringLiteral("&Archivo (PDF)"), destino);
    impresora_->setObjectName(QStringLiteral("impresora"));
    vistaPrevia_->setObjectName(QStringLiteral("vistaPrevia"));
    archivo_->setObjectName(QStringLiteral("archivo"));
    // The group is parented to the dialog and holds all three buttons, so checking one unchecks
    // the others; its buttonToggled signal drives actualizar() further down.
    auto* grupo = new QButtonGroup(this);
    for (QRadioButton* b : {impresora_, vistaPrevia_, archivo_})
        grupo->addButton(b);

    impresoras_ = new QComboBox(destino);
    impresoras_->setObjectName(QStringLiteral("impresoras"));
    impresoras_->addItems(propuestas.impresoras);
    // indexOf gives -1 when the proposed printer is not in the list, or the list is empty.
    // setCurrentIndex(-1) then leaves no current item, so currentText() and opciones().impresora
    // come back empty.
    impresoras_->setCurrentIndex(int(propuestas.impresoras.indexOf(propuestas.impresora)));
    configurar_ = new QPushButton(QStringLiteral("&Configurar..."), destino);
    configurar_->setObjectName(QStringLiteral("configurar"));
    // A bare proposed name would land in the program's working directory, which the operator never
    // chose: it goes in the folder the file dialogs open in, shown in full.
    QString propuesto = propuestas.archivo.trimmed();
    // For example, 'informe.pdf' becomes that name inside the save folder; an absolute path or an
    // empty name is kept as it is.
    if (!propuesto.isEmpty() && QDir::isRelativePath(propuesto))
        propuesto = QDir(nuva::PreferenciasUsuario::carpetaParaGuardar()).filePath(propuesto);
    nombreArchivo_ = new QLineEdit(propuesto, destino);
    nombreArchivo_->setObjectName(QStringLiteral("nombreArchivo"));
    examinar_ = new QToolButton(destino);
    examinar_->setText(QStringLiteral("..."));
    examinar_->setToolTip(QStringLiteral("Examinar"));

    auto* filaImpresora = new QHBoxLayout;
    filaImpresora->addWidget(impresora_);
    filaImpresora->addWidget(impresoras_, 1);
    filaImpresora->addWidget(configurar_);
    auto* filaArchivo = new QHBoxLayout;
    filaArchivo->addWidget(archivo_);
    filaArchivo->addWidget(nombreArchivo_, 1);
    filaArchivo->addWidget(examinar_);
    auto* capaDestino = new QVBoxLayout(destino);
    capaDestino->addLayout(filaImpresora);
    capaDestino->addWidget(vistaPrevia_);
    capaDestino->addLayout(filaArchivo);

    auto* pagina = new QGroupBox(QStringLiteral("Opciones de impresión"), this);
    copias_ = new QSpinBox(pagina);
    copias_->setObjectName(QStringLiteral("copias"));
    // The spin box clamps every later setValue to 1..999, including the copy count read back from
    // the printer dialog.
    copias_->setRange(1, 999);
    // A proposal of zero or fewer copies shows as 1.
    copias_->setValue(std::max(1, propuestas.copias));
    intercalar_ = new QCheckBox(QStringLiteral("I&ntercalar"), pagina);
    intercalar_->setObjectName(QStringLiteral("intercalar"));
    intercalar_->setChecked(propuestas.intercalar);
    duplex_ = new QCheckBox(QStringLiteral("&Doble cara"), pagina);
    duplex_->setObjectName(QStringLiteral("duplex"));
    duplex_->setChecked(propuestas.duplex);
    auto* capaPagina = new QFormLayout(pagina);
    capaPagina->addRow(QStringLiteral("C&opias:"), copias_);
    capaPagina->addRow(intercalar_);
    capaPagina->addRow(duplex_);

    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(destino);
    capa->addWidget(pagina);
    capa->addWidget(botones);

    // With an empty printer list the printer button is disabled even when the proposal allows
    // printing.
    const bool hayImpresoras = !propuestas.impresoras.isEmpty();
    impresora_->setEnabled(propuestas.permitirImpresora && hayImpresoras);
    vistaPrevia_->setEnabled(propuestas.permitirVistaPrevia);
    archivo_->setEnabled(propuestas.permitirArchivo);
    copias_->setEnabled(propuestas.permitirCopias);
    intercalar_->setEnabled(propuestas.permitirIntercalar);
    duplex_->setEnabled(propuestas.permitirDuplex);

    // Any destination other than Impresora or Archivo selects the preview button.
    QRadioButton* elegido = propuestas.destino == DestinoReporte::Impresora ? impresora_
                            : propuestas.destino == DestinoReporte::Archivo ? archivo_
                                                                            : vistaPrevia_;
    // If the proposed button is disabled, the first enabled one in the order preview, printer,
    // file is checked instead; if none is enabled, the disabled proposed button stays checked.
    // Example: a proposal of Impresora with no printers checks Vista previa when preview is
    // allowed.
    if (!elegido->isEnabled())
        for (QRadioButton* b : {vistaPrevia_, impresora_, archivo_})
            if (b->isEnabled()) {
                elegido = b;
                break;
            }
    elegido->setChecked(true);

    // The connection is made after the initial setChecked, so building the dialog fires no signal;
    // the explicit actualizar() call brings the dependent controls in line.
    connect(grupo, &QButtonGroup::buttonToggled, this, [this] { actualizar(); });
    connect(examinar_, &QToolButton::clicked, this, &DialogoOpcionesSalida::examinar);
    connect(configurar_, &QPushButton::clicked, this, &DialogoOpcionesSalida::configurarImpresora);
    actualizar();
}

// The printer combo follows the printer radio, and its setup button also needs
// permitirConfigurarImpresora; the file field and browse button follow the file radio.
void DialogoOpcionesSalida::actualizar()
{
    const bool aImpresora = impresora_->isChecked();
    impresoras_->setEnabled(aImpresora);
    configurar_->setEnabled(aImpresora && propuestas_.permitirConfigurarImpresora);
    nombreArchivo_->setEnabled(archivo_->isChecked());
    examinar_->setEnabled(archivo_->isChecked());
}

// Starting from the proposal returns the fields the dialog does not show (title, permissions,
// printer list) unchanged. Disabled controls still report what they hold, so a proposed copy count
// of 0 comes back as 1.
OpcionesSalida DialogoOpcionesSalida::opciones() const
{
    OpcionesSalida o = propuestas_;
    o.destino = impresora_->isChecked() ? DestinoReporte::Impresora
                : archivo_->isChecked() ? DestinoReporte::Archivo
                                        : DestinoReporte::VistaPrevia;
    o.impresora = impresoras_->currentText();
    // The name is trimmed like the check in accept(), so a name made only of spaces counts as
    // none.
    o.archivo = nombreArchivo_->text().trimmed();
    o.copias = copias_->value();
    o.intercalar = intercalar_->isChecked();
    o.duplex = duplex_->isChecked();
    return o;
}

void DialogoOpcionesSalida::accept()
{
    // The dialog stays open and focus moves to the name field; no message is shown.
    if (archivo_->isChecked() && nombreArchivo_->text().trimmed().isEmpty()) {
        nombreArchivo_->setFocus();
        return;
    }
    QDialog::accept();
}

void DialogoOpcionesSalida::examinar()
{
    // The dialog opens at the current field text, so the proposed full path seeds both the folder
    // and the name. An empty result means the operator cancelled, and the field is left untouched.
    QString nombre = QFileDialog::getSaveFileName(
        this, QStringLiteral("Guardar reporte como"), nombreArchivo_->text(), QStringLiteral("Archivos PDF (*.pdf)"));
    if (nombre.isEmpty())
        return;
    // Only a name without any extension gets '.pdf': 'informe' becomes 'informe.pdf', while
    // 'informe.txt' is kept as chosen.
    if (QFileInfo(nombre).suffix().isEmpty())
        nombre += QStringLiteral(".pdf");
    nuva::PreferenciasUsuario::recordarArchivoElegido(nombre);
    nombreArchivo_->setText(nombre);
}

void DialogoOpcionesSalida::configurarImpresora()
{
    // A local QPrinter is seeded with the dialog's printer, copies, collation and duplex so the
    // system print dialog opens on them; nothing is printed.
    QPrinter impresora;
    // An empty combo text leaves QPrinter's default printer.
    if (!impresoras_->currentText().isEmpty())
        impresora.setPrinterName(impresoras_->currentText());
    impresora.setCopyCount(copias_->value());
    impresora.setCollateCopies(intercalar_->isChecked());
    impresora.setDuplex(duplex_->isChecked() ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    QPrintDialog dialogo(&impresora, this);
    // Print-to-file and page-range options are turned off, since only the printer, copies,
    // collation and duplex are read back.
    dialogo.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialogo.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // A printer picked in the system dialog that is not in the proposal's list leaves the combo as
    // it was.
    const int i = impresoras_->findText(impresora.printerName());
    if (i >= 0)
        impresoras_->setCurrentIndex(i);
    // Values are copied back only into enabled controls, so settings the proposal forbids keep
    // their proposed values. Copies below 1 become 1, and values above 999 are clamped by the spin
    // box.
    if (copias_->isEnabled())
        copias_->setValue(std::max(1, impresora.copyCount()));
    if (intercalar_->isEnabled())
        intercalar_->setChecked(impresora.collateCopies());
    if (duplex_->isEnabled())
        duplex_->setChecked(impresora.duplex() != QPrinter::DuplexNone);
}

// The dialog lives on the stack for this call only; opciones() is read after exec() returns and
// before the dialog is destroyed.
std::optional<OpcionesSalida> DialogoOpcionesSalida::pedir(QWidget* padre, const OpcionesSalida& propuestas)
{
    DialogoOpcionesSalida d(propuestas, padre);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.opciones();
}

} // namespace nuva
