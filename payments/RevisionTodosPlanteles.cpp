#include "RevisionTodosPlanteles.h"

#include "CamposPagos.h"
#include "ProgresoCarga.h"

#include "Dialogos.h"
#include "MemTable.h"
#include "NuvaError.h"
#include "Query.h"
#include "Sesion.h"
#include "UOXXO.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <atomic>
#include <map>
#include <vector>

namespace nuva {

using namespace pagos;

namespace {

struct Plantel {
    QString nombre;
    QString claveCorta;
};

// The progress of one campus's review, placed after the rows of the campuses before it.
class ProgresoTramo : public ProgresoCarga {
public:
    ProgresoTramo(ProgresoCarga* total, int desde) : total_(total), desde_(desde) {}
    void rango(int) override {}
    void posicion(int linea) override { total_->posicion(desde_ + linea); }

private:
    ProgresoCarga* total_;
    int desde_;
};

QString sesionNueva()
{
    static std::atomic<int> siguiente{0};
    return QStringLiteral("RevisionPlanteles%1").arg(++siguiente);
}

} // namespace

RevisionTodosPlanteles::RevisionTodosPlanteles(MemTable& lista, RevisionCobros& revision)
    : t_(lista), revision_(revision)
{
}

ResultadoTodosPlanteles RevisionTodosPlanteles::revisar(Query& abierta, const std::optional<QString>& numeroAbierto,
                                                        const QString& servidor, const QString& clave,
                                                        ProgresoCarga* progreso)
{
    ResultadoTodosPlanteles r;
    MemTable& t = t_;
    t.Post();
    const int n = t.RecordCount();
    if (n == 0) {
        dialogos().mensaje(QStringLiteral("Carga primero los cobros"));
        r.revision = ResultadoRevision::ListaVacia;
        return r;
    }

    // The positions run over the rows three times (keys, rows read, rows completed), campus after
    // campus; the window is painted from the start, while the list is gone through by campus.
    auto latido = [progreso](int f) {
        if (progreso && (f & 16383) == 0)
            progreso->posicion(0);
    };
    if (progreso) {
        progreso->rango(3 * n);
        progreso->posicion(0);
    }

    // A session of this review's own: its connections close with it, and the open campus's
    // session keeps only what it had.
    Sesion sesion(sesionNueva());
    sesion.AddPassword(clave);
    sesion.Open();

    // The campus table, first row of each number; read through the open campus's session when it
    // is there, which has the server's database open already since it loaded the campus record.
    std::map<QString, Plantel> planteles;
    {
        Query q;
        const Sesion* abiertaSesion = Sesion::buscar(abierta.SessionName);
        q.SessionName = abiertaSesion && abiertaSesion->Active() ? abierta.SessionName : sesion.SessionName();
        q.DatabaseName = servidor;
        q.SQL = QStringList{QStringLiteral("select Clave, Nombre, claveCorta from planteles")};
        q.Open();
        const int cClave = q.indiceCampo(QStringLiteral("Clave"));
        const int cNombre = q.indiceCampo(QStringLiteral("Nombre"));
        const int cCorta = q.indiceCampo(QStringLiteral("claveCorta"));
        for (int f = 0; f < q.RecordCount(); ++f) {
            const QString numero = numeroDeClave(q.valor(f, cClave).toString());
            if (numero.size() == 3 && !planteles.count(numero))
                planteles.emplace(numero, Plantel{q.valor(f, cNombre).toString(), q.valor(f, cCorta).toString()});
        }
    }

    // The rows of each campus number, in the list's order; the numbers in order.
    std::map<QString, std::vector<int>> porPlantel;
    {
        QString plantel;
        for (int f = 0; f < n; ++f) {
            latido(f);
            plantel.resize(0);
            t.leerTextoCampo(f, kPlantel, plantel);
            porPlantel[plantel].push_back(f);
        }
    }
    const bool hayAbierto = numeroAbierto && !numeroAbierto->isEmpty();
    const QString abierto = hayAbierto ? TOOXXO::rellenaCeros(numeroAbierto->left(3), 3) : QString();

    // Every row starts again unreviewed, with its campus's name (none for an unknown number).
    revision_.olvidar(n);
    {
        MemTable::Escritor escritor(t);
        for (const auto& [numero, filas] : porPlantel) {
            const auto p = planteles.find(numero);
            for (const int f : filas) {
                latido(f);
                if (p != planteles.end())
                    escritor.escribirTexto(f, kNombrePlantel, p->second.nombre);
                else
                    escritor.escribirNulo(f, kNombrePlantel);
            }
        }
    }

    const RevisionCobros::AvisoUnico unAviso(revision_);
    const int total = int(porPlantel.size());
    const QLocale locale;
    int i = 0;
    int hechas = 0; // rows of the campuses before this one
    for (const auto& [numero, filas] : porPlantel) {
        ++i;
        if (progreso)
            progreso->etapa(QStringLiteral("Plantel %1 de %2").arg(i).arg(total));
        ProgresoTramo tramo(progreso, 3 * hechas);
        ProgresoCarga* const avance = progreso ? &tramo : nullptr;
        hechas += int(filas.size());
        const QString nombre = numero.isEmpty() ? QStringLiteral("(sin número)") : numero;
        auto sinRevisar = [&](const QString& motivo) {
            revision_.marcarSinRevisar(numero, filas, motivo);
            r.sinRevisar << QStringLiteral("%1 (%2 %3)")
                                .arg(motivo, locale.toString(qlonglong(filas.size())),
                                     filas.size() == 1 ? QStringLiteral("cobro") : QStringLiteral("cobros"));
        };
        if (hayAbierto && numero == abierto) {
            revision_.revisarFilas(abierta, filas, avance);
            ++r.planteles;
            continue;
        }
        const auto p = planteles.find(numero);
        if (p == planteles.end()) {
            sinRevisar(QStringLiteral("Plantel %1 no está en la tabla de planteles").arg(nombre));
            continue;
        }
        const QString carpeta = servidor + p->second.claveCorta;
        if (p->second.claveCorta.isEmpty() || !QFileInfo(carpeta).isDir()) {
            sinRevisar(QStringLiteral("Plantel %1 sin carpeta: %2").arg(nombre, QDir::toNativeSeparators(carpeta)));
            continue;
        }
        try {
            // The key is derived once here, with the window painted meanwhile.
            sesion.conexion(carpeta, [progreso, &hechas, &filas] {
                if (progreso)
                    progreso->posicion(3 * (hechas - int(filas.size())));
            });
        } catch (const NuvaError& e) {
            sinRevisar(QStringLiteral("Plantel %1 sin base de datos: %2").arg(nombre, e.mensaje()));
            continue;
        }
        Query q;
        q.SessionName = sesion.SessionName();
        q.DatabaseName = carpeta;
        revision_.revisarFilas(q, filas, avance);
        ++r.planteles;
    }
    if (progreso) {
        progreso->posicion(3 * n);
        progreso->etapa(QString());
    }
    if (!r.sinRevisar.isEmpty()) {
        r.mensaje = QStringLiteral("No se revisaron los cobros de %1 %2:\r")
                        .arg(r.sinRevisar.size())
                        .arg(r.sinRevisar.size() == 1 ? QStringLiteral("plantel") : QStringLiteral("planteles")) +
                    r.sinRevisar.join(QLatin1Char('\r'));
    }
    t.Last();
    return r;
}

} // namespace nuva
