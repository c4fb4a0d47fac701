// Time of a query of a million rows held in memory, read on this thread and read on the engine's
// own thread with an observer handed the rows as they come (as the review reads).
// Run by hand: bench_consulta [--filas N] [--veces K]

#include "Medidas.h"
#include "Query.h"
#include "Sesion.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

#include <sqlite3.h>

using namespace nuva::banco;

int main(int argc, char** argv)
{
    fijarZonaHoraria();
    QCoreApplication app(argc, argv);
    int filas = 1000000;
    int veces = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--filas"))
            filas = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--veces"))
            veces = args[i + 1].toInt();
    }

    // An empty encrypted database: the rows come from the statement itself.
    QTemporaryDir dir;
    const QByteArray clave = "banco";
    {
        sqlite3* db = nullptr;
        const QByteArray ruta = QDir(dir.path()).filePath(QStringLiteral("nuva.db")).toUtf8();
        if (sqlite3_open_v2(ruta.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
            sqlite3_key(db, clave.constData(), int(clave.size())) != SQLITE_OK ||
            sqlite3_exec(db, "create table t (a)", nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "no se pudo crear la base de prueba\n");
            return 1;
        }
        sqlite3_close(db);
    }
    nuva::Sesion sesion(QStringLiteral("S2"));
    sesion.AddPassword(QString::fromLatin1(clave));
    sesion.Open();
    nuva::Query q;
    q.DatabaseName = dir.path();
    q.SQL = QStringList{
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)").arg(filas),
        QStringLiteral("select i as Registro, i * 0.5 as Costo, 'Nombre' || i as Nombre from n")};
    q.Open(); // the key derived once, outside the measures

    std::printf("Consulta de %d filas (3 columnas)\n", filas);
    for (int i = 0; i < veces; ++i) {
        Cronometro reloj;
        q.Open();
        reloj.marca("en este hilo");
        qint64 vistas = 0;
        q.abrirObservando([&](const nuva::FilasPublicadas& leidas) { vistas += leidas.hasta() - leidas.desde(); });
        reloj.marca("en el hilo del motor, con observador");
        if (vistas != filas || q.RecordCount() != filas) {
            std::fprintf(stderr, "el observador vio %lld filas de %d\n", vistas, filas);
            return 1;
        }
    }
    return 0;
}
