#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace nuva::banco {

// One campus of a benchmark, described so that every piece is a function of the seed and an
// index: the payments file and the database computed apart agree on register numbers, groups,
// costs and due dates without either reading the other.
struct Campus {
    quint64 semilla = 1;
    QString plantel = QStringLiteral("012"); // campus number, 3 digits
    qint64 prospectos = 1000000;            // rows of Prospectos
    int primerRegistro = 100000;            // register numbers primerRegistro .. primerRegistro + prospectos - 1
    int porGrupo = 25;                      // prospects per group
    int primerGrupo = 10000;                // group keys primerGrupo ..
};

struct Grupo {
    int clave = 0;
    QString curso;  // Cursos.Clave
    double costo = 0;
    QDate inicio;   // also the due date of the group's payment orders
    QDate fin;
};

struct Prospecto {
    int registro = 0;
    int grupo = 0;        // index of its group (0-based), see grupo()
    QString nombre;       // sometimes longer than 20 characters
    QString paterno;
    QVariant materno;     // null for some
};

// Deterministic 64-bit mix (splitmix64 finaliser).
quint64 mezclar(quint64 x);
// A number of the seed, an index and a purpose ("canal"), uniform in [0, n).
quint64 sorteo(quint64 semilla, quint64 indice, quint64 canal, quint64 n);

qint64 grupos(const Campus& c);
Grupo grupo(const Campus& c, qint64 indiceGrupo);
Prospecto prospecto(const Campus& c, qint64 indice);

// Course catalogue of the benchmark campus: key and name.
int cursos();
QString claveCurso(int i);
QString nombreCurso(int i);

// The 28-digit payment code of a prospect's payment order, as the payments window prints it.
QString codigoPago(const QString& plantel, int registro, const QDate& vencimiento, double costo);

} // namespace nuva::banco
