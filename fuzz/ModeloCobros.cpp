/*
 * A reference model for a fuzz test of the payment-list loader. leerArchivo decodes raw bytes into
 * an Archivo (encoding, text, lines), and Lista::cargar walks those lines, with alta adding rows
 * or recording possible double payments, producing an Esperado. The compare functions then check
 * the real nuva core against the model: compararResultado checks load counts and messages,
 * compararLista checks table contents and index lookups, and compararCursor checks line decoding
 * and splitting. Each check goes through EXIGIR, and falla aborts the process. Avance records the
 * core's progress calls for comprobar, and preparar must run first because it fixes the locale
 * that importe depends on.
 */
#include "ModeloCobros.h"

#include "DataSet.h"
#include "Formato.h"
#include "MemTable.h"
#include "NuvaError.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace modelo {

namespace {

// A line exactly equal to this header is skipped wherever it appears in the file, not only as the
// first line.
const QString kEncabezado = QStringLiteral("Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe,Plantel");

// Empty text becomes a null QString, so model fields match the table's null values under the
// isNull checks in compararLista.
QString nulaSiVacia(const QString& s) {
    return s.isEmpty() ? QString() : s;
}

// A whole number as the list's integer field takes it: blanks in front, a sign, digits, 32 bits.
std::optional<qint64> entero(const QString& t) {
    // Leading blanks are skipped, but trailing blanks fail because a space is not a digit: " -12"
    // gives -12 and "12 " gives no value.
    qsizetype i = 0;
    while (i < t.size() && t[i] == u' ')
        ++i;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negativo = t[i++] == u'-';
    // Text that is empty, all blanks, or only a sign has no digits and gives no value.
    if (i == t.size())
        return std::nullopt;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return std::nullopt;
        // Rejecting here keeps v * 10 from overflowing qint64, and any value already past 2^40
        // would fail the 32-bit range check anyway.
        if (v > qint64(1) << 40) // far beyond 32 bits already
            return std::nullopt;
        v = v * 10 + (t[i].unicode() - u'0');
    }
    if (negativo)
        v = -v;
    // The range is checked after the sign is applied, so -2147483648 passes and 2147483648 fails.
    if (v < -2147483648LL || v > 2147483647LL)
        return std::nullopt;
    return v;
}

// An amount: the regional format or the decimal point's, no thousands separators, and a finite
// number.
std::optional<double> importe(const QString& t) {
    // The default locale set by preparar is tried first, then the C locale, so text accepted by
    // either passes; grouping separators are rejected in both.
    for (QLocale l : {QLocale(), QLocale::c()}) {
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double v = l.toDouble(t.trimmed(), &ok);
        // Once a locale parses the text, an infinite value ends the search with no value instead
        // of trying the next locale.
        if (ok)
            return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    return std::nullopt;
}

// A field quoted in a message: 80 characters at most, then an ellipsis.
QString citar(const QString& t) {
    if (t.size() <= 80)
        return t;
    return cortar(t, 80) + QChar(0x2026);
}

// A null variant stays a null string, so a null field is not mistaken for an empty one in
// comparisons.
QString textoDe(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// Prints the broken rule and its detail to stderr, then aborts, so the fuzzer records the input as
// a crash; it never returns.
void falla(const char* que, const QString& detalle) {
    std::fprintf(stderr, "\n==== INVARIANTE ROTO: %s\n%s\n", que, detalle.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

QString mostrar(const QString& s) {
    if (s.isNull())
        return QStringLiteral("(nulo)");
    QString r = QStringLiteral("\"");
    for (qsizetype i = 0; i < s.size() && i < 300; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x20 && c < 0x7F && c != u'\\')
            r += QChar(c);
        else
            r += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
    }
    if (s.size() > 300)
        r += QStringLiteral("...");
    return r + QStringLiteral("\"");
}

// Splits with partir over the line's UTF-16 units and copies each item's span out by its start and
// length.
QStringList partirTexto(const QString& linea) {
    QStringList r;
    for (const Item& i : partir(linea.utf16(), linea.size()))
        r << linea.mid(i.inicio, i.largo);
    return r;
}

// The decoded text is thrown away and only the error flag counts; because the decoder is
// stateless, a sequence cut off at the end also counts as an error.
bool utf8Valido(QByteArrayView bytes) {
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignorado = d.decode(bytes);
    return !d.hasError();
}

// CR, LF and CRLF each end a line, and a final terminator adds no empty line. For example,
// "a\r\n\nb" gives "a", "", "b", while "a\n" gives only "a" and empty text gives no lines.
QStringList partirLineas(const QString& texto) {
    QStringList r;
    const qsizetype n = texto.size();
    qsizetype desde = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (texto[i] == u'\r') {
            r << texto.mid(desde, i - desde);
            if (i + 1 < n && texto[i + 1] == u'\n')
                ++i;
            desde = i + 1;
        } else if (texto[i] == u'\n') {
            r << texto.mid(desde, i - desde);
            desde = i + 1;
        }
    }
    if (desde < n)
        r << texto.mid(desde);
    return r;
}

// The encoding is chosen by the leading mark (EF BB BF, FF FE, FE FF); without one, the bytes are
// read as UTF-8 when they are valid, else as Windows-1252.
Archivo leerArchivo(QByteArrayView bytes) {
    Archivo a;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    auto utf16 = [&](bool grande) {
        QString t;
        // Starts at byte 2 to skip the mark and drops an odd final byte; each pair becomes one
        // unit with no surrogate check, so FF FE 41 00 gives "A".
        for (qsizetype i = 2; i + 1 < n; i += 2)
            t += QChar(grande ? char16_t(p[i] << 8 | p[i + 1]) : char16_t(p[i + 1] << 8 | p[i]));
        return t;
    };
    // A mark inside the text is a character like any other: only the first one is taken away.
    auto utf8 = [](QByteArrayView b) {
        // ConvertInitialBom keeps a leading U+FEFF as a character instead of dropping it, so a
        // second mark after the sliced one stays in the text.
        QStringDecoder d(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return QString(d.decode(b));
    };
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        a.codificacion = nuva::Codificacion::Utf8ConBom;
        a.texto = utf8(bytes.sliced(3));
    } else if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        a.codificacion = nuva::Codificacion::Utf16LE;
        a.texto = utf16(false);
    } else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        a.codificacion = nuva::Codificacion::Utf16BE;
        a.texto = utf16(true);
    } else if (utf8Valido(bytes)) {
        a.codificacion = nuva::Codificacion::Utf8;
        a.texto = utf8(bytes);
    } else {
        a.codificacion = nuva::Codificacion::Windows1252;
        // Every byte has a mapping here, so this fallback always yields text.
        QStringDecoder d("windows-1252", QStringDecoder::Flag::Stateless);
        a.texto = d.decode(bytes);
    }
    a.lineas = partirLineas(a.texto);
    // Marks at the start of a line come from files joined one after another: dropped. In a file
    // read as Windows-1252 a UTF-8 mark reads as three characters.
    const QString marca = a.codificacion == nuva::Codificacion::Windows1252 ? QStringLiteral("\u00EF\u00BB\u00BF")
                                                                          : QString(QChar(0xFEFF));
    // The loop removes repeated marks at a line's start, for example two files joined where the
    // second also began with a mark.
    for (QString& l : a.lineas)
        while (l.startsWith(marca))
            l.remove(0, marca.size());
    return a;
}

// The width counts UTF-16 units. If the cut would leave a lone high surrogate, one unit less is
// kept: width 3 on "ab" plus an emoji gives "ab".
QString cortar(const QString& s, int ancho) {
    if (s.size() <= ancho)
        return s;
    qsizetype n = ancho;
    if (s[n - 1].isHighSurrogate()) // never half a character
        --n;
    return s.left(n);
}

// dd/mm/aaaa as dd/mm/aa; any other date as read.
QString fechaGuardada(const QString& s) {
    // "05/03/2024" becomes "05/03/24"; "5/3/2024" or an already short date is returned unchanged,
    // so applying this twice changes nothing.
    static const QRegularExpression larga(QStringLiteral("^([0-9]{2}/[0-9]{2}/)[0-9]{2}([0-9]{2})$"));
    const QRegularExpressionMatch m = larga.match(s);
    return m.hasMatch() ? m.captured(1) + m.captured(2) : s;
}

// ---- Lista ----

int Lista::buscar(const QString& referencia) const {
    // Returns the row index of a reference, or -1 when it is not in the index.
    return porReferencia_.value(referencia, -1);
}

// The key is RPU followed by Sin_uso. Its characters 2 to 14 are the reference, 6 to 14 the
// register, and 2 to 4 the Plantel. For "99123456789012345" these are "1234567890123", "567890123"
// and "123". A short key gives shorter or empty parts, and an empty reference is null.
Lista::Alta Lista::alta(const QStringList& c, const QString& archivo, int linea) {
    Alta a;
    const QString clave = c[4] + c[5];
    const QString referencia = nulaSiVacia(clave.mid(2, 13));
    const QString textoRegistro = clave.mid(6, 9);
    const int f = buscar(referencia);
    // A known reference makes that row current and is never added again; it only decides whether
    // the line is a possible double, and cargar counts it as omitted.
    if (f >= 0) {
        actual = f;
        const Fila& g = filas[size_t(f)];
        const QString fecha = fechaGuardada(c[2]);
        bool distinto = g.t[1] != cortar(c[1], kAnchos[1]) || g.t[2] != cortar(fecha, kAnchos[2]) ||
                        g.t[3] != cortar(c[3], kAnchos[3]);
        if (!distinto) {
            const auto x = importe(g.t[7]);
            const auto y = importe(c[6]);
            // Amounts that both parse are compared as numbers within 0.0049, so "10.5" and "10.50"
            // are equal; otherwise the stored text is compared.
            distinto = x && y ? std::abs(*x - *y) > 0.0049 : g.t[7] != cortar(c[6], kAnchos[7]);
        }
        // A pair already listed (same row, same omitted texts) is not listed again.
        const bool listado = std::any_of(dobles.begin(), dobles.end(), [&](const Doble& d) {
            return d.referencia == referencia && d.tienda == c[1] && d.fecha == fecha && d.hora == c[3] &&
                   d.importe == c[6];
        });
        if (distinto && !listado) {
            dobles.push_back({referencia, c[1], fecha, c[3], c[6], archivo, linea});
            a.doble = true;
        }
        return a;
    }
    Fila nueva;
    // An invalid register stops the line with the loader's own message, and no row is added.
    if (!textoRegistro.isEmpty()) {
        nueva.registro = entero(textoRegistro);
        if (!nueva.registro) {
            a.error = QStringLiteral("'%1' is not a valid integer value for field 'RegistroProspecto'")
                          .arg(textoRegistro);
            return a;
        }
    }
    // Columns 0 to 5 go to fields 0 to 5, with the date shortened. The amount (column 6) goes to
    // field 7, and the reference and Plantel fill fields 6 and 8; each is cut to its width.
    for (int k = 0; k < 6; ++k)
        nueva.t[k] = nulaSiVacia(cortar(k == 2 ? fechaGuardada(c[k]) : c[k], kAnchos[k]));
    nueva.t[6] = referencia;
    nueva.t[7] = nulaSiVacia(cortar(c[6], kAnchos[7]));
    nueva.t[8] = nulaSiVacia(clave.mid(2, 3));
    // Line numbers are 1-based, so linea 0 marks a row that did not come from a file.
    nueva.deArchivo = linea > 0;
    filas.push_back(nueva);
    porReferencia_.insert(referencia, int(filas.size()) - 1);
    actual = int(filas.size()) - 1;
    a.agregada = true;
    return a;
}

// Stops at the first failing line. Rows added before it stay, and alcanzada keeps the index of the
// last line reached for Avance::comprobar.
Esperado Lista::cargar(const Archivo& archivo, bool IncluyeEncabezados, const QString& nombre) {
    Esperado e;
    e.lineas = int(archivo.lineas.size());
    if (archivo.lineas.isEmpty()) {
        e.error = QStringLiteral("El archivo está vacío.");
        return e;
    }
    for (int i = 0; i < e.lineas; ++i) {
        e.alcanzada = i;
        const QString& linea = archivo.lineas[i];
        // Skipped lines (the first line when headers are included, empty lines, header lines)
        // count as neither added nor omitted.
        if ((IncluyeEncabezados && i == 0) || linea.isEmpty() || linea == kEncabezado)
            continue;
        const QStringList campos = partirTexto(linea);
        if (campos.size() < 7) {
            e.error = QStringLiteral("List index out of bounds (%1)").arg(campos.size());
            return e;
        }
        // The amount is validated before the reference lookup, so a bad amount fails even on a
        // repeated reference.
        if (!importe(campos[6])) {
            e.error = QStringLiteral("'%1' is not a valid floating point value").arg(citar(campos[6]));
            return e;
        }
        const Alta a = alta(campos, nombre, i + 1);
        if (!a.error.isNull()) {
            e.error = a.error;
            return e;
        }
        if (a.agregada)
            ++e.agregados;
        else
            ++e.omitidos;
        // The bool adds 0 or 1.
        e.dobles += a.doble;
    }
    e.exito = true;
    return e;
}

// Indices after the removed row shift down, so the whole index is rebuilt. The cursor lands on the
// row that took its place, or the last row: deleting row 2 of 3 leaves actual at 1, and an empty
// list leaves -1.
void Lista::eliminar(int fila) {
    const QString referencia = filas[size_t(fila)].t[6];
    filas.erase(filas.begin() + fila);
    std::erase_if(dobles, [&](const Doble& d) { return d.referencia == referencia; });
    porReferencia_.clear();
    for (size_t f = 0; f < filas.size(); ++f)
        porReferencia_.insert(filas[f].t[6], int(f));
    actual = std::min(fila, int(filas.size()) - 1);
}

void Lista::vaciar() {
    filas.clear();
    dobles.clear();
    porReferencia_.clear();
    actual = -1;
}

// ---- Comparisons ----

void compararResultado(const nuva::ResultadoCarga& r, const Esperado& e) {
    // Written out only when something differs.
    auto detalle = [&] {
        return QStringLiteral("real: exito %1, %2 agregados, %3 omitidos, %4 dobles, error %5\n"
                              "modelo: exito %6, %7 agregados, %8 omitidos, %9 dobles, error %10")
            .arg(r.exito)
            .arg(r.agregados)
            .arg(r.omitidos)
            .arg(r.dobles)
            .arg(mostrar(r.error))
            .arg(e.exito)
            .arg(e.agregados)
            .arg(e.omitidos)
            .arg(e.dobles)
            .arg(mostrar(e.error));
    };
    // The real result must agree with the model in success, counts and error text.
    EXIGIR(r.exito == e.exito, detalle());
    EXIGIR(r.agregados == e.agregados, detalle());
    EXIGIR(r.error == e.error, detalle());
    EXIGIR(r.omitidos == e.omitidos, detalle());
    EXIGIR(r.dobles == e.dobles, detalle());
    if (e.exito) {
        // The real message separates its parts with bare CR characters and must match this text
        // exactly.
        EXIGIR(r.mensaje == QStringLiteral("Lectura exitosa.\r%1   Agregados.\r%2   Omitidos (repetidos)")
                                .arg(e.agregados)
                                .arg(e.omitidos),
               mostrar(r.mensaje));
    } else {
        EXIGIR(r.mensaje == QStringLiteral("Ocurrio un fallo en la lectura del archivo, se dieron de alta %1 "
                                           "registros.\r%2")
                                .arg(e.agregados)
                                .arg(e.error),
               mostrar(r.mensaje));
    }
}

void compararLista(nuva::NucleoCargaCobros& nucleo, const Lista& m) {
    // Rows, cursor position and field values of the loaded table are checked against the model;
    // the table must have 15 fields and be in Browse state.
    nuva::MemTable& t = *nucleo.ClientDataSet_DTSOXXO;
    const int n = t.RecordCount();
    EXIGIR(n == int(m.filas.size()), QStringLiteral("real %1, modelo %2").arg(n).arg(m.filas.size()));
    EXIGIR(t.FieldCount() == 15, QString());
    EXIGIR(t.State() == nuva::MemTable::Estado::Browse, QString());
    EXIGIR(t.RecNo() == m.actual, QStringLiteral("real %1, modelo %2").arg(t.RecNo()).arg(m.actual));

    QSet<QString> referencias;
    for (int f = 0; f < n; ++f) {
        const Fila& e = m.filas[size_t(f)];
        // Fields 0 to 8 must be strings or null, equal to the model and within their widths.
        for (int c = 0; c < 9; ++c) {
            const QVariant v = t.valor(f, c);
            auto donde = [&] {
                return QStringLiteral("fila %1, campo %2: real %3, modelo %4")
                    .arg(f)
                    .arg(t.campo(c).nombre, mostrar(textoDe(v)), mostrar(e.t[c]));
            };
            EXIGIR(v.isNull() == e.t[c].isNull(), donde());
            EXIGIR(v.isNull() || v.typeId() == QMetaType::QString, donde());
            EXIGIR(textoDe(v) == e.t[c], donde());
            EXIGIR(textoDe(v).size() <= kAnchos[c], donde());
        }
        // Nothing of a line is missing: no half-filled row.
        for (int c : {0, 1, 2, 3, 4, 5, 7})
            EXIGIR(!e.deArchivo || !t.valor(f, c).isNull(),
                   QStringLiteral("fila %1, campo %2").arg(f).arg(c));
        const QVariant reg = t.valor(f, 10);
        EXIGIR(reg.isNull() == !e.registro.has_value() && (reg.isNull() || reg.toLongLong() == *e.registro),
               QStringLiteral("fila %1: RegistroProspecto real %2").arg(f).arg(reg.toString()));
        // These fields are never filled by a load and must stay null.
        for (int c : {9, 11, 12, 13, 14})
            EXIGIR(t.valor(f, c).isNull(),
                   QStringLiteral("fila %1, campo %2 lleno sin revisión").arg(f).arg(c));

        // Referencia, Plantel and the register as the stored RPU and Sin_uso say.
        const QString clave = textoDe(t.valor(f, 4)) + textoDe(t.valor(f, 5));
        const QString referencia = textoDe(t.valor(f, 6));
        EXIGIR(referencia == clave.mid(2, 13), mostrar(clave) + QStringLiteral(" -> ") + mostrar(referencia));
        EXIGIR(textoDe(t.valor(f, 8)) == clave.mid(2, 3), mostrar(clave));
        const QString textoRegistro = clave.mid(6, 9);
        const auto registro = textoRegistro.isEmpty() ? std::nullopt : entero(textoRegistro);
        EXIGIR(reg.isNull() ? !registro : registro && *registro == reg.toLongLong(), mostrar(clave));
        EXIGIR(!referencias.contains(referencia),
               QStringLiteral("Referencia repetida ") + mostrar(referencia));
        referencias.insert(referencia);
    }

    // The possible double payments, each of a row that is still there.
    nuva::MemTable& d = *nucleo.ClientDataSet_Dobles;
    // The double count must agree across the core's list, its table and whether its text is empty.
    EXIGIR(nucleo.posiblesDobles().size() == m.dobles.size(),
           QStringLiteral("real %1, modelo %2").arg(nucleo.posiblesDobles().size()).arg(m.dobles.size()));
    EXIGIR(d.RecordCount() == int(m.dobles.size()),
           QStringLiteral("real %1, modelo %2").arg(d.RecordCount()).arg(m.dobles.size()));
    EXIGIR(nucleo.textoDobles().isEmpty() == m.dobles.empty(), nucleo.textoDobles());
    for (int i = 0; i < d.RecordCount(); ++i) {
        const Doble& x = m.dobles[size_t(i)];
        auto donde = [&] { return QStringLiteral("doble %1 (%2)").arg(i).arg(mostrar(x.referencia)); };
        EXIGIR(textoDe(d.valor(i, 0)) == x.referencia, donde());
        EXIGIR(textoDe(d.valor(i, 5)) == x.tienda && textoDe(d.valor(i, 6)) == x.fecha &&
                   textoDe(d.valor(i, 7)) == x.hora && textoDe(d.valor(i, 8)) == x.importe,
               donde());
        EXIGIR(textoDe(d.valor(i, 9)) == x.archivo && d.valor(i, 10).toInt() == x.linea, donde());
        // A double keeps its own store, date, time and amount texts, but fields 1 and 4 must match
        // the listed row with the same reference.
        int fila = -1;
        for (int f = 0; f < n && fila < 0; ++f)
            if (m.filas[size_t(f)].t[6] == x.referencia)
                fila = f;
        EXIGIR(fila >= 0, donde());
        EXIGIR(textoDe(d.valor(i, 1)) == m.filas[size_t(fila)].t[1] &&
                   textoDe(d.valor(i, 4)) == m.filas[size_t(fila)].t[7],
               donde());
    }

    // Every row is found again by its reference, through the core's own index and through the
    // table's Locate; a probe with the row's own values is no double payment.
    for (int f = 0; f < n; ++f) {
        const QString referencia = textoDe(t.valor(f, 6));
        // The probe key is "99" plus the reference, so its characters 2 to 14 give the same
        // reference back. Its other values are the row's own, so no difference should be found.
        nuva::TCobrosOXXO sonda{QStringLiteral("x"),
                                textoDe(t.valor(f, 1)),
                                textoDe(t.valor(f, 2)),
                                textoDe(t.valor(f, 3)),
                                QStringLiteral("99") + referencia,
                                QString(),
                                textoDe(t.valor(f, 7))};
        // A false result is expected here, and the core must leave its cursor on the matching row.
        EXIGIR(!nucleo.AltaCobroOXXO(sonda),
               QStringLiteral("fila %1 no se encuentra: ").arg(f) + mostrar(referencia));
        EXIGIR(t.RecNo() == f, QStringLiteral("fila %1, encontrada %2").arg(f).arg(t.RecNo()));
        // Locate is tried only with a non-empty reference.
        if (!referencia.isEmpty()) {
            EXIGIR(t.Locate(QStringLiteral("Referencia"), referencia), mostrar(referencia));
            EXIGIR(t.RecNo() == f, QStringLiteral("Locate: fila %1, encontrada %2").arg(f).arg(t.RecNo()));
        }
    }
    // The probes must have added neither rows nor doubles.
    EXIGIR(t.RecordCount() == n && nucleo.posiblesDobles().size() == m.dobles.size(), QString());
    // The probes and Locate moved the cursor, so it is put back where the model expects it.
    if (m.actual >= 0)
        t.setRecNo(m.actual);
}

void compararCursor(const QByteArray& bytes, const Archivo& a) {
    // Both the detection function and the cursor must choose the model's encoding.
    EXIGIR(nuva::detectarCodificacion(bytes) == a.codificacion,
           QStringLiteral("real %1, modelo %2")
               .arg(int(nuva::detectarCodificacion(bytes)))
               .arg(int(a.codificacion)));
    nuva::CursorLineas c(bytes);
    EXIGIR(c.codificacion() == a.codificacion, QString());
    EXIGIR(c.contarLineas() == a.lineas.size(),
           QStringLiteral("real %1, modelo %2").arg(c.contarLineas()).arg(a.lineas.size()));
    int i = 0;
    while (c.siguiente()) {
        EXIGIR(i < a.lineas.size() && c.numero() == i, QString::number(i));
        const QString& linea = a.lineas[i];
        EXIGIR(c.linea() == linea,
               QStringLiteral("línea %1: real %2, modelo %3").arg(i).arg(mostrar(c.linea()), mostrar(linea)));
        EXIGIR(c.vacia() == linea.isEmpty(), QString::number(i));
        EXIGIR(c.es(QLatin1StringView("Plaza,Tienda,Fecha,Hora,RPU,Sin_uso,Importe,Plantel")) ==
                   (linea == kEncabezado),
               QString::number(i));
        // At most 8 spans are returned, so the count is compared with the model's field count
        // capped at 8.
        nuva::Tramo tramos[8];
        const int k = c.partir(tramos, 8);
        const QStringList campos = partirTexto(linea);
        EXIGIR(k == std::min<qsizetype>(campos.size(), 8),
               QStringLiteral("línea %1: %2 campos, modelo %3").arg(i).arg(k).arg(campos.size()));
        for (int j = 0; j < k; ++j)
            EXIGIR(c.texto(tramos[j]) == campos[j],
                   QStringLiteral("línea %1, campo %2: real %3, modelo %4")
                       .arg(i)
                       .arg(j)
                       .arg(mostrar(c.texto(tramos[j])), mostrar(campos[j])));
        ++i;
    }
    EXIGIR(i == a.lineas.size(), QStringLiteral("real %1, modelo %2").arg(i).arg(a.lineas.size()));
    // Once the end is reached, further calls keep returning false.
    EXIGIR(!c.siguiente(), QString());
}

// ---- Avance ----

void Avance::rango(int m) {
    // rango must be called once, before any position is reported.
    ++rangos;
    maximo = m;
    EXIGIR(rangos == 1 && posiciones.empty(), QString());
}

void Avance::posicion(int i) {
    EXIGIR(rangos == 1 && i >= 0 && i <= maximo, QStringLiteral("%1 de 0..%2").arg(i).arg(maximo));
    // Positions must rise strictly and stay within 0 to maximo.
    EXIGIR(posiciones.empty() || i > posiciones.back(),
           QStringLiteral("%1 tras %2").arg(i).arg(posiciones.back()));
    posiciones.push_back(i);
}

void Avance::comprobar(const Esperado& e) const {
    // An empty file reports no progress at all.
    if (e.lineas == 0) {
        EXIGIR(rangos == 0 && posiciones.empty(), QString());
        return;
    }
    // For n lines the range is 0 to n - 1. Reporting starts at 0, never passes the last line
    // reached, and reaches the end on success.
    EXIGIR(rangos == 1 && maximo == e.lineas - 1,
           QStringLiteral("rango %1, líneas %2").arg(maximo).arg(e.lineas));
    EXIGIR(!posiciones.empty() && posiciones.front() == 0, QString());
    EXIGIR(posiciones.back() <= e.alcanzada,
           QStringLiteral("%1 > %2").arg(posiciones.back()).arg(e.alcanzada));
    if (e.exito)
        EXIGIR(posiciones.back() == maximo, QStringLiteral("%1 != %2").arg(posiciones.back()).arg(maximo));
}

void preparar() {
    // importe tries this default locale first, so preparar must run before any load is modelled.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    // leerArchivo needs this decoder by name, so its absence stops the run at once.
    QStringDecoder d("windows-1252");
    if (!d.isValid())
        falla("Qt sin el decodificador windows-1252 (ICU)");
}

} // namespace modelo
