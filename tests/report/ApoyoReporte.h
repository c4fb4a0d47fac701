#pragma once

#include "ConexionDatos.h"
#include "DataSet.h"
#include "DialogosGuion.h"
#include "DocumentoReporte.h"
#include "OpcionesSalida.h"
#include "PlantillaReporte.h"

#include <QDate>
#include <QList>
#include <QVariantList>

#include <functional>
#include <optional>

// A read-only dataset of fixed rows, enough for a report band to read.
class TablaPrueba : public nuva::DataSet {
public:
    TablaPrueba(QList<nuva::DefCampo> campos, QList<QVariantList> filas)
        : campos_(std::move(campos)), filas_(std::move(filas))
    {
        iniciarCambioTotal();
        terminarCambioTotal(0);
    }
    bool Active() const override { return true; }
    int RecordCount() const override { return int(filas_.size()); }
    int FieldCount() const override { return int(campos_.size()); }
    nuva::DefCampo campo(int col) const override { return campos_.at(col); }
    QVariant valor(int fila, int col) const override { return filas_.at(fila).value(col); }

private:
    QList<nuva::DefCampo> campos_;
    QList<QVariantList> filas_;
};

// The credential print list, as the credentials window publishes it to the credential template.
inline const QList<nuva::DefCampo> kCamposCredencial = {{QStringLiteral("RegistroAlumno")},
                                                        {QStringLiteral("Nombres")},
                                                        {QStringLiteral("Apellidos")},
                                                        {QStringLiteral("Autorizacion")},
                                                        {QStringLiteral("FInicio"), nuva::TipoCampo::Fecha},
                                                        {QStringLiteral("FFin"), nuva::TipoCampo::Fecha},
                                                        {QStringLiteral("Curso")},
                                                        {QStringLiteral("Director")}};

// That list with the given rows, and the connection under the name the template reads it by.
struct ListaCredenciales {
    explicit ListaCredenciales(const QList<QVariantList>& filas) : lista(kCamposCredencial, filas) {}
    TablaPrueba lista;
    nuva::ConexionDatos conexion{QStringLiteral("RvDataSetConnection1"), &lista};
};

// The nine parameters of a payment order as the payments window sets them.
inline const QList<std::pair<QString, QString>> kParametrosOrden = {
    {QStringLiteral("P_FechaHora"), QStringLiteral("05 abril 2017 14:30")},
    {QStringLiteral("P_Plantel"), QStringLiteral("Plantel Centro Histórico")},
    {QStringLiteral("P_RegistroProspecto"), QStringLiteral("4711")},
    {QStringLiteral("P_Nombre"), QStringLiteral("María José Peña Ibáñez")},
    {QStringLiteral("P_Concepto"), QStringLiteral("Pago de Inscripción")},
    {QStringLiteral("P_Curso"), QStringLiteral("Inglés Intermedio Sabatino")},
    {QStringLiteral("P_Vigencia"), QStringLiteral("05 abril 2017")},
    {QStringLiteral("P_CodigoBarras"), QStringLiteral("9901200000047112017040508506")},
    {QStringLiteral("P_Costo"), QStringLiteral("$ 850")},
};

inline QVariantList filaCredencial(const QString& registro, int i)
{
    return {registro,
            QStringLiteral("Nombre%1").arg(i),
            QStringLiteral("Apellidos%1").arg(i),
            QStringLiteral("AUT-77"),
            QDate(2024, 2, 5),
            QDate(2024, 6, 28),
            QStringLiteral("Excel Avanzado"),
            QStringLiteral("Lic. Rosa Méndez")};
}

// Scripted dialogs plus the report engine's windows: records what the engine asked and shows.
class DialogosReporte : public DialogosGuion {
public:
    QList<nuva::OpcionesSalida> propuestasVistas;
    std::optional<std::optional<nuva::OpcionesSalida>> respuestaOpciones; // unset: proposal unchanged
    int vistasPrevias = 0;
    int paginasVistas = 0;
    QStringList textosVistos; // of the first page previewed last
    QStringList estados;
    int cierresEstado = 0;

    std::optional<nuva::OpcionesSalida> opcionesSalida(const nuva::OpcionesSalida& p) override
    {
        propuestasVistas << p;
        return respuestaOpciones ? *respuestaOpciones : std::optional<nuva::OpcionesSalida>(p);
    }
    void vistaPrevia(nuva::DocumentoReporte& d) override
    {
        ++vistasPrevias;
        paginasVistas = d.paginas();
        textosVistos = d.textos(0);
    }
    void estadoReporte(const QString& titulo, const QString& texto) override
    {
        estados << titulo + "|" + texto;
    }
    void cerrarEstadoReporte() override { ++cierresEstado; }
};
