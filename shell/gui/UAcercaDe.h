#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;

// The About box: borderless and partly transparent; a click anywhere on it or Esc dismisses it.
class TFAcercaDe : public QDialog {
    Q_OBJECT
public:
    explicit TFAcercaDe(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* Image1;
    QLabel* Label5;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label6;
    QPlainTextEdit* Memo1;
    QLabel* Panel2;

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void acomodar();
};

extern TFAcercaDe* FAcercaDe;
