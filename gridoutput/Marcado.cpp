#include "Marcado.h"

namespace nuva {

QString escaparMarcado(const QString& texto, ContextoMarcado contexto)
{
    const bool xml = contexto != ContextoMarcado::Html;
    const bool atributo = contexto == ContextoMarcado::XmlAtributo;
    QString r;
    r.reserve(texto.size() + texto.size() / 8);
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = texto.at(i);
        const char16_t u = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < n && texto.at(i + 1).isLowSurrogate()) {
            r += ch;
            r += texto.at(++i);
            continue;
        }
        switch (u) {
        case '&': r += QLatin1String("&amp;"); continue;
        case '<': r += QLatin1String("&lt;"); continue;
        case '>': r += QLatin1String("&gt;"); continue;
        case '"': r += QLatin1String("&quot;"); continue;
        case '\'': r += QLatin1String("&#39;"); continue;
        case '\r': r += xml ? QLatin1String("&#13;") : QLatin1String("\r"); continue;
        case '\n': r += atributo ? QLatin1String("&#10;") : QLatin1String("\n"); continue;
        case '\t': r += atributo ? QLatin1String("&#9;") : QLatin1String("\t"); continue;
        default: break;
        }
        if (u < 0x20 || ch.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            r += QChar(QChar::ReplacementCharacter);
        else
            r += ch;
    }
    return r;
}

} // namespace nuva
