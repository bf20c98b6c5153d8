#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

namespace audio {

// A single-producer, single-consumer ring of samples without locks: the sound server's
// thread writes, one thread of ours reads.
template <typename T>
class SpscRing {
public:
    explicit SpscRing(std::size_t capacity) : FData(capacity + 1) {}

    std::size_t capacity() const { return FData.size() - 1; }
    std::size_t readable() const
    {
        const std::size_t w = FWrite.load(std::memory_order_acquire);
        const std::size_t r = FRead.load(std::memory_order_relaxed);
        return w >= r ? w - r : w + FData.size() - r;
    }
    std::size_t writable() const
    {
        const std::size_t w = FWrite.load(std::memory_order_relaxed);
        const std::size_t r = FRead.load(std::memory_order_acquire);
        return r > w ? r - w - 1 : r + FData.size() - w - 1;
    }

    // Writes what fits; src == nullptr writes zeros. Returns the count written.
    std::size_t write(const T* src, std::size_t n)
    {
        n = std::min(n, writable());
        std::size_t w = FWrite.load(std::memory_order_relaxed);
        for (std::size_t done = 0; done < n;) {
            const std::size_t chunk = std::min(n - done, FData.size() - w);
            if (src)
                std::copy_n(src + done, chunk, FData.begin() + std::ptrdiff_t(w));
            else
                std::fill_n(FData.begin() + std::ptrdiff_t(w), chunk, T{});
            done += chunk;
            w = (w + chunk) % FData.size();
        }
        FWrite.store(w, std::memory_order_release);
        return n;
    }

    std::size_t read(T* dst, std::size_t n)
    {
        n = std::min(n, readable());
        std::size_t r = FRead.load(std::memory_order_relaxed);
        for (std::size_t done = 0; done < n;) {
            const std::size_t chunk = std::min(n - done, FData.size() - r);
            std::copy_n(FData.begin() + std::ptrdiff_t(r), chunk, dst + done);
            done += chunk;
            r = (r + chunk) % FData.size();
        }
        FRead.store(r, std::memory_order_release);
        return n;
    }

    // The readable samples that lie in one stretch from the read position, for a reader to
    // use in place; skip() then frees them. The writer never writes over them meanwhile.
    std::pair<const T*, std::size_t> front() const
    {
        const std::size_t w = FWrite.load(std::memory_order_acquire);
        const std::size_t r = FRead.load(std::memory_order_relaxed);
        return {FData.data() + r, w >= r ? w - r : FData.size() - r};
    }
    void skip(std::size_t n)
    {
        n = std::min(n, front().second);
        FRead.store((FRead.load(std::memory_order_relaxed) + n) % FData.size(), std::memory_order_release);
    }

    // Only while the writer cannot run: an empty ring starts again at its beginning, so a
    // reader that keeps up works in the same few pages (warm in the caches) instead of
    // walking the whole ring.
    void rewindIfEmpty()
    {
        if (FRead.load(std::memory_order_relaxed) != FWrite.load(std::memory_order_relaxed))
            return;
        FRead.store(0, std::memory_order_relaxed);
        FWrite.store(0, std::memory_order_release);
    }

    // Only while neither side runs.
    void clear()
    {
        FRead.store(0);
        FWrite.store(0);
    }

private:
    std::vector<T> FData;
    std::atomic<std::size_t> FWrite{0};
    std::atomic<std::size_t> FRead{0};
};

} // namespace audio
