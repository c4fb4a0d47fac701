#pragma once

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace nuva {

// The values of one column in row order, stored contiguously with one movable gap: deleting the
// same row over and over (the current row of a list being emptied, the first row above all) and
// inserting where the last change happened cost nothing; appending never moves the gap. When the
// gap outgrows the values it is closed, so the memory follows the rows.
template <typename T>
class TiraHueco {
public:
    qsizetype size() const { return qsizetype(v_.size() - hueco()); }
    bool empty() const { return size() == 0; }
    const T& operator[](qsizetype i) const { return v_[fisica(i)]; }
    T& operator[](qsizetype i) { return v_[fisica(i)]; }

    void agregar(const T& x)
    {
        if (hueco() > 0 && fin_ == v_.size()) {
            v_[ini_++] = x;
            return;
        }
        v_.push_back(x);
    }

    void insertar(qsizetype pos, qsizetype n, const T& x)
    {
        if (n <= 0)
            return;
        if (pos == size()) {
            for (qsizetype i = 0; i < n; ++i)
                agregar(x);
            return;
        }
        moverHueco(size_t(pos));
        const size_t h = hueco();
        if (h >= size_t(n)) {
            std::fill(v_.begin() + qsizetype(ini_), v_.begin() + qsizetype(ini_) + n, x);
            ini_ += size_t(n);
            return;
        }
        std::fill(v_.begin() + qsizetype(ini_), v_.begin() + qsizetype(fin_), x);
        v_.insert(v_.begin() + qsizetype(fin_), size_t(n) - h, x);
        ini_ = fin_ = fin_ + size_t(n) - h;
    }

    void quitar(qsizetype pos)
    {
        const auto p = size_t(pos);
        if (hueco() == 0 && p + 1 == v_.size()) {
            v_.pop_back();
        } else if (p == ini_ && fin_ < v_.size()) {
            v_[fin_++] = T(); // the value right after the gap
        } else if (p + 1 == ini_) {
            v_[--ini_] = T(); // the value right before it
        } else if (fin_ < v_.size() && p + 1 == size_t(size())) {
            v_.pop_back();
        } else {
            moverHueco(p);
            v_[fin_++] = T();
        }
        if (hueco() > 4096 && hueco() > size_t(size()))
            cerrarHueco();
    }

    // Keeps the first n values.
    void truncar(qsizetype n)
    {
        const auto k = size_t(n);
        if (k >= size_t(size()))
            return;
        if (k <= ini_) {
            v_.resize(k);
            ini_ = fin_ = k;
        } else {
            v_.resize(k + hueco());
        }
    }

    void vaciar()
    {
        std::vector<T>().swap(v_);
        ini_ = fin_ = 0;
    }

    // Room for n values. Asking again and again for a little more (a block of rows at a time)
    // grows by half at least, so the values are not copied for every block.
    void reservar(qsizetype n)
    {
        const size_t pedido = size_t(n) + hueco();
        if (pedido <= v_.capacity())
            return;
        v_.reserve(std::max(pedido, v_.capacity() + v_.capacity() / 2));
    }
    // Values it holds room for, gap left aside.
    qsizetype capacidad() const { return qsizetype(v_.capacity() - hueco()); }

private:
    size_t hueco() const { return fin_ - ini_; }
    size_t fisica(qsizetype i) const { return size_t(i) < ini_ ? size_t(i) : size_t(i) + hueco(); }

    // Puts the gap right before the value of row p.
    void moverHueco(size_t p)
    {
        if (hueco() == 0) {
            ini_ = fin_ = p;
            return;
        }
        if (p < ini_) {
            std::move_backward(v_.begin() + qsizetype(p), v_.begin() + qsizetype(ini_), v_.begin() + qsizetype(fin_));
            fin_ -= ini_ - p;
            ini_ = p;
        } else if (p > ini_) {
            const size_t k = p - ini_;
            std::move(v_.begin() + qsizetype(fin_), v_.begin() + qsizetype(fin_ + k), v_.begin() + qsizetype(ini_));
            ini_ += k;
            fin_ += k;
        }
    }

    void cerrarHueco()
    {
        std::move(v_.begin() + qsizetype(fin_), v_.end(), v_.begin() + qsizetype(ini_));
        v_.resize(v_.size() - hueco());
        fin_ = ini_;
        if (v_.capacity() > 2 * v_.size() + 4096)
            v_.shrink_to_fit();
    }

    std::vector<T> v_;
    size_t ini_ = 0; // the gap is [ini_, fin_) of v_
    size_t fin_ = 0;
};

} // namespace nuva
