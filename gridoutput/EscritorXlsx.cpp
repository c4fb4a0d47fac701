#include "EscritorXlsx.h"

#include "Marcado.h"
#include "MotivoSistema.h"
#include "RevisarZip.h"
#include "SilencioStderr.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <memory>
#include <xlsxwriter.h>

namespace nuva {

namespace {

struct LiberarLibro {
    void operator()(lxw_workbook* libro) const { lxw_workbook_free(libro); }
};

QString mensaje(const QString& motivo) { return QStringLiteral("No se pudo escribir el libro XLSX: %1").arg(motivo); }

// The library's own words are English and generic; the system's reason, which it prints to
// standard error as "System error = ...", says more.
QString mensajeLibreria(lxw_error e, const QString& avisos)
{
    static const QLatin1String marca("System error = ");
    const qsizetype i = avisos.lastIndexOf(marca);
    if (i >= 0) {
        const QString motivo = avisos.mid(i + marca.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
        if (!motivo.isEmpty())
            return mensaje(motivoEnEspanol(motivo));
    }
    return mensaje(QString::fromUtf8(lxw_strerror(e)));
}

// The library writes its scratch files through stdio and never looks at the outcome: a failed
// write shows only in the stream's error flag (and errno, right after it).
std::optional<QString> falloEscritura(FILE* f)
{
    if (!f || !std::ferror(f))
        return std::nullopt;
    return motivoSistema(errno ? errno : EIO);
}

bool errnoDeEscritura(int e) { return e == ENOSPC || e == EFBIG || e == EDQUOT || e == EIO; }

QByteArray celdaUtf8(const QString& texto) { return textoXmlValido(texto).toUtf8(); }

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

    // The library writes to a file name: the workbook is built in the system's temporary folder,
    // where a killed run leaves at most a folder the system cleans up; never beside the target.
    const QString base = carpeta_.isEmpty() ? QDir::tempPath() : carpeta_;
    QTemporaryDir trabajo(base + QLatin1String("/nuvarix-xlsx-XXXXXX"));
    if (!trabajo.isValid())
        return fallar(mensaje(motivoEnEspanol(trabajo.errorString())));
    const QString ruta = trabajo.filePath(QStringLiteral("libro.xlsx"));
    const QByteArray rutaLocal = QFile::encodeName(ruta);
    QByteArray carpetaLocal = QFile::encodeName(trabajo.path());

    // The library prints its errors to standard error; they reach the operator in our message.
    SilencioStderr silencio({QStringLiteral("[ERROR]"), QStringLiteral("[WARNING]")});

    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    opciones.tmpdir = carpetaLocal.data();
    std::unique_ptr<lxw_workbook, LiberarLibro> libro(workbook_new_opt(rutaLocal.constData(), &opciones));
    if (!libro)
        return fallar(mensajeLibreria(LXW_ERROR_MEMORY_MALLOC_FAILED, silencio.texto()));
    lxw_format* negrita = workbook_add_format(libro.get());
    format_set_bold(negrita);
    lxw_format* fechas = workbook_add_format(libro.get());
    format_set_num_format(fechas, formatoFecha);
    // A marked row's cells, as the grid colours it: one format for texts and numbers, one for dates.
    struct FormatosFondo {
        lxw_format* celda;
        lxw_format* fecha;
    };
    QHash<quint32, FormatosFondo> porFondo;
    for (const quint32 fondo : tabla.fondosMarca()) {
        FormatosFondo ff{workbook_add_format(libro.get()), workbook_add_format(libro.get())};
        for (lxw_format* f : {ff.celda, ff.fecha}) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxw_color_t(fondo & 0xFFFFFF));
        }
        format_set_num_format(ff.fecha, formatoFecha);
        porFondo.insert(fondo, ff);
    }

    QVector<QByteArray> titulos;
    for (const auto& col : columnas)
        titulos << celdaUtf8(recortarCelda(col.titulo));

    const qsizetype porHoja = filasPorHoja_ - 1;
    lxw_worksheet* hoja = nullptr;
    int numeroHoja = 0;
    auto nuevaHoja = [&]() -> bool {
        const QByteArray nombre = QStringLiteral("Hoja%1").arg(++numeroHoja).toUtf8();
        hoja = workbook_add_worksheet(libro.get(), nombre.constData());
        if (!hoja)
            return fallar(mensajeLibreria(LXW_ERROR_MEMORY_MALLOC_FAILED, silencio.texto()));
        worksheet_freeze_panes(hoja, 1, 0);
        for (int c = 0; c < ncol; ++c) {
            if (titulos[c].isEmpty())
                continue;
            if (lxw_error e = worksheet_write_string(hoja, 0, lxw_col_t(c), titulos[c].constData(), negrita))
                return fallar(mensajeLibreria(e, silencio.texto()));
        }
        return true;
    };

    if (!nuevaHoja())
        return false;
    for (qsizetype f = 0; f < nfilas; ++f) {
        if (f > 0 && f % porHoja == 0 && !nuevaHoja())
            return false;
        const auto fila = lxw_row_t(1 + f % porHoja);
        errno = 0;
        const std::optional<TablaVista::Marca> marca = tabla.marca(f);
        const FormatosFondo* fondo = nullptr;
        if (marca) {
            const auto it = porFondo.constFind(marca->fondo);
            if (it != porFondo.constEnd())
                fondo = &it.value();
        }
        for (int c = 0; c < ncol; ++c) {
            const CeldaHoja celda = celdaHoja(tabla, columnas[c], f, c);
            lxw_format* formato = fondo ? fondo->celda : nullptr;
            lxw_error e = LXW_NO_ERROR;
            if (celda.numero)
                e = worksheet_write_number(hoja, fila, lxw_col_t(c), *celda.numero, formato);
            else if (celda.fecha)
                e = worksheet_write_number(hoja, fila, lxw_col_t(c), *celda.fecha, fondo ? fondo->fecha : fechas);
            else if (!celda.texto.isEmpty())
                e = worksheet_write_string(hoja, fila, lxw_col_t(c), celdaUtf8(celda.texto).constData(), formato);
            else if (formato)
                e = worksheet_write_blank(hoja, fila, lxw_col_t(c), formato);
            if (e != LXW_NO_ERROR)
                return fallar(mensajeLibreria(e, silencio.texto()));
        }
        // The note the grid's tooltip shows, on the row's first cell.
        if (marca && !marca->nota.isEmpty() && ncol > 0) {
            const QByteArray nota = celdaUtf8(recortarCelda(marca->nota));
            if (lxw_error e = worksheet_write_comment(hoja, fila, 0, nota.constData()))
                return fallar(mensajeLibreria(e, silencio.texto()));
        }
        // Each finished row goes to the sheet's scratch file: a full disk shows here.
        if (const auto motivo = falloEscritura(hoja->optimize_tmpfile))
            return fallar(mensaje(*motivo));
    }

    errno = 0;
    if (lxw_error e = workbook_close(libro.release()))
        return fallar(mensajeLibreria(e, silencio.texto()));
    // Assembling the parts writes scratch files the library does not check either: a part cut
    // short by a full disk would still be zipped, so the finished workbook is read back.
    const int errnoCierre = errno;
    if (const auto parte = parteXmlIncompleta(ruta)) {
        const QString motivo = errnoDeEscritura(errnoCierre) ? motivoSistema(errnoCierre)
                                                              : QStringLiteral("quizá falta espacio en \"%1\"")
                                                                    .arg(QDir::toNativeSeparators(base));
        return fallar(mensaje(QStringLiteral("la parte %1 quedó incompleta (%2)").arg(*parte, motivo)));
    }
    return copiarArchivo(ruta, destino);
}

} // namespace nuva
