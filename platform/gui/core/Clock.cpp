#include "platform/gui/core/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <algorithm>

namespace gui {
namespace {
const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();
} // namespace

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

void Waiter::wake()
{
    {
        std::lock_guard lock(FMutex);
        FSignalled = true;
    }
    FCond.notify_all();
    FClock.woken(*this);
}

bool Waiter::waitUntil(Clock::Duration deadline, const std::function<void()>& armed)
{
    FArmed = &armed;
    const bool passed = FClock.waitUntil(*this, deadline);
    FArmed = nullptr;
    return passed;
}

bool Waiter::waitFor(Clock::Duration d)
{
    const Clock::Duration now = FClock.elapsed();
    const Clock::Duration deadline = d >= Clock::Forever - now ? Clock::Forever : now + d;
    return waitUntil(deadline);
}

Clock::Duration SystemClock::elapsed() const
{
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - g_start);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

bool SystemClock::waitUntil(Waiter& waiter, Duration deadline)
{
    std::unique_lock lock(waiter.FMutex);
    if (waiter.FSignalled) {
        waiter.FSignalled = false;
        return false;
    }
    if (waiter.FArmed) {
        // A wake-up meanwhile stays signalled, and the deadline is absolute.
        lock.unlock();
        waiter.notifyArmed();
        lock.lock();
    }
    if (deadline == Forever) {
        waiter.FCond.wait(lock, [&] { return waiter.FSignalled; });
        waiter.FSignalled = false;
        return false;
    }
    const auto until = g_start + deadline;
    const bool woken = waiter.FCond.wait_until(lock, until, [&] { return waiter.FSignalled; });
    waiter.FSignalled = false;
    return !woken;
}

VirtualClock::VirtualClock(QDateTime start) : FStart(std::move(start)) {}

VirtualClock::~VirtualClock() = default;

Clock::Duration VirtualClock::elapsed() const
{
    std::lock_guard lock(FMutex);
    return FNow;
}

QDateTime VirtualClock::now() const
{
    std::lock_guard lock(FMutex);
    return FStart.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(FNow).count());
}

void VirtualClock::setNow(const QDateTime& start)
{
    std::lock_guard lock(FMutex);
    FStart = start.addMSecs(-std::chrono::duration_cast<std::chrono::milliseconds>(FNow).count());
}

int VirtualClock::waiters() const
{
    std::lock_guard lock(FMutex);
    return static_cast<int>(std::count_if(FWaiters.begin(), FWaiters.end(), [](const Waiter* w) { return w->FWaiting; }));
}

bool VirtualClock::waitForWaiters(int n, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool gui = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    while (waiters() < n) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        if (gui)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        else
            QThread::msleep(1);
    }
    return true;
}

bool VirtualClock::waitUntil(Waiter& waiter, Duration deadline)
{
    std::unique_lock lock(FMutex);
    {
        std::lock_guard wl(waiter.FMutex);
        if (waiter.FSignalled) {
            waiter.FSignalled = false;
            return false;
        }
    }
    if (deadline <= FNow) {
        lock.unlock();
        waiter.notifyArmed();
        return true;
    }
    if (std::find(FWaiters.begin(), FWaiters.end(), &waiter) == FWaiters.end())
        FWaiters.push_back(&waiter);
    waiter.FWaiting = true;
    waiter.FFired = false;
    waiter.FDeadline = deadline;
    ++waiter.FSerial;
    FChanged.notify_all();
    if (waiter.FArmed) {
        // Outside the clock's lock: the hook may take locks of its own that are held while
        // reading the clock.
        lock.unlock();
        waiter.notifyArmed();
        lock.lock();
    }
    bool passed = false;
    for (;;) {
        if (waiter.FFired) {
            passed = true;
            break;
        }
        {
            std::lock_guard wl(waiter.FMutex);
            if (waiter.FSignalled) {
                waiter.FSignalled = false;
                break;
            }
        }
        // Sleeps until advance() fires it or wake() signals it: a waiter without a deadline
        // never wakes on its own.
        waiter.FClockCond.wait(lock);
    }
    waiter.FWaiting = false;
    waiter.FFired = false;
    FChanged.notify_all();
    return passed;
}

void VirtualClock::woken(Waiter& waiter)
{
    // Under the lock, so the signal cannot slip in between the waiter's check and its sleep.
    std::lock_guard lock(FMutex);
    waiter.FClockCond.notify_all();
}

void VirtualClock::forget(Waiter& waiter)
{
    std::lock_guard lock(FMutex);
    FWaiters.erase(std::remove(FWaiters.begin(), FWaiters.end(), &waiter), FWaiters.end());
    FChanged.notify_all();
}

bool VirtualClock::settled(Waiter* released, std::uint64_t serial) const
{
    // The released thread is back in a wait (a new serial) or its waiter is gone.
    if (std::find(FWaiters.begin(), FWaiters.end(), released) == FWaiters.end())
        return true;
    return released->FWaiting && released->FSerial != serial;
}

void VirtualClock::advance(Duration d)
{
    const bool gui = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    std::unique_lock lock(FMutex);
    const Duration target = FNow + d;
    for (;;) {
        Waiter* next = nullptr;
        for (Waiter* w : FWaiters)
            if (w->FWaiting && !w->FFired && w->FDeadline <= target && (!next || w->FDeadline < next->FDeadline))
                next = w;
        if (!next) {
            FNow = target;
            break;
        }
        FNow = std::max(FNow, next->FDeadline);
        next->FFired = true;
        const std::uint64_t serial = next->FSerial;
        next->FClockCond.notify_all();
        while (!settled(next, serial)) {
            if (gui) {
                lock.unlock();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                lock.lock();
            } else {
                FChanged.wait_for(lock, std::chrono::milliseconds(1));
            }
        }
    }
    lock.unlock();
    if (gui)
        QCoreApplication::processEvents();
}

} // namespace gui
