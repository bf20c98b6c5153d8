#include "recorder/core/EngineTimer.h"

#include <QMetaObject>

namespace recorder {

TEngineTimer::TEngineTimer(gui::Clock& clock, std::chrono::milliseconds interval, std::function<void()> onTimer)
    : FClock(clock), FInterval(interval), FOnTimer(std::move(onTimer)), FContext(std::make_unique<QObject>()),
      FWaiter(std::make_unique<gui::Waiter>(clock))
{
    FThread = std::thread([this] { run(); });
}

TEngineTimer::~TEngineTimer()
{
    {
        std::lock_guard lock(FMutex);
        FTerminate.store(true);
    }
    FTickDone.notify_all();
    FWaiter->wake();
    FThread.join();
    // Ticks still queued for the GUI thread go with their context.
    FContext.reset();
    FWaiter.reset();
}

void TEngineTimer::SetEnabled(bool enabled)
{
    if (FEnabled.load() == enabled)
        return;
    std::uint64_t generation;
    {
        std::lock_guard lock(FMutex);
        FEnabled.store(enabled);
        // The interval counts from the switch, on the clock of the caller's moment.
        FDeadline = FClock.elapsed() + std::chrono::duration_cast<gui::Clock::Duration>(FInterval);
        generation = ++FGeneration;
    }
    FTickDone.notify_all();
    FWaiter->wake();
    // Let the worker take the switch over before the caller moves on (bounded: a worker
    // can never be held up by the GUI thread here, its tick wait ends on a switch too).
    for (int i = 0; i < 20000 && FSeen.load() < generation; ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

void TEngineTimer::run()
{
    while (!FTerminate.load()) {
        gui::Clock::Duration deadline;
        std::uint64_t generation;
        bool enabled;
        {
            std::lock_guard lock(FMutex);
            generation = FGeneration.load();
            enabled = FEnabled.load();
            deadline = FDeadline;
        }
        FSeen.store(generation);
        if (!enabled) {
            FWaiter->waitUntil(gui::Clock::Forever);
            continue;
        }
        if (!FWaiter->waitUntil(deadline))
            continue;  // switched meanwhile
        std::uint64_t serial;
        {
            std::lock_guard lock(FMutex);
            if (FTerminate.load() || generation != FGeneration.load())
                continue;
            serial = ++FTickSerial;
        }
        QMetaObject::invokeMethod(
            FContext.get(),
            [this, generation, serial] {
                if (FEnabled.load() && generation == FGeneration.load() && FOnTimer)
                    FOnTimer();
                {
                    std::lock_guard lock(FMutex);
                    FDoneSerial = std::max(FDoneSerial, serial);
                }
                FTickDone.notify_all();
            },
            Qt::QueuedConnection);
        // Ticks never queue up: the next interval starts once the GUI thread ran this one.
        std::unique_lock lock(FMutex);
        FTickDone.wait(lock, [&] {
            return FDoneSerial >= serial || FTerminate.load() || generation != FGeneration.load();
        });
        if (generation == FGeneration.load())
            FDeadline = FClock.elapsed() + std::chrono::duration_cast<gui::Clock::Duration>(FInterval);
    }
}

} // namespace recorder
