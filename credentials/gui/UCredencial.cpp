#include "UCredencial.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFCredencial* FCredencial = nullptr;

TFCredencial::TFCredencial(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FCredencial"));
    setWindowTitle(QStringLiteral("Credencial"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(742, 418);

    QAlumnos = new nuva::Query(this);
    QAlumnos->setObjectName(QStringLiteral("QAlumnos"));

    PageControl1 = new QTabWidget(this);
    TabSheet_Busqueda = new QWidget;
    TabSheet_Busqueda->setObjectName(QStringLiteral("TabSheet_Busqueda"));
    TabSheet_Impresion = new QWidget;
    TabSheet_Impresion->setObjectName(QStringLiteral("TabSheet_Impresion"));
    PageControl1->addTab(TabSheet_Busqueda, QStringLiteral("Busqueda"));
    PageControl1->addTab(TabSheet_Impresion, QStringLiteral("Impresión"));

    auto* busqueda = new QFormLayout(TabSheet_Busqueda);
    Edit_Autorizacion = new QLineEdit(TabSheet_Busqueda);
    Edit_Autorizacion->setObjectName(QStringLiteral("Edit_Autorizacion"));
    BitBtn_BuscarAutorizacion = new QPushButton(QStringLiteral("Buscar"), TabSheet_Busqueda);
    BitBtn_BuscarAutorizacion->setObjectName(QStringLiteral("BitBtn_BuscarAutorizacion"));
    Edit_Director = new QLineEdit(TabSheet_Busqueda);
    Edit_Director->setObjectName(QStringLiteral("Edit_Director"));
    busqueda->addRow(QStringLiteral("Autorización"), Edit_Autorizacion);
    busqueda->addRow(QString(), BitBtn_BuscarAutorizacion);
    busqueda->addRow(QStringLiteral("Director"), Edit_Director);

    auto* impresion = new QFormLayout(TabSheet_Impresion);
    ComboBox1 = new QComboBox(TabSheet_Impresion);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(322);
    impresion->addRow(QStringLiteral("Impresora"), ComboBox1);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(PageControl1);
}

void TFCredencial::CargarImpresoras()
{
    ComboBox1->clear();
    ComboBox1->addItems(QPrinterInfo::availablePrinterNames());
    // With no printer installed the window still opens; printing then reports the missing printer.
    const QString actual = QPrinterInfo::defaultPrinterName();
    ComboBox1->setCurrentIndex(actual.isEmpty() ? -1 : ComboBox1->findText(actual));
}
