#include "Marcado.h"

namespace nuva {

namespace {

constexpr QChar kReemplazo(QChar::ReplacementCharacter);

// What XML 1.0 cannot hold, surrogate pairs aside: controls other than tab, LF and CR, lone
// surrogates, U+FFFE and U+FFFF.
bool prohibidoEnXml(QChar ch)
{
    const char16_t u = ch.unicode();
    return (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || ch.isSurrogate() || u == 0xFFFE || u == 0xFFFF;
}

bool parEnteroEn(const QString& texto, qsizetype i)
{
    return texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate();
}

// The text with every character `prohibido` names replaced by U+FFFD; surrogate pairs stay whole.
template <typename Prohibido>
QString reemplazarProhibidos(const QString& texto, Prohibido prohibido)
{
    QString r = texto;
    const qsizetype n = r.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (parEnteroEn(r, i))
            ++i;
        else if (prohibido(r.at(i)))
            r[i] = kReemplazo;
    }
    return r;
}

} // namespace

QString textoXmlValido(const QString& texto) { return reemplazarProhibidos(texto, prohibidoEnXml); }

QString sinSustitutosSueltos(const QString& texto)
{
    return reemplazarProhibidos(texto, [](QChar c) { return c.isSurrogate(); });
}

QString escaparMarcado(const QString& texto, ContextoMarcado contexto)
{
    const bool xml = contexto != ContextoMarcado::Html;
    const bool atributo = contexto == ContextoMarcado::XmlAtributo;
    QString r;
    r.reserve(texto.size() + texto.size() / 8);
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = texto.at(i);
        if (parEnteroEn(texto, i)) {
            r += ch;
            r += texto.at(++i);
            continue;
        }
        switch (ch.unicode()) {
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
        r += prohibidoEnXml(ch) ? kReemplazo : ch;
    }
    return r;
}

} // namespace nuva
