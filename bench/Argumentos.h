#pragma once

#include "DatosBanco.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace nuva::banco {

// "--nombre valor" and "--bandera" options, then plain arguments, for the benchmark tools.
struct Argumentos {
    QHash<QString, QString> valores;
    QStringList banderas;
    QStringList libres;

    // Raises NuvaError for an unknown option or a value that is missing.
    static Argumentos leer(const QStringList& args, const QStringList& conValor, const QStringList& sinValor);

    qint64 entero(const QString& nombre, qint64 porOmision) const;
    double fraccion(const QString& nombre, double porOmision) const; // 0 .. 1
    QString texto(const QString& nombre, const QString& porOmision = {}) const;
    bool bandera(const QString& nombre) const { return banderas.contains(nombre); }
};

// The campus options shared by both generators, so that one set of them makes a file and a
// database that agree.
inline const QStringList kOpcionesCampus{QStringLiteral("semilla"), QStringLiteral("plantel"),
                                         QStringLiteral("prospectos"), QStringLiteral("primer-registro"),
                                         QStringLiteral("por-grupo")};
Campus campusDe(const Argumentos& a);
extern const char* const kAyudaCampus;

} // namespace nuva::banco
