#include "CodigoBarras.h"

#include "NuvaError.h"

#include <zint.h>

#include <memory>

namespace nuva {

BarrasCode128 codificarCode128(const QString& texto)
{
    BarrasCode128 r;
    r.texto = texto;
    if (texto.isEmpty())
        return r;

    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> s(ZBarcode_Create(), &ZBarcode_Delete);
    if (!s)
        throw NuvaError(QStringLiteral("No se pudo crear el símbolo del código de barras"));
    s->symbology = BARCODE_CODE128;
    s->input_mode = UNICODE_MODE;
    s->show_hrt = 0; // the report draws the text itself, in the item's font
    s->whitespace_width = 0;
    s->border_width = 0;
    const QByteArray datos = texto.toUtf8();
    int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(datos.constData()),
                             int(datos.size()));
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(s.get(), 0);
    if (rc >= ZINT_ERROR || !s->vector || s->width <= 0)
        throw NuvaError(QStringLiteral("No se puede codificar \"%1\" como código de barras Code 128: %2")
                            .arg(texto, QString::fromLatin1(s->errtxt)));

    // The vector output is in its own units (two per module in libzint 2.11): scale back to modules.
    r.modulos = s->width;
    const double unidadesPorModulo = s->vector->width / s->width;
    const double alto = s->vector->height;
    for (const zint_vector_rect* b = s->vector->rectangles; b; b = b->next) {
        if (b->colour > 0 && b->colour != 7) // coloured or white boxes are not bars
            continue;
        r.barras << QRectF(b->x / unidadesPorModulo, alto > 0 ? b->y / alto : 0, b->width / unidadesPorModulo,
                           alto > 0 ? b->height / alto : 1);
    }
    return r;
}

} // namespace nuva
