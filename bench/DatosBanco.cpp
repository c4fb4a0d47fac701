/*
 * Derives every piece of a synthetic campus (groups, prospects and their names) from the seed and
 * an index alone, through the stateless draw sorteo. Each decision uses its own canal number, so
 * one draw does not shift the others. Any group or prospect can be rebuilt in any order without
 * walking the earlier ones, and the fixed tables' sizes bound every draw that indexes them.
 */
#include "DatosBanco.h"

#include "UOXXO.h"

#include <iterator>

namespace nuva::banco {

namespace {

const char* const kNombres[] = {
    "José",     "María",    "Íñigo",     "Sofía",    "Andrés",    "Mónica",   "Begoña",   "Ramón",
    "Inés",     "Raúl",     "Lucía",     "Ángel",    "Verónica",  "Jesús",    "Martín",   "Óscar",
    "Héctor",   "Rocío",    "Joaquín",   "Noemí",    "Iván",      "Ximena",   "Citlali",  "Xóchitl",
    "Valentín", "Guadalupe", "Emilio",   "Fernanda", "Julián",    "Azucena",  "Ignacio",  "Renata",
    "Juan Carlos", "Ana Sofía", "Luis Ángel", "María José", "José Guadalupe", "Karla Patricia",
    "María de los Ángeles", "José de Jesús Alejandro", "Ma. Guadalupe Concepción"};

const char* const kApellidos[] = {
    "Peña",     "Muñoz",     "Martínez", "García",   "Hernández", "López",   "González",  "Pérez",
    "Sánchez",  "Ramírez",   "Núñez",    "Ibáñez",   "Cañedo",    "Álvarez", "Gómez",     "Díaz",
    "Ordóñez",  "Castañeda", "Treviño",  "Montaño",  "Ruiz",      "Vázquez", "Jiménez",   "Domínguez",
    "Márquez",  "Avendaño",  "Zúñiga",   "Mendoza",  "Ríos",      "Salinas", "Yáñez",     "Quiñones",
    "de la Garza", "del Castillo Villaseñor", "Fernández de Córdoba", "Santa María"};

struct Curso {
    const char* clave;
    const char* nombre;
    double costo;
};

const Curso kCursos[] = {
    {"INF-101", "Programación web básica", 850.75},
    {"OFI-210", "Excel avanzado para la gestión administrativa", 1500.0},
    {"ELE-305", "Electricidad residencial e instalaciones", 2350.0},
    {"ADM-150", "Contabilidad electrónica para pequeños negocios", 990.0},
    {"ING-110", "Inglés básico para el trabajo", 1200.0},
    {"DIS-220", "Diseño gráfico y publicidad digital", 1875.5},
    {"VEN-130", "Atención al cliente y técnicas de venta", 640.0},
    {"SOL-240", "Soldadura industrial", 2100.0},
    {"COC-120", "Cocina mexicana tradicional", 780.0},
    {"EST-140", "Estilismo y cuidado del cabello", 1350.0},
    {"MEC-310", "Mecánica automotriz", 3200.0},
    {"PRI-050", "Primeros auxilios", 450.0},
};

// Literals are read as UTF-8, so the accented names keep their letters.
QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

quint64 mezclar(quint64 x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

quint64 sorteo(quint64 semilla, quint64 indice, quint64 canal, quint64 n)
{
    // The canal is spread over 64 bits and mixed with the seed before the index joins, so the same
    // index on different canals gives unrelated numbers. An n of zero returns 0 instead of
    // dividing by zero.
    const quint64 x = mezclar(mezclar(semilla ^ (canal * 0xD6E8FEB86659FD93ull)) ^ indice);
    return n == 0 ? 0 : x % n;
}

// Rounds up: 1000000 prospects at 25 per group give 40000 groups, and 26 prospects give 2, the
// last holding one.
qint64 grupos(const Campus& c) { return (c.prospectos + c.porGrupo - 1) / c.porGrupo; }

int cursos() { return int(std::size(kCursos)); }
QString claveCurso(int i) { return u(kCursos[i].clave); }
QString nombreCurso(int i) { return u(kCursos[i].nombre); }

Grupo grupo(const Campus& c, qint64 indiceGrupo)
{
    // Canals 1 to 3 depend only on the group index, so every prospect of a group sees the same
    // course, cost and dates.
    const int curso = int(sorteo(c.semilla, quint64(indiceGrupo), 1, std::size(kCursos)));
    Grupo g;
    g.clave = c.primerGrupo + int(indiceGrupo);
    g.curso = u(kCursos[curso].clave);
    g.costo = kCursos[curso].costo;
    // Groups start on any day of two years; courses last eight to twenty weeks.
    g.inicio = QDate(2026, 1, 5).addDays(qint64(sorteo(c.semilla, quint64(indiceGrupo), 2, 730)));
    // The start is the fixed first day plus 0 to 729 days, and the end adds 8 to 20 whole weeks; a
    // draw of 4 gives 84 days.
    g.fin = g.inicio.addDays(7 * (8 + qint64(sorteo(c.semilla, quint64(indiceGrupo), 3, 13))));
    return g;
}

Prospecto prospecto(const Campus& c, qint64 indice)
{
    const auto i = quint64(indice);
    Prospecto p;
    p.registro = c.primerRegistro + int(indice);
    // Consecutive indexes share a group: with 25 per group, indexes 0 to 24 are group 0 and 25
    // begins group 1.
    p.grupo = int(indice / c.porGrupo);
    p.nombre = u(kNombres[sorteo(c.semilla, i, 10, std::size(kNombres))]);
    p.paterno = u(kApellidos[sorteo(c.semilla, i, 11, std::size(kApellidos))]);
    // The second surname stays null when the draw over 40 gives 0, about one prospect in forty.
    if (sorteo(c.semilla, i, 12, 40) != 0)
        p.materno = u(kApellidos[sorteo(c.semilla, i, 13, std::size(kApellidos))]);
    return p;
}

QString codigoPago(const QString& plantel, int registro, const QDate& vencimiento, double costo)
{
    // The due date becomes the start of that day in local time before the code is built.
    return nuva::codigoPagoTienda(plantel, QString::number(registro), vencimiento.startOfDay(), costo);
}

} // namespace nuva::banco
