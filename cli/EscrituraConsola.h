#pragma once

#include <QString>

#include <cstdio>

// A system text for the console: CR is its line break.
QString textoConsola(const QString& texto);
// Writes the text as UTF-8, all of it: a NUL inside a stored value does not end it.
void escribirConsola(std::FILE* f, const QString& texto);
