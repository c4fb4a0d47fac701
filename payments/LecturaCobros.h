#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace nuva {

// How the bytes of a store payments file are read.
enum class Codificacion { Utf8, Utf8ConBom, Utf16LE, Utf16BE, Windows1252 };

// A byte-order mark decides; without one, UTF-8 when the bytes are valid UTF-8, else Windows-1252,
// the code page of the store's Spanish-language systems. *inicio: how many bytes the mark takes.
Codificacion detectarCodificacion(QByteArrayView bytes, qsizetype* inicio = nullptr);
bool esUtf8Valido(QByteArrayView bytes);
// Windows-1252 to Unicode. The five bytes the code page leaves undefined keep their values
// (U+0081, U+008D, U+008F, U+0090, U+009D), as Windows itself converts them.
QString desdeWindows1252(QByteArrayView bytes);

// An item of a line: where it starts and how many characters (bytes or UTF-16 units) it has.
struct Tramo {
    qsizetype inicio = 0;
    qsizetype largo = 0;
};

// The splitting rule of partirLinea over 8-bit or 16-bit characters, without copying anything.
// Writes at most `maximo` items and returns how many it wrote; the rest of the line is not looked at.
int partirTramos(const uchar* p, qsizetype n, Tramo* tramos, int maximo);
int partirTramos(const char16_t* p, qsizetype n, Tramo* tramos, int maximo);

// The fields of a store line. Blanks, CR and LF before an item are skipped; an item runs to the
// next comma, CR or LF, keeping its inner and trailing blanks; a single or double quote opens a
// stretch, up to the next quote of the same kind, in which commas do not cut, and the quotes stay
// in the item; empty items are dropped.
// " Centro , 12" -> "Centro ", "12";  "A,,B" -> "A", "B";  "\"1,5\",x" -> "\"1,5\"", "x".
QStringList partirLinea(QStringView linea);

// The lines of a payments file, one after another, read in place from the file's bytes: no
// decoded copy of the whole file and no list of its lines. Lines end with CR LF, LF or CR; a break
// at the very end adds no empty last line. Byte-order marks at the start of a line (files joined
// one after another) are not part of it. Items are decoded only when asked for.
class CursorLineas {
public:
    // UTF-16 big-endian text is turned to the machine's order in place.
    explicit CursorLineas(QByteArray datos);

    Codificacion codificacion() const { return codificacion_; }
    // How many lines the file has; one pass over it, the cursor stays where it is.
    qsizetype contarLineas() const;

    // Moves to the next line (to the first one, the first time); false after the last one.
    bool siguiente();
    qsizetype numero() const { return numero_; } // 0-based index of the current line
    bool vacia() const { return largo_ == 0; }
    // The whole current line equals this ASCII text.
    bool es(QLatin1StringView texto) const;
    QString linea() const;

    // The items of the current line (partirTramos).
    int partir(Tramo* tramos, int maximo) const;
    // An item decoded to text.
    QString texto(const Tramo& t) const;
    // The same as a view, decoded into `espacio` when it must be (its room is reused from line to
    // line); UTF-16 items are seen where they stand. Valid until `espacio` changes or the cursor goes.
    QStringView vista(const Tramo& t, QString& espacio) const;
    // An item's bytes as they stand in the file: equal bytes are equal texts.
    QByteArrayView crudo(const Tramo& t) const;

private:
    const uchar* b8() const { return reinterpret_cast<const uchar*>(datos_.constData()) + desde_; }
    const char16_t* b16() const { return reinterpret_cast<const char16_t*>(datos_.constData() + desde_); }

    QByteArray datos_;
    Codificacion codificacion_ = Codificacion::Utf8;
    bool dieciseis_ = false;
    qsizetype desde_ = 0;    // bytes before the text (the byte-order mark)
    qsizetype unidades_ = 0; // characters of text: bytes, or UTF-16 units
    qsizetype siguiente_ = 0; // where the next line starts
    qsizetype inicio_ = 0;   // the current line
    qsizetype largo_ = 0;
    qsizetype numero_ = -1;
    mutable qsizetype lineas_ = -1; // counted, when it has been
};

} // namespace nuva
