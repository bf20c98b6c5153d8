#pragma once
// A count that one thread sleeps on and others raise. The sleeper goes to the kernel at once:
// std::atomic::wait spins with sched_yield first, a handful of system calls per wait, which
// are dear on a virtual machine, while our threads sleep for a good part of a second. Raising
// costs no system call while nobody sleeps.
#include <atomic>
#include <climits>
#include <cstdint>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace audio {

class WakeCount {
public:
    std::uint32_t value() const { return FCount.load(std::memory_order_acquire); }

    void raise()
    {
        FCount.fetch_add(1, std::memory_order_seq_cst);
        if (FSleepers.load(std::memory_order_seq_cst) > 0)
            futex(FUTEX_WAKE_PRIVATE, INT_MAX);
    }

    // Returns once the count is no longer seen (at once when it has moved already).
    void waitPast(std::uint32_t seen)
    {
        FSleepers.fetch_add(1, std::memory_order_seq_cst);
        while (FCount.load(std::memory_order_seq_cst) == seen)
            futex(FUTEX_WAIT_PRIVATE, seen);  // the kernel checks the count again before sleeping
        FSleepers.fetch_sub(1, std::memory_order_seq_cst);
    }

private:
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
                  std::atomic<std::uint32_t>::is_always_lock_free);

    void futex(int op, std::uint32_t value)
    {
        ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&FCount), op, value, nullptr, nullptr, 0);
    }

    std::atomic<std::uint32_t> FCount{0};
    std::atomic<int> FSleepers{0};
};

} // namespace audio
