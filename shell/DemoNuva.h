#pragma once

#include <QString>

namespace nuva {

// Writes a demo NUVA folder at dir (created when missing), all of it deterministic:
//   dir/nuva.ini                  [conf11] pathdbServidor = absolute dir/servidor/ (ending in '/'),
//                                 clavecorta = the first campus's short key ("centro")
//   dir/servidor/nuva.db          planteles: the two campuses below
//   dir/servidor/<corta>/nuva.db  the eight campus tables, for each campus
//   dir/cobros_ejemplo.txt        a store payments file for the first campus (see demo::kCobros*)
// Every database is encrypted with claveBaseDatos(). Refuses a folder that already holds any of
// these files, so a real NUVA folder is never overwritten; on failure what it wrote is removed.
// Raises NuvaError.
void crearDemo(const QString& dir);

namespace demo {

struct Grupo {
    int clave;          // GruposEnFormacion.Clave
    const char* curso;  // CCurso
    double costo;
    const char* inicio; // Finicio, ISO
    const char* fin;    // FFin, ISO
    int prospectos;     // rows of Prospectos with this CGrupo
};

struct Autorizacion {
    const char* clave;  // Autorizaciones.Autorizacion; fits the print list's 10 characters
    const char* curso;  // CCurso (always in Cursos)
    const char* nomina; // instructor, in Personal
    const char* inicio;
    const char* fin;
    int alumnos;        // rows of alumnosCursos, each with its Alumnos row
};

struct Plantel {
    const char* clave;      // planteles.Clave; characters 7 to 9 are the campus number
    const char* claveCorta; // also the name of its folder under servidor/
    const char* numero;
    const Grupo* grupos;
    int nGrupos;
    const Autorizacion* autorizaciones;
    int nAutorizaciones;
};

// Campus "centro" (number 012). Group 1204's course is missing from Cursos.
inline constexpr Grupo kGruposCentro[] = {
    {1201, "INF-101", 850.75, "2027-01-15", "2027-03-26", 24},
    {1202, "OFI-210", 1500.0, "2027-02-01", "2027-04-30", 18},
    {1203, "ELE-305", 2350.0, "2027-03-08", "2027-06-25", 12},
    {1204, "GAS-400", 990.0, "2027-04-05", "2027-05-28", 10},
};
inline constexpr Autorizacion kAutorizacionesCentro[] = {
    {"AUT-27-01", "INF-101", "NOM-1001", "2027-01-11", "2027-03-19", 22},
    {"AUT-27-02", "OFI-210", "NOM-1002", "2027-02-08", "2027-05-07", 35},
};

// Campus "norte" (number 027). Group 2704's course is missing from Cursos.
inline constexpr Grupo kGruposNorte[] = {
    {2701, "ING-110", 1200.0, "2027-01-18", "2027-04-09", 15},
    {2702, "DIS-220", 1875.5, "2027-02-15", "2027-05-21", 20},
    {2703, "VEN-130", 640.0, "2027-03-01", "2027-04-23", 11},
    {2704, "MEC-999", 2100.0, "2027-04-12", "2027-07-02", 10},
};
inline constexpr Autorizacion kAutorizacionesNorte[] = {
    {"AUT-27-11", "ING-110", "NOM-2001", "2027-01-25", "2027-04-16", 18},
    {"AUT-27-12", "DIS-220", "NOM-2002", "2027-02-22", "2027-05-28", 27},
};

inline constexpr Plantel kPlanteles[] = {
    {"MXCDMX012CEN", "centro", "012", kGruposCentro, 4, kAutorizacionesCentro, 2},
    {"MXNLEO027NTE", "norte", "027", kGruposNorte, 4, kAutorizacionesNorte, 2},
};

// In every group the first prospect has no CobrosProspectos row and the second has two; the
// third prospect of the second group has no second surname (ApellidoMaterno NULL).
// The first prospect of the first group is José Peña Muñoz.
// Register numbers are distinct across both campuses: 10000..29999 for "centro",
// 50000..69999 for "norte".

// Students of the first authorization of "centro" (AUT-27-01) whose names are fixed, so that the
// Spanish order of surnames shows (accented capitals and small letters among the others, Ñ between N
// and O) and one long name has to shrink on the card. 'posicion' is the student's 1-based place in the
// authorization, also the last four digits of the register key ("20270120003" is the third). The
// other students' names are drawn from Spanish names; every student has names and both surnames.
struct AlumnoFijo {
    int posicion;
    const char* nombres;
    const char* paterno;
    const char* materno;
};
inline constexpr AlumnoFijo kAlumnosFijos[] = {
    {2, "Renata", "Ábrego", "Salinas"},
    {3, "María de los Ángeles Guadalupe", "Fernández de Córdoba Villaseñor", "Santibáñez"},
    {5, "Íñigo", "Núñez", "Bravo"},
    {7, "Azucena", "ángeles", "Cruz"},
    {9, "Óscar", "Ñandú", "Reyes"},
    {11, "Lucía", "Ortiz", "Lara"},
    {13, "Ramón", "Mendoza", "Ortega"},
    {15, "Élida", "Íñiguez", "Solís"},
    {17, "Tomás", "Zamora", "Úbeda"},
};
// The long name above: its names and joined surnames, as the search lists them.
inline constexpr const char* kNombreLargo = "María de los Ángeles Guadalupe";
inline constexpr const char* kApellidosLargos = "Fernández de Córdoba Villaseñor Santibáñez";

// cobros_ejemplo.txt: kCobrosLineas lines for campus "centro", one payment of a distinct prospect
// each, except that the first prospect of group 1202 pays twice (kCobrosRepetida is the 1-based
// line of its second payment, another payment date and a due date two weeks later), and line
// kCobrosInexistente carries register number kRegistroInexistente, which no prospect has.
inline constexpr int kCobrosLineas = 12;
inline constexpr int kCobrosRepetida = 8;
inline constexpr int kCobrosInexistente = 11;
inline constexpr int kRegistroInexistente = 99901;

} // namespace demo
} // namespace nuva
