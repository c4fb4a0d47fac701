/*
 * Defines the global data module FDM and its setup. The constructor creates the query and the
 * session it is bound to. CargarDatosPlantel reads one campus row from the server database into
 * the G_ fields the rest of the program uses.
 */
#include "UDM.h"

#include "Dialogos.h"

// Null until the program assigns it.
TFDM* FDM = nullptr;

TFDM::TFDM(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FDM"));
    // Both are children of this object, so Qt deletes them with it.
    Query1 = new nuva::Query(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    // Query1 finds its session through this name, the same one Session2 is created with.
    Query1->SessionName = QStringLiteral("S2");
    Session2 = new nuva::Sesion(QStringLiteral("S2"), this);
    Session2->setObjectName(QStringLiteral("Session2"));
    Session2->NetFileDir = QStringLiteral("C:\\DORVEL\\");
    Session2->PrivateDir = QStringLiteral("C:\\DORVEL\\");
}

void TFDM::CargarDatosPlantel(const QString& V_ClaveCorta)
{
    if (Query1->Active())
        Query1->Close();
    Query1->DatabaseName = G_PathDBServidor;
    Query1->SQL.clear();
    Query1->SQL << QStringLiteral("select Clave,Email,Tel1, Nombre, CMunicipio, CEstado from planteles where claveCorta=?");
    Query1->Params = {V_ClaveCorta};
    Query1->Open();
    // Zero rows or several rows leave the previous campus fields untouched.
    if (Query1->RecordCount() != 1) {
        nuva::dialogos().mensaje(QStringLiteral("Error en busqueda de clave del plantel"));
        return;
    }
    Query1->First();
    G_ClaveCorta = V_ClaveCorta;
    G_ClavePlantel = Query1->FieldByName(QStringLiteral("clave")).AsString();
    // Characters 7 to 9 of the key: MXCDMX012CEN gives 012.
    G_NumeroPlantel = G_ClavePlantel.mid(6, 3);
    G_Tel1Plantel = Query1->FieldByName(QStringLiteral("Tel1")).AsString();
    G_NombrePlantel = Query1->FieldByName(QStringLiteral("Nombre")).AsString();
    G_CMunicipioPlantel = Query1->FieldByName(QStringLiteral("CMunicipio")).AsString();
    G_CEstadoPlantel = Query1->FieldByName(QStringLiteral("CEstado")).AsString();
}
