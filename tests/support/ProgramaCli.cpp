#include "ProgramaCli.h"

#include <QProcess>

SalidaCli cli(const QStringList& args, const QString& salidaEn)
{
    QProcess p;
    if (!salidaEn.isEmpty())
        p.setStandardOutputFile(salidaEn);
    p.start(QStringLiteral(NUVA_BIN_DIR "/nuvarix-cli"), args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, QStringLiteral("nuvarix-cli no terminó")};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
