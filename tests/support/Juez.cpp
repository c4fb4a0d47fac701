#include "Juez.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Long enough for a 300 dpi render of a few pages on a loaded machine; a judge that hangs still
// ends the test instead of holding it until the runner's own limit.
constexpr int kEsperaMs = 180000;

} // namespace

Juez Juez::correr(const QString& programa, const QStringList& argumentos)
{
    Juez j;
    QStringList mostrados;
    for (const QString& a : argumentos)
        mostrados << (a.contains(QLatin1Char('\n')) ? a.section(QLatin1Char('\n'), 0, 0) + QStringLiteral("…") : a);
    j.orden = (QStringList{programa} + mostrados).join(QLatin1Char(' '));
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted()) {
        j.error = p.errorString();
        return j;
    }
    if (!p.waitForFinished(kEsperaMs)) {
        j.error = QStringLiteral("no terminó en %1 s").arg(kEsperaMs / 1000);
        p.kill();
        p.waitForFinished();
        return j;
    }
    j.salida = p.readAllStandardOutput();
    j.error = QString::fromUtf8(p.readAllStandardError());
    if (p.exitStatus() == QProcess::NormalExit)
        j.codigo = p.exitCode();
    else
        j.error.prepend(QStringLiteral("terminó de golpe (%1)\n").arg(p.errorString()));
    return j;
}

Juez Juez::python(const QString& guion, const QStringList& argumentos)
{
    return correr(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), guion} + argumentos);
}

QString Juez::faltan(const QStringList& programas)
{
    QStringList r;
    for (const QString& p : programas)
        if (QStandardPaths::findExecutable(p).isEmpty())
            r << p;
    return r.isEmpty() ? QString() : QStringLiteral("no está instalado: ") + r.join(QStringLiteral(", "));
}

QByteArray Juez::informe() const
{
    return QStringLiteral("%1: código %2\n%3").arg(orden).arg(codigo).arg(error.trimmed()).toUtf8();
}

QJsonValue Juez::en(QJsonValue v, std::initializer_list<std::variant<int, const char*>> camino)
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
