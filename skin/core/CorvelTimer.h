#pragma once
// A non-visual timer with two engines: a worker thread that waits out the interval and
// hands each tick to the main thread (or runs it itself), and an ordinary timer of the
// main thread. The worker waits on a gui::Clock, so tests can run it in virtual time; a
// main-thread timer on a virtual clock ticks through a worker too, still on the main thread.
#include "platform/gui/core/Clock.h"
#include "platform/gui/core/Event.h"
#include "platform/gui/core/Result.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>

namespace skin {

class TCorvelTimerThread;
struct TCorvelTimerState;

enum TCorvelTimerType : std::uint8_t { ttThread, ttSystem };
enum TThreadPriority : std::uint8_t { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// Raised when the system refuses a timer.
class EOutOfResources : public gui::Exception {
public:
    using gui::Exception::Exception;
};

class TCorvelTimer : public QObject {
public:
    explicit TCorvelTimer(QObject* AOwner = nullptr, gui::Clock& clock = gui::Clock::system());
    ~TCorvelTimer() override;

    // Call once the owner has set the properties up.
    void Loaded();

    bool Enabled() const { return FEnabled.load(); }
    // Safe from any thread: off another thread the flag changes at once and the rest of
    // the change is handed to the main thread.
    void SetEnabled(bool value);
    std::uint32_t Interval() const { return FInterval; }
    void SetInterval(std::uint32_t value);
    bool SyncEvent() const { return FSyncEvent.load(); }
    void SetSyncEvent(bool value) { FSyncEvent.store(value); }
    TCorvelTimerType TimerType() const { return FTimerType; }
    void SetTimerType(TCorvelTimerType value);
    TThreadPriority Priority() const { return FPriority; }
    void SetPriority(TThreadPriority value);

    // With SyncEvent off it runs on the worker: assign it only while the timer is idle.
    gui::Event<QObject*> OnTimer;

protected:
    // The tick: OnTimer when enabled; an exception it raises is shown (on the main thread)
    // and ticking goes on.
    virtual void Timer();
    void timerEvent(QTimerEvent* event) override;

private:
    friend class TCorvelTimerThread;
    bool UsesWorker() const;
    void CreateEngine();
    void Release();
    void Update();

    gui::Clock& FClock;
    std::atomic<bool> FEnabled{true};
    std::uint32_t FInterval = 1000;
    std::atomic<bool> FSyncEvent{true};
    TCorvelTimerType FTimerType = ttThread;
    TThreadPriority FPriority = tpNormal;
    bool FEngineCreated = false;
    int FSystemTimer = 0; // the main-thread timer's id, 0 when none
    std::unique_ptr<TCorvelTimerThread> FThread;
    std::shared_ptr<TCorvelTimerState> FState;
};

} // namespace skin
