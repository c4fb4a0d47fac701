#pragma once

#include <QString>
#include <stdexcept>

namespace nuva {

// Errors the handlers leave uncaught; the application shows their text in an error box
// and keeps running. Also raised by the platform layers (database, files, reports).
class NuvaError : public std::runtime_error {
public:
    explicit NuvaError(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}
    const QString& mensaje() const noexcept { return mensaje_; }

private:
    QString mensaje_;
};

// Text conversions that fail (a character that is not a digit, an amount that is not a number).
class ConversionError : public NuvaError {
public:
    using NuvaError::NuvaError;
};

// The operator stopped a long job (a save, a copy) from its progress dialog. Not an error: the
// handler ends quietly and what the job was making is dropped. Deliberately outside the NuvaError
// and std::exception family, so that no error box takes it for a failure.
class OperacionCancelada {};

} // namespace nuva
