#pragma once

#include <QString>
#include <QStringList>

// What a run of nuvarix-cli left: its exit code (-1 when it crashed or did not end) and its output.
struct SalidaCli {
    int codigo = -1;
    QString out;
    QString err;
};

// Runs the command-line program of this build; with `salidaEn`, its standard output goes to that file.
SalidaCli cli(const QStringList& args, const QString& salidaEn = {});
