#pragma once

#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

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
    QJsonDocument json() const { return QJsonDocument::fromJson(salida); }
    QByteArray informe() const { return (QStringLiteral("código %1: ").arg(codigo) + error).toUtf8(); }
};
