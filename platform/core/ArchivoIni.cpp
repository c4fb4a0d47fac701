/*
 * Parses an INI file into one flat hash keyed by "section\nkey" in lower case, so sections and
 * keys are found without regard to case. The file is opened either through abrirParaLeer, which
 * also records it as read, or through a local helper that only refuses what is not a regular file.
 * The bytes are decoded as UTF-8, or as Latin-1 when that fails, and a leading BOM is dropped.
 * leer builds its key the same way as the constructor does.
 */
#include "ArchivoIni.h"

#include "ArchivosLeidos.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace nuva {

namespace {

// As abrirParaLeer, without recording the file as read: a pipe or a device is never opened.
QString abrirSinRegistrar(QFile& f)
{
    if (const QString especie = especieNoRegular(f.fileName()); !especie.isEmpty())
        return QStringLiteral("No es un archivo normal sino %1.").arg(especie);
    return f.open(QIODevice::ReadOnly) ? QString() : f.errorString();
}

} // namespace

ArchivoIni::ArchivoIni(const QString& ruta, Registro registro)
{
    QFile f(ruta);
    const QString motivo = registro == Registro::Registrar ? abrirParaLeer(f, ArchivoLeido::Configuracion)
                                                           : abrirSinRegistrar(f);
    if (!motivo.isEmpty()) {
        // A missing file leaves error_ empty and existe_ false, so it reads as an empty file; only
        // a file that is there but could not be opened keeps a reason.
        if (QFileInfo::exists(ruta))
            error_ = motivo;
        return;
    }
    existe_ = true;
    QByteArray datos = f.readAll();
    // Product files are often ANSI; UTF-8 is taken when it decodes cleanly.
    QString texto;
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        texto = utf8.decode(datos);
        // With the stateless decoder, hasError reports any invalid sequence; the whole file is
        // then reread as Latin-1, so a lone byte 0xE9 becomes 'é'.
        if (utf8.hasError())
            texto = QString::fromLatin1(datos);
    }
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    QString seccion;
    const auto lineas = texto.split(QLatin1Char('\n'));
    // Trimming each line also drops the '\r' left over from CRLF line ends.
    for (QString linea : lineas) {
        linea = linea.trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char(';')) || linea.startsWith(QLatin1Char('#')))
            continue;
        if (linea.startsWith(QLatin1Char('[')) && linea.endsWith(QLatin1Char(']'))) {
            // "[ Ventas ]" becomes "ventas"; lines before any header go under the empty section,
            // as "\nclave".
            seccion = linea.mid(1, linea.size() - 2).trimmed().toLower();
            continue;
        }
        const int igual = linea.indexOf(QLatin1Char('='));
        // Skips lines with no '=' and lines whose key would be empty.
        if (igual <= 0)
            continue;
        const QString clave = seccion + QLatin1Char('\n') + linea.left(igual).trimmed().toLower();
        // When a key repeats within a section, its first value is kept.
        if (!valores_.contains(clave))
            valores_.insert(clave, linea.mid(igual + 1).trimmed());
    }
}

QString ArchivoIni::leer(const QString& seccion, const QString& clave, const QString& porDefecto) const
{
    return valores_.value(seccion.toLower() + QLatin1Char('\n') + clave.toLower(), porDefecto);
}

} // namespace nuva
