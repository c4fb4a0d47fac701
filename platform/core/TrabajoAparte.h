#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace nuva {

// A piece of work run on a thread of its own while the calling thread goes on: a long engine call
// (the key derivation of a database's first page) or half of a job split by columns. esperar()
// waits for its end, calling latido every few dozen milliseconds meanwhile so that a window stays
// painted, and raises here whatever the work raised. The work must touch nothing the calling
// thread uses meanwhile.
class TrabajoAparte {
public:
    explicit TrabajoAparte(std::function<void()> trabajo);
    ~TrabajoAparte(); // waits for the end, raising nothing
    TrabajoAparte(const TrabajoAparte&) = delete;
    TrabajoAparte& operator=(const TrabajoAparte&) = delete;

    void esperar(const std::function<void()>& latido = {}, int cadaMs = 40);

private:
    std::mutex mutex_;
    std::condition_variable terminado_;
    bool hecho_ = false;
    std::exception_ptr error_;
    std::thread hilo_;
};

} // namespace nuva
