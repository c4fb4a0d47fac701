#pragma once

struct Argumentos;
class DialogosConsola;

// nuvarix-cli orden-pago --grupo G (--todos | --registros R1,R2,...) --pdf F: opens the campus as
// "Cobros" does, searches the group, and prints the orders of every prospect of the list (--todos, in
// the list's order) or of the given registers (in the order given) as one PDF, as "Imprimir órdenes
// de los seleccionados" does. Prints the batch's message and then one line per printed order,
// "REGISTRO CÓDIGO". Exit status 0 when at least one order was printed and none failed; 1 otherwise
// (also when a register is not in the group: then nothing is printed).
int comandoOrdenesPago(const Argumentos& a, DialogosConsola& dialogos);

// Whether the arguments ask for the batch form of orden-pago.
bool pideLoteOrdenes(const Argumentos& a);
