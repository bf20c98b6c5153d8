#pragma once
// Time as the programs' rules see it. Production code reads time and waits only through a
// Clock, so tests can run timers, rules and the fake sound backend in virtual time.
#include <QDateTime>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace gui {

class Waiter;

class Clock {
public:
    using Duration = std::chrono::nanoseconds;
    static constexpr Duration Forever = Duration::max();

    virtual ~Clock() = default;
    // Monotonic time since the clock's start.
    virtual Duration elapsed() const = 0;
    // Local wall-clock time.
    virtual QDateTime now() const = 0;

    // The real clock of the process.
    static Clock& system();

protected:
    friend class Waiter;
    // Blocks until the deadline (elapsed() >= deadline) or a wake-up; true when the deadline passed.
    virtual bool waitUntil(Waiter& waiter, Duration deadline) = 0;
    virtual void forget(Waiter& waiter) = 0;
    // The waiter was signalled; a clock whose waits do not sleep on the waiter's own
    // condition passes it on.
    virtual void woken(Waiter&) {}
};

// An auto-reset wake-up event whose waits run on a clock. One thread waits on it at a time.
class Waiter {
public:
    explicit Waiter(Clock& clock) : FClock(clock) {}
    ~Waiter() { FClock.forget(*this); }
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    // Ends the current or the next wait early (auto-reset).
    void wake();
    // True when the deadline passed, false when woken. Clock::Forever waits for a wake-up only.
    bool waitUntil(Clock::Duration deadline) { return FClock.waitUntil(*this, deadline); }
    // As above; `armed` runs on the waiting thread once the wait is in place, so that a wake-up
    // or an advance of a virtual clock from then on reaches it (not when an earlier wake-up
    // ends the wait at once).
    bool waitUntil(Clock::Duration deadline, const std::function<void()>& armed);
    bool waitFor(Clock::Duration d);
    Clock& clock() const { return FClock; }

private:
    friend class SystemClock;
    friend class VirtualClock;
    void notifyArmed()
    {
        if (FArmed)
            (*FArmed)();
    }
    Clock& FClock;
    const std::function<void()>* FArmed = nullptr; // set only while its thread waits
    std::mutex FMutex;
    std::condition_variable FCond;
    bool FSignalled = false;
    // Virtual clock bookkeeping (guarded by the clock's lock).
    bool FWaiting = false;
    bool FFired = false;
    Clock::Duration FDeadline{};
    std::uint64_t FSerial = 0;
    // A virtual clock's wait sleeps here, under the clock's lock, until fired or woken.
    std::condition_variable FClockCond;
};

class SystemClock final : public Clock {
public:
    Duration elapsed() const override;
    QDateTime now() const override;

protected:
    bool waitUntil(Waiter& waiter, Duration deadline) override;
    void forget(Waiter&) override {}
};

// Virtual time for tests. advance() moves time forward in steps: each waiter whose deadline
// falls inside is released in time order, and advance() returns to the next step only when that
// waiter's thread waits again (or its waiter is gone), so every tick's handler has returned.
// Called on the GUI thread, it runs the event loop meanwhile, so ticks handed to it are served.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    ~VirtualClock() override;

    Duration elapsed() const override;
    QDateTime now() const override;

    void advance(Duration d);
    template <typename Rep, typename Period>
    void advance(std::chrono::duration<Rep, Period> d)
    {
        advance(std::chrono::duration_cast<Duration>(d));
    }
    // Waits (real time, bounded) until at least n threads wait on this clock.
    bool waitForWaiters(int n, int timeoutMs = 5000);
    int waiters() const;
    void setNow(const QDateTime& start);

protected:
    bool waitUntil(Waiter& waiter, Duration deadline) override;
    void forget(Waiter& waiter) override;
    void woken(Waiter& waiter) override;

private:
    bool settled(Waiter* released, std::uint64_t serial) const;
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    Duration FNow{};
    QDateTime FStart;
    std::vector<Waiter*> FWaiters;
};

} // namespace gui
