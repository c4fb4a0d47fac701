#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <variant>

// An outside program that judges what the program wrote: pdftotext, pdftoppm, pdfinfo, zbarimg,
// xmllint, Debian's Python with xlrd and openpyxl. A judge passes only by ending normally with
// status 0; informe() names it and says how it ended and what it wrote on standard error, which is
// the failure message. Every test that runs an outside judge runs it through here.
struct Juez {
    QString orden;     // the program and its arguments, for the report (a script shortened)
    int codigo = -1;   // exit status; -1 when it did not start, crashed or did not end
    QByteArray salida; // standard output
    QString error;     // standard error, or why it did not run

    static Juez correr(const QString& programa, const QStringList& argumentos);
    // Debian's Python: the first one on PATH may not be it, and only Debian's has xlrd and openpyxl.
    static Juez python(const QString& guion, const QStringList& argumentos);
    // Which of the programs this machine lacks, for a skip message; empty when all are installed.
    static QString faltan(const QStringList& programas);

    bool ok() const { return codigo == 0; }
    QByteArray informe() const;
    QString texto() const { return QString::fromUtf8(salida); }
    QJsonDocument json() const { return QJsonDocument::fromJson(salida); }

    // The value at a path of array indexes and object keys, undefined where the path leads nowhere:
    // a rejected file then fails a comparison instead of crashing the test program.
    static QJsonValue en(QJsonValue v, std::initializer_list<std::variant<int, const char*>> camino);
};

// Fails the test at once, with the judge's report, unless the judge passed.
#define VERIFICAR_JUEZ(juez)                                                                                         \
    do {                                                                                                               \
        const Juez& juez_ = (juez);                                                                                    \
        QVERIFY2(juez_.ok(), juez_.informe().constData());                                                             \
    } while (false)
