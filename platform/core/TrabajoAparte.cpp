/*
 * Runs the given function on its own std::thread, started by the constructor. When the function
 * ends, the thread stores any exception it threw and sets hecho_ under the mutex, then wakes
 * waiters. esperar blocks until then, joins the thread and rethrows the stored exception once. The
 * destructor joins only if esperar never did.
 */
#include "TrabajoAparte.h"

#include <chrono>

namespace nuva {

TrabajoAparte::TrabajoAparte(std::function<void()> trabajo)
{
    hilo_ = std::thread([this, trabajo = std::move(trabajo)] {
        std::exception_ptr error;
        try {
            trabajo();
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard<std::mutex> cerrojo(mutex_);
        error_ = error;
        hecho_ = true;
        terminado_.notify_all();
    });
}

TrabajoAparte::~TrabajoAparte()
{
    if (hilo_.joinable())
        hilo_.join();
}

void TrabajoAparte::esperar(const std::function<void()>& latido, int cadaMs)
{
    if (hilo_.joinable()) {
        std::unique_lock<std::mutex> cerrojo(mutex_);
        while (!hecho_) {
            if (!latido) {
                terminado_.wait(cerrojo, [this] { return hecho_; });
                break;
            }
            if (terminado_.wait_for(cerrojo, std::chrono::milliseconds(cadaMs), [this] { return hecho_; }))
                break;
            // The lock is dropped around latido so the worker can take it meanwhile to set hecho_.
            cerrojo.unlock();
            latido();
            cerrojo.lock();
        }
        cerrojo.unlock();
        hilo_.join();
    }
    if (error_) {
        const std::exception_ptr e = error_;
        // error_ is cleared before rethrowing, so a later esperar returns quietly.
        error_ = nullptr;
        std::rethrow_exception(e);
    }
}

} // namespace nuva
