#include "DocumentoReporte.h"

#include "ConexionDatos.h"
#include "DataSet.h"
#include "Destino.h"
#include "Formato.h"
#include "ImagenReporte.h"
#include "MotivoSistema.h"
#include "NuvaError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <cmath>
#include <map>
#include <memory>

namespace nuva {

namespace {

constexpr double kMmPorPulgada = 25.4;

QFont fuenteDe(const FuenteElemento& f)
{
    QFont r(f.familia);
    r.setPointSizeF(f.tamano);
    r.setBold(f.negrita);
    r.setItalic(f.cursiva);
    r.setStyleHint(QFont::SansSerif);
    return r;
}

int banderasAlineacion(const ElementoReporte& e)
{
    int h = Qt::AlignLeft;
    switch (e.alineacion) {
    case AlineacionH::Izquierda: h = Qt::AlignLeft; break;
    case AlineacionH::Centro: h = Qt::AlignHCenter; break;
    case AlineacionH::Derecha: h = Qt::AlignRight; break;
    case AlineacionH::Justificado: h = Qt::AlignJustify; break;
    }
    int v = Qt::AlignTop;
    switch (e.vertical) {
    case AlineacionV::Arriba: v = Qt::AlignTop; break;
    case AlineacionV::Centro: v = Qt::AlignVCenter; break;
    case AlineacionV::Abajo: v = Qt::AlignBottom; break;
    }
    return h | v | (e.ajustar ? Qt::TextWordWrap : 0);
}

// The template's font, made smaller until the text fits its box on this device: wrapped at word
// breaks first when the item wraps, so a long name takes a second line before it shrinks.
QFont fuenteQueCabe(QFont fuente, const QRectF& caja, int banderas, const QString& texto,
                    QPaintDevice* dispositivo)
{
    const double original = fuente.pointSizeF();
    const double minimo = std::min(original, 1.0);
    const double paso = std::max(original / 50, 0.05);
    const double holgura = 1e-3; // device units: rounding of the metrics
    for (double tamano = original;; tamano -= paso) {
        tamano = std::max(tamano, minimo);
        fuente.setPointSizeF(tamano);
        const QRectF ocupa = QFontMetricsF(fuente, dispositivo).boundingRect(caja, banderas, texto);
        if ((ocupa.width() <= caja.width() + holgura && ocupa.height() <= caja.height() + holgura) ||
            tamano <= minimo)
            return fuente;
    }
}

// Items are drawn only when they touch the sheet and stay within reach of it: whatever lies wholly
// off the sheet prints nothing, and coordinates far out would overflow the painter's integer pixels.
constexpr double kAlcanceMm = 10000;

bool alAlcance(const QRectF& caja, const QSizeF& hoja)
{
    const QRectF c = caja.normalized();
    const bool cerca = c.left() >= -kAlcanceMm && c.top() >= -kAlcanceMm &&
                       c.right() <= hoja.width() + kAlcanceMm && c.bottom() <= hoja.height() + kAlcanceMm;
    return cerca && c.right() >= 0 && c.bottom() >= 0 && c.left() <= hoja.width() && c.top() <= hoja.height();
}

// Reads a data connection's rows where they stand, by the fields the template names.
class Filas {
public:
    explicit Filas(const ConexionDatos* conexion) : nombre_(conexion->Name())
    {
        ds_ = conexion->DataSet();
        if (!ds_)
            throw NuvaError(QStringLiteral("La conexión de datos \"%1\" no tiene datos").arg(nombre_));
    }

    // Checks up front that every field the items read is there, so nothing prints when one is missing.
    void exigir(const QList<ElementoReporte>& elementos)
    {
        if (!ds_->Active())
            return; // a closed dataset has no rows to give
        for (const ElementoReporte& e : elementos) {
            if (e.origen != OrigenTexto::Campo ||
                (e.tipo != TipoElemento::Texto && e.tipo != TipoElemento::CodigoBarras))
                continue;
            const int col = ds_->indiceCampo(e.valor);
            if (col < 0)
                throw NuvaError(QStringLiteral("No existe el campo '%1' en la conexión de datos \"%2\"")
                                    .arg(e.valor, nombre_));
            columnas_.insert(e.valor.toLower(), col);
        }
    }

    int cuenta() const { return ds_->Active() ? ds_->RecordCount() : 0; }
    int filaActual() const { return ds_->Active() ? ds_->RecNo() : -1; }

    QString texto(int fila, const ElementoReporte& e) const
    {
        const int col = columnas_.value(e.valor.toLower(), -1);
        if (col < 0 || fila < 0 || fila >= cuenta())
            return {};
        if (!e.formato.isEmpty()) {
            const QVariant v = ds_->valor(fila, col);
            if (v.typeId() == QMetaType::QDate)
                return formatearFechaHora(e.formato, v.toDate().startOfDay());
            if (v.typeId() == QMetaType::QDateTime)
                return formatearFechaHora(e.formato, v.toDateTime());
        }
        return ds_->textoCampo(fila, col);
    }

private:
    QString nombre_;
    nuva::DataSet* ds_ = nullptr;
    QHash<QString, int> columnas_;
};

} // namespace

DocumentoReporte DocumentoReporte::componer(const PlantillaReporte& plantilla,
                                            const QHash<QString, QString>& parametros,
                                            const QList<const ConexionDatos*>& conexiones)
{
    return componer(plantilla, parametros, conexiones, false);
}

DocumentoReporte DocumentoReporte::muestra(const PlantillaReporte& plantilla)
{
    return componer(plantilla, {}, {}, true);
}

DocumentoReporte DocumentoReporte::componer(const PlantillaReporte& plantilla,
                                            const QHash<QString, QString>& parametros,
                                            const QList<const ConexionDatos*>& conexiones, bool muestra,
                                            QHash<QString, QImage>* compartidas)
{
    DocumentoReporte doc;
    doc.plantilla_ = plantilla;

    QHash<QString, QString> params;
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        params.insert(it.key().toLower(), it.value());

    QHash<QString, QImage> propias; // one decode per picture, shared by all pages
    QHash<QString, QImage>& imagenes = compartidas ? *compartidas : propias;
    auto resolver = [&](const ElementoReporte& e, const QPointF& origen, const Filas* filas, int fila) {
        Pintado p;
        p.elemento = e;
        p.elemento.caja.translate(origen);
        if (e.tipo == TipoElemento::Texto || e.tipo == TipoElemento::CodigoBarras) {
            if (muestra && e.origen != OrigenTexto::Literal)
                p.texto = QLatin1Char('[') + e.valor + QLatin1Char(']');
            else if (e.origen == OrigenTexto::Literal)
                p.texto = e.valor;
            else if (e.origen == OrigenTexto::Parametro)
                p.texto = params.value(e.valor.toLower());
            else
                p.texto = filas ? filas->texto(fila, e) : QString();
            if (e.tipo == TipoElemento::CodigoBarras) {
                try {
                    p.barras = codificarCode128(p.texto);
                } catch (const NuvaError&) {
                    // One text Code 128 cannot carry must not cost the whole print: that one goes
                    // as words where its bars would be, and the caller tells which it was.
                    if (!muestra) {
                        p.sinBarras = true;
                        if (!doc.avisos_.sinBarras.contains(p.texto))
                            doc.avisos_.sinBarras << p.texto;
                    }
                }
            }
        } else if (e.tipo == TipoElemento::Imagen) {
            // Decoded at the size it prints, so the same picture in another box is another decode.
            const QString clave = (e.imagenIncrustada.isEmpty()
                                       ? QStringLiteral("f:") + e.archivoImagen
                                       : QStringLiteral("b:") + QString::number(qHash(e.imagenIncrustada))) +
                                  QStringLiteral("|%1x%2|%3")
                                      .arg(e.caja.width())
                                      .arg(e.caja.height())
                                      .arg(int(e.mantenerProporcion));
            if (!imagenes.contains(clave)) {
                ImagenReporte leida;
                if (!e.imagenIncrustada.isEmpty()) {
                    leida = leerImagenReporte(e.imagenIncrustada, e.caja.size(), e.mantenerProporcion);
                    if (leida.imagen.isNull() && !muestra)
                        throw NuvaError(
                            QStringLiteral("La plantilla del reporte tiene una imagen que no se puede leer: %1")
                                .arg(leida.motivo));
                } else {
                    const QString ruta =
                        QFileInfo(QDir(plantilla.carpeta), e.archivoImagen).absoluteFilePath();
                    if (!e.archivoImagen.isEmpty())
                        leida = leerImagenReporte(ruta, e.caja.size(), e.mantenerProporcion);
                    else
                        leida.motivo = QStringLiteral("no se nombra ningún archivo");
                    if (leida.imagen.isNull() && !muestra)
                        throw NuvaError(QStringLiteral("No se puede leer la imagen \"%1\" de la plantilla del reporte: %2")
                                            .arg(QDir::toNativeSeparators(ruta), leida.motivo));
                }
                imagenes.insert(clave, leida.imagen);
            }
            p.imagen = imagenes.value(clave);
        }
        return p;
    };

    std::map<QString, std::unique_ptr<Filas>> fuentes; // by lower-case connection name
    auto filasDe = [&](const QString& nombre) -> Filas& {
        std::unique_ptr<Filas>& f = fuentes[nombre.toLower()];
        if (!f) {
            const ConexionDatos* conexion = nullptr;
            for (const ConexionDatos* c : conexiones)
                if (c && c->Name().compare(nombre, Qt::CaseInsensitive) == 0) {
                    conexion = c;
                    break;
                }
            if (!conexion)
                throw NuvaError(
                    QStringLiteral(
                        "La plantilla del reporte lee la conexión de datos \"%1\", que no está publicada")
                        .arg(nombre));
            f = std::make_unique<Filas>(conexion);
        }
        return *f;
    };

    // Fields outside the band read the current row of their connection (the band's by default).
    QList<Pintado> encabezado;
    for (const ElementoReporte& e : plantilla.encabezado) {
        const Filas* filas = nullptr;
        int fila = -1;
        if (!muestra && e.origen == OrigenTexto::Campo &&
            (e.tipo == TipoElemento::Texto || e.tipo == TipoElemento::CodigoBarras)) {
            const QString nombre =
                e.conexion.isEmpty() && plantilla.banda.activa ? plantilla.banda.conexion : e.conexion;
            if (nombre.isEmpty())
                throw NuvaError(
                    QStringLiteral("La plantilla del reporte imprime el campo '%1' sin conexión de datos")
                        .arg(e.valor));
            Filas& f = filasDe(nombre);
            f.exigir({e});
            filas = &f;
            fila = f.filaActual();
        }
        encabezado << resolver(e, QPointF(), filas, fila);
    }

    if (!plantilla.banda.activa) {
        doc.paginas_ << encabezado;
        return doc;
    }
    if (muestra) {
        for (const ElementoReporte& e : plantilla.banda.lineasDeCorte(plantilla.banda.celda))
            encabezado << resolver(e, QPointF(), nullptr, -1);
        for (const ElementoReporte& e : plantilla.banda.elementos)
            encabezado << resolver(e, plantilla.banda.celda.topLeft(), nullptr, -1);
        doc.paginas_ << encabezado;
        return doc;
    }

    Filas& filas = filasDe(plantilla.banda.conexion);
    filas.exigir(plantilla.banda.elementos);

    const QRectF extension = plantilla.extensionCelda();

    // A list without rows still gives its page, with the header only.
    const qint64 porPagina = plantilla.celdasPorPagina();
    const qint64 total = filas.cuenta();
    const qint64 nPaginas = std::max<qint64>(1, (total + porPagina - 1) / porPagina);
    doc.avisos_.celdas = int(total);
    for (qint64 pagina = 0; pagina < nPaginas; ++pagina) {
        QList<Pintado> items = encabezado;
        for (int i = 0; i < porPagina; ++i) {
            const qint64 filaLarga = pagina * porPagina + i;
            if (filaLarga >= total)
                break;
            const int fila = int(filaLarga);
            const QRectF celda = plantilla.celdaBanda(i);
            const QPointF origen = celda.topLeft();
            if (!plantilla.enLaHoja(extension.translated(origen)))
                ++doc.avisos_.celdasFuera;
            for (const ElementoReporte& e : plantilla.banda.lineasDeCorte(celda))
                items << resolver(e, QPointF(), &filas, fila);
            for (const ElementoReporte& e : plantilla.banda.elementos)
                items << resolver(e, origen, &filas, fila);
        }
        doc.paginas_ << items;
    }
    return doc;
}

DocumentoReporte DocumentoReporte::serie(const PlantillaReporte& plantilla, int corridas,
                                          std::function<QHash<QString, QString>(int)> parametros,
                                          const QList<const ConexionDatos*>& conexiones)
{
    auto s = std::make_shared<Serie>();
    s->corridas = std::max(0, corridas);
    s->parametros = std::move(parametros);
    s->conexiones = conexiones;
    DocumentoReporte doc;
    doc.plantilla_ = plantilla;
    if (s->corridas > 0) {
        const DocumentoReporte primera = componer(plantilla, s->parametros(0), conexiones, false, &s->imagenes);
        s->porCorrida = std::max(1, primera.paginas());
        doc.avisos_ = primera.avisos_;
    }
    doc.serie_ = std::move(s);
    return doc;
}

std::pair<DocumentoReporte, int> DocumentoReporte::corridaDe(int pagina) const
{
    const int corrida = pagina / serie_->porCorrida;
    return {componer(plantilla_, serie_->parametros(corrida), serie_->conexiones, false, &serie_->imagenes),
            pagina % serie_->porCorrida};
}

QStringList DocumentoReporte::textos(int pagina) const
{
    QStringList r;
    if (pagina < 0 || pagina >= paginas())
        return r;
    if (serie_) {
        const auto [corrida, enCorrida] = corridaDe(pagina);
        return corrida.textos(enCorrida);
    }
    for (const Pintado& p : paginas_.at(pagina))
        if (p.elemento.tipo == TipoElemento::Texto || p.elemento.tipo == TipoElemento::CodigoBarras)
            r << p.texto;
    return r;
}

void DocumentoReporte::pintarElemento(QPainter& p, const Pintado& d, double sx, double sy)
{
    const ElementoReporte& e = d.elemento;
    const QRectF caja(e.caja.x() * sx, e.caja.y() * sy, e.caja.width() * sx, e.caja.height() * sy);
    switch (e.tipo) {
    case TipoElemento::Texto: {
        if (d.texto.isEmpty())
            return;
        const int banderas = banderasAlineacion(e);
        p.setFont(e.encoger ? fuenteQueCabe(fuenteDe(e.fuente), caja, banderas, d.texto, p.device())
                            : fuenteDe(e.fuente));
        p.setPen(e.color);
        p.drawText(caja, banderas, d.texto);
        return;
    }
    case TipoElemento::CodigoBarras: {
        if (d.sinBarras) {
            // The key in words, as large as the box takes it, so the card can still be checked by eye.
            QFont fuente = fuenteDe(e.fuente);
            fuente.setBold(true);
            fuente.setPointSizeF(std::max(e.fuente.tamano, std::min(e.caja.height() * 0.5 * 72 / kMmPorPulgada, 14.0)));
            const int banderas = Qt::AlignCenter | Qt::TextWrapAnywhere;
            p.setFont(fuenteQueCabe(fuente, caja, banderas, d.texto, p.device()));
            p.setPen(e.color);
            p.drawText(caja, banderas, d.texto);
            return;
        }
        if (d.barras.modulos == 0)
            return;
        const QFont fuente = fuenteDe(e.fuente);
        const double altoTexto = e.mostrarTexto ? QFontMetricsF(fuente, p.device()).height() / sy : 0;
        const double separacion = e.mostrarTexto ? 0.5 : 0;
        const double altoBarras = std::max(e.caja.height() - altoTexto - separacion, 1.0);
        const double ancho = d.barras.anchoMm(e.modulo);
        double x0 = e.caja.x();
        if (e.alineacion == AlineacionH::Centro || e.alineacion == AlineacionH::Justificado)
            x0 += (e.caja.width() - ancho) / 2;
        else if (e.alineacion == AlineacionH::Derecha)
            x0 += e.caja.width() - ancho;
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(e.color);
        for (const QRectF& b : d.barras.barras)
            p.drawRect(QRectF((x0 + b.x() * e.modulo) * sx, (e.caja.y() + b.y() * altoBarras) * sy,
                              b.width() * e.modulo * sx, b.height() * altoBarras * sy));
        p.restore();
        if (e.mostrarTexto) {
            p.setFont(fuente);
            p.setPen(e.color);
            const QRectF debajo(x0 * sx, (e.caja.y() + altoBarras + separacion) * sy, ancho * sx,
                                altoTexto * sy);
            p.drawText(debajo, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, d.texto);
        }
        return;
    }
    case TipoElemento::Linea: {
        QPen pluma(e.color, std::max(e.grosor * sx, 1.0));
        pluma.setCapStyle(Qt::FlatCap);
        p.setPen(pluma);
        p.drawLine(caja.topLeft(), QPointF(caja.x() + caja.width(), caja.y() + caja.height()));
        return;
    }
    case TipoElemento::Rectangulo: {
        if (e.grosor > 0) {
            QPen pluma(e.color, std::max(e.grosor * sx, 1.0));
            pluma.setJoinStyle(Qt::MiterJoin);
            p.setPen(pluma);
        } else {
            p.setPen(Qt::NoPen);
        }
        p.setBrush(e.relleno.isValid() ? QBrush(e.relleno) : QBrush(Qt::NoBrush));
        if (e.radio > 0)
            p.drawRoundedRect(caja, e.radio * sx, e.radio * sy);
        else
            p.drawRect(caja);
        p.setBrush(Qt::NoBrush);
        return;
    }
    case TipoElemento::Imagen: {
        if (d.imagen.isNull())
            return;
        QRectF destino = caja;
        if (e.mantenerProporcion) {
            const QSizeF s = QSizeF(d.imagen.size()).scaled(caja.size(), Qt::KeepAspectRatio);
            destino = QRectF(caja.x() + (caja.width() - s.width()) / 2,
                             caja.y() + (caja.height() - s.height()) / 2, s.width(), s.height());
        }
        p.drawImage(destino, d.imagen);
        return;
    }
    }
}

void DocumentoReporte::pintarPagina(QPainter& p, int pagina) const
{
    if (pagina < 0 || pagina >= paginas() || !p.device())
        return;
    if (serie_) {
        const auto [corrida, enCorrida] = corridaDe(pagina);
        corrida.pintarPagina(p, enCorrida);
        return;
    }
    const double sx = p.device()->logicalDpiX() / kMmPorPulgada;
    const double sy = p.device()->logicalDpiY() / kMmPorPulgada;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QSizeF hoja = tamanoMm();
    for (const Pintado& d : paginas_.at(pagina))
        if (alAlcance(d.elemento.caja, hoja))
            pintarElemento(p, d, sx, sy);
    p.restore();
}

QImage DocumentoReporte::imagenPagina(int pagina, double dpi) const
{
    const int puntosPorMetro = std::max(1, int(std::lround(dpi / 0.0254)));
    const double efectivo = puntosPorMetro * 0.0254;
    const QSizeF mm = tamanoMm();
    QImage img(std::max(1, int(std::ceil(mm.width() / kMmPorPulgada * efectivo))),
               std::max(1, int(std::ceil(mm.height() / kMmPorPulgada * efectivo))), QImage::Format_RGB32);
    img.setDotsPerMeterX(puntosPorMetro);
    img.setDotsPerMeterY(puntosPorMetro);
    img.fill(Qt::white);
    QPainter p(&img);
    pintarPagina(p, pagina);
    return img;
}

void DocumentoReporte::pintarEn(QPagedPaintDevice& dispositivo, QPainter& p, const QString& formatoEstado,
                                bool impresora) const
{
    struct Cierre {
        const DocumentoReporte* d;
        ~Cierre()
        {
            if (d->ajustes.mostrarEstado && d->cerrarEstado)
                d->cerrarEstado();
        }
    } cierre{this};

    for (int i = 0; i < paginas(); ++i) {
        if (ajustes.mostrarEstado && avisarEstado) {
            QString texto = formatoEstado;
            avisarEstado(ajustes.tituloEstado, texto.replace(QStringLiteral("%p"), QString::number(i + 1)));
        }
        if (i > 0 && !dispositivo.newPage())
            throw NuvaError(QStringLiteral("No se puede empezar la página %1 del reporte").arg(i + 1));
        p.save();
        if (impresora && (ajustes.escalaX != 100 || ajustes.escalaY != 100))
            p.scale(ajustes.escalaX / 100.0, ajustes.escalaY / 100.0);
        pintarPagina(p, i);
        p.restore();
    }
}

void DocumentoReporte::guardarPdf(const QString& ruta) const
{
    const QString nombre = QDir::toNativeSeparators(ruta);
    const QString destino = verificarDestino(ruta);
    if (serie_) {
        guardarPdfPorPaginas(destino, nombre);
        return;
    }
    // Laid out in memory first: the PDF writer does not look at how its writes went, so the file
    // gets the finished bytes in checked writes.
    QBuffer pdfEnMemoria;
    pdfEnMemoria.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&pdfEnMemoria);
        pdf.setCreator(QStringLiteral("NUVA RIX"));
        pdf.setTitle(ajustes.tituloTrabajo);
        pdf.setResolution(1200);
        pdf.setPageLayout(distribucion());
        QPainter p;
        if (!p.begin(&pdf))
            throw NuvaError(QStringLiteral("No se puede escribir el archivo \"%1\"").arg(nombre));
        pintarEn(pdf, p, ajustes.estadoArchivo, false);
        p.end();
    }
    QSaveFile archivo(destino);
    if (!archivo.open(QIODevice::WriteOnly))
        throw NuvaError(
            QStringLiteral("No se puede escribir el archivo \"%1\": %2").arg(nombre, motivoEnEspanol(archivo.errorString())));
    QString motivo;
    if (!escribirTodo(archivo, pdfEnMemoria.data())) {
        motivo = motivoEnEspanol(archivo.errorString());
        archivo.cancelWriting();
    } else {
        motivo = confirmarArchivo(archivo);
    }
    if (!motivo.isEmpty())
        throw NuvaError(QStringLiteral("No se puede escribir el archivo \"%1\": %2").arg(nombre, motivo));
}

void DocumentoReporte::guardarPdfPorPaginas(const QString& destino, const QString& nombre) const
{
    // A series may be long: its pages go straight into the save file, which remembers a failed
    // write and then refuses to replace the target.
    QSaveFile archivo(destino);
    if (!archivo.open(QIODevice::WriteOnly))
        throw NuvaError(
            QStringLiteral("No se puede escribir el archivo \"%1\": %2").arg(nombre, archivo.errorString()));
    {
        QPdfWriter pdf(&archivo);
        pdf.setCreator(QStringLiteral("NUVA RIX"));
        pdf.setTitle(ajustes.tituloTrabajo);
        pdf.setResolution(1200);
        pdf.setPageLayout(distribucion());
        QPainter p;
        if (!p.begin(&pdf)) {
            archivo.cancelWriting();
            throw NuvaError(QStringLiteral("No se puede escribir el archivo \"%1\"").arg(nombre));
        }
        try {
            pintarEn(pdf, p, ajustes.estadoArchivo, false);
        } catch (...) {
            p.end();
            archivo.cancelWriting();
            throw;
        }
        p.end();
    }
    const QString motivo = confirmarArchivo(archivo);
    if (!motivo.isEmpty())
        throw NuvaError(QStringLiteral("No se puede escribir el archivo \"%1\": %2").arg(nombre, motivo));
}

void DocumentoReporte::imprimir(QPrinter& impresora) const
{
    impresora.setDocName(ajustes.tituloTrabajo);
    impresora.setFullPage(true); // items are placed from the paper's corner
    if (ajustes.papelImpresora)
        impresora.setPageLayout(QPageLayout(*ajustes.papelImpresora, plantilla_.orientacion, QMarginsF()));
    else
        impresora.setPageLayout(distribucion());
    QPainter p;
    if (!p.begin(&impresora))
        throw NuvaError(QStringLiteral("No se puede imprimir en \"%1\"").arg(impresora.printerName()));
    pintarEn(impresora, p, ajustes.estadoImpresora, true);
    p.end();
}

} // namespace nuva
