// Arbitrary bytes as a whole store payments file, loaded into the payment list as the load command
// does: twice (the second time every line is repeated, or fails where the first time failed), then
// one row removed, the list emptied and the file loaded once more. After every step the list is
// held against the model of ModeloCobros and its invariants.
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
    const QByteArray bytes(reinterpret_cast<const char*>(datos), qsizetype(tamano));
    const modelo::Archivo archivo = modelo::leerArchivo(bytes);
    modelo::compararCursor(bytes, archivo);

    nuva::NucleoCargaCobros nucleo;
    modelo::Lista m;
    const QString nombre = QStringLiteral("cobros.txt");
    auto cargar = [&] {
        modelo::Avance avance;
        const nuva::ResultadoCarga r = nucleo.cargarBytes(bytes, false, &avance, nombre);
        const modelo::Esperado e = m.cargar(archivo, false, nombre);
        modelo::compararResultado(r, e);
        avance.comprobar(e);
        modelo::compararLista(nucleo, m);
        return r;
    };

    const nuva::ResultadoCarga primera = cargar();
    const nuva::ResultadoCarga segunda = cargar();
    EXIGIR(segunda.agregados == 0 && segunda.omitidos == primera.agregados + primera.omitidos &&
               segunda.error == primera.error,
           QStringLiteral("primera %1/%2 %3, segunda %4/%5 %6")
               .arg(primera.agregados)
               .arg(primera.omitidos)
               .arg(modelo::mostrar(primera.error))
               .arg(segunda.agregados)
               .arg(segunda.omitidos)
               .arg(modelo::mostrar(segunda.error)));

    const int n = nucleo.ClientDataSet_DTSOXXO->RecordCount();
    if (n > 0) {
        const int fila = int(qHash(bytes) % uint(n));
        nucleo.eliminarFila(fila);
        m.eliminar(fila);
        modelo::compararLista(nucleo, m);
    }
    nucleo.eliminarTodo();
    m.vaciar();
    modelo::compararLista(nucleo, m);
    bool error = false;
    try {
        nucleo.eliminarFila();
    } catch (const nuva::NuvaError& e) {
        error = e.mensaje() == QStringLiteral("Cannot perform this operation on an empty dataset");
    }
    EXIGIR(error, QString());

    const nuva::ResultadoCarga tercera = cargar();
    EXIGIR(tercera.agregados == primera.agregados && tercera.omitidos == primera.omitidos, QString());
    return 0;
}
