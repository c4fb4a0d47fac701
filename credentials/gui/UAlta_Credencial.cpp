#include "UAlta_Credencial.h"

#include "Dialogos.h"
#include "EditoresDatos.h"
#include "UCredencial.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TFAlta_Credencial* FAlta_Credencial = nullptr;

namespace {

// Editors stand under their labels in five rows; the second column of the short rows lines up
// with the end of "Nombres".
constexpr int kIzquierda = 13;
constexpr int kSegunda = 150;
constexpr int kApellidos = 285;
constexpr int kPrimeraFila = 14;
constexpr int kPasoFila = 54;
constexpr int kAltoEditor = 24;

template <typename Editor>
Editor* editor(QWidget* padre, const char* nombre, const QString& titulo, int x, int fila, int ancho)
{
    const int y = kPrimeraFila + fila * kPasoFila;
    auto* l = new QLabel(titulo, padre);
    l->setObjectName(QStringLiteral("Label_") + QLatin1String(nombre));
    l->setGeometry(x, y, ancho, 18);
    auto* e = new Editor(padre);
    e->setObjectName(QLatin1String(nombre));
    e->setGeometry(x, y + 19, ancho, kAltoEditor);
    l->setBuddy(e);
    return e;
}

} // namespace

TFAlta_Credencial::TFAlta_Credencial(QWidget* parent, nuva::MemTable* lista) : TFAlta_(parent)
{
    setObjectName(QStringLiteral("FAlta_Credencial"));
    setWindowTitle(QStringLiteral("Alta Credencial"));
    setFixedSize(547, 359);
    Label_STATUS->hide();
    Panel3->hide();

    // The buttons keep the base's bottom panel, at their own places.
    Panel1->layout()->removeWidget(BitBtn2);
    Panel1->layout()->removeWidget(BitBtn1);
    BitBtn2->move(375, 8);
    BitBtn1->move(456, 8);

    PanelEditores = new QWidget(this);
    PanelEditores->setObjectName(QStringLiteral("PanelEditores"));
    using nuva::EditFechaDatos;
    using nuva::EditTextoDatos;
    cxDBTextEdit5 = editor<EditTextoDatos>(PanelEditores, "cxDBTextEdit5", QStringLiteral("Autorizacion"), kIzquierda, 0, 131);
    cxDBTextEdit1 = editor<EditTextoDatos>(PanelEditores, "cxDBTextEdit1", QStringLiteral("RegistroAlumno"), kSegunda, 0, 129);
    cxDBTextEdit2 = editor<EditTextoDatos>(PanelEditores, "cxDBTextEdit2", QStringLiteral("Nombres"), kIzquierda, 1, 266);
    cxDBTextEdit3 = editor<EditTextoDatos>(PanelEditores, "cxDBTextEdit3", QStringLiteral("Apellidos"), kApellidos, 1, 249);
    cxDBDateEdit1 = editor<EditFechaDatos>(PanelEditores, "cxDBDateEdit1", QStringLiteral("FInicio"), kIzquierda, 2, 131);
    cxDBDateEdit2 = editor<EditFechaDatos>(PanelEditores, "cxDBDateEdit2", QStringLiteral("FFin"), kSegunda, 2, 129);
    cxDBTextEdit6 = editor<EditTextoDatos>(PanelEditores, "cxDBTextEdit6", QStringLiteral("Curso"), kIzquierda, 3, 521);
    cxDBTextEdit7 = editor<EditTextoDatos>(PanelEditores, "cxDBTextEdit7", QStringLiteral("Director"), kIzquierda, 4, 521);
    static_cast<QBoxLayout*>(layout())->insertWidget(1, PanelEditores, 1);

    QWidget* orden[] = {cxDBTextEdit5, cxDBTextEdit1, cxDBTextEdit2, cxDBTextEdit3, cxDBDateEdit1->editor(),
                        cxDBDateEdit2->editor(), cxDBTextEdit6, cxDBTextEdit7, BitBtn2, BitBtn1};
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    connect(BitBtn2, &QPushButton::clicked, this, &TFAlta_Credencial::BitBtn2Click);
    vincular(lista ? lista : FCredencial ? FCredencial->ClientDataSet_impresion : nullptr);
}

void TFAlta_Credencial::vincular(nuva::MemTable* lista)
{
    cxDBTextEdit5->vincular(lista, QStringLiteral("Autorizacion"));
    cxDBTextEdit1->vincular(lista, QStringLiteral("RegistroAlumno"));
    cxDBTextEdit2->vincular(lista, QStringLiteral("Nombres"));
    cxDBTextEdit3->vincular(lista, QStringLiteral("Apellidos"));
    cxDBDateEdit1->vincular(lista, QStringLiteral("FInicio"));
    cxDBDateEdit2->vincular(lista, QStringLiteral("FFin"));
    cxDBTextEdit6->vincular(lista, QStringLiteral("Curso"));
    cxDBTextEdit7->vincular(lista, QStringLiteral("Director"));
}

void TFAlta_Credencial::showEvent(QShowEvent* evento)
{
    TFAlta_::showEvent(evento);
    // The client area is placed, not the frame: the frame's size is known only once the dialog has
    // been shown, so placing the frame would move the dialog by its caption from the second opening on.
    if (const QScreen* pantalla = screen()) {
        QRect lugar(QPoint(), size());
        lugar.moveCenter(pantalla->availableGeometry().center());
        setGeometry(lugar);
    }
    cxDBTextEdit5->setFocus();
}

void TFAlta_Credencial::BitBtn2Click()
{
    // A typed date that is no date keeps the dialog open, with the focus where it must be corrected.
    for (nuva::EditFechaDatos* f : {cxDBDateEdit1, cxDBDateEdit2}) {
        QString error = f->error();
        if (error.isEmpty())
            continue;
        error[0] = error[0].toLower();
        nuva::dialogos().pregunta(nuva::Dialogos::Tipo::Advertencia, QStringLiteral("%1: %2").arg(f->campo(), error),
                                  nuva::Dialogos::Botones::Ok);
        f->editor()->setFocus(Qt::OtherFocusReason);
        f->editor()->selectAll();
        return;
    }
    // A date still being typed is taken as leaving its editor would take it.
    cxDBDateEdit1->confirmar();
    cxDBDateEdit2->confirmar();
    // Closing a modal dialog sets Cancel; the result that counts is set after it.
    close();
    setResult(QDialog::Accepted);
}
