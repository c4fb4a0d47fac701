/*
 * Builds the demo NUVA folder from the fixed tables in DemoNuva.h and the name, course and staff
 * tables here. crearDemo first checks that none of the target files exist and makes the folders.
 * It then writes the server database and each campus database, then nuva.ini, and last the store
 * payments file, built from the prospects the first campus returned. Every database goes through
 * BaseNueva, which keeps one transaction open from construction until terminar(), so a throw
 * leaves no committed rows. Values come from one seeded Azar per campus, so each run draws the
 * same values in the same order, and reordering any draw changes all later data.
 */
#include "DemoNuva.h"

#include "MotivoSistema.h"
#include "NuvaError.h"
#include "Programa.h"
#include "UOXXO.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariant>
#include <QVector>

#include <sqlite3.h>

#include <cmath>
#include <random>

namespace nuva {

namespace {

using namespace demo;

// std::mt19937's output is fixed by the standard; the distributions are not, so none is used.
class Azar {
public:
    explicit Azar(quint32 semilla) : g_(semilla) {}
    // Maps one raw draw onto desde..hasta inclusive by remainder: entre(1, 97) takes g_() % 97 and
    // adds 1, giving 1 to 97. Each call uses exactly one draw.
    int entre(int desde, int hasta) { return desde + int(g_() % quint32(hasta - desde + 1)); }
    // Picks an element of a fixed-size array with one draw, N deduced from the array type.
    template <typename T, size_t N>
    const T& de(const T (&lista)[N]) { return lista[g_() % N]; }

private:
    std::mt19937 g_;
};

// The order and length of these pools feed the remainder in Azar::de, so changing either changes
// every drawn name.
const char* const kNombres[] = {
    "José",    "María",    "Íñigo",   "Sofía",     "Andrés",   "Mónica",   "Begoña",   "Ramón",
    "Inés",    "Raúl",     "Lucía",   "Ángel",     "Verónica", "Jesús",    "Martín",   "Óscar",
    "Héctor",  "Rocío",    "Joaquín", "Noemí",     "Iván",     "Ximena",   "Citlali",  "Xóchitl",
    "Valentín", "Guadalupe", "Emilio", "Fernanda", "Julián",   "Azucena",  "Ignacio",  "Renata"};

const char* const kApellidos[] = {
    "Peña",     "Muñoz",    "Martínez", "García",    "Hernández", "López",   "González", "Pérez",
    "Sánchez",  "Ramírez",  "Núñez",    "Ibáñez",    "Cañedo",    "Álvarez", "Gómez",    "Díaz",
    "Ordóñez",  "Castañeda", "Treviño", "Montaño",   "Ruiz",      "Vázquez", "Jiménez",  "Domínguez",
    "Márquez",  "Avendaño", "Zúñiga",   "Mendoza",   "Ríos",      "Salinas", "Yáñez",    "Quiñones"};

struct Curso {
    const char* clave;
    const char* nombre;
};

// Rows of each campus's Cursos table, tied to a campus through DatosPlantel.cursos.
const Curso kCursosCentro[] = {
    {"INF-101", "Programación web básica"},
    {"OFI-210", "Excel avanzado para la gestión administrativa"},
    {"ELE-305", "Electricidad residencial e instalaciones"},
    {"ADM-150", "Contabilidad electrónica para pequeños negocios"},
};
const Curso kCursosNorte[] = {
    {"ING-110", "Inglés básico para el trabajo"},
    {"DIS-220", "Diseño gráfico y publicidad digital"},
    {"VEN-130", "Atención al cliente y técnicas de venta"},
    {"SOL-240", "Soldadura industrial"},
};

struct Empleado {
    const char* nomina;
    const char* nombre;
    const char* apellidos;
};

// Rows of Personal; their nómina keys are the ones the Autorizacion entries name.
const Empleado kPersonalCentro[] = {
    {"NOM-1000", "Guadalupe", "Ramírez Núñez"},
    {"NOM-1001", "Rocío", "Treviño Salinas"},
    {"NOM-1002", "Íñigo", "Ordóñez Castañeda"},
};
const Empleado kPersonalNorte[] = {
    {"NOM-2000", "Héctor", "Avendaño Salinas"},
    {"NOM-2001", "Martín", "Zúñiga Ríos"},
    {"NOM-2002", "Begoña", "Montaño Díaz"},
};

// Per-campus data kPlanteles does not carry, at the same index as kPlanteles; the loops trust
// nCursos and nPersonal to match the arrays given.
struct DatosPlantel {
    const char* nombre;
    const char* email;
    const char* tel;
    const char* municipio;
    const char* estado;
    const Curso* cursos;
    int nCursos;
    const Empleado* personal;
    int nPersonal;
    // Each prospect adds 1 to 97 to this, so centro's 64 prospects stay at or below 10230 + 64 ×
    // 97 = 16438.
    int primerRegistro;
};

const DatosPlantel kDatos[] = {
    {"Plantel Centro Histórico", "centro@capacitacion-nuva.mx", "55 5512 3400", "015", "09", kCursosCentro, 4,
     kPersonalCentro, 3, 10230},
    {"Plantel Monterrey Norte", "norte@capacitacion-nuva.mx", "81 8342 1170", "039", "19", kCursosNorte, 4,
     kPersonalNorte, 3, 50120},
};

// What textoCobros needs of a written prospect: its register number and its group key.
struct Prospecto {
    int registro;
    int grupo;
};

// Literals here are UTF-8 source text, so accented names keep their letters in QString.
QString u(const char* s) { return QString::fromUtf8(s); }

// A new encrypted database written in one transaction; closing without terminar() rolls back.
class BaseNueva {
public:
    // Opens or creates the file and sets the key before any statement runs, as keyed SQLite
    // requires. It then opens the transaction that terminar() commits; each failure throws through
    // falla with the engine's message.
    BaseNueva(const QString& archivo, const QString& clave) : archivo_(archivo)
    {
        const QByteArray ruta = archivo.toUtf8();
        if (sqlite3_open_v2(ruta.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            falla();
        const QByteArray k = clave.toUtf8();
        if (sqlite3_key(db_, k.constData(), int(k.size())) != SQLITE_OK)
            falla();
        ejecutar("begin");
    }
    // db_ is still set here only when terminar() did not finish, and closing then drops the open
    // transaction.
    ~BaseNueva()
    {
        if (db_)
            sqlite3_close_v2(db_);
    }
    // A copy would close the same handle twice.
    BaseNueva(const BaseNueva&) = delete;
    BaseNueva& operator=(const BaseNueva&) = delete;

    void ejecutar(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            falla();
    }

    // Binds valores to the ? placeholders in order, counted from 1 as SQLite does: null as NULL,
    // int as a 64-bit integer, double as real, anything else as UTF-8 text. Binding stops at the
    // first error, the statement must end with SQLITE_DONE, and it is finalized before any throw.
    void insertar(const char* sql, const QVariantList& valores)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
            falla();
        int rc = SQLITE_OK;
        for (int i = 0; i < valores.size() && rc == SQLITE_OK; ++i) {
            const QVariant& v = valores.at(i);
            if (v.isNull()) {
                rc = sqlite3_bind_null(st, i + 1);
            } else if (v.typeId() == QMetaType::Int) {
                rc = sqlite3_bind_int64(st, i + 1, v.toInt());
            } else if (v.typeId() == QMetaType::Double) {
                rc = sqlite3_bind_double(st, i + 1, v.toDouble());
            } else {
                const QByteArray t = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because t is
                // destroyed at the end of this iteration.
                rc = sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
        sqlite3_finalize(st);
        if (rc != SQLITE_OK)
            falla();
    }

    // The commit must come before the close. db_ is cleared so the destructor does not close it
    // again.
    void terminar()
    {
        ejecutar("commit");
        if (sqlite3_close(db_) != SQLITE_OK)
            falla();
        db_ = nullptr;
    }

private:
    // When open could not even allocate a handle, db_ is null and there is no engine message to
    // ask for.
    [[noreturn]] void falla()
    {
        const QString motor = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory");
        throw NuvaError(QStringLiteral("No se pudo escribir la base de datos %1: %2").arg(archivo_, motor));
    }

    QString archivo_;
    sqlite3* db_ = nullptr;
};

void escribirTexto(const QString& archivo, const QString& texto)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial file under that name.
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit())
        throw NuvaError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(archivo, motivoEnEspanol(f.errorString())));
}

// One planteles row per campus, with keys from kPlanteles and contact data from kDatos at the same
// index.
void escribirServidor(const QString& archivo, const QString& clave)
{
    BaseNueva b(archivo, clave);
    b.ejecutar("CREATE TABLE planteles (Clave TEXT, Email TEXT, Tel1 TEXT, Nombre TEXT, CMunicipio TEXT, "
               "CEstado TEXT, claveCorta TEXT)");
    for (int p = 0; p < int(std::size(kPlanteles)); ++p) {
        const DatosPlantel& d = kDatos[p];
        b.insertar("insert into planteles values (?, ?, ?, ?, ?, ?, ?)",
                   {u(kPlanteles[p].clave), u(d.email), u(d.tel), u(d.nombre), u(d.municipio), u(d.estado),
                    u(kPlanteles[p].claveCorta)});
    }
    b.terminar();
}

// Writes one campus database and returns its prospects in the order written.
QVector<Prospecto> escribirPlantel(const QString& archivo, const QString& clave, int indice)
{
    const Plantel& p = kPlanteles[indice];
    const DatosPlantel& d = kDatos[indice];
    // Each campus has its own seed, so one campus's data does not depend on how many draws the
    // other made.
    Azar azar(20270115u + quint32(indice));
    const auto nombre = [&] { return u(azar.de(kNombres)); };
    const auto apellido = [&] { return u(azar.de(kApellidos)); };

    BaseNueva b(archivo, clave);
    b.ejecutar("CREATE TABLE Prospectos (RegistroProspecto INTEGER, CGrupo INTEGER, Nombre TEXT, "
               "ApellidoPaterno TEXT, ApellidoMaterno TEXT)");
    b.ejecutar("CREATE TABLE GruposEnFormacion (Clave INTEGER, CCurso TEXT, Costo REAL, Finicio TEXT, FFin TEXT)");
    b.ejecutar("CREATE TABLE Cursos (Clave TEXT, Curso TEXT)");
    b.ejecutar("CREATE TABLE CobrosProspectos (RegistroProspecto INTEGER, Monto REAL)");
    b.ejecutar("CREATE TABLE alumnosCursos (RegistroAlumno TEXT, Autorizacion TEXT)");
    b.ejecutar("CREATE TABLE Autorizaciones (Autorizacion TEXT, Finicio TEXT, FFin TEXT, CCurso TEXT, Nomina TEXT)");
    b.ejecutar("CREATE TABLE Alumnos (Registro TEXT, Nombres TEXT, ApellidoPaterno TEXT, ApellidoMaterno TEXT)");
    b.ejecutar("CREATE TABLE Personal (Nomina TEXT, Nombre TEXT, Apellidos TEXT)");

    for (int c = 0; c < d.nCursos; ++c)
        b.insertar("insert into Cursos values (?, ?)", {u(d.cursos[c].clave), u(d.cursos[c].nombre)});
    for (int e = 0; e < d.nPersonal; ++e)
        b.insertar("insert into Personal values (?, ?, ?)",
                   {u(d.personal[e].nomina), u(d.personal[e].nombre), u(d.personal[e].apellidos)});

    QVector<Prospecto> prospectos;
    int registro = d.primerRegistro;
    for (int g = 0; g < p.nGrupos; ++g) {
        const Grupo& grupo = p.grupos[g];
        b.insertar("insert into GruposEnFormacion values (?, ?, ?, ?, ?)",
                   {grupo.clave, u(grupo.curso), grupo.costo, u(grupo.inicio), u(grupo.fin)});
        for (int i = 0; i < grupo.prospectos; ++i) {
            // Register numbers rise by 1 to 97 each time, so within a campus they strictly
            // increase and never repeat.
            registro += azar.entre(1, 97);
            // Materno is drawn before the name and first surname, and all three are drawn even
            // when overridden below, so the draw sequence stays the same for every later prospect.
            QVariant materno = apellido();
            QString nom = nombre(), paterno = apellido();
            if (indice == 0 && g == 0 && i == 0) {
                nom = QStringLiteral("José");
                paterno = QStringLiteral("Peña");
                materno = QStringLiteral("Muñoz");
            }
            // This holds in both campuses: the third prospect of each second group gets NULL.
            if (g == 1 && i == 2)
                materno = QVariant();
            b.insertar("insert into Prospectos values (?, ?, ?, ?, ?)", {registro, grupo.clave, nom, paterno, materno});
            prospectos.append({registro, grupo.clave});

            // Payments taken at the school: none, the whole fee, or two halves.
            const int tirada = azar.entre(0, 9);
            // The roll is drawn even for the first two prospects, which keeps the sequence fixed.
            // From the third prospect on, rolls 0 to 2 give no payment, 3 to 8 give one, and 9
            // gives two.
            const int pagos = i == 0 ? 0 : i == 1 ? 2 : tirada < 3 ? 0 : tirada < 9 ? 1 : 2;
            // Half the fee rounded to cents. For 850.75, 42537.5 rounds to 42538, so the halves
            // are 425.38 and 425.37 and add up to the fee.
            const double mitad = std::round(grupo.costo * 50.0) / 100.0;
            for (int k = 0; k < pagos; ++k)
                b.insertar("insert into CobrosProspectos values (?, ?)",
                           {registro, pagos == 1 ? grupo.costo : k == 0 ? mitad : grupo.costo - mitad});
        }
    }

    // One counter serves the whole campus, so the second authorization's students continue from 23
    // after the first one's 22.
    int alumno = 0;
    for (int a = 0; a < p.nAutorizaciones; ++a) {
        const Autorizacion& aut = p.autorizaciones[a];
        b.insertar("insert into Autorizaciones values (?, ?, ?, ?, ?)",
                   {u(aut.clave), u(aut.inicio), u(aut.fin), u(aut.curso), u(aut.nomina)});
        for (int i = 0; i < aut.alumnos; ++i) {
            // For centro's third student this gives 2027, then 012, then 0003: 20270120003.
            const QString reg = QStringLiteral("2027%1%2").arg(u(p.numero)).arg(++alumno, 4, 10, QLatin1Char('0'));
            // Drawn for every student, so the names of the others stay what they always were.
            QVariantList alumnoNuevo{reg, nombre(), apellido(), apellido()};
            // Only in the first authorization of the first campus is i + 1 equal to the counter,
            // which makes the fixed positions line up.
            if (indice == 0 && a == 0)
                for (const AlumnoFijo& fijo : kAlumnosFijos)
                    if (fijo.posicion == i + 1)
                        alumnoNuevo = {reg, u(fijo.nombres), u(fijo.paterno), u(fijo.materno)};
            b.insertar("insert into Alumnos values (?, ?, ?, ?)", alumnoNuevo);
            b.insertar("insert into alumnosCursos values (?, ?)", {reg, u(aut.clave)});
        }
    }
    b.terminar();
    return prospectos;
}

QString codigoPago(const QString& numeroPlantel, int registro, const QDate& vencimiento, double costo)
{
    // The register number is passed as text and the due date as its midnight; codigoPagoTienda
    // makes the code.
    return nuva::codigoPagoTienda(numeroPlantel, QString::number(registro), vencimiento.startOfDay(), costo);
}

// Payments of the first campus as the store returns them.
QString textoCobros(const QVector<Prospecto>& prospectos)
{
    const Plantel& p = kPlanteles[0];
    // Finds a group by its key and throws when a prospect's group is not in the campus table.
    const auto grupo = [&](int clave) -> const Grupo& {
        for (int g = 0; g < p.nGrupos; ++g)
            if (p.grupos[g].clave == clave)
                return p.grupos[g];
        throw NuvaError(QStringLiteral("Grupo %1 inexistente").arg(clave));
    };
    // Returns the i-th prospect (from 0) of group index g, in the order escribirPlantel wrote
    // them.
    const auto enGrupo = [&](int g, int i) {
        int visto = 0;
        for (const Prospecto& pr : prospectos)
            if (pr.grupo == p.grupos[g].clave && visto++ == i)
                return pr;
        throw NuvaError(QStringLiteral("Prospecto %1 del grupo %2 inexistente").arg(i).arg(p.grupos[g].clave));
    };
    struct Linea {
        Prospecto pr;
        int diasExtra; // due date after the group's start
    };
    // This prospect appears at positions 4 and 7 (from 0); only the second gets a due date 14 days
    // later.
    const Prospecto repetido = enGrupo(1, 0);
    const QVector<Linea> lineas{
        {enGrupo(0, 0), 0},  {enGrupo(0, 1), 0}, {enGrupo(0, 2), 0}, {enGrupo(0, 3), 0},
        {enGrupo(1, 0), 0},  {enGrupo(1, 1), 0}, {enGrupo(1, 2), 0}, {repetido, 14},
        {enGrupo(2, 0), 0},  {enGrupo(2, 1), 0}, {{kRegistroInexistente, p.grupos[0].clave}, 0},
        {enGrupo(3, 0), 0},
    };
    // Keeps this list in step with the constants DemoNuva.h publishes.
    static_assert(kCobrosLineas == 12 && kCobrosRepetida == 8 && kCobrosInexistente == 11);
    const char* const tiendas[] = {"50CEN", "50ROM", "50DOC", "50TLA", "50JUA"};
    QString texto;
    for (int k = 0; k < lineas.size(); ++k) {
        const Grupo& g = grupo(lineas[k].pr.grupo);
        const QDate vence = QDate::fromString(u(g.inicio), Qt::ISODate).addDays(lineas[k].diasExtra);
        // The payment falls 1 to 6 days before the due date, cycling with k.
        const QDate pagado = vence.addDays(-(k % 6 + 1));
        const QString codigo = codigoPago(u(p.numero), lineas[k].pr.registro, vence, g.costo);
        // Example for k = 7: due 14 days after group 1202 starts, paid 2 days before that, at
        // 15:59 (8 + 7, and 119 % 60), at store index 2. The code is split after its 14th
        // character into two fields. The amount is the fee's whole part followed by .00, so 850.75
        // is written as 850.00.
        texto += QStringLiteral("CDMX,%1,%2,%3:%4,%5,%6,%7.00\r\n")
                     .arg(u(tiendas[k % 5]), pagado.toString(QStringLiteral("yyyyMMdd")))
                     .arg(8 + k % 12, 2, 10, QLatin1Char('0'))
                     .arg(k * 17 % 60, 2, 10, QLatin1Char('0'))
                     .arg(codigo.left(14), codigo.mid(14))
                     .arg(qint64(std::trunc(g.costo)));
    }
    return texto;
}

} // namespace

void crearDemo(const QString& dir)
{
    if (dir.isEmpty())
        throw NuvaError(QStringLiteral("No se indicó la carpeta de la demostración."));
    const QString raiz = QDir(dir).absolutePath();
    const QString servidor = QDir(raiz).filePath(QStringLiteral("servidor"));
    const QString ini = QDir(raiz).filePath(QStringLiteral("nuva.ini"));
    const QString cobros = QDir(raiz).filePath(QStringLiteral("cobros_ejemplo.txt"));
    const QString baseServidor = QDir(servidor).filePath(QStringLiteral("nuva.db"));

    // Folders are listed parent before child. Files are the server database, then one per campus
    // in kPlanteles order, so archivos.at(1 + p) below is campus p's database.
    QStringList carpetas{raiz, servidor};
    QStringList archivos{baseServidor};
    for (const Plantel& p : kPlanteles) {
        carpetas << QDir(servidor).filePath(u(p.claveCorta));
        archivos << QDir(carpetas.last()).filePath(QStringLiteral("nuva.db"));
    }
    archivos << ini << cobros;
    // Every target is checked before anything is written, so a folder holding any of these files
    // is refused untouched.
    for (const QString& a : std::as_const(archivos))
        if (QFileInfo::exists(a))
            throw NuvaError(QStringLiteral("La carpeta %1 ya tiene datos de NUVA (%2); elija una carpeta nueva.")
                                .arg(raiz, a));

    const QString clave = claveBaseDatos();
    if (clave.isEmpty())
        throw NuvaError(QStringLiteral("No hay contraseña de tablas configurada para la demostración."));

    QStringList creadas;
    try {
        // Only folders this call makes go into creadas, so cleanup never removes a folder that was
        // already there.
        for (const QString& c : std::as_const(carpetas)) {
            if (QFileInfo(c).isDir())
                continue;
            if (!QDir().mkpath(c))
                throw NuvaError(QStringLiteral("No se pudo crear la carpeta %1.").arg(c));
            creadas << c;
        }
        escribirServidor(baseServidor, clave);
        QVector<Prospecto> primerPlantel;
        for (int p = 0; p < int(std::size(kPlanteles)); ++p) {
            const QVector<Prospecto> pr = escribirPlantel(archivos.at(1 + p), clave, p);
            if (p == 0)
                primerPlantel = pr;
        }
        // servidor is absolute and uses '/', so pathdbServidor ends in '/' and appending
        // clavecorta to it, as the launcher does, names the campus folder.
        escribirTexto(ini, QStringLiteral("[conf11]\r\npathdbServidor=%1/\r\nclavecorta=%2\r\n")
                               .arg(servidor, u(kPlanteles[0].claveCorta)));
        // This file needs the first campus's prospects, so it can only be written after that
        // database.
        escribirTexto(cobros, textoCobros(primerPlantel));
    } catch (...) {
        // Leave nothing half made behind.
        for (const QString& a : std::as_const(archivos)) {
            // Each of these files was absent at the check above.
            QFile::remove(a);
            // SQLite's rollback journal for a database takes this name.
            QFile::remove(a + QStringLiteral("-journal"));
        }
        // Reverse order removes campus folders before servidor and raiz. rmdir only removes empty
        // folders.
        for (auto it = creadas.crbegin(); it != creadas.crend(); ++it)
            QDir().rmdir(*it);
        throw;
    }
}

} // namespace nuva
