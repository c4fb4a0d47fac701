// Two files loaded into one payment list, with removals between them. The input is a byte of
// flags, two bytes (little-endian) with the size of the first file, then the two files:
//   bit 0 / bit 1: the first / second file is loaded with IncluyeEncabezados;
//   bit 7: the list is emptied row by row from the top through the table itself, not in one step;
//   bits 2-6: which row is removed between the loads.
// After every step the list is held against the model of ModeloCobros and its invariants.
#include "ModeloCobros.h"

#include "NuvaError.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    modelo::preparar();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    // The runs keep inputs to 64 KB (-max_len); larger files are for replaying by hand.
    if (tamano > (1u << 20))
        return -1;
    if (tamano < 3)
        return 0;
    const int banderas = datos[0];
    const qsizetype resto = qsizetype(tamano) - 3;
    const qsizetype largoA = std::min<qsizetype>(datos[1] | datos[2] << 8, resto);
    const char* p = reinterpret_cast<const char*>(datos) + 3;
    const QByteArray a(p, largoA);
    const QByteArray b(p + largoA, resto - largoA);
    const bool encabezadoA = banderas & 1;
    const bool encabezadoB = banderas & 2;
    const modelo::Archivo archivoA = modelo::leerArchivo(a);
    const modelo::Archivo archivoB = modelo::leerArchivo(b);

    nuva::NucleoCargaCobros nucleo;
    modelo::Lista m;
    auto cargar = [&](const QByteArray& bytes, const modelo::Archivo& archivo, bool encabezado,
                      const QString& nombre) {
        modelo::Avance avance;
        const nuva::ResultadoCarga r = nucleo.cargarBytes(bytes, encabezado, &avance, nombre);
        const modelo::Esperado e = m.cargar(archivo, encabezado, nombre);
        modelo::compararResultado(r, e);
        avance.comprobar(e);
        modelo::compararLista(nucleo, m);
    };

    cargar(a, archivoA, encabezadoA, QStringLiteral("a.txt"));
    cargar(b, archivoB, encabezadoB, QStringLiteral("b.txt"));

    // One payment handed over directly, in a record whose texts may be empty: the first line of
    // the second file cut at every comma.
    for (const QString& linea : archivoB.lineas) {
        if (linea.isEmpty())
            continue;
        QStringList c = linea.split(QLatin1Char(','));
        while (c.size() < 7)
            c << QString();
        c = c.mid(0, 7);
        const nuva::TCobrosOXXO r{c[0], c[1], c[2], c[3], c[4], c[5], c[6]};
        QString error;
        bool agregada = false;
        try {
            agregada = nucleo.AltaCobroOXXO(r);
        } catch (const nuva::ConversionError& x) {
            error = x.mensaje();
        }
        const modelo::Lista::Alta a = m.alta(c, QString(), 0);
        EXIGIR(error == a.error && (!error.isNull() || agregada == a.agregada),
               QStringLiteral("real %1 %2, modelo %3 %4")
                   .arg(agregada)
                   .arg(modelo::mostrar(error))
                   .arg(a.agregada)
                   .arg(modelo::mostrar(a.error)));
        modelo::compararLista(nucleo, m);
        break;
    }

    int n = nucleo.ClientDataSet_DTSOXXO->RecordCount();
    if (n > 0) {
        const int fila = ((banderas >> 2) & 0x1F) % n;
        nucleo.eliminarFila(fila);
        m.eliminar(fila);
        modelo::compararLista(nucleo, m);
    }
    // The removed row's reference comes back; the others are repeated.
    cargar(a, archivoA, encabezadoA, QStringLiteral("a.txt"));

    nuva::MemTable& t = *nucleo.ClientDataSet_DTSOXXO;
    if (banderas & 0x80) {
        while (t.RecordCount() > 0) {
            t.setRecNo(0);
            t.Delete();
            m.eliminar(0);
            if (t.RecordCount() % 8 == 0)
                modelo::compararLista(nucleo, m);
        }
    } else {
        nucleo.eliminarTodo();
        m.vaciar();
    }
    modelo::compararLista(nucleo, m);
    cargar(b, archivoB, encabezadoB, QStringLiteral("b.txt"));
    n = t.RecordCount();
    if (n > 1) {
        // The last row, then the first: the index follows rows that move up and rows that go.
        nucleo.eliminarFila(n - 1);
        m.eliminar(n - 1);
        modelo::compararLista(nucleo, m);
        nucleo.eliminarFila(0);
        m.eliminar(0);
        modelo::compararLista(nucleo, m);
    }
    cargar(a, archivoA, encabezadoA, QStringLiteral("a.txt"));
    return 0;
}
