#pragma once

#include "RevisionCobros.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace nuva {

// What a review left marked in the payment list, counted: how many rows carry each warning; and
// how the references of the rows not found follow the review's difference message.
class ResumenAvisos {
public:
    // The references shown by name after the review's difference message; the rest are counted.
    static constexpr int kReferenciasNombradas = 20;

    ResumenAvisos() = default;
    // filas: the list's rows; aviso reads one row's warning.
    ResumenAvisos(int filas, const std::function<AvisoCobro(int)>& aviso);

    int cuenta(AvisoCobro aviso) const { return cuentas_[size_t(aviso)]; }
    // Rows with any warning.
    int marcadas() const;
    // The lines that follow the difference message: the first references not found (up to
    // kReferenciasNombradas of `primeras`), then how many more of `total` ("y 5 más"); empty when
    // none is missing.
    static QString textoNoEncontradas(const QStringList& primeras, qsizetype total);

private:
    std::array<int, size_t(AvisoCobro::PlantelSinRevisar) + 1> cuentas_{};
};

} // namespace nuva
