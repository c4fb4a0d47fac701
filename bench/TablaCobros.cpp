#include "TablaCobros.h"

#include "MemTable.h"

namespace nuva::banco {

QVector<DefCampo> camposCobros()
{
    const auto texto = [](const char* n, int tam) { return DefCampo{QString::fromLatin1(n), TipoCampo::Texto, tam}; };
    return {texto("Plaza", 50),
            texto("Tienda", 20),
            texto("Fecha", 8),
            texto("Hora", 5),
            texto("RPU", 25),
            texto("Sin_uso", 25),
            texto("Referencia", 50),
            texto("Importe", 16),
            texto("Plantel", 3),
            {QStringLiteral("CGrupo"), TipoCampo::Entero, 0},
            {QStringLiteral("RegistroProspecto"), TipoCampo::Entero, 0},
            {QStringLiteral("ImporteNUVA"), TipoCampo::Flotante, 0},
            texto("Nombres", 20),
            texto("ApellidoPaterno", 20),
            texto("ApellidoMaterno", 20)};
}

QStringList camposDeLinea(const QByteArray& linea)
{
    return QString::fromLatin1(linea.trimmed()).split(QLatin1Char(','));
}

QVariantList filaCobro(const QStringList& f)
{
    const QString clave = f[4] + f[5];
    return {f[0], f[1], f[2], f[3], f[4], f[5], clave.mid(2, 13), f[6], clave.mid(2, 3), QVariant(),
            clave.mid(6, 9), QVariant(), QVariant(), QVariant(), QVariant()};
}

bool altaCobro(MemTable& t, const QStringList& f)
{
    const QString clave = f[4] + f[5];
    const QString referencia = clave.mid(2, 13);
    if (t.Locate(QStringLiteral("Referencia"), referencia))
        return false;
    t.Append();
    t.FieldByName(QStringLiteral("Plaza")).setAsString(f[0]);
    t.FieldByName(QStringLiteral("Tienda")).setAsString(f[1]);
    t.FieldByName(QStringLiteral("Fecha")).setAsString(f[2]);
    t.FieldByName(QStringLiteral("Hora")).setAsString(f[3]);
    t.FieldByName(QStringLiteral("RPU")).setAsString(f[4]);
    t.FieldByName(QStringLiteral("Sin_uso")).setAsString(f[5]);
    t.FieldByName(QStringLiteral("Importe")).setAsString(f[6]);
    t.FieldByName(QStringLiteral("Referencia")).setAsString(referencia);
    t.FieldByName(QStringLiteral("Plantel")).setAsString(clave.mid(2, 3));
    t.FieldByName(QStringLiteral("RegistroProspecto")).setAsString(clave.mid(6, 9));
    t.Post();
    return true;
}

void revisar(MemTable& t, const Campus& c)
{
    const int colRegistro = t.indiceCampo(QStringLiteral("RegistroProspecto"));
    for (int fila = 0; fila < t.RecordCount(); ++fila) {
        const qint64 indice = t.valor(fila, colRegistro).toLongLong() - c.primerRegistro;
        if (indice < 0 || indice >= c.prospectos)
            continue;
        const Prospecto p = prospecto(c, indice);
        t.setRecNo(fila);
        t.Edit();
        t.FieldByName(QStringLiteral("CGrupo")).setAsString(QString::number(c.primerGrupo + p.grupo));
        t.FieldByName(QStringLiteral("Nombres")).setAsString(p.nombre);
        t.FieldByName(QStringLiteral("ApellidoPaterno")).setAsString(p.paterno);
        t.FieldByName(QStringLiteral("ApellidoMaterno")).setAsString(p.materno.toString());
        t.FieldByName(QStringLiteral("ImporteNUVA")).setAsString(QString::number(grupo(c, p.grupo).costo));
        t.Post();
    }
}

} // namespace nuva::banco
