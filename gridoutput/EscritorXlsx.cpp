#include "EscritorXlsx.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <xlsxwriter.h>

namespace nuva {

namespace {

struct LiberarLibro {
    void operator()(lxw_workbook* libro) const { lxw_workbook_free(libro); }
};

QString mensajeLibreria(lxw_error e)
{
    return QStringLiteral("No se pudo escribir el libro XLSX: %1").arg(QString::fromUtf8(lxw_strerror(e)));
}

} // namespace

void EscritorXlsx::setFilasPorHoja(qsizetype filas)
{
    filasPorHoja_ = std::clamp<qsizetype>(filas, 2, maxFilasHoja);
}

bool EscritorXlsx::escribir(const TablaVista& tabla, QIODevice& destino)
{
    const QVector<TablaVista::Columna> columnas = tabla.columnas();
    const int ncol = columnas.size();
    const qsizetype nfilas = tabla.filas();
    if (ncol > maxColumnas)
        return fallar(QStringLiteral("El formato XLSX admite como máximo %1 columnas.").arg(maxColumnas));

    const QString base = carpeta_.isEmpty() ? QDir::tempPath() : carpeta_;
    QTemporaryDir trabajo(base + QLatin1String("/.nuva-xlsx-XXXXXX"));
    if (!trabajo.isValid())
        return fallar(trabajo.errorString());
    const QString ruta = trabajo.filePath(QStringLiteral("libro.xlsx"));
    const QByteArray rutaLocal = QFile::encodeName(ruta);
    QByteArray carpetaLocal = QFile::encodeName(trabajo.path());

    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    opciones.tmpdir = carpetaLocal.data();
    std::unique_ptr<lxw_workbook, LiberarLibro> libro(workbook_new_opt(rutaLocal.constData(), &opciones));
    if (!libro)
        return fallar(mensajeLibreria(LXW_ERROR_MEMORY_MALLOC_FAILED));
    lxw_format* negrita = workbook_add_format(libro.get());
    format_set_bold(negrita);

    QVector<QByteArray> titulos;
    for (const auto& col : columnas)
        titulos << recortarCelda(col.titulo).toUtf8();

    const qsizetype porHoja = filasPorHoja_ - 1;
    lxw_worksheet* hoja = nullptr;
    int numeroHoja = 0;
    auto nuevaHoja = [&]() -> bool {
        const QByteArray nombre = QStringLiteral("Hoja%1").arg(++numeroHoja).toUtf8();
        hoja = workbook_add_worksheet(libro.get(), nombre.constData());
        if (!hoja)
            return fallar(mensajeLibreria(LXW_ERROR_MEMORY_MALLOC_FAILED));
        worksheet_freeze_panes(hoja, 1, 0);
        for (int c = 0; c < ncol; ++c) {
            if (titulos[c].isEmpty())
                continue;
            if (lxw_error e = worksheet_write_string(hoja, 0, lxw_col_t(c), titulos[c].constData(), negrita))
                return fallar(mensajeLibreria(e));
        }
        return true;
    };

    if (!nuevaHoja())
        return false;
    for (qsizetype f = 0; f < nfilas; ++f) {
        if (f > 0 && f % porHoja == 0 && !nuevaHoja())
            return false;
        const auto fila = lxw_row_t(1 + f % porHoja);
        for (int c = 0; c < ncol; ++c) {
            const CeldaHoja celda = celdaHoja(tabla, columnas[c].numerica, f, c);
            lxw_error e = LXW_NO_ERROR;
            if (celda.numero)
                e = worksheet_write_number(hoja, fila, lxw_col_t(c), *celda.numero, nullptr);
            else if (!celda.texto.isEmpty())
                e = worksheet_write_string(hoja, fila, lxw_col_t(c), celda.texto.toUtf8().constData(),
                                           nullptr);
            if (e != LXW_NO_ERROR)
                return fallar(mensajeLibreria(e));
        }
    }

    if (lxw_error e = workbook_close(libro.release()))
        return fallar(mensajeLibreria(e));
    return copiarArchivo(ruta, destino);
}

} // namespace nuva
