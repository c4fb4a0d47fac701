#pragma once

#include "Query.h"
#include "Sesion.h"

#include <QObject>
#include <QString>

// Data module: the database session every query runs through, the campus query and the campus record.
class TFDM : public QObject {
    Q_OBJECT
public:
    explicit TFDM(QObject* parent = nullptr);

    nuva::Query* Query1;
    nuva::Sesion* Session2;

    QString G_NetFileDir;
    QString G_PrivateDir;
    QString G_PathDBServidor;
    QString G_ClaveCorta;
    QString G_ClavePlantel;
    QString G_NumeroPlantel;
    QString G_Tel1Plantel;
    QString G_NombrePlantel;
    QString G_CMunicipioPlantel;
    QString G_CEstadoPlantel;

    // Loads the campus row of the short key from the server folder's campus table.
    void CargarDatosPlantel(const QString& V_ClaveCorta);
};

extern TFDM* FDM;
