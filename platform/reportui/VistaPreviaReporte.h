#pragma once

#include <QDialog>

class QComboBox;
class QPrinter;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace nuva {

class DocumentoReporte;

// The engine's modal "Report Preview": one page at a time at the engine's zoom (100 % is the page's
// real size on screen), page navigation, printing and saving to PDF when the engine allows them.
class VistaPreviaReporte : public QDialog {
    Q_OBJECT
public:
    explicit VistaPreviaReporte(DocumentoReporte& documento, QWidget* padre = nullptr);

    static void mostrar(QWidget* padre, DocumentoReporte& documento);

    int pagina() const { return pagina_; } // 0-based
    int zoom() const { return zoom_; }     // percent
    void irA(int pagina);
    void fijarZoom(int porcentaje);
    QSize tamanoPagina() const; // of the page as shown, pixels

    // What the buttons do once their dialog has been answered; errors reach the dialog service.
    bool guardarComo(const QString& ruta);
    // Prints on the printer the print dialog set up; its "print to file" goes through guardarComo.
    void imprimirEn(QPrinter& impresora);

private:
    void imprimir();
    void guardar();
    void mostrarPagina();

    DocumentoReporte& documento_;
    int pagina_ = 0;
    int zoom_ = 100;
    QScrollArea* desplazamiento_;
    QLabel* hoja_;
    QSpinBox* numero_;
    QLabel* total_;
    QComboBox* zoomes_;
    QToolButton* primera_;
    QToolButton* anterior_;
    QToolButton* siguiente_;
    QToolButton* ultima_;
};

} // namespace nuva
