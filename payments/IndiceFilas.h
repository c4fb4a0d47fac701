#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace nuva {

// Large blocks in 2 MiB pages where the system offers them: lookups all over a table of tens of
// megabytes then cost a cache miss each, not a cache miss and a page-table walk.
template <typename T>
struct AsignadorPaginasGrandes {
    using value_type = T;
    static constexpr std::size_t kPagina = std::size_t(2) << 20;

    AsignadorPaginasGrandes() = default;
    template <typename U>
    AsignadorPaginasGrandes(const AsignadorPaginasGrandes<U>&) {}

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kPagina)
            return std::allocator<T>().allocate(n);
        void* p = std::aligned_alloc(kPagina, redondeo(bytes));
        if (!p)
            throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
        madvise(p, redondeo(bytes), MADV_HUGEPAGE);
#endif
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n)
    {
        if (n * sizeof(T) < kPagina)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }
    template <typename U>
    bool operator==(const AsignadorPaginasGrandes<U>&) const { return true; }

private:
    static std::size_t redondeo(std::size_t bytes) { return (bytes + kPagina - 1) & ~(kPagina - 1); }
};

// Row numbers by a 64-bit key, compact and quick for a million keys: one array of slots with
// linear probing, entries moved back on removal (no tombstones), so that a lookup costs one or
// two cache lines whatever the table holds.
class IndiceFilas {
public:
    // The row of the key, or -1.
    int buscar(std::uint64_t clave) const
    {
        if (ranuras_.empty())
            return -1;
        for (std::size_t i = posicion(clave);; i = (i + 1) & mascara_) {
            const Ranura& r = ranuras_[i];
            if (r.fila < 0)
                return -1;
            if (r.clave == clave)
                return r.fila;
        }
    }

    // Brings the key's slot towards the cache ahead of a lookup.
    void precargar(std::uint64_t clave) const
    {
        if (ranuras_.empty())
            return;
        const Ranura& r = ranuras_[posicion(clave)];
#if defined(__GNUC__) && defined(__x86_64__)
        // GCC 12 drops __builtin_prefetch of this address once the function is inlined.
        asm volatile("prefetcht0 %0" : : "m"(r));
#else
        __builtin_prefetch(&r);
#endif
    }

    void poner(std::uint64_t clave, int fila)
    {
        if ((usadas_ + 1) * 3 > ranuras_.size() * 2)
            crecer(usadas_ + 1);
        for (std::size_t i = posicion(clave);; i = (i + 1) & mascara_) {
            Ranura& r = ranuras_[i];
            if (r.fila < 0) {
                r = {clave, fila};
                ++usadas_;
                return;
            }
            if (r.clave == clave) {
                r.fila = fila;
                return;
            }
        }
    }

    // Removes the key when it names this row.
    void quitar(std::uint64_t clave, int fila)
    {
        if (ranuras_.empty())
            return;
        std::size_t i = posicion(clave);
        for (;; i = (i + 1) & mascara_) {
            if (ranuras_[i].fila < 0)
                return;
            if (ranuras_[i].clave == clave)
                break;
        }
        if (ranuras_[i].fila != fila)
            return;
        // Later entries of the same run move back into the gap when their home allows it.
        std::size_t hueco = i;
        for (std::size_t j = (i + 1) & mascara_; ranuras_[j].fila >= 0; j = (j + 1) & mascara_) {
            const std::size_t casa = posicion(ranuras_[j].clave);
            if (((j - casa) & mascara_) >= ((j - hueco) & mascara_)) {
                ranuras_[hueco] = ranuras_[j];
                hueco = j;
            }
        }
        ranuras_[hueco].fila = -1;
        --usadas_;
    }

    // Rows after `despuesDe` move by `delta` (rows removed or inserted above them).
    void desplazar(int despuesDe, int delta)
    {
        for (Ranura& r : ranuras_)
            if (r.fila > despuesDe)
                r.fila += delta;
    }

    // Room for this many keys without growing.
    void reservar(std::size_t n)
    {
        if (n * 3 > ranuras_.size() * 2)
            crecer(n);
    }

    void vaciar()
    {
        ranuras_.clear();
        ranuras_.shrink_to_fit();
        mascara_ = 0;
        usadas_ = 0;
    }

    std::size_t size() const { return usadas_; }

private:
    struct Ranura {
        std::uint64_t clave = 0;
        int fila = -1; // -1: empty
    };

    std::size_t posicion(std::uint64_t clave) const
    {
        return std::size_t((clave * 0x9E3779B97F4A7C15ULL) >> desplazamiento_) & mascara_;
    }

    void crecer(std::size_t n)
    {
        std::size_t capacidad = 16;
        int bits = 4;
        while (capacidad * 2 < n * 3) {
            capacidad *= 2;
            ++bits;
        }
        std::vector<Ranura, AsignadorPaginasGrandes<Ranura>> viejas;
        viejas.swap(ranuras_);
        ranuras_.assign(capacidad, Ranura{});
        mascara_ = capacidad - 1;
        desplazamiento_ = 64 - bits;
        usadas_ = 0;
        for (const Ranura& r : viejas)
            if (r.fila >= 0)
                poner(r.clave, r.fila);
    }

    std::vector<Ranura, AsignadorPaginasGrandes<Ranura>> ranuras_;
    std::size_t mascara_ = 0;
    int desplazamiento_ = 60;
    std::size_t usadas_ = 0;
};

} // namespace nuva
