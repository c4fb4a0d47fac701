#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

namespace nuva {

// While it lives, what the process writes to standard error goes to an unnamed scratch file
// instead of the console: for libraries that print their own error lines. texto() gives what was
// printed so far. At the end, lines that do not start with one of `propias` (the library's
// prefixes) go on to standard error after all. One thread only, and not nested with another
// redirection of standard error.
class SilencioStderr {
public:
    explicit SilencioStderr(QStringList propias);
    ~SilencioStderr();
    SilencioStderr(const SilencioStderr&) = delete;
    SilencioStderr& operator=(const SilencioStderr&) = delete;

    QString texto() const;

private:
    QStringList propias_;
    std::FILE* captura_ = nullptr;
    int original_ = -1;
};

} // namespace nuva
