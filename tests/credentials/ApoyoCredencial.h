#pragma once

#include "BaseCifrada.h"
#include "DemoNuva.h"
#include "DialogosGuion.h"
#include "DocumentoReporte.h"
#include "Programa.h"
#include "Sesion.h"
#include "UAlta_Credencial.h"
#include "UCredencial.h"
#include "UImpresionCrede.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <memory>

// The demo campus and a campus of odd rows, both reached through the session "S2" as the program does.
struct EntornoCredencial {
    QTemporaryDir tmp;
    CarpetaNuva raros;
    std::unique_ptr<nuva::Sesion> sesion;

    QString campusDemo() const { return tmp.path() + QStringLiteral("/demo/servidor/centro"); }
    QString campusRaro() const { return raros.servidor + QStringLiteral("raro"); }

    void preparar()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
        nuva::fijarCarpetaPrograma(QStringLiteral(NUVA_BIN_DIR));
        nuva::crearDemo(tmp.path() + QStringLiteral("/demo"));
        raros.raiz = tmp.path() + QStringLiteral("/raros/");
        raros.servidor = tmp.path() + QStringLiteral("/raros/srv/");
        const QString curso120 = QString(QStringLiteral("Técnico en redes ")).repeated(8).left(120);
        raros.crearCampus(
            QStringLiteral("raro"),
            {QStringLiteral("INSERT INTO Cursos VALUES ('C1','%1'),('C2','Inglés')").arg(curso120),
             QStringLiteral("INSERT INTO Personal VALUES ('N1','Ana','Ruiz Peña')"),
             QStringLiteral("INSERT INTO Autorizaciones VALUES ('LARGA','2027-01-11','2027-03-19','C1','N1'),"
                            "('NULOS','2027-02-01','2027-04-01','C2','N1'),('SINCURSO','2027-02-01','2027-04-01','X9','N1')"),
             // Joined surnames of 60 characters; a register key of 20.
             QStringLiteral("INSERT INTO Alumnos VALUES ('ABCDEFGHIJKLMNOPQRST','Ñoño Ütz Añorve Íñiguez',"
                            "'Fernández de Córdoba Villaseñor','Santibáñez de la Peña y Ruiz')"),
             QStringLiteral("INSERT INTO alumnosCursos VALUES ('ABCDEFGHIJKLMNOPQRST','LARGA')"),
             // The second in surname order has no given names.
             QStringLiteral("INSERT INTO Alumnos VALUES ('R1','Ana','Álvarez','Gil'),('R2',NULL,'Méndez','Paz'),"
                            "('R3','Eva','Zapata','Ríos'),('R4','Luis','Ortiz','Vega')"),
             QStringLiteral("INSERT INTO alumnosCursos VALUES ('R1','NULOS'),('R2','NULOS'),('R3','NULOS'),('R4','SINCURSO')"),
             // Keys longer than the print list holds: an authorization of 12 characters, a register of 17.
             QStringLiteral("INSERT INTO Autorizaciones VALUES ('AUT-2027-001','2027-01-11','2027-03-19','C2','N1')"),
             QStringLiteral("INSERT INTO Alumnos VALUES ('20270000000000017','Rosa','Luna','Mar')"),
             QStringLiteral("INSERT INTO alumnosCursos VALUES ('20270000000000017','AUT-2027-001'),('R3','AUT-2027-001')"),
             // A start date that is no date.
             QStringLiteral("INSERT INTO Autorizaciones VALUES ('AYER','ayer','2027-04-01','C2','N1')"),
             QStringLiteral("INSERT INTO alumnosCursos VALUES ('R1','AYER')")});
        sesion = std::make_unique<nuva::Sesion>(QStringLiteral("S2"));
        sesion->AddPassword(nuva::claveBaseDatos());
        sesion->setActive(true);
    }
};

// The program's windows of the credentials job, created in the program's order.
struct VentanasCredencial {
    VentanasCredencial()
    {
        FCredencial = new TFCredencial;
        FAlta_Credencial = new TFAlta_Credencial(FCredencial);
        FImpresionCrede = new TFImpresionCrede(FCredencial->ClientDataSet_impresion);
    }
    ~VentanasCredencial()
    {
        delete FImpresionCrede;
        delete FAlta_Credencial;
        delete FCredencial;
        FImpresionCrede = nullptr;
        FAlta_Credencial = nullptr;
        FCredencial = nullptr;
    }
};

// Scripted dialogs that also record what the report engine offered and showed.
class DialogosCredencial : public DialogosGuion {
public:
    QList<nuva::OpcionesSalida> propuestas;
    QList<QStringList> vistas; // texts of every page of each preview, in order

    std::optional<nuva::OpcionesSalida> opcionesSalida(const nuva::OpcionesSalida& p) override
    {
        propuestas << p;
        return p;
    }
    void vistaPrevia(nuva::DocumentoReporte& d) override
    {
        QStringList textos;
        for (int i = 0; i < d.paginas(); ++i)
            textos << d.textos(i);
        vistas << textos;
        paginas << d.paginas();
    }
    QList<int> paginas;
};
