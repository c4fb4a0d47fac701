#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace nuva {

// A piece of work run on a thread of its own while the calling thread goes on: a long engine call
// (the key derivation of a database's first page), the engine stepping a query, or half of a job
// split by columns. esperar() waits for its end, calling latido every few dozen milliseconds
// meanwhile so that a window stays painted, and raises here whatever the work raised.
//
// What the two threads share while the work runs: only what neither side changes meanwhile, or
// what a lock guards (or an atomic publishes); everything else the work touches is its own, and
// whatever latido does on the calling thread stays off it. The locals the work captures by
// reference are declared before the TrabajoAparte, so that its destructor, which waits for the
// work to end, runs before they go, even when the calling thread leaves by an exception.
class TrabajoAparte {
public:
    explicit TrabajoAparte(std::function<void()> trabajo);
    ~TrabajoAparte(); // waits for the end (joins), raising nothing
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
