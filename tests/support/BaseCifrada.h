#pragma once

#include <QString>
#include <QStringList>

// Writes an encrypted database file (creating it) and runs the statements in it.
void crearBaseCifrada(const QString& archivo, const QString& clave, const QStringList& sentencias);

// A NUVA folder for tests: nuva.ini, the server database with `planteles` and one campus folder.
struct CarpetaNuva {
    QString raiz;      // product folder, with a trailing '/'
    QString servidor;  // database server folder, with a trailing '/'
    // nuva.ini with [conf11] pathdbServidor and clavecorta.
    void escribirIni(const QString& claveCorta) const;
    void crearPlanteles(const QStringList& filas /* "('clave','email','tel','nombre','mun','edo','corta')" */) const;
    void crearCampus(const QString& claveCorta, const QStringList& sentencias) const;
};
