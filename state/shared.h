// One word that two threads read and write without a lock.
//
// The main thread and the drawing workers share single values; each is read or
// written whole.  Shared<T> gives exactly that (relaxed atomic loads and
// stores) while reading like a plain variable.  The two completion flags that
// hand a worker's results to the next worker use release and acquire instead,
// so whatever a finished run wrote is visible to the run started after it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>

template <class T>
class Shared {
public:
    constexpr Shared(T initial = T{}) : value_(initial) {}
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    operator T() const { return value_.load(std::memory_order_relaxed); }
    T Get() const { return value_.load(std::memory_order_relaxed); }
    Shared& operator=(T v) {
        value_.store(v, std::memory_order_relaxed);
        return *this;
    }

    // For the completion flags.
    T Acquire() const { return value_.load(std::memory_order_acquire); }
    void Release(T v) { value_.store(v, std::memory_order_release); }

private:
    std::atomic<T> value_;
};

// A NUL-terminated text of N bytes (at most N - 1 characters) that one thread
// writes and another reads.  Set cuts what does not fit; Get copies the whole
// text out at once.
template <std::size_t N>
class SharedText {
public:
    struct Bytes {
        char text[N];
    };
    SharedText(const char* initial = "") { Set(initial); }
    SharedText(const SharedText&) = delete;
    SharedText& operator=(const SharedText&) = delete;

    void Set(const char* s) {
        Bytes b{};
        if (s) {
            std::size_t n = strnlen(s, N - 1);
            std::memcpy(b.text, s, n);
        }
        value_.store(b, std::memory_order_relaxed);
    }
    Bytes Get() const { return value_.load(std::memory_order_relaxed); }
    static constexpr std::size_t size() { return N; }

private:
    std::atomic<Bytes> value_;
};
