#pragma once

#include <QIcon>
#include <QString>

namespace nuva {

// The designer's tool icons, drawn here so that they look the same on every desktop (no icon theme is
// needed). Names: deshacer, rehacer, cortar, copiar, pegar, duplicar, eliminar, alFrente, alFondo,
// alinearIzquierda, centrarHorizontal, alinearDerecha, alinearArriba, centrarVertical, alinearAbajo,
// igualarAncho, igualarAlto, distribuirHorizontal, distribuirVertical, texto, codigo, linea, rectangulo,
// imagen, acercar, alejar, tamanoReal, ajustarPagina, cuadricula, imantar, guardar, vistaPrevia.
QIcon iconoDisenador(const QString& nombre);

} // namespace nuva
