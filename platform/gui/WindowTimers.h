#pragma once
// Window timers by id, fired on the GUI thread. On the process clock they are Qt timers;
// on any other clock (a test's VirtualClock) a small thread waits on the clock and hands
// each tick to the GUI thread, waiting until the tick's handler has run, so that
// VirtualClock::advance() returns only after every due tick was handled in time order.
//
// Threads: construct, use and destroy on the GUI thread. onTimer runs on the GUI thread;
// it may set and kill timers (its own included).
#include "platform/gui/core/Clock.h"

#include <functional>
#include <memory>

namespace gui {

class WindowTimers final {
public:
    explicit WindowTimers(std::function<void(int id)> onTimer, Clock& clock = Clock::system());
    ~WindowTimers();
    WindowTimers(const WindowTimers&) = delete;
    WindowTimers& operator=(const WindowTimers&) = delete;

    // Starts (or restarts) the timer id with the interval.
    void SetTimer(int id, int intervalMs);
    void KillTimer(int id);
    bool isActive(int id) const;
    Clock& clock() const { return FClock; }

private:
    class QtEngine;
    class ClockEngine;
    Clock& FClock;
    std::unique_ptr<QtEngine> FQt;
    std::unique_ptr<ClockEngine> FThread;
};

} // namespace gui
