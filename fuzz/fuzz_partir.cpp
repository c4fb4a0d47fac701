// The splitting rule of a store line over arbitrary bytes: as one 8-bit line and, when the bytes
// pair up, as one line of UTF-16 units; against the plain restatement of the rule and against the
// rule's own promises. Also the judgement of UTF-8 and the Windows-1252 table, over the same bytes.
#include "ModeloCobros.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using modelo::Item;

template <typename Ch> bool corta(Ch c) {
    return c == Ch(',') || c == Ch('\r') || c == Ch('\n');
}

template <typename Ch> QString mostrarUnidades(const Ch* p, qsizetype n) {
    QString s;
    for (qsizetype i = 0; i < n; ++i)
        s += QChar(char16_t(p[i]));
    return modelo::mostrar(s);
}

template <typename Ch> void comprobar(const Ch* p, qsizetype n, int corto, const QString& texto) {
    const std::vector<Item> esperado = modelo::partir(p, n);
    std::vector<nuva::Tramo> tramos(size_t(n / 2 + 2));
    const int k = nuva::partirTramos(p, n, tramos.data(), int(tramos.size()));
    auto lista = [&](int cuantos) {
        QString s;
        for (int i = 0; i < cuantos; ++i)
            s += QStringLiteral("[%1,%2] ").arg(tramos[size_t(i)].inicio).arg(tramos[size_t(i)].largo);
        s += QStringLiteral("| modelo ");
        for (const Item& e : esperado)
            s += QStringLiteral("[%1,%2] ").arg(e.inicio).arg(e.largo);
        return mostrarUnidades(p, n) + QLatin1Char('\n') + s;
    };
    EXIGIR(k == int(esperado.size()), lista(k));
    for (int i = 0; i < k; ++i)
        EXIGIR(tramos[size_t(i)].inicio == esperado[size_t(i)].inicio &&
                   tramos[size_t(i)].largo == esperado[size_t(i)].largo,
               lista(k));

    // The promises, whatever the model says.
    qsizetype fin = 0;
    for (int i = 0; i < k; ++i) {
        const nuva::Tramo& t = tramos[size_t(i)];
        EXIGIR(t.largo > 0 && t.inicio >= fin && t.inicio + t.largo <= n, lista(k)); // never empty, in order
        // Between two items and before the first: only blanks, CR, LF and commas; after the
        // first item, a cut before the next.
        bool huboCorte = i == 0;
        for (qsizetype j = fin; j < t.inicio; ++j) {
            EXIGIR(p[j] == Ch(' ') || corta(p[j]), lista(k));
            huboCorte = huboCorte || corta(p[j]);
        }
        EXIGIR(huboCorte, lista(k));
        EXIGIR(p[t.inicio] != Ch(' ') && !corta(p[t.inicio]), lista(k)); // leading blanks skipped
        // Inside: cuts only within quotes, quotes kept; the item ends at a cut or at the end.
        Ch abierta = 0;
        for (qsizetype j = t.inicio; j < t.inicio + t.largo; ++j) {
            if (abierta) {
                if (p[j] == abierta)
                    abierta = 0;
            } else {
                EXIGIR(!corta(p[j]), lista(k));
                if (p[j] == Ch('\'') || p[j] == Ch('"'))
                    abierta = p[j];
            }
        }
        const qsizetype tras = t.inicio + t.largo;
        EXIGIR(tras == n || (!abierta && corta(p[tras])), lista(k));
        fin = tras;
    }
    for (qsizetype j = fin; j < n; ++j)
        EXIGIR(p[j] == Ch(' ') || corta(p[j]), lista(k));

    // Fewer places than items: the first ones, the same.
    std::vector<nuva::Tramo> pocos(size_t(corto) + 1);
    const int kc = nuva::partirTramos(p, n, pocos.data(), corto);
    EXIGIR(kc == std::min(corto, k), lista(k));
    for (int i = 0; i < kc; ++i)
        EXIGIR(pocos[size_t(i)].inicio == tramos[size_t(i)].inicio &&
                   pocos[size_t(i)].largo == tramos[size_t(i)].largo,
               lista(k));

    // The text form.
    const QStringList campos = nuva::partirLinea(texto);
    EXIGIR(campos.size() == k, lista(k));
    for (int i = 0; i < k; ++i)
        EXIGIR(campos[i] == texto.mid(esperado[size_t(i)].inicio, esperado[size_t(i)].largo), lista(k));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    modelo::preparar();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    // The runs keep inputs to 64 KB (-max_len); larger files are for replaying by hand.
    if (tamano > (1u << 20))
        return -1;
    const auto* p = reinterpret_cast<const uchar*>(datos);
    const qsizetype n = qsizetype(tamano);
    const int corto = n > 0 ? datos[0] % 8 : 0;
    comprobar(p, n, corto, QString::fromLatin1(reinterpret_cast<const char*>(datos), n));
    if (n % 2 == 0) {
        std::u16string u(size_t(n / 2), u'\0');
        std::memcpy(u.data(), datos, size_t(n));
        comprobar(u.data(), qsizetype(u.size()), corto,
                  QString(reinterpret_cast<const QChar*>(u.data()),
                          qsizetype(u.size())) /* every unit, a mark too */);
    }

    const QByteArrayView bytes(datos, n);
    EXIGIR(nuva::esUtf8Valido(bytes) == modelo::utf8Valido(bytes), mostrarUnidades(p, n));
    QStringDecoder d("windows-1252", QStringDecoder::Flag::Stateless);
    const QString w = d.decode(bytes);
    EXIGIR(nuva::desdeWindows1252(bytes) == w, mostrarUnidades(p, n));
    return 0;
}
