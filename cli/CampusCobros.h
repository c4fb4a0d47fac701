#pragma once

#include "Lanzador.h"
#include "NucleoCobros.h"
#include "UDM.h"

#include <QString>
#include <QStringList>

// The payments window's preparation, as "Cobros" does it, for a campus folder: the campus read from
// the folder's nuva.ini, and the orders' and the review's queries on its database.
struct CampusCobros {
    TFDM dm;
    nuva::Lanzador lanzador{&dm};
    nuva::NucleoCobros cobros{dm};

    explicit CampusCobros(const QString& pathNuva)
    {
        lanzador.iniciar({QString(), QStringLiteral("-PATHNUVA"), pathNuva});
        lanzador.prepararCobros();
        cobros.QProspectosOrden->DatabaseName = lanzador.carpetaCampus();
        cobros.QRevisar->DatabaseName = lanzador.carpetaCampus();
    }
};
