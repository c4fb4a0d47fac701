#include "EscritorHtml.h"

#include "Marcado.h"

namespace nuva {

namespace {
QString html(const QString& texto) { return escaparMarcado(texto, ContextoMarcado::Html); }
} // namespace

bool EscritorHtml::escribir(const TablaVista& tabla, QIODevice& destino)
{
    const QVector<TablaVista::Columna> columnas = tabla.columnas();
    const int ncol = columnas.size();
    const qsizetype nfilas = tabla.filas();

    QString s;
    s += QLatin1String("<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    s += html(titulo_.isEmpty() ? QStringLiteral("Tabla") : titulo_);
    s += QLatin1String("</title>\n<style>\n"
                       "table { border-collapse: collapse; }\n"
                       "th, td { border: 1px solid #999; padding: 2px 6px; }\n"
                       "td.n { text-align: right; }\n"
                       "</style>\n</head>\n<body>\n<table>\n<thead>\n<tr>");
    for (const auto& col : columnas) {
        s += QLatin1String("<th>");
        s += html(col.titulo);
        s += QLatin1String("</th>");
    }
    s += QLatin1String("</tr>\n</thead>\n<tbody>\n");

    for (qsizetype f = 0; f < nfilas; ++f) {
        if (const auto marca = tabla.marca(f)) {
            s += QLatin1String("<tr style=\"background-color: #");
            s += QStringLiteral("%1").arg(marca->fondo & 0xFFFFFF, 6, 16, QLatin1Char('0'));
            s += QLatin1String("\" title=\"");
            s += escaparMarcado(marca->nota, ContextoMarcado::Html);
            s += QLatin1String("\">");
        } else {
            s += QLatin1String("<tr>");
        }
        for (int c = 0; c < ncol; ++c) {
            s += columnas[c].numerica ? QLatin1String("<td class=\"n\">") : QLatin1String("<td>");
            s += html(tabla.texto(f, c));
            s += QLatin1String("</td>");
        }
        s += QLatin1String("</tr>\n");
        if (s.size() >= (1 << 15)) {
            if (!escribirBytes(destino, s.toUtf8()))
                return false;
            s.clear();
        }
    }
    s += QLatin1String("</tbody>\n</table>\n</body>\n</html>\n");
    return escribirBytes(destino, s.toUtf8());
}

} // namespace nuva
