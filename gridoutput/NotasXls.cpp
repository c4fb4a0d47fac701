#include "NotasXls.h"

#include "BytesBiff.h"

#include <QSysInfo>
#include <QUuid>

namespace nuva {

using namespace biff;

namespace {

enum Registro : quint16 {
    R_MSODRAWINGGROUP = 0x00EB,
    R_MSODRAWING = 0x00EC,
    R_OBJ = 0x005D,
    R_TXO = 0x01B6,
    R_NOTE = 0x001C,
};

// OfficeArt record types.
enum TipoArte : quint16 {
    A_DGG_CONTAINER = 0xF000,
    A_DG_CONTAINER = 0xF002,
    A_SPGR_CONTAINER = 0xF003,
    A_SP_CONTAINER = 0xF004,
    A_FDGG_BLOCK = 0xF006,
    A_FDG = 0xF008,
    A_FSPGR = 0xF009,
    A_FSP = 0xF00A,
    A_FOPT = 0xF00B,
    A_CLIENT_TEXTBOX = 0xF00D,
    A_CLIENT_ANCHOR = 0xF010,
    A_CLIENT_DATA = 0xF011,
    A_SPLIT_MENU_COLORS = 0xF11E,
};

constexpr quint32 kIdsPorRacimo = 1024;
constexpr quint32 kMaxDibujos = 0xFFE;        // drawing ids fit in 12 bits
constexpr quint32 kLimiteSpid = 0x03FFD7FF;   // every shape id, and the next free one, stays below
constexpr quint16 kCuadroTexto = 202;         // shape type: text box
constexpr quint16 kObjetoNota = 0x19;         // ftCmo object type: note
constexpr quint16 kMaxCaracteresContinue = (maxDatosRegistro - 1) / 2; // after the 16-bit flag byte
const QString kAutor = QStringLiteral("NUVA RIX");
// Names each note's GUID after its place in the workbook, so that a save is the same every time.
const QUuid kEspacioGuid(0x6b1f0c52, 0x4a77, 0x4e2b, 0x9d, 0x35, 0x1c, 0x8e, 0x52, 0x07, 0xa4, 0x61);

// Sizes of the records that repeat, header included.
constexpr quint32 kFsp = 8 + 8;
constexpr quint32 kPropiedadesNota = 2;
constexpr quint32 kFoptNota = 8 + 6 * kPropiedadesNota;
constexpr quint32 kAncla = 8 + 18;
constexpr quint32 kDatosCliente = 8;
constexpr quint32 kCuadroCliente = 8;
constexpr quint32 kFormaNota = 8 + kFsp + kFoptNota + kAncla + kDatosCliente + kCuadroCliente;
constexpr quint32 kFormaGrupo = 8 + (8 + 16) + kFsp;
constexpr quint32 kFdg = 8 + 8;

void cabecera(QByteArray& b, quint16 version, quint16 instancia, quint16 tipo, quint32 largo)
{
    u16(b, quint16(version | instancia << 4));
    u16(b, tipo);
    u32(b, largo);
}

// An OfficeArt colour from 0xRRGGBB: red, green, blue and a zero flag byte, in that order.
quint32 color(quint32 rgb) { return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16; }

void propiedad(QByteArray& b, quint16 id, quint32 valor)
{
    u16(b, id);
    u32(b, valor);
}

quint32 racimosPara(quint32 formas) { return (formas + kIdsPorRacimo - 1) / kIdsPorRacimo; }

} // namespace

void NotasXls::reiniciar()
{
    dibujos_.clear();
    siguienteRacimo_ = 1;
    conDibujo_ = false;
}

bool NotasXls::abrirHoja(qsizetype notas)
{
    conDibujo_ = false;
    if (notas <= 0)
        return true;
    if (notas > maxNotasHoja || dibujos_.size() >= kMaxDibujos)
        return false;
    const auto formas = quint32(notas + 1);
    const quint32 racimos = racimosPara(formas);
    if (quint64(siguienteRacimo_ + racimos) * kIdsPorRacimo >= kLimiteSpid)
        return false;
    dibujos_.push_back({quint32(dibujos_.size() + 1), siguienteRacimo_, formas});
    siguienteRacimo_ += racimos;
    conDibujo_ = true;
    return true;
}

quint32 NotasXls::idForma(qsizetype j) const
{
    const Dibujo& d = dibujos_.back();
    return (d.primerRacimo + quint32(j) / kIdsPorRacimo) * kIdsPorRacimo + quint32(j) % kIdsPorRacimo;
}

void NotasXls::objeto(QByteArray& b, qsizetype i, quint16 fila, QStringView texto) const
{
    Q_ASSERT(conDibujo_);
    const Dibujo& d = dibujos_.back();
    QByteArray arte;
    if (i == 0) {
        // The drawing, its group and the group shape open in the sheet's first MSODRAWING; their
        // lengths count every note's shape, the ones still to come in later records included.
        const quint32 notas = d.formas - 1;
        const quint32 grupo = kFormaGrupo + notas * kFormaNota;
        cabecera(arte, 0xF, 0, A_DG_CONTAINER, kFdg + 8 + grupo);
        cabecera(arte, 0, quint16(d.id), A_FDG, 8);
        u32(arte, d.formas);
        u32(arte, idForma(notas));
        cabecera(arte, 0xF, 0, A_SPGR_CONTAINER, grupo);
        cabecera(arte, 0xF, 0, A_SP_CONTAINER, kFormaGrupo - 8);
        cabecera(arte, 1, 0, A_FSPGR, 16);
        for (int k = 0; k < 4; ++k)
            u32(arte, 0);
        cabecera(arte, 2, 0, A_FSP, 8);
        u32(arte, idForma(0));
        u32(arte, 0x0005); // group, patriarch
    }
    cabecera(arte, 0xF, 0, A_SP_CONTAINER, kFormaNota - 8);
    cabecera(arte, 2, kCuadroTexto, A_FSP, 8);
    u32(arte, idForma(i + 1));
    u32(arte, 0x0A00); // has an anchor, has a shape type
    cabecera(arte, 3, kPropiedadesNota, A_FOPT, 6 * kPropiedadesNota);
    propiedad(arte, 0x0181, color(0xFFFFE1)); // fill colour: a note's pale yellow
    propiedad(arte, 0x03BF, 0x00020002);       // hidden until the pointer rests on the cell
    // Beside the cell, a little below its top; moves and sizes with the cells.
    const quint16 arriba = std::min<quint16>(quint16(fila - 1), 0xFFFF - 4);
    cabecera(arte, 0, 0, A_CLIENT_ANCHOR, 18);
    u16(arte, 0x0003);
    u16(arte, 1);
    u16(arte, 15);
    u16(arte, arriba);
    u16(arte, 10);
    u16(arte, 3);
    u16(arte, 15);
    u16(arte, quint16(arriba + 4));
    u16(arte, 4);
    cabecera(arte, 0, 0, A_CLIENT_DATA, 0);
    registro(b, R_MSODRAWING, arte);

    QByteArray obj;
    u16(obj, 0x15); // ftCmo
    u16(obj, 0x12);
    u16(obj, kObjetoNota);
    u16(obj, quint16(i + 1));
    u16(obj, 0x0011); // locked, printed
    for (int k = 0; k < 3; ++k)
        u32(obj, 0);
    u16(obj, 0x0D); // ftNts
    u16(obj, 0x16);
    const QUuid guid = QUuid::createUuidV5(kEspacioGuid, QStringLiteral("%1:%2").arg(d.id).arg(fila));
    u32(obj, guid.data1);
    u16(obj, guid.data2);
    u16(obj, guid.data3);
    for (const uchar c : guid.data4)
        u8(obj, c);
    u16(obj, 0); // not shared
    u32(obj, 0);
    u32(obj, 0); // ftEnd
    registro(b, R_OBJ, obj);

    arte.clear();
    cabecera(arte, 0, 0, A_CLIENT_TEXTBOX, 0);
    registro(b, R_MSODRAWING, arte);

    const auto largo = quint16(std::min<qsizetype>(texto.size(), 0x7FFF));
    QByteArray txo;
    u16(txo, 0x0212); // left, top, text locked
    u16(txo, 0);      // not rotated
    u16(txo, 0);
    u32(txo, 0);
    u16(txo, largo);
    u16(txo, largo > 0 ? 16 : 0); // a run for the whole text and the closing one
    u16(txo, 0);
    u16(txo, 0); // no formula
    registro(b, R_TXO, txo);
    if (largo == 0)
        return;
    for (quint16 hecho = 0; hecho < largo;) {
        quint16 cuantos = std::min<quint16>(kMaxCaracteresContinue, quint16(largo - hecho));
        // Readers decode each record's piece on its own: a surrogate pair stays in one piece.
        if (hecho + cuantos < largo && texto[hecho + cuantos - 1].isHighSurrogate())
            --cuantos;
        u16(b, kContinue);
        u16(b, quint16(1 + 2 * cuantos));
        u8(b, 1); // 16-bit characters
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            b.append(reinterpret_cast<const char*>(texto.utf16() + hecho), 2 * qsizetype(cuantos));
        } else {
            for (quint16 k = 0; k < cuantos; ++k)
                u16(b, texto[hecho + k].unicode());
        }
        hecho += cuantos;
    }
    QByteArray corridas;
    u16(corridas, 0); // from the first character, font 0
    u16(corridas, 0);
    u32(corridas, 0);
    u16(corridas, largo);
    u16(corridas, 0);
    u32(corridas, 0);
    registro(b, kContinue, corridas);
}

void NotasXls::nota(QByteArray& b, qsizetype i, quint16 fila) const
{
    QByteArray d;
    u16(d, fila);
    u16(d, 0);
    u16(d, 0); // shown only while the pointer rests on the cell
    u16(d, quint16(i + 1));
    u16(d, quint16(kAutor.size()));
    u8(d, 0);
    for (const QChar ch : kAutor)
        u8(d, quint8(ch.unicode()));
    u8(d, 0);
    registro(b, R_NOTE, d);
}

QByteArray NotasXls::grupo() const
{
    if (dibujos_.empty())
        return {};
    quint32 formas = 0;
    for (const Dibujo& d : dibujos_)
        formas += d.formas;
    const quint32 racimos = siguienteRacimo_ - 1;
    const quint32 ultimaForma = idForma(dibujos_.back().formas - 1);

    QByteArray dgg;
    const quint32 bloque = 16 + 8 * racimos;
    constexpr quint32 opciones = 8 + 6 * 2;
    constexpr quint32 colores = 8 + 16;
    cabecera(dgg, 0xF, 0, A_DGG_CONTAINER, 8 + bloque + opciones + colores);
    cabecera(dgg, 0, 0, A_FDGG_BLOCK, bloque);
    u32(dgg, ultimaForma + 1); // the next id a new shape would take, as Excel writes it
    u32(dgg, racimos + 1);
    u32(dgg, formas);
    u32(dgg, quint32(dibujos_.size()));
    for (const Dibujo& d : dibujos_) {
        for (quint32 resto = d.formas; resto > 0;) {
            const quint32 usados = std::min(resto, kIdsPorRacimo);
            u32(dgg, d.id);
            u32(dgg, usados);
            resto -= usados;
        }
    }
    // Defaults for every shape, and the colours last used, as a drawing program expects to find.
    cabecera(dgg, 3, 2, A_FOPT, 6 * 2);
    propiedad(dgg, 0x0181, color(0xFFFFFF)); // fill: white
    propiedad(dgg, 0x01C0, color(0x000000)); // line: black
    cabecera(dgg, 0, 4, A_SPLIT_MENU_COLORS, 16);
    u32(dgg, color(0xFFFFE1));
    u32(dgg, color(0x000000));
    u32(dgg, color(0x808080));
    u32(dgg, color(0x808080));

    QByteArray b;
    registroLargo(b, R_MSODRAWINGGROUP, dgg);
    return b;
}

} // namespace nuva
