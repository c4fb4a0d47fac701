/*
 * Finds the NUVA folder, the one holding nuva.ini, and saves the user's choice of it. buscar
 * tries, in order, a path given on the command line, the [NUVA] carpeta key of the user's settings
 * file, the same key of the system file, and the program's own folder, noting in descartes why
 * each candidate it read was rejected. guardarEnUsuario writes the key into the user file through
 * conCarpeta, keeping the file's other lines. The text methods turn a failed Resultado into the
 * desktop question or the console error, both built on textoNoHallada and textoDondeSeIndica.
 */
#include "BusquedaCarpetaNuva.h"

#include "ArchivoIni.h"
#include "ArchivosLeidos.h"
#include "Lanzador.h"
#include "Programa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace nuva {

namespace {

const QString kSeccion = QStringLiteral("NUVA");
const QString kClave = QStringLiteral("carpeta");

QString nativo(const QString& ruta) { return QDir::toNativeSeparators(ruta); }

// Whether two paths lead to one file, links followed; a path not yet there leads where its link points.
bool mismoArchivo(const QString& a, const QString& b)
{
    // An existing path compares by its canonical form, so two links to one file match. A dangling
    // link compares by its target, and a missing plain path by its cleaned absolute form.
    const auto destino = [](const QString& ruta) {
        const QFileInfo i(ruta);
        if (i.exists())
            return i.canonicalFilePath();
        return QDir::cleanPath(i.isSymLink() ? i.symLinkTarget() : i.absoluteFilePath());
    };
    return destino(a) == destino(b);
}

// The settings text with [NUVA] carpeta set to `valor`; every other line as it was.
QString conCarpeta(const QString& texto, const QString& valor)
{
    // Keeps the file's line ending: CRLF if any line has it, LF otherwise.
    const QString fin = texto.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lineas = texto.split(fin);
    // Drops the empty piece left by the final line ending, so joining and appending fin below does
    // not grow the file by a line.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    const QString nueva = kClave + QLatin1Char('=') + valor;
    int seccion = -1;
    for (int i = 0; i < lineas.size(); ++i) {
        const QString l = lineas[i].trimmed();
        if (l.startsWith(QLatin1Char('[')) && l.endsWith(QLatin1Char(']'))) {
            // Only the first [NUVA] section is searched; the next header ends it.
            if (seccion >= 0)
                break; // the section ended without the key
            if (l.mid(1, l.size() - 2).trimmed().compare(kSeccion, Qt::CaseInsensitive) == 0)
                seccion = i;
            continue;
        }
        const int igual = l.indexOf(QLatin1Char('='));
        // Lines are trimmed first, so indented comments are skipped too, and igual > 0 excludes
        // lines that start with '='. The key compares case-insensitively, so "Carpeta=" is
        // replaced as well.
        if (seccion >= 0 && igual > 0 && !l.startsWith(QLatin1Char(';')) && !l.startsWith(QLatin1Char('#')) &&
            l.left(igual).trimmed().compare(kClave, Qt::CaseInsensitive) == 0) {
            lineas[i] = nueva;
            return lineas.join(fin) + fin;
        }
    }
    // When the section is found but the key is missing, the new line goes straight after the
    // header.
    if (seccion >= 0) {
        lineas.insert(seccion + 1, nueva);
    } else {
        // Example: the lines "[Otra]" and "a=1" have no NUVA section, so the result adds an empty
        // line, then "[NUVA]" and "carpeta=" followed by the folder.
        if (!lineas.isEmpty() && !lineas.last().trimmed().isEmpty())
            lineas << QString();
        lineas << QLatin1Char('[') + kSeccion + QLatin1Char(']') << nueva;
    }
    return lineas.join(fin) + fin;
}

} // namespace

BusquedaCarpetaNuva::BusquedaCarpetaNuva()
    : archivoSistema_(carpetaConfiguracion() + QStringLiteral("nuvarix.ini")), carpetaPrograma_(carpetaPrograma())
{
    // As the XDG base directories say: a relative value is ignored.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    configuracionUsuario_ = QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.config");
}

QString BusquedaCarpetaNuva::archivoUsuario() const
{
    return nativo(QDir::cleanPath(configuracionUsuario_ + QStringLiteral("/nuvarix/nuvarix.ini")));
}

QString BusquedaCarpetaNuva::conSeparador(const QString& carpeta)
{
    // Returns empty and already-terminated paths unchanged, accepting '/' as well as the native
    // separator.
    if (carpeta.isEmpty() || carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QDir::separator()))
        return carpeta;
    return carpeta + QDir::separator();
}

QString BusquedaCarpetaNuva::motivoSinIni(const QString& carpeta)
{
    if (carpeta.isEmpty())
        return QStringLiteral("No se indicó ninguna carpeta.");
    const QString c = conSeparador(carpeta);
    if (!QFileInfo(c).isDir())
        return QStringLiteral("La carpeta \"%1\" no existe.").arg(nativo(c));
    const QString ini = c + QStringLiteral("nuva.ini");
    if (!QFileInfo::exists(ini))
        return QStringLiteral("La carpeta \"%1\" no tiene el archivo nuva.ini de NUVA.").arg(nativo(c));
    if (const QString especie = especieNoRegular(ini); !especie.isEmpty())
        return QStringLiteral("\"%1\" no es un archivo normal sino %2.").arg(nativo(ini), especie);
    if (!QFileInfo(ini).isReadable())
        return QStringLiteral("No tiene permiso para leer \"%1\".").arg(nativo(ini));
    return {};
}

BusquedaCarpetaNuva::Resultado BusquedaCarpetaNuva::buscar(const QStringList& args) const
{
    Resultado r;
    r.carpeta = rutaNuvaDeArgumentos(args, QString());
    // A folder from the arguments is taken without the motivoSinIni checks; only the trailing
    // separator is added.
    if (!r.carpeta.isEmpty()) {
        // A folder typed without its final separator is still that folder: nuva.ini is read inside it.
        if (!r.carpeta.endsWith(QLatin1Char('/')) && !r.carpeta.endsWith(QLatin1Char('\\')) &&
            QFileInfo(r.carpeta).isDir())
            r.carpeta += QLatin1Char('/');
        r.origen = Origen::Argumento;
        return r;
    }

    // The user's file is read without the mark of a read file: the program may write it below.
    const auto ajuste = [&r](const QString& archivo, ArchivoIni::Registro registro, Origen origen) {
        const ArchivoIni ini(archivo, registro);
        if (!ini.error().isEmpty()) {
            r.descartes << QStringLiteral("No se pudo leer \"%1\": %2").arg(nativo(archivo), ini.error());
            return false;
        }
        const QString valor = ini.leer(kSeccion, kClave);
        // A file without the key is passed over silently, leaving no note in descartes.
        if (valor.isEmpty())
            return false;
        const QString carpeta = conSeparador(valor);
        if (const QString motivo = motivoSinIni(carpeta); !motivo.isEmpty()) {
            r.descartes << QStringLiteral("La clave \"%1\" de \"%2\" indica \"%3\": %4")
                               .arg(kClave, nativo(archivo), nativo(carpeta), motivo);
            return false;
        }
        r.carpeta = carpeta;
        r.origen = origen;
        return true;
    };
    // The user's file is registered as read only when it supplied the folder.
    if (ajuste(archivoUsuario(), ArchivoIni::Registro::SinRegistrar, Origen::Usuario)) {
        registrarLeido(archivoUsuario(), ArchivoLeido::Configuracion);
        return r;
    }
    if (ajuste(archivoSistema_, ArchivoIni::Registro::Registrar, Origen::Sistema))
        return r;
    // The last resort is the program's folder. If it lacks a usable nuva.ini, carpeta still holds
    // it, but origen is not set to Programa and the reason joins descartes.
    r.carpeta = conSeparador(carpetaPrograma_);
    if (const QString motivo = motivoSinIni(r.carpeta); !motivo.isEmpty())
        r.descartes << QStringLiteral("En la carpeta del programa: ") + motivo;
    else
        r.origen = Origen::Programa;
    return r;
}

QString BusquedaCarpetaNuva::guardarEnUsuario(const QString& carpeta) const
{
    const QString archivo = archivoUsuario();
    const QString noSe = QStringLiteral("No se guardó la carpeta de NUVA en \"%1\": ").arg(archivo);
    // The user and system paths can lead to one file, for instance through a link; in that case
    // the system file is left alone.
    if (mismoArchivo(archivo, archivoSistema_))
        return noSe + QStringLiteral("es el archivo del sistema \"%1\", que sólo cambia el administrador.")
                          .arg(nativo(archivoSistema_));
    if (const QString motivo = motivoArchivoLeido(archivo, archivo); !motivo.isEmpty())
        return motivo;
    QString texto = QStringLiteral("; NUVA RIX: configuración de este usuario.\n");
    // A dangling link also counts as present here, so it goes through especieNoRegular before
    // anything is written. With no file at all, texto starts as a single comment line.
    if (QFileInfo::exists(archivo) || QFileInfo(archivo).isSymLink()) {
        if (const QString especie = especieNoRegular(archivo); !especie.isEmpty())
            return noSe + QStringLiteral("no es un archivo normal sino %1.").arg(especie);
        QFile actual(archivo);
        if (!actual.open(QIODevice::ReadOnly))
            return noSe + actual.errorString();
        texto = QString::fromUtf8(actual.readAll());
    }
    const QString dir = QFileInfo(archivo).absolutePath();
    if (!QDir().mkpath(dir))
        return noSe + QStringLiteral("no se pudo crear la carpeta \"%1\".").arg(nativo(dir));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old settings intact.
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly))
        return noSe + f.errorString();
    // The folder is stored with native separators and a final separator.
    f.write(conCarpeta(texto, nativo(conSeparador(carpeta))).toUtf8());
    if (!f.commit())
        return noSe + f.errorString();
    registrarLeido(archivo, ArchivoLeido::Configuracion);
    return {};
}

QString BusquedaCarpetaNuva::textoNoHallada(const Resultado& r) const
{
    QString t = QStringLiteral("No se encontró la carpeta de NUVA, la que tiene el archivo nuva.ini.");
    // Each rejected candidate is appended after a carriage return.
    for (const QString& d : r.descartes)
        t += QLatin1Char('\r') + d;
    return t;
}

QString BusquedaCarpetaNuva::textoDondeSeIndica() const
{
    return QStringLiteral("La carpeta se indica en la clave \"%1\" de la sección [%2] del archivo \"%3\", para este "
                          "usuario, o del archivo \"%4\", para todos los usuarios.")
        .arg(kClave, kSeccion, archivoUsuario(), nativo(archivoSistema_));
}

QString BusquedaCarpetaNuva::preguntaEscritorio(const Resultado& r) const
{
    return textoNoHallada(r) + QLatin1Char('\r') + textoDondeSeIndica() +
           QStringLiteral("\r\r¿Desea elegir ahora la carpeta de NUVA? Se guardará en \"%1\".").arg(archivoUsuario());
}

QString BusquedaCarpetaNuva::errorConsola(const Resultado& r) const
{
    return textoNoHallada(r) + QStringLiteral("\rIndíquela con -PATHNUVA CARPETA/. ") + textoDondeSeIndica();
}

} // namespace nuva
