#include "ListasCredencial.h"


namespace nuva {

QVector<DefCampo> camposListaImpresion()
{
    return {{QStringLiteral("RegistroAlumno"), TipoCampo::Texto, 15}, {QStringLiteral("Nombres"), TipoCampo::Texto, 35},
            {QStringLiteral("Apellidos"), TipoCampo::Texto, 45},      {QStringLiteral("Autorizacion"), TipoCampo::Texto, 10},
            {QStringLiteral("FInicio"), TipoCampo::Fecha},            {QStringLiteral("FFin"), TipoCampo::Fecha},
            {QStringLiteral("Curso"), TipoCampo::Texto, 100},         {QStringLiteral("Director"), TipoCampo::Texto, 70}};
}

const QVector<ColumnaRejilla>& columnasBusqueda()
{
    static const QVector<ColumnaRejilla> c = {
        {QStringLiteral("RegistroAlumno"), {}, 140},    {QStringLiteral("Apellidos"), {}, 219},
        {QStringLiteral("Nombres"), {}, 218},           {QStringLiteral("autorizacion"), {}, 72, false},
        {QStringLiteral("Finicio"), {}, 0, false},      {QStringLiteral("FFin"), {}, 0, false},
        {QStringLiteral("Curso"), {}, 0, false},        {QStringLiteral("instructor"), {}, 0, false},
        {QStringLiteral("CCurso"), {}, 0, false}};
    return c;
}

const QVector<ColumnaRejilla>& columnasImpresion()
{
    static const QVector<ColumnaRejilla> c = {
        {QStringLiteral("RegistroAlumno"), {}, 144}, {QStringLiteral("Apellidos"), {}, 291}, {QStringLiteral("Nombres"), {}, 266}};
    return c;
}

} // namespace nuva
