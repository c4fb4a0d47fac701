#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <variant>

// Runs an outside program that judges a written file. Debian's Python is the one with xlrd and
// openpyxl.
struct Juez {
    int codigo = -1;
    QByteArray salida;
    QString error;

    static Juez correr(const QString& programa, const QStringList& argumentos)
    {
        Juez j;
        QProcess p;
        p.start(programa, argumentos);
        if (!p.waitForFinished(120000)) {
            j.error = p.errorString();
            p.kill();
            p.waitForFinished();
            return j;
        }
        j.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        j.salida = p.readAllStandardOutput();
        j.error = QString::fromUtf8(p.readAllStandardError());
        return j;
    }

    static Juez python(const QString& guion, const QStringList& argumentos)
    {
        return correr(QStringLiteral("/usr/bin/python3"), QStringList{"-c", guion} + argumentos);
    }

    bool ok() const { return codigo == 0; }

    // The value at a path of array indexes and object keys, undefined where the path leads nowhere:
    // a rejected file then fails a comparison instead of crashing the test program.
    static QJsonValue en(QJsonValue v, std::initializer_list<std::variant<int, const char*>> camino)
    {
        for (const auto& paso : camino) {
            if (const int* i = std::get_if<int>(&paso)) {
                const QJsonArray a = v.toArray();
                if (!v.isArray() || *i < 0 || *i >= a.size())
                    return QJsonValue(QJsonValue::Undefined);
                v = a.at(*i);
            } else {
                const QJsonObject o = v.toObject();
                const QString clave = QString::fromUtf8(std::get<const char*>(paso));
                if (!v.isObject() || !o.contains(clave))
                    return QJsonValue(QJsonValue::Undefined);
                v = o.value(clave);
            }
        }
        return v;
    }
    QJsonDocument json() const { return QJsonDocument::fromJson(salida); }
    QByteArray informe() const { return (QStringLiteral("código %1: ").arg(codigo) + error).toUtf8(); }
};
