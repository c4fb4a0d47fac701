#include "EscritorXls.h"

#include "BytesBiff.h"
#include "Marcado.h"
#include "MotivoSistema.h"
#include "NotasXls.h"

#include <QFileDevice>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>

namespace nuva {

using namespace biff;

namespace {

enum Registro : quint16 {
    R_BOF = 0x0809,
    R_EOF = 0x000A,
    R_CODEPAGE = 0x0042,
    R_WINDOW1 = 0x003D,
    R_DATEMODE = 0x0022,
    R_FONT = 0x0031,
    R_FORMAT = 0x041E,
    R_XF = 0x00E0,
    R_STYLE = 0x0293,
    R_BOUNDSHEET = 0x0085,
    R_SST = 0x00FC,
    R_EXTSST = 0x00FF,
    R_DIMENSIONS = 0x0200,
    R_LABELSST = 0x00FD,
    R_NUMBER = 0x0203,
    R_WINDOW2 = 0x023E,
    R_PALETTE = 0x0092,
    R_BLANK = 0x0201,
};

constexpr quint16 xfCelda = 15;  // default cell format
constexpr quint16 xfTitulo = 16; // bold, for the header row
constexpr quint16 xfFecha = 17;  // date cells, number format kFormatoFecha
constexpr quint16 xfMarcas = 18; // then a cell and a date format for each background of marked rows
constexpr int maxFondos = 8;       // backgrounds take the palette's last entries, 63 down to 56
constexpr quint16 kFormatoFecha = 164; // the first number format index a workbook may define
// Excel wants the Workbook stream in big blocks; shorter streams are padded after the last EOF.
constexpr qsizetype minLibro = 4096;

// Texts whose characters all fit in one byte are stored "compressed" (8 bits per character).
bool compacta(QStringView s)
{
    for (QChar ch : s)
        if (ch.unicode() > 0xFF)
            return false;
    return true;
}

void caracteres(QByteArray& b, QStringView s, bool ancho)
{
    for (QChar ch : s) {
        if (ancho)
            u16(b, ch.unicode());
        else
            u8(b, quint8(ch.unicode()));
    }
}

// A string with an 8-bit length (sheet and font names).
QByteArray cadenaCorta(const QString& s)
{
    QByteArray b;
    const bool ancho = !compacta(s);
    u8(b, quint8(s.size()));
    u8(b, ancho ? 1 : 0);
    caracteres(b, s, ancho);
    return b;
}

QByteArray bof(quint16 tipo)
{
    QByteArray b;
    u16(b, 0x0600); // BIFF8
    u16(b, tipo);   // 0x0005 workbook globals, 0x0010 worksheet
    u16(b, 0x0DBB); // build
    u16(b, 0x07CC); // year
    u32(b, 0);      // file history
    u32(b, 6);      // lowest version that can read all records
    return b;
}

QByteArray fuente(bool negrita)
{
    QByteArray b;
    u16(b, 200);    // 10 pt, in twips
    u16(b, negrita ? 0x0001 : 0); // old readers take bold from here, newer ones from the weight
    u16(b, 0x7FFF); // automatic colour
    u16(b, negrita ? 700 : 400);
    u16(b, 0); // no super/subscript
    u8(b, 0);  // no underline
    u8(b, 0);  // family
    u8(b, 0);  // charset
    u8(b, 0);
    b += cadenaCorta(QStringLiteral("Arial"));
    return b;
}

// A number format with a 16-bit length (FORMAT record).
QByteArray formatoNumero(quint16 indice, const QString& patron)
{
    QByteArray b;
    u16(b, indice);
    u16(b, quint16(patron.size()));
    u8(b, 0);
    caracteres(b, patron, false);
    return b;
}

// colorFondo: the palette index of a solid background; 0 for none.
QByteArray xf(quint16 indiceFuente, bool estilo, quint8 atributos, quint16 formato = 0, quint8 colorFondo = 0)
{
    QByteArray b;
    u16(b, indiceFuente);
    u16(b, formato);                    // number format (0: General)
    u16(b, estilo ? 0xFFF5 : 0x0001);   // locked; style XFs have no parent (0xFFF)
    u8(b, 0x20);                        // general horizontal, bottom vertical alignment
    u8(b, 0);                           // no rotation
    u8(b, 0);                           // no indent
    u8(b, colorFondo != 0 ? atributos | 0x40 : atributos); // attribute groups used (0x40: background)
    if (colorFondo != 0) {
        u32(b, 0);                     // no borders
        u32(b, 1u << 26);              // solid fill
        u16(b, quint16(colorFondo | 0x41 << 7)); // pattern colour / system background
        return b;
    }
    u32(b, 0);                          // no borders
    u32(b, 0);                          // no fill
    u16(b, 0x20C0);                     // pattern colours: system foreground / background
    return b;
}

QByteArray window2(bool primera)
{
    QByteArray b;
    // grid lines, headers, zeros, automatic grid colour, outline symbols; the first sheet
    // is the selected and shown one.
    u16(b, primera ? 0x06B6 : 0x00B6);
    u16(b, 0); // top row
    u16(b, 0); // left column
    u16(b, 0x40);
    u16(b, 0);
    u16(b, 0);
    u16(b, 0);
    u32(b, 0);
    return b;
}

struct LiberarGsf {
    GsfOutput* libro = nullptr;
    GsfOutfile* ole = nullptr;
    GsfOutput* sumidero = nullptr;
    // libgsf writes a sound file only when closed child first, then the container, then the sink.
    ~LiberarGsf()
    {
        if (libro) {
            if (!gsf_output_is_closed(libro))
                gsf_output_close(libro);
            g_object_unref(libro);
        }
        if (ole) {
            if (!gsf_output_is_closed(GSF_OUTPUT(ole)))
                gsf_output_close(GSF_OUTPUT(ole));
            g_object_unref(ole);
        }
        if (sumidero) {
            if (!gsf_output_is_closed(sumidero))
                gsf_output_close(sumidero);
            g_object_unref(sumidero);
        }
    }
};

QString mensajeGsf(GsfOutput* salida)
{
    const GError* e = salida ? gsf_output_error(salida) : nullptr;
    return QStringLiteral("No se pudo escribir el libro XLS: %1")
        .arg(e ? motivoEnEspanol(QString::fromUtf8(e->message)) : QStringLiteral("error de escritura"));
}

// The workbook's shared strings, each kept once as the SST stores it (one byte a character when
// all fit in Latin-1, else UTF-16LE) in one run of bytes, found by an open hash table of their
// numbers: a million distinct texts cost their bytes and a few words each, and each text is
// hashed once per lookup.
class CadenasSst {
public:
    CadenasSst() { inicios_.push_back(0); }

    qsizetype size() const { return qsizetype(hashes_.size()); }

    // The number of the text, or -1 when it has none (agregar gives it one).
    qint64 buscar(QStringView s) const { return buscar(s, hash(s)); }
    quint32 agregar(QStringView s)
    {
        const quint32 h = hash(s);
        if (const qint64 i = buscar(s, h); i >= 0)
            return quint32(i);
        if ((size() + 1) * 2 > qsizetype(casillas_.size()))
            crecer();
        const auto i = quint32(size());
        const bool ancho = !compacta(s);
        for (const QChar ch : s) {
            if (ancho) {
                bytes_.push_back(char(ch.unicode() & 0xFF));
                bytes_.push_back(char(ch.unicode() >> 8));
            } else {
                bytes_.push_back(char(ch.unicode()));
            }
        }
        inicios_.push_back(quint64(bytes_.size()) << 1);
        inicios_[i] |= ancho ? 1 : 0;
        hashes_.push_back(h);
        colocar(i);
        return i;
    }

    bool ancha(qsizetype i) const { return inicios_[size_t(i)] & 1; }
    // Characters of text i.
    qsizetype largo(qsizetype i) const { return qsizetype(bytesDe(i).size()) / (ancha(i) ? 2 : 1); }
    // Bytes of text i as the SST writes them.
    QByteArrayView bytesDe(qsizetype i) const
    {
        const quint64 desde = inicios_[size_t(i)] >> 1;
        const quint64 hasta = inicios_[size_t(i) + 1] >> 1;
        return QByteArrayView(bytes_.data() + desde, qsizetype(hasta - desde));
    }

private:
    static quint32 hash(QStringView s) { return quint32(qHash(s, 0)); }

    qint64 buscar(QStringView s, quint32 h) const
    {
        if (casillas_.empty())
            return -1;
        const size_t mascara = casillas_.size() - 1;
        for (size_t k = h & mascara;; k = (k + 1) & mascara) {
            const quint32 c = casillas_[k];
            if (c == 0)
                return -1;
            if (hashes_[c - 1] == h && igual(c - 1, s))
                return c - 1;
        }
    }

    bool igual(quint32 i, QStringView s) const
    {
        const QByteArrayView b = bytesDe(i);
        if (ancha(i)) {
            if (b.size() != s.size() * 2)
                return false;
            for (qsizetype k = 0; k < s.size(); ++k)
                if (quint8(b[2 * k]) != (s[k].unicode() & 0xFF) || quint8(b[2 * k + 1]) != (s[k].unicode() >> 8))
                    return false;
            return true;
        }
        if (b.size() != s.size())
            return false;
        for (qsizetype k = 0; k < s.size(); ++k)
            if (quint8(b[k]) != s[k].unicode())
                return false;
        return true;
    }

    void colocar(quint32 i)
    {
        const size_t mascara = casillas_.size() - 1;
        size_t k = hashes_[i] & mascara;
        while (casillas_[k] != 0)
            k = (k + 1) & mascara;
        casillas_[k] = i + 1;
    }

    void crecer()
    {
        casillas_.assign(std::max<size_t>(1024, casillas_.size() * 2), 0);
        for (quint32 i = 0; i < quint32(size()); ++i)
            colocar(i);
    }

    std::vector<char> bytes_;
    std::vector<quint64> inicios_; // byte offset << 1 | wide; one more than texts
    std::vector<quint32> hashes_;
    std::vector<quint32> casillas_; // text number + 1; 0: free
};

// The workbook's contents in two passes over the table: the first collects the shared strings,
// counts each sheet's notes and measures every sheet, so that the globals (which come first and
// hold the sheets' stream offsets and the notes' drawing group) can be written before the sheets
// are streamed in the second pass.
class Libro {
public:
    Libro(const TablaVista& tabla, qsizetype filasPorHoja)
        : tabla_(tabla), columnas_(tabla.columnas()), nfilas_(tabla.filas()), porHoja_(filasPorHoja - 1)
    {
        nhojas_ = std::max<qsizetype>(1, (nfilas_ + porHoja_ - 1) / porHoja_);
        fondos_ = tabla.fondosMarca().mid(0, maxFondos);
    }

    qsizetype hojas() const { return nhojas_; }
    bool coherente() const { return coherente_; }

    // First pass: sizes of the sheets' substreams.
    QVector<qsizetype> medir()
    {
        contando_ = true;
        QVector<qsizetype> tam;
        for (qsizetype h = 0; h < nhojas_; ++h) {
            qsizetype t = 0;
            hoja(h, [&](QByteArray& b) {
                t += b.size();
                b.clear();
            });
            tam << t;
        }
        contando_ = false;
        return tam;
    }

    QByteArray globales(const QVector<qsizetype>& tamHojas) const
    {
        QByteArray g;
        registro(g, R_BOF, bof(0x0005));
        QByteArray d;
        u16(d, 1200); // UTF-16
        registro(g, R_CODEPAGE, d);
        d.clear();
        u16(d, 0);
        u16(d, 0);
        u16(d, 0x4000);
        u16(d, 0x2000);
        u16(d, 0x0038); // scroll bars and sheet tabs shown
        u16(d, 0);      // active sheet
        u16(d, 0);      // first tab shown
        u16(d, 1);      // selected sheets
        u16(d, 0x0258); // tab bar width
        registro(g, R_WINDOW1, d);
        d.clear();
        u16(d, 0); // dates count from 1900
        registro(g, R_DATEMODE, d);
        // Font index 4 does not exist in BIFF: records 0-3 are fonts 0-3, the fifth is font 5.
        for (int i = 0; i < 4; ++i)
            registro(g, R_FONT, fuente(false));
        registro(g, R_FONT, fuente(true));
        registro(g, R_FORMAT, formatoNumero(kFormatoFecha, QString::fromLatin1(EscritorGrid::formatoFecha)));
        registro(g, R_XF, xf(0, true, 0x00));
        for (int i = 1; i < 15; ++i)
            registro(g, R_XF, xf(0, true, 0xF4));
        registro(g, R_XF, xf(0, false, 0x00)); // 15: cells
        registro(g, R_XF, xf(5, false, 0x08)); // 16: header, bold font
        registro(g, R_XF, xf(0, false, 0x04, kFormatoFecha)); // 17: dates
        for (int i = 0; i < fondos_.size(); ++i) {
            registro(g, R_XF, xf(0, false, 0x00, 0, colorPaleta(i)));
            registro(g, R_XF, xf(0, false, 0x04, kFormatoFecha, colorPaleta(i)));
        }
        d.clear();
        u16(d, 0x8000); // built-in style on XF 0
        u8(d, 0);       // "Normal"
        u8(d, 0xFF);
        registro(g, R_STYLE, d);
        if (!fondos_.isEmpty())
            registro(g, R_PALETTE, paleta());

        QVector<qsizetype> posiciones;
        for (qsizetype h = 0; h < nhojas_; ++h) {
            posiciones << g.size() + 4;
            d.clear();
            u32(d, 0); // stream offset of the sheet's BOF, set below
            u8(d, 0);  // visible
            u8(d, 0);  // worksheet
            d += cadenaCorta(QStringLiteral("Hoja%1").arg(h + 1));
            registro(g, R_BOUNDSHEET, d);
        }
        g += notas_.grupo(); // the drawings of the first pass's notes; none without notes
        tablaCadenas(g);
        registro(g, R_EOF, {});

        qsizetype desplazamiento = g.size();
        for (qsizetype h = 0; h < nhojas_; ++h) {
            poner32(g, posiciones[h], quint32(desplazamiento));
            desplazamiento += tamHojas[h];
        }
        return g;
    }

    // Appends sheet h's records to a buffer and hands it to `vaciar` after every row.
    template <typename Vaciar>
    void hoja(qsizetype h, Vaciar&& vaciar)
    {
        const int ncol = columnas_.size();
        const qsizetype desde = h * porHoja_;
        const qsizetype hasta = std::min(nfilas_, desde + porHoja_);
        QByteArray& b = bufer_;

        if (h == 0)
            notas_.reiniciar();
        filasNota_.clear();
        registro(b, R_BOF, bof(0x0010));
        u16(b, R_DIMENSIONS);
        u16(b, 14);
        u32(b, 0);
        u32(b, quint32(1 + hasta - desde));
        u16(b, 0);
        u16(b, quint16(ncol));
        u16(b, 0);
        for (int c = 0; c < ncol; ++c) {
            const QString titulo = sinSustitutosSueltos(EscritorGrid::recortarCelda(columnas_[c].titulo));
            if (!titulo.isEmpty())
                etiqueta(b, 0, c, xfTitulo, titulo);
        }
        vaciar(b);

        for (qsizetype f = desde; f < hasta; ++f) {
            const auto fila = quint16(1 + f - desde);
            quint16 formatoCelda = xfCelda;
            quint16 formatoFecha = xfFecha;
            bool marcada = false;
            if (!fondos_.isEmpty()) {
                if (const auto marca = tabla_.marca(f)) {
                    const int i = fondos_.indexOf(marca->fondo);
                    if (i >= 0) {
                        marcada = true;
                        formatoCelda = quint16(xfMarcas + 2 * i);
                        formatoFecha = quint16(formatoCelda + 1);
                    }
                    if (!marca->nota.isEmpty() && ncol > 0)
                        filasNota_.push_back(fila);
                }
            }
            for (int c = 0; c < ncol; ++c) {
                const auto celda = EscritorGrid::celdaHoja(tabla_, columnas_[c], f, c);
                if (celda.numero || celda.fecha) {
                    u16(b, R_NUMBER);
                    u16(b, 14);
                    u16(b, fila);
                    u16(b, quint16(c));
                    u16(b, celda.fecha ? formatoFecha : formatoCelda);
                    f64(b, celda.fecha ? *celda.fecha : *celda.numero);
                } else if (!celda.texto.isEmpty()) {
                    etiqueta(b, fila, c, formatoCelda, sinSustitutosSueltos(celda.texto));
                } else if (marcada) {
                    // An empty cell of a marked row is coloured too, as in the grid.
                    u16(b, R_BLANK);
                    u16(b, 6);
                    u16(b, fila);
                    u16(b, quint16(c));
                    u16(b, formatoCelda);
                }
            }
            vaciar(b);
        }

        escribirNotas(h, b, vaciar);
        registro(b, R_WINDOW2, window2(h == 0));
        registro(b, R_EOF, {});
        vaciar(b);
    }

private:
    static quint8 colorPaleta(int fondo) { return quint8(63 - fondo); }

    // The notes of sheet h's marked rows, after its cells: their objects, then their NOTE records.
    // The texts are asked of the table again here rather than kept from the cells' loop, so that
    // a sheet's notes cost memory for their rows only.
    template <typename Vaciar>
    void escribirNotas(qsizetype h, QByteArray& b, Vaciar& vaciar)
    {
        const auto n = qsizetype(filasNota_.size());
        if (contando_)
            notasMedidas_ << n;
        else if (notasMedidas_.value(h, -1) != n)
            coherente_ = false; // the globals list the first pass's drawings
        if (n == 0 || !notas_.abrirHoja(n))
            return;
        const qsizetype desde = h * porHoja_;
        for (qsizetype i = 0; i < n; ++i) {
            const quint16 fila = filasNota_[size_t(i)];
            const auto marca = tabla_.marca(desde + fila - 1);
            if (!marca || marca->nota.isEmpty())
                coherente_ = false;
            const QString texto = marca ? sinSustitutosSueltos(EscritorGrid::recortarCelda(marca->nota)) : QString();
            notas_.objeto(b, i, fila, texto);
            vaciar(b);
        }
        for (qsizetype i = 0; i < n; ++i)
            notas_.nota(b, i, filasNota_[size_t(i)]);
        vaciar(b);
    }

    // The default palette of the format, with the backgrounds of marked rows in its last entries.
    QByteArray paleta() const
    {
        static const quint32 predeterminada[56] = {
            0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
            0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
            0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
            0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
            0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
            0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
        QByteArray b;
        u16(b, 56);
        for (int i = 0; i < 56; ++i) {
            quint32 c = predeterminada[i];
            const int fondo = 63 - (8 + i);
            if (fondo < fondos_.size())
                c = fondos_[fondo];
            u8(b, quint8(c >> 16));
            u8(b, quint8(c >> 8));
            u8(b, quint8(c));
            u8(b, 0);
        }
        return b;
    }

    void etiqueta(QByteArray& b, quint16 fila, int columna, quint16 formato, const QString& texto)
    {
        u16(b, R_LABELSST);
        u16(b, 10);
        u16(b, fila);
        u16(b, quint16(columna));
        u16(b, formato);
        u32(b, indiceCadena(texto));
    }

    quint32 indiceCadena(const QString& texto)
    {
        if (contando_) {
            ++referencias_;
            return cadenas_.agregar(texto);
        }
        const qint64 i = cadenas_.buscar(texto);
        if (i < 0) {
            // A text the first pass did not see: the table changed in between.
            coherente_ = false;
            return 0;
        }
        return quint32(i);
    }

    // SST: a string never starts without room for its header and first character; a string
    // that does not fit goes on in a CONTINUE record that repeats its option byte. EXTSST
    // records where every bucket of strings starts.
    void tablaCadenas(QByteArray& g) const
    {
        const qsizetype n = cadenas_.size();
        const qsizetype porCubo = std::max<qsizetype>(8, (n + 127) / 128);
        QByteArray ext;
        u16(ext, quint16(porCubo));

        qsizetype inicio = 0;
        auto abrir = [&](quint16 tipo) {
            inicio = g.size();
            u16(g, tipo);
            u16(g, 0);
        };
        auto cerrar = [&] {
            const qsizetype largo = g.size() - inicio - 4;
            g[inicio + 2] = char(largo & 0xFF);
            g[inicio + 3] = char(largo >> 8);
        };
        auto libre = [&] { return maxDatosRegistro - (g.size() - inicio - 4); };

        abrir(R_SST);
        u32(g, quint32(referencias_));
        u32(g, quint32(n));
        for (qsizetype i = 0; i < n; ++i) {
            const QByteArrayView s = cadenas_.bytesDe(i);
            const qsizetype largo = cadenas_.largo(i);
            const bool ancho = cadenas_.ancha(i);
            const int porCaracter = ancho ? 2 : 1;
            if (libre() < 3 + (largo == 0 ? 0 : porCaracter)) {
                cerrar();
                abrir(kContinue);
            }
            if (i % porCubo == 0) {
                u32(ext, quint32(g.size()));
                u16(ext, quint16(g.size() - inicio));
                u16(ext, 0);
            }
            u16(g, quint16(largo));
            u8(g, ancho ? 1 : 0);
            qsizetype hecho = 0;
            for (;;) {
                const qsizetype cuantos = std::min(libre() / porCaracter, largo - hecho);
                g.append(s.sliced(hecho * porCaracter, cuantos * porCaracter));
                hecho += cuantos;
                if (hecho == largo)
                    break;
                cerrar();
                abrir(kContinue);
                u8(g, ancho ? 1 : 0);
            }
        }
        cerrar();
        registro(g, R_EXTSST, ext);
    }

    const TablaVista& tabla_;
    const QVector<TablaVista::Columna> columnas_;
    QVector<quint32> fondos_; // backgrounds of marked rows, one palette entry each
    const qsizetype nfilas_;
    const qsizetype porHoja_;
    qsizetype nhojas_ = 1;
    CadenasSst cadenas_;
    quint64 referencias_ = 0;
    bool contando_ = false;
    bool coherente_ = true;
    QByteArray bufer_;
    NotasXls notas_;
    std::vector<quint16> filasNota_;  // the current sheet's rows with a note
    QVector<qsizetype> notasMedidas_; // notes of each sheet in the first pass
};

} // namespace

void EscritorXls::setFilasPorHoja(qsizetype filas)
{
    filasPorHoja_ = std::clamp<qsizetype>(filas, 2, maxFilasHoja);
}

bool EscritorXls::escribir(const TablaVista& tabla, QIODevice& destino)
{
    if (tabla.columnas().size() > maxColumnas)
        return fallar(QStringLiteral("El formato XLS admite como máximo %1 columnas.").arg(maxColumnas));
    Libro contenido(tabla, filasPorHoja_);

    const QVector<qsizetype> tamHojas = contenido.medir();
    const QByteArray globales = contenido.globales(tamHojas);
    qsizetype esperado = globales.size();
    for (qsizetype t : tamHojas)
        esperado += t;

    // A file that is still empty takes the workbook sheet by sheet as it is made, through a
    // handle of its own; any other device gets it built in memory. Either way a run killed
    // halfway leaves no scratch file anywhere.
    LiberarGsf gsf;
    auto* archivo = qobject_cast<QFileDevice*>(&destino);
    const bool directo = archivo && archivo->handle() >= 0 && !archivo->isSequential() && archivo->pos() == 0 &&
                         archivo->size() == 0 && archivo->flush();
    if (directo) {
        const int fd = dup(archivo->handle());
        FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!f) {
            if (fd >= 0)
                close(fd);
            return fallar(mensajeGsf(nullptr));
        }
        gsf.sumidero = gsf_output_stdio_new_FILE(archivo->fileName().toLocal8Bit().constData(), f, FALSE);
        if (!gsf.sumidero) {
            std::fclose(f);
            return fallar(mensajeGsf(nullptr));
        }
    } else {
        gsf.sumidero = gsf_output_memory_new();
    }
    if (!gsf.sumidero)
        return fallar(mensajeGsf(nullptr));
    gsf.ole = gsf_outfile_msole_new(gsf.sumidero);
    if (gsf.ole)
        gsf.libro = gsf_outfile_new_child(gsf.ole, "Workbook", FALSE);
    if (!gsf.libro)
        return fallar(mensajeGsf(gsf.sumidero));

    qsizetype escritos = 0;
    bool ok = true;
    auto escribirGsf = [&](const QByteArray& datos) {
        if (ok && !datos.isEmpty()) {
            const auto* bytes = reinterpret_cast<const guint8*>(datos.constData());
            ok = gsf_output_write(gsf.libro, size_t(datos.size()), bytes);
            escritos += datos.size();
        }
    };
    escribirGsf(globales);
    QByteArray pendiente;
    for (qsizetype h = 0; h < contenido.hojas() && ok; ++h) {
        contenido.hoja(h, [&](QByteArray& b) {
            pendiente += b;
            b.clear();
            if (pendiente.size() >= (1 << 16)) {
                escribirGsf(pendiente);
                pendiente.clear();
            }
        });
    }
    escribirGsf(pendiente);
    if (!ok)
        return fallar(mensajeGsf(gsf.libro));
    if (!contenido.coherente() || escritos != esperado)
        return fallar(QStringLiteral("La tabla cambió mientras se escribía el libro XLS."));
    if (escritos < minLibro)
        escribirGsf(QByteArray(minLibro - escritos, '\0'));

    if (!gsf_output_close(gsf.libro) || !ok)
        return fallar(mensajeGsf(gsf.libro));
    if (!gsf_output_close(GSF_OUTPUT(gsf.ole)))
        return fallar(mensajeGsf(GSF_OUTPUT(gsf.ole)));
    if (directo) {
        // Closing the sink flushes and closes its handle: a full disk shows here at the latest.
        if (!gsf_output_is_closed(gsf.sumidero) && !gsf_output_close(gsf.sumidero))
            return fallar(mensajeGsf(gsf.sumidero));
        if (gsf_output_error(gsf.sumidero))
            return fallar(mensajeGsf(gsf.sumidero));
        return true;
    }
    const auto tam = qsizetype(gsf_output_size(gsf.sumidero));
    const auto* bytes = reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(gsf.sumidero)));
    if (!bytes)
        return fallar(mensajeGsf(gsf.sumidero));
    return escribirBytes(destino, QByteArray::fromRawData(bytes, tam));
}

} // namespace nuva
