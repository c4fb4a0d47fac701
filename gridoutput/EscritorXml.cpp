#include "EscritorXml.h"

#include "Marcado.h"

#include <QLocale>

namespace nuva {

namespace {
QString texto(const QString& t) { return escaparMarcado(t, ContextoMarcado::XmlTexto); }
QString atributo(const QString& t) { return escaparMarcado(t, ContextoMarcado::XmlAtributo); }
} // namespace

bool EscritorXml::escribir(const TablaVista& tabla, QIODevice& destino)
{
    const QVector<TablaVista::Columna> columnas = tabla.columnas();
    const int ncol = columnas.size();
    const qsizetype nfilas = tabla.filas();

    QStringList aperturas; // `<celda columna="...">` per column, escaped once
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tabla>\n  <columnas>\n");
    for (const auto& col : columnas) {
        s += QLatin1String("    <columna numerica=\"");
        s += col.numerica ? QLatin1String("si") : QLatin1String("no");
        s += QLatin1String("\">");
        s += texto(col.titulo);
        s += QLatin1String("</columna>\n");
        aperturas << QLatin1String("    <celda columna=\"") + atributo(col.titulo) + QLatin1Char('"');
    }
    s += QLatin1String("  </columnas>\n");

    for (qsizetype f = 0; f < nfilas; ++f) {
        s += QLatin1String("  <fila>\n");
        for (int c = 0; c < ncol; ++c) {
            s += aperturas[c];
            if (columnas[c].numerica) {
                if (const auto v = numero(tabla.valor(f, c))) {
                    s += QLatin1String(" valor=\"");
                    s += QString::number(*v, 'g', QLocale::FloatingPointShortest);
                    s += QLatin1Char('"');
                }
            }
            const QString t = tabla.texto(f, c);
            if (t.isEmpty()) {
                s += QLatin1String("/>\n");
            } else {
                s += QLatin1Char('>');
                s += texto(t);
                s += QLatin1String("</celda>\n");
            }
        }
        s += QLatin1String("  </fila>\n");
        if (s.size() >= (1 << 15)) {
            if (!escribirBytes(destino, s.toUtf8()))
                return false;
            s.clear();
        }
    }
    s += QLatin1String("</tabla>\n");
    return escribirBytes(destino, s.toUtf8());
}

} // namespace nuva
