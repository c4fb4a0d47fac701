#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace nuva {

// The parts of a 28-digit payment code, cut where the store payments file's loader cuts them
// (positions from 1): "99", the campus number (3–5), "0", the register number (7–15), the due date
// as yyyymmdd (16–23), the whole amount (24–27) and the check digit (28). Referencia is 3–15.
struct CodigoPagoLeido {
    QString codigo;     // the 28 digits
    QString referencia; // positions 3 to 15
    QString plantel;    // positions 3 to 5
    qint64 registro = 0;
    QDate vigencia;
    int importe = 0; // whole pesos
};

// What a scanner typed or an operator pasted, read back as a payment code.
struct LecturaCodigoPago {
    std::optional<CodigoPagoLeido> codigo; // set only for a valid code
    QString error;                         // why it is not one, in Spanish
};

// Reads a payment code: blanks and dashes are ignored; the rest must be 28 digits that start with
// the customer prefix, hold a real due date, and end with the check digit the composer gives their
// first 27 (the composer itself recomputes it, so both always follow the same rule).
class LectorCodigoPago {
public:
    static LecturaCodigoPago leer(const QString& tecleado);
    static constexpr int kLargo = 28;
};

} // namespace nuva
