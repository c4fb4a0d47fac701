/*
 * Reads and writes report templates as JSON tagged "nuva-reporte", version 1. plantillaDesdeJson
 * parses the bytes, checks the tag and version, then reads the page (size, orientation, margins),
 * the header elements and an optional band, all through a Lector that turns an absent key or a
 * JSON null into a default and a wrong type or out-of-range value into a NuvaError naming the
 * template and the place in it. Option words come from shared tables; nombreDe reads them
 * backwards when plantillaAJson writes a template, so the writer and the reader use the same
 * words. leerPlantilla and guardarPlantilla add opening the file and writing through a save file.
 */
#include "FormatoPlantilla.h"

#include "ArchivosLeidos.h"
#include "MotivoSistema.h"
#include "NuvaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace nuva {

namespace {

// The value the root's "formato" must hold on reading and that plantillaAJson always writes; a
// file without it is refused before its version or page is read.
const QString kFormato = QStringLiteral("nuva-reporte");
// Upper bound, in points, on a text or barcode font size; checked by hasta after positivo has
// refused zero and negatives.
constexpr double kMaxPuntosFuente = 1000;
// Upper bound, in mm, on the thickness of lines, rectangles and cut marks.
constexpr double kMaxGrosorMm = 100;
constexpr double kMaxLadoPaginaMm = 5080; // 14,400 PDF units, the most a PDF page may measure

// Every fault names where in the template it is, so a hand-edited file can be fixed.
class Lector {
public:
    // 'origen' is how every fault names the template; leerPlantilla passes the file's absolute
    // path with native separators.
    explicit Lector(QString origen) : origen_(std::move(origen)) {}

    // Joins origin, place and fault, e.g. donde "banda" gives "...\"ruta\": banda: <fault>"; an
    // empty donde drops the place and its colon. It always throws, so the callers' lines after it
    // run only when the check passed.
    [[noreturn]] void fallar(const QString& donde, const QString& que) const
    {
        throw NuvaError(QStringLiteral("Plantilla de reporte no válida \"%1\": %2%3")
                            .arg(origen_, donde.isEmpty() ? QString() : donde + QStringLiteral(": "), que));
    }

    // Both an absent key and an explicit null give the default; any other value must be a finite
    // JSON number, so a numeric string such as "5" is refused rather than converted.
    double numero(const QJsonObject& o, const QString& clave, double porDefecto, const QString& donde) const
    {
        const QJsonValue v = o.value(clave);
        if (v.isUndefined() || v.isNull())
            return porDefecto;
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            fallar(donde, QStringLiteral("\"%1\" debe ser un número").arg(clave));
        return v.toDouble();
    }

    // The default goes through the same check, so a default of 0 makes the key required in effect:
    // leaving out a custom page's "ancho" fails with "mayor que cero".
    double positivo(const QJsonObject& o, const QString& clave, double porDefecto, const QString& donde) const
    {
        const double n = numero(o, clave, porDefecto, donde);
        if (n <= 0)
            fallar(donde, QStringLiteral("\"%1\" debe ser mayor que cero").arg(clave));
        return n;
    }

    // Zero is allowed here, unlike positivo.
    double noNegativo(const QJsonObject& o, const QString& clave, double porDefecto,
                      const QString& donde) const
    {
        const double n = numero(o, clave, porDefecto, donde);
        if (n < 0)
            fallar(donde, QStringLiteral("\"%1\" no debe ser negativo").arg(clave));
        return n;
    }

    // A length that still prints as what it is.
    double alMenos(double n, const QString& clave, double minimo, const QString& donde) const
    {
        // Checks a value already read instead of reading a key; the minimum is printed with the
        // current locale so the operator sees their own decimal separator.
        if (n < minimo)
            fallar(donde, QStringLiteral("\"%1\" debe medir al menos %2 mm").arg(clave, QLocale().toString(minimo)));
        return n;
    }

    // A size the painter can still draw: past it, Qt's integer pixels overflow and a PDF gets
    // numbers its readers refuse.
    double hasta(double n, const QString& clave, double maximo, const QString& unidad, const QString& donde) const
    {
        // A value equal to the maximum passes; callers apply it after positivo or noNegativo, so
        // the range is checked from both ends.
        if (n > maximo)
            fallar(donde, QStringLiteral("\"%1\" no debe pasar de %2 %3").arg(clave).arg(maximo).arg(unidad));
        return n;
    }

    // Every caller gets the same upper bound, kMaxFilasBanda, including "version" and "columnas".
    // The number must be whole: 2.0 passes as 2, 2.5 fails; the default is checked like a value
    // from the file.
    int entero(const QJsonObject& o, const QString& clave, int porDefecto, int minimo,
               const QString& donde) const
    {
        const double n = numero(o, clave, porDefecto, donde);
        if (n != std::floor(n) || n < minimo || n > kMaxFilasBanda)
            fallar(donde, QStringLiteral("\"%1\" debe ser un número entero de %2 a %3")
                              .arg(clave)
                              .arg(minimo)
                              .arg(kMaxFilasBanda));
        return int(n);
    }

    // Only JSON true and false are accepted; the string "true" or the number 1 fail.
    bool logico(const QJsonObject& o, const QString& clave, bool porDefecto, const QString& donde) const
    {
        const QJsonValue v = o.value(clave);
        if (v.isUndefined() || v.isNull())
            return porDefecto;
        if (!v.isBool())
            fallar(donde, QStringLiteral("\"%1\" debe ser true o false").arg(clave));
        return v.toBool();
    }

    // Absent and null give an empty string, so callers cannot tell them from "" by this result;
    // leerElemento uses contains where the difference matters.
    QString texto(const QJsonObject& o, const QString& clave, const QString& donde) const
    {
        const QJsonValue v = o.value(clave);
        if (v.isUndefined() || v.isNull())
            return {};
        if (!v.isString())
            fallar(donde, QStringLiteral("\"%1\" debe ser un texto").arg(clave));
        return v.toString();
    }

    // An absent object reads as an empty one, so every key read from it afterwards takes its
    // default.
    QJsonObject objeto(const QJsonObject& o, const QString& clave, const QString& donde) const
    {
        const QJsonValue v = o.value(clave);
        if (v.isUndefined() || v.isNull())
            return {};
        if (!v.isObject())
            fallar(donde, QStringLiteral("\"%1\" debe ser un objeto").arg(clave));
        return v.toObject();
    }

    // An empty text keeps the default (black, or no fill for "relleno"); otherwise
    // QColor::fromString decides, so names and hex forms such as "#RRGGBB" or "#AARRGGBB" are
    // accepted.
    QColor color(const QJsonObject& o, const QString& clave, const QColor& porDefecto,
                 const QString& donde) const
    {
        const QString t = texto(o, clave, donde);
        if (t.isEmpty())
            return porDefecto;
        const QColor c = QColor::fromString(t);
        if (!c.isValid())
            fallar(donde, QStringLiteral("\"%1\" no es un color: %2").arg(clave, t));
        return c;
    }

    // Matches the text against the table without regard to case, e.g. "Centro" gives
    // AlineacionH::Centro; an absent or empty text gives the default. On no match the fault lists
    // every name in table order, and fallar's noreturn stands in for a final return.
    template <typename E>
    E opcion(const QJsonObject& o, const QString& clave, const QList<std::pair<QString, E>>& opciones,
             E porDefecto, const QString& donde) const
    {
        const QString t = texto(o, clave, donde);
        if (t.isEmpty())
            return porDefecto;
        QStringList nombres;
        for (const auto& [nombre, valor] : opciones) {
            if (nombre.compare(t, Qt::CaseInsensitive) == 0)
                return valor;
            nombres << nombre;
        }
        fallar(donde, QStringLiteral("\"%1\" debe ser uno de %2, no \"%3\"")
                          .arg(clave, nombres.join(QStringLiteral(", ")), t));
    }

private:
    QString origen_;
};

// Element types as written in the file; the same table serves reading (opcion) and writing
// (nombreDe).
const QList<std::pair<QString, TipoElemento>> kTipos = {
    {QStringLiteral("texto"), TipoElemento::Texto},
    {QStringLiteral("codigoBarras"), TipoElemento::CodigoBarras},
    {QStringLiteral("linea"), TipoElemento::Linea},
    {QStringLiteral("rectangulo"), TipoElemento::Rectangulo},
    {QStringLiteral("imagen"), TipoElemento::Imagen},
};
// "centro" also appears in kVerticales; the two tables are read under different keys, so the word
// does not clash.
const QList<std::pair<QString, AlineacionH>> kAlineaciones = {
    {QStringLiteral("izquierda"), AlineacionH::Izquierda},
    {QStringLiteral("centro"), AlineacionH::Centro},
    {QStringLiteral("derecha"), AlineacionH::Derecha},
    {QStringLiteral("justificado"), AlineacionH::Justificado},
};
// Vertical placement inside an element's box; "arriba" is the default and is left out when
// written.
const QList<std::pair<QString, AlineacionV>> kVerticales = {
    {QStringLiteral("arriba"), AlineacionV::Arriba},
    {QStringLiteral("centro"), AlineacionV::Centro},
    {QStringLiteral("abajo"), AlineacionV::Abajo},
};
// Page orientation words; absent means vertical (Portrait).
const QList<std::pair<QString, QPageLayout::Orientation>> kOrientaciones = {
    {QStringLiteral("vertical"), QPageLayout::Portrait},
    {QStringLiteral("horizontal"), QPageLayout::Landscape},
};

// QJsonParseError's English, said for the operator, with where it happened as an editor counts it:
// lines from 1, columns in characters from 1.
QString errorJson(const QByteArray& json, const QJsonParseError& error)
{
    // Each parse error code gets its own Spanish wording; any other code falls to the default
    // wording.
    QString que;
    switch (error.error) {
    case QJsonParseError::UnterminatedObject: que = QStringLiteral("falta cerrar un objeto con \"}\""); break;
    case QJsonParseError::MissingNameSeparator: que = QStringLiteral("falta \":\" después de un nombre"); break;
    case QJsonParseError::UnterminatedArray: que = QStringLiteral("falta cerrar una lista con \"]\""); break;
    case QJsonParseError::MissingValueSeparator: que = QStringLiteral("falta una coma entre dos valores"); break;
    case QJsonParseError::IllegalValue: que = QStringLiteral("hay un valor no válido"); break;
    case QJsonParseError::TerminationByNumber: que = QStringLiteral("el texto termina dentro de un número"); break;
    case QJsonParseError::IllegalNumber: que = QStringLiteral("hay un número no válido"); break;
    case QJsonParseError::IllegalEscapeSequence: que = QStringLiteral("hay una secuencia de escape no válida"); break;
    case QJsonParseError::IllegalUTF8String: que = QStringLiteral("hay un texto que no es UTF-8 válido"); break;
    case QJsonParseError::UnterminatedString: que = QStringLiteral("falta cerrar un texto con comillas"); break;
    case QJsonParseError::MissingObject: que = QStringLiteral("se esperaba un objeto"); break;
    case QJsonParseError::DeepNesting: que = QStringLiteral("hay demasiados niveles anidados"); break;
    case QJsonParseError::DocumentTooLarge: que = QStringLiteral("el documento es demasiado grande"); break;
    case QJsonParseError::GarbageAtEnd: que = QStringLiteral("sobra texto después del final del documento"); break;
    default: que = QStringLiteral("no es un documento JSON válido"); break;
    }
    // The offset is clamped into the document's bytes so the view below never reaches past them.
    const qsizetype hasta = std::clamp<qsizetype>(error.offset, 0, json.size());
    const QByteArrayView antes(json.constData(), hasta);
    // lastIndexOf gives -1 when there is no newline before the offset, so the line then starts at
    // byte 0.
    const qsizetype inicioLinea = antes.lastIndexOf('\n') + 1;
    const qsizetype linea = antes.count('\n') + 1;
    // Characters, not bytes: a bad UTF-8 byte counts as one.
    const qsizetype columna = QString::fromUtf8(antes.sliced(inicioLinea)).size() + 1;
    return QStringLiteral("%1 en la línea %2, columna %3").arg(que).arg(linea).arg(columna);
}

// Reverse lookup for writing; a value not in the table gives an empty string.
template <typename E> QString nombreDe(const QList<std::pair<QString, E>>& opciones, E valor)
{
    for (const auto& [nombre, v] : opciones)
        if (v == valor)
            return nombre;
    return {};
}

// "tipo" must be present even though opcion has a default, so that default never applies to a
// missing key; an explicit empty string still passes and gives Texto.
ElementoReporte leerElemento(const Lector& l, const QJsonValue& valor, const QString& donde)
{
    if (!valor.isObject())
        l.fallar(donde, QStringLiteral("un elemento debe ser un objeto"));
    const QJsonObject o = valor.toObject();
    if (!o.contains(QStringLiteral("tipo")))
        l.fallar(donde, QStringLiteral("falta \"tipo\""));

    ElementoReporte e;
    e.tipo = l.opcion(o, QStringLiteral("tipo"), kTipos, TipoElemento::Texto, donde);
    const bool esLinea = e.tipo == TipoElemento::Linea;
    // Position is any finite number, negatives included; only the sizes are bounded below.
    const double x = l.numero(o, QStringLiteral("x"), 0, donde);
    const double y = l.numero(o, QStringLiteral("y"), 0, donde);
    // A line runs corner to corner of its box, so its width or height may be zero or negative.
    const double ancho = esLinea ? l.numero(o, QStringLiteral("ancho"), 0, donde)
                                 : l.noNegativo(o, QStringLiteral("ancho"), 0, donde);
    const double alto = esLinea ? l.numero(o, QStringLiteral("alto"), 0, donde)
                                : l.noNegativo(o, QStringLiteral("alto"), 0, donde);
    // The box keeps the signed width and height as read, so a line's direction survives.
    e.caja = QRectF(x, y, ancho, alto);

    // A text or barcode takes its value from at most one of three keys; with none of them, origen
    // and valor stay as ElementoReporte sets them.
    if (e.tipo == TipoElemento::Texto || e.tipo == TipoElemento::CodigoBarras) {
        int fuentes = 0;
        for (const auto& [clave, origen] : {std::pair{QStringLiteral("texto"), OrigenTexto::Literal},
                                            std::pair{QStringLiteral("parametro"), OrigenTexto::Parametro},
                                            std::pair{QStringLiteral("campo"), OrigenTexto::Campo}}) {
            if (!o.contains(clave))
                continue;
            ++fuentes;
            e.origen = origen;
            e.valor = l.texto(o, clave, donde);
        }
        // The loop keeps the last key found, so this count is what makes two sources a fault
        // instead of the later one silently winning.
        if (fuentes > 1)
            l.fallar(donde, QStringLiteral("indique solo uno de \"texto\", \"parametro\" y \"campo\""));
        // A literal may be empty, but a parameter or field must name something beyond blanks.
        if (e.origen != OrigenTexto::Literal && e.valor.trimmed().isEmpty())
            l.fallar(donde, QStringLiteral("el nombre del parámetro o del campo está vacío"));
        e.formato = l.texto(o, QStringLiteral("formato"), donde);
        // The connection name is trimmed here and again for the band, so surrounding blanks in the
        // file do not change which connection is named.
        e.conexion = l.texto(o, QStringLiteral("conexion"), donde).trimmed();
        const QJsonObject f = l.objeto(o, QStringLiteral("fuente"), donde);
        // An empty family keeps ElementoReporte's default family.
        const QString familia = l.texto(f, QStringLiteral("familia"), donde);
        if (!familia.isEmpty())
            e.fuente.familia = familia;
        // The size starts from ElementoReporte's default, must be above zero and at most
        // kMaxPuntosFuente points.
        e.fuente.tamano = l.hasta(l.positivo(f, QStringLiteral("tamano"), e.fuente.tamano, donde),
                                  QStringLiteral("tamano"), kMaxPuntosFuente, QStringLiteral("puntos"), donde);
        e.fuente.negrita = l.logico(f, QStringLiteral("negrita"), false, donde);
        e.fuente.cursiva = l.logico(f, QStringLiteral("cursiva"), false, donde);
        // Barcodes default to centred, texts to the left; the writer always stores "alineacion",
        // so the default only matters for hand-written files.
        const AlineacionH hPorDefecto =
            e.tipo == TipoElemento::CodigoBarras ? AlineacionH::Centro : AlineacionH::Izquierda;
        e.alineacion = l.opcion(o, QStringLiteral("alineacion"), kAlineaciones, hPorDefecto, donde);
        e.vertical = l.opcion(o, QStringLiteral("vertical"), kVerticales, AlineacionV::Arriba, donde);
        e.ajustar = l.logico(o, QStringLiteral("ajustar"), false, donde);
        // "encoger" is read only for texts; on a barcode the key is ignored.
        if (e.tipo == TipoElemento::Texto)
            e.encoger = l.logico(o, QStringLiteral("encoger"), false, donde);
        e.color = l.color(o, QStringLiteral("color"), Qt::black, donde);
        if (e.tipo == TipoElemento::CodigoBarras) {
            // The module width must be above zero and at most 5 mm.
            e.modulo = l.positivo(o, QStringLiteral("modulo"), e.modulo, donde);
            if (e.modulo > 5)
                l.fallar(donde, QStringLiteral("\"modulo\" no debe pasar de 5 mm"));
            e.mostrarTexto = l.logico(o, QStringLiteral("mostrarTexto"), true, donde);
        }
    } else if (esLinea || e.tipo == TipoElemento::Rectangulo) {
        // Thickness may be zero, unlike font size.
        e.grosor = l.hasta(l.noNegativo(o, QStringLiteral("grosor"), e.grosor, donde), QStringLiteral("grosor"),
                           kMaxGrosorMm, QStringLiteral("mm"), donde);
        e.color = l.color(o, QStringLiteral("color"), Qt::black, donde);
        // An invalid QColor is what "no fill" is; the writer leaves "relleno" out when it holds
        // one.
        e.relleno = l.color(o, QStringLiteral("relleno"), QColor(), donde);
        e.radio = l.noNegativo(o, QStringLiteral("radio"), 0, donde);
    } else if (e.tipo == TipoElemento::Imagen) {
        // An image may name a file or embed data, not both; with neither, it reads without
        // complaint.
        e.archivoImagen = l.texto(o, QStringLiteral("archivo"), donde);
        const QString b64 = l.texto(o, QStringLiteral("base64"), donde);
        if (!e.archivoImagen.isEmpty() && !b64.isEmpty())
            l.fallar(donde, QStringLiteral("indique solo uno de \"archivo\" y \"base64\""));
        if (!b64.isEmpty()) {
            // AbortOnBase64DecodingErrors makes a stray character a fault instead of being skipped
            // during decoding.
            auto r = QByteArray::fromBase64Encoding(b64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!r)
                l.fallar(donde, QStringLiteral("\"base64\" no tiene datos base64 válidos"));
            e.imagenIncrustada = *r;
        }
        e.mantenerProporcion = l.logico(o, QStringLiteral("mantenerProporcion"), true, donde);
    }
    // Size minimums are checked last, so a type or value fault is reported first; lines are exempt
    // because their box is a direction.
    if (!esLinea) {
        l.alMenos(ancho, QStringLiteral("ancho"), kMinLadoElementoMm, donde);
        l.alMenos(alto, QStringLiteral("alto"), kMinLadoElementoMm, donde);
    }
    return e;
}

// Elements are numbered from 1 in faults: a header passes an empty donde and gets "encabezado
// elemento 3", the band passes "banda" and gets "banda elemento 1".
QList<ElementoReporte> leerElementos(const Lector& l, const QJsonObject& o, const QString& clave,
                                     const QString& donde)
{
    const QJsonValue v = o.value(clave);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        l.fallar(donde, QStringLiteral("\"%1\" debe ser una lista de elementos").arg(clave));
    QList<ElementoReporte> r;
    const QJsonArray a = v.toArray();
    for (qsizetype i = 0; i < a.size(); ++i)
        r << leerElemento(l, a.at(i),
                          QStringLiteral("%1 elemento %2").arg(donde.isEmpty() ? clave : donde).arg(i + 1));
    return r;
}

// No "tamano" means Letter. "Personalizado" needs both sides, since their default 0 fails
// positivo, each at most kMaxLadoPaginaMm; ExactMatch keeps the size as given instead of snapping
// it to a nearby standard size.
QPageSize leerTamano(const Lector& l, const QJsonObject& p)
{
    const QString donde = QStringLiteral("pagina");
    const QString t = l.texto(p, QStringLiteral("tamano"), donde);
    if (t.isEmpty())
        return QPageSize(QPageSize::Letter);
    if (t.compare(QStringLiteral("Personalizado"), Qt::CaseInsensitive) == 0) {
        const double ancho = l.hasta(l.positivo(p, QStringLiteral("ancho"), 0, donde), QStringLiteral("ancho"),
                                     kMaxLadoPaginaMm, QStringLiteral("mm"), donde);
        const double alto = l.hasta(l.positivo(p, QStringLiteral("alto"), 0, donde), QStringLiteral("alto"),
                                    kMaxLadoPaginaMm, QStringLiteral("mm"), donde);
        return QPageSize(QSizeF(ancho, alto), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    // Otherwise the word must equal a Qt page-size key without regard to case, e.g. "a4"; Custom
    // is skipped so its key cannot stand for a size without sides.
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto ps = QPageSize::PageSizeId(id);
        if (ps != QPageSize::Custom && QPageSize::key(ps).compare(t, Qt::CaseInsensitive) == 0)
            return QPageSize(ps);
    }
    // fallar never returns, so the function needs no return after it.
    l.fallar(donde,
             QStringLiteral("tamaño de página desconocido \"%1\" (use Letter, A4, Legal, ... o Personalizado)").arg(t));
}

// Position and size are always written; most other keys are written only when they differ from
// what the reader would assume without them, so reading the result back gives the same element.
QJsonObject escribirElemento(const ElementoReporte& e)
{
    QJsonObject o;
    o.insert(QStringLiteral("tipo"), nombreDe(kTipos, e.tipo));
    o.insert(QStringLiteral("x"), e.caja.x());
    o.insert(QStringLiteral("y"), e.caja.y());
    o.insert(QStringLiteral("ancho"), e.caja.width());
    o.insert(QStringLiteral("alto"), e.caja.height());
    // Opaque colours are written as #rrggbb, others as #aarrggbb; QColor::fromString reads both
    // back.
    auto color = [](const QColor& c) {
        return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
    };
    switch (e.tipo) {
    case TipoElemento::Texto:
    case TipoElemento::CodigoBarras: {
        // Any origin other than Parametro or Campo is written as a literal "texto".
        const QString clave = e.origen == OrigenTexto::Parametro ? QStringLiteral("parametro")
                              : e.origen == OrigenTexto::Campo   ? QStringLiteral("campo")
                                                                 : QStringLiteral("texto");
        o.insert(clave, e.valor);
        if (!e.formato.isEmpty())
            o.insert(QStringLiteral("formato"), e.formato);
        if (!e.conexion.isEmpty())
            o.insert(QStringLiteral("conexion"), e.conexion);
        QJsonObject f;
        f.insert(QStringLiteral("familia"), e.fuente.familia);
        f.insert(QStringLiteral("tamano"), e.fuente.tamano);
        if (e.fuente.negrita)
            f.insert(QStringLiteral("negrita"), true);
        if (e.fuente.cursiva)
            f.insert(QStringLiteral("cursiva"), true);
        o.insert(QStringLiteral("fuente"), f);
        o.insert(QStringLiteral("alineacion"), nombreDe(kAlineaciones, e.alineacion));
        if (e.vertical != AlineacionV::Arriba)
            o.insert(QStringLiteral("vertical"), nombreDe(kVerticales, e.vertical));
        if (e.ajustar)
            o.insert(QStringLiteral("ajustar"), true);
        // Mirrors the reader, which takes "encoger" only from texts.
        if (e.encoger && e.tipo == TipoElemento::Texto)
            o.insert(QStringLiteral("encoger"), true);
        if (e.color != QColor(Qt::black))
            o.insert(QStringLiteral("color"), color(e.color));
        if (e.tipo == TipoElemento::CodigoBarras) {
            // Module and text display are written even at their defaults.
            o.insert(QStringLiteral("modulo"), e.modulo);
            o.insert(QStringLiteral("mostrarTexto"), e.mostrarTexto);
        }
        break;
    }
    case TipoElemento::Linea:
    case TipoElemento::Rectangulo:
        o.insert(QStringLiteral("grosor"), e.grosor);
        if (e.color != QColor(Qt::black))
            o.insert(QStringLiteral("color"), color(e.color));
        if (e.relleno.isValid())
            o.insert(QStringLiteral("relleno"), color(e.relleno));
        if (e.radio > 0)
            o.insert(QStringLiteral("radio"), e.radio);
        break;
    case TipoElemento::Imagen:
        // Embedded data wins over a file name; with neither, an empty "archivo" is written, which
        // reads back as no file.
        if (!e.imagenIncrustada.isEmpty())
            o.insert(QStringLiteral("base64"), QString::fromLatin1(e.imagenIncrustada.toBase64()));
        else
            o.insert(QStringLiteral("archivo"), e.archivoImagen);
        if (!e.mantenerProporcion)
            o.insert(QStringLiteral("mantenerProporcion"), false);
        break;
    }
    return o;
}

QJsonArray escribirElementos(const QList<ElementoReporte>& elementos)
{
    QJsonArray a;
    for (const ElementoReporte& e : elementos)
        a.append(escribirElemento(e));
    return a;
}

} // namespace

// Checks run in order: JSON syntax, a root object, the "formato" tag, then the version; toString
// makes a non-string tag fail like a wrong one. 'carpeta' is stored as given; leerPlantilla passes
// the file's folder.
PlantillaReporte plantillaDesdeJson(const QByteArray& json, const QString& origen, const QString& carpeta)
{
    const Lector l(origen);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        l.fallar({}, errorJson(json, error));
    if (!doc.isObject())
        l.fallar({}, QStringLiteral("el documento debe ser un objeto JSON"));
    const QJsonObject raiz = doc.object();
    if (raiz.value(QStringLiteral("formato")).toString() != kFormato)
        l.fallar({}, QStringLiteral("\"formato\" debe ser \"%1\"").arg(kFormato));
    // entero allows 1 up to kMaxFilasBanda and this refuses anything above 1, so only version 1
    // (or none) is read.
    const int version = l.entero(raiz, QStringLiteral("version"), 1, 1, {});
    if (version > 1)
        l.fallar({}, QStringLiteral("la versión %1 es más nueva de lo que este programa lee").arg(version));

    PlantillaReporte p;
    p.carpeta = carpeta;
    p.nombre = l.texto(raiz, QStringLiteral("nombre"), {});
    // Without "pagina": Letter, vertical, 10 mm margins.
    const QJsonObject pagina = l.objeto(raiz, QStringLiteral("pagina"), {});
    p.tamano = leerTamano(l, pagina);
    p.orientacion = l.opcion(pagina, QStringLiteral("orientacion"), kOrientaciones, QPageLayout::Portrait,
                             QStringLiteral("pagina"));
    const QJsonObject m = l.objeto(pagina, QStringLiteral("margenes"), QStringLiteral("pagina"));
    const QString dm = QStringLiteral("pagina.margenes");
    p.margenes = QMarginsF(l.noNegativo(m, QStringLiteral("izquierdo"), 10, dm),
                           l.noNegativo(m, QStringLiteral("superior"), 10, dm),
                           l.noNegativo(m, QStringLiteral("derecho"), 10, dm),
                           l.noNegativo(m, QStringLiteral("inferior"), 10, dm));

    p.encabezado = leerElementos(l, raiz, QStringLiteral("encabezado"), {});

    // The band is active only when its key is present and not null; an empty object still
    // activates it and then fails on "conexion".
    if (raiz.contains(QStringLiteral("banda")) && !raiz.value(QStringLiteral("banda")).isNull()) {
        const QString db = QStringLiteral("banda");
        const QJsonObject b = l.objeto(raiz, db, {});
        BandaReporte& banda = p.banda;
        banda.activa = true;
        banda.conexion = l.texto(b, QStringLiteral("conexion"), db).trimmed();
        if (banda.conexion.isEmpty())
            l.fallar(db, QStringLiteral("\"conexion\" no nombra ninguna conexión de datos"));
        // The cell's corner may not be negative, and each side must be above zero and at least
        // kMinLadoBandaMm.
        banda.celda = QRectF(
            l.noNegativo(b, QStringLiteral("x"), 0, db), l.noNegativo(b, QStringLiteral("y"), 0, db),
            l.alMenos(l.positivo(b, QStringLiteral("ancho"), 0, db), QStringLiteral("ancho"), kMinLadoBandaMm, db),
            l.alMenos(l.positivo(b, QStringLiteral("alto"), 0, db), QStringLiteral("alto"), kMinLadoBandaMm, db));
        // At least one column; rows may be 0, which is also their default.
        banda.columnas = l.entero(b, QStringLiteral("columnas"), 1, 1, db);
        banda.filas = l.entero(b, QStringLiteral("filas"), 0, 0, db);
        banda.espacioX = l.noNegativo(b, QStringLiteral("espacioX"), 0, db);
        banda.espacioY = l.noNegativo(b, QStringLiteral("espacioY"), 0, db);
        banda.elementos = leerElementos(l, b, QStringLiteral("elementos"), QStringLiteral("banda"));
        // An empty or absent "marcasCorte" leaves the marks as BandaReporte sets them; once
        // present, each value has its own default.
        const QJsonObject mc = l.objeto(b, QStringLiteral("marcasCorte"), db);
        if (!mc.isEmpty()) {
            const QString dmc = QStringLiteral("banda.marcasCorte");
            banda.marcasCorte.largo = l.positivo(mc, QStringLiteral("largo"), 3, dmc);
            banda.marcasCorte.distancia = l.noNegativo(mc, QStringLiteral("distancia"), 1.5, dmc);
            banda.marcasCorte.grosor = l.hasta(l.positivo(mc, QStringLiteral("grosor"), 0.15, dmc),
                                               QStringLiteral("grosor"), kMaxGrosorMm, QStringLiteral("mm"), dmc);
        }
    }
    return p;
}

// abrirParaLeer gives an empty reason on success. Faults name the absolute path, and the file's
// folder becomes the template's carpeta.
PlantillaReporte leerPlantilla(const QString& ruta)
{
    QFile f(ruta);
    if (const QString motivo = abrirParaLeer(f, ArchivoLeido::Plantilla); !motivo.isEmpty())
        throw NuvaError(QStringLiteral("No se puede leer la plantilla del reporte \"%1\": %2")
                            .arg(QDir::toNativeSeparators(ruta), motivo));
    const QFileInfo info(ruta);
    return plantillaDesdeJson(f.readAll(), QDir::toNativeSeparators(info.absoluteFilePath()),
                              info.absolutePath());
}

// Always writes version 1. A custom page is written in mm under "Personalizado", which leerTamano
// turns back into an exact size.
QByteArray plantillaAJson(const PlantillaReporte& p)
{
    QJsonObject raiz;
    raiz.insert(QStringLiteral("formato"), kFormato);
    raiz.insert(QStringLiteral("version"), 1);
    if (!p.nombre.isEmpty())
        raiz.insert(QStringLiteral("nombre"), p.nombre);

    QJsonObject pagina;
    if (p.tamano.id() == QPageSize::Custom) {
        const QSizeF s = p.tamano.size(QPageSize::Millimeter);
        pagina.insert(QStringLiteral("tamano"), QStringLiteral("Personalizado"));
        pagina.insert(QStringLiteral("ancho"), s.width());
        pagina.insert(QStringLiteral("alto"), s.height());
    } else {
        pagina.insert(QStringLiteral("tamano"), QPageSize::key(p.tamano.id()));
    }
    pagina.insert(QStringLiteral("orientacion"), nombreDe(kOrientaciones, p.orientacion));
    QJsonObject m;
    m.insert(QStringLiteral("izquierdo"), p.margenes.left());
    m.insert(QStringLiteral("superior"), p.margenes.top());
    m.insert(QStringLiteral("derecho"), p.margenes.right());
    m.insert(QStringLiteral("inferior"), p.margenes.bottom());
    pagina.insert(QStringLiteral("margenes"), m);
    raiz.insert(QStringLiteral("pagina"), pagina);

    raiz.insert(QStringLiteral("encabezado"), escribirElementos(p.encabezado));
    if (p.banda.activa) {
        const BandaReporte& b = p.banda;
        QJsonObject banda;
        banda.insert(QStringLiteral("conexion"), b.conexion);
        banda.insert(QStringLiteral("x"), b.celda.x());
        banda.insert(QStringLiteral("y"), b.celda.y());
        banda.insert(QStringLiteral("ancho"), b.celda.width());
        banda.insert(QStringLiteral("alto"), b.celda.height());
        banda.insert(QStringLiteral("columnas"), b.columnas);
        banda.insert(QStringLiteral("filas"), b.filas);
        banda.insert(QStringLiteral("espacioX"), b.espacioX);
        banda.insert(QStringLiteral("espacioY"), b.espacioY);
        banda.insert(QStringLiteral("elementos"), escribirElementos(b.elementos));
        // Cut marks are written only when activas() holds, so a template without them reads back
        // with the band's own settings.
        if (b.marcasCorte.activas()) {
            QJsonObject mc;
            mc.insert(QStringLiteral("largo"), b.marcasCorte.largo);
            mc.insert(QStringLiteral("distancia"), b.marcasCorte.distancia);
            mc.insert(QStringLiteral("grosor"), b.marcasCorte.grosor);
            banda.insert(QStringLiteral("marcasCorte"), mc);
        }
        raiz.insert(QStringLiteral("banda"), banda);
    }
    // Indented output, so a saved template stays editable by hand.
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves any earlier template in place; the device's error text is turned into Spanish for the
// message.
void guardarPlantilla(const PlantillaReporte& plantilla, const QString& ruta)
{
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(plantillaAJson(plantilla)) < 0 || !f.commit())
        throw NuvaError(QStringLiteral("No se puede escribir la plantilla del reporte \"%1\": %2")
                            .arg(QDir::toNativeSeparators(ruta), motivoEnEspanol(f.errorString())));
}

} // namespace nuva
