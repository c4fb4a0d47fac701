#pragma once

struct Argumentos;
class DialogosConsola;

// nuvarix-cli codigo CODIGO [-PATHNUVA CARPETA/] [--cobros ARCHIVO]: reads a payment code as
// "Buscar código" does and prints what it shows: the code's parts and, with -PATHNUVA, the prospect
// of this campus (or which campus the code is of); with --cobros, whether that store payments file
// holds the payment; and whether the due date has passed. Exit status 0 for a valid code, 1 otherwise
// (the reason on standard error).
int comandoCodigo(const Argumentos& a, DialogosConsola& dialogos);
