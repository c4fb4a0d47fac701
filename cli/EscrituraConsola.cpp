/*
 * Console output helpers: textoConsola turns CR LF and lone CR into LF, and escribirConsola writes
 * the UTF-8 bytes by length and flushes at once.
 */
#include "EscrituraConsola.h"

#include <QByteArray>

void escribirConsola(std::FILE* f, const QString& texto)
{
    const QByteArray bytes = texto.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    // Flushing each write keeps the order of text split between standard output and standard
    // error.
    std::fflush(f);
}

QString textoConsola(const QString& texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}
