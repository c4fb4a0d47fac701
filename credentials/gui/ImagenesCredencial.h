#pragma once

#include <QIcon>

// The credentials window's toolbar pictures, one list of 16 x 16 pictures drawn in code so that they
// look alike on every style: copy (0), save (1), add (2), print (3), edit template (4); and the
// magnifier of "Buscar".
enum class ImagenCredencial { Copiar = 0, Guardar = 1, Agregar = 2, Imprimir = 3, EditarFormato = 4, Buscar = 5 };

QIcon imagenCredencial(ImagenCredencial imagen);
