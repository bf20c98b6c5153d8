#pragma once
// The engine's clocks: a worker thread waits out the interval on a gui::Clock and hands each
// tick to the GUI thread, one at a time. Enabling restarts the interval; disabling stops the
// ticks. (Stands in for the skinned thread timer until that one takes an injected clock.)
#include "platform/gui/core/Clock.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace recorder {

class TEngineTimer final {
public:
    TEngineTimer(gui::Clock& clock, std::chrono::milliseconds interval, std::function<void()> onTimer);
    ~TEngineTimer();
    TEngineTimer(const TEngineTimer&) = delete;
    TEngineTimer& operator=(const TEngineTimer&) = delete;

    // GUI thread only.
    void SetEnabled(bool enabled);
    bool Enabled() const { return FEnabled.load(); }

private:
    void run();

    gui::Clock& FClock;
    std::chrono::milliseconds FInterval;
    std::function<void()> FOnTimer;
    std::unique_ptr<QObject> FContext;  // the GUI thread's end of the tick hand-over
    std::unique_ptr<gui::Waiter> FWaiter;
    std::atomic<bool> FEnabled{false};
    std::atomic<bool> FTerminate{false};
    // Bumped at each switch, so a tick in flight is dropped and the interval starts afresh.
    std::atomic<std::uint64_t> FGeneration{0};
    std::atomic<std::uint64_t> FSeen{0};  // the generation the worker works on
    std::mutex FMutex;
    std::condition_variable FTickDone;
    gui::Clock::Duration FDeadline{};    // next tick, on the clock (guarded by FMutex)
    std::uint64_t FTickSerial = 0;       // ticks handed over / run (guarded by FMutex)
    std::uint64_t FDoneSerial = 0;
    std::thread FThread;
};

} // namespace recorder
