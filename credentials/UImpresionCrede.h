#pragma once

#include <QObject>

// Holder of the credential report: project, engine and the print list's connection.
class TFImpresionCrede : public QObject {
    Q_OBJECT
public:
    explicit TFImpresionCrede(QObject* parent = nullptr);
};

extern TFImpresionCrede* FImpresionCrede;
