#include "skin/core/CorvelTimer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <limits>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace skin {

namespace {
bool onMainThread(const QObject* object)
{
    return QThread::currentThread() == object->thread();
}

// The worker's own scheduling: idle as the scheduler's idle class, the other levels as nice
// values (raising above normal needs privileges and is skipped without them).
void applyPriority(TThreadPriority priority)
{
    if (priority == tpIdle) {
        sched_param param{};
        ::sched_setscheduler(0, SCHED_IDLE, &param);
        return;
    }
    static constexpr int Nice[] = {0, 10, 5, 0, -5, -10, -20};
    const int nice = Nice[priority];
    if (nice != 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice);
}
} // namespace

// What the main thread and the worker share. The worker "suspended" is a worker that
// waits without a deadline; a new generation makes it look at the state again. A change is
// handed over synchronously: the main thread returns once the worker has taken the new
// generation and its wait is in place on the clock, so no advance of a virtual clock can
// slip past the new deadline.
struct TCorvelTimerState {
    std::mutex mutex;
    std::condition_variable tickDone; // a handed-over tick ran, a new generation came, or termination was asked
    std::condition_variable armed;    // the worker waits on a newer generation
    bool terminated = false;
    bool running = false;
    std::uint32_t interval = 1000;
    gui::Clock::Duration start{}; // the current interval began here
    std::uint64_t generation = 0;
    std::uint64_t armedGeneration = 0;
    std::uint64_t handed = 0; // ticks handed to the main thread
    std::uint64_t done = 0;   // ... and run there (or dropped)
};

class TCorvelTimerThread final : public QThread {
public:
    TCorvelTimerThread(TCorvelTimer* owner, std::shared_ptr<TCorvelTimerState> state, gui::Clock& clock,
                       TThreadPriority priority)
        : FOwner(owner), FState(std::move(state)), FClock(clock), FWakeUp(clock), FPriority(priority)
    {
        setObjectName(QStringLiteral("TCorvelTimerThread"));
    }

    ~TCorvelTimerThread() override
    {
        {
            std::lock_guard lock(FState->mutex);
            FState->terminated = true;
        }
        FState->tickDone.notify_all();
        FState->armed.notify_all();
        FWakeUp.wake();
        wait();
    }

    // Called on the main thread: idle, or running from now with the given interval; returns
    // once the worker has taken the change over and waits accordingly.
    void Suspend() { setRunning(false, 0); }
    void Resume(std::uint32_t interval) { setRunning(true, interval); }
    // Fixed for the worker's life: a lowered priority cannot always be raised again.
    TThreadPriority Priority() const { return FPriority; }

protected:
    void run() override;

private:
    void setRunning(bool running, std::uint32_t interval)
    {
        const gui::Clock::Duration now = FClock.elapsed();
        std::unique_lock lock(FState->mutex);
        FState->running = running;
        if (running)
            FState->interval = interval;
        FState->start = now;
        const std::uint64_t generation = ++FState->generation;
        lock.unlock();
        // A worker that waits for the main thread to run a tick drops it and takes the change.
        FState->tickDone.notify_all();
        FWakeUp.wake();
        lock.lock();
        FState->armed.wait(lock, [&] { return FState->terminated || FState->armedGeneration >= generation; });
    }
    void tick(std::uint64_t generation);

    TCorvelTimer* FOwner;
    std::shared_ptr<TCorvelTimerState> FState;
    gui::Clock& FClock;
    gui::Waiter FWakeUp;
    const TThreadPriority FPriority;
};

void TCorvelTimerThread::run()
{
    applyPriority(FPriority);
    TCorvelTimerState& s = *FState;
    std::uint64_t generation = 0;
    const std::function<void()> armed = [&] {
        {
            std::lock_guard lock(s.mutex);
            s.armedGeneration = std::max(s.armedGeneration, generation);
        }
        s.armed.notify_all();
    };
    for (;;) {
        bool running = false;
        gui::Clock::Duration deadline{};
        {
            std::lock_guard lock(s.mutex);
            if (s.terminated)
                return;
            generation = s.generation;
            running = s.running;
            deadline = s.start + std::chrono::milliseconds(s.interval);
        }
        if (!FWakeUp.waitUntil(running ? deadline : gui::Clock::Forever, armed))
            continue; // woken: the state changed
        {
            std::lock_guard lock(s.mutex);
            if (s.terminated)
                return;
            if (!s.running || s.generation != generation)
                continue;
        }
        if (QCoreApplication::instance() && !QCoreApplication::closingDown())
            tick(generation);
        // The next interval begins when the tick is over.
        const gui::Clock::Duration now = FClock.elapsed();
        std::lock_guard lock(s.mutex);
        if (s.generation == generation)
            s.start = now;
    }
}

void TCorvelTimerThread::tick(std::uint64_t generation)
{
    if (!FOwner->SyncEvent() && FOwner->TimerType() == ttThread) {
        FOwner->Timer();
        return;
    }
    std::shared_ptr<TCorvelTimerState> state = FState;
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(state->mutex);
        serial = ++state->handed;
    }
    TCorvelTimer* owner = FOwner;
    // Dropped by Qt when the timer dies first; skipped when its engine was released or the
    // state changed meanwhile (a tick of the old rhythm must not run after a switch).
    QMetaObject::invokeMethod(
        owner,
        [owner, state, serial, generation] {
            bool current = false;
            {
                std::lock_guard lock(state->mutex);
                current = !state->terminated && state->generation == generation;
            }
            if (current)
                owner->Timer(); // may release or even destroy owner: touch only state afterwards
            {
                std::lock_guard lock(state->mutex);
                state->done = std::max(state->done, serial);
            }
            state->tickDone.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->mutex);
    state->tickDone.wait(lock, [&] {
        return state->terminated || state->done >= serial || state->generation != generation;
    });
}

TCorvelTimer::TCorvelTimer(QObject* AOwner, gui::Clock& clock) : QObject(AOwner), FClock(clock) {}

TCorvelTimer::~TCorvelTimer()
{
    FEnabled.store(false);
    Release();
    OnTimer = nullptr;
}

void TCorvelTimer::Loaded()
{
    Update();
}

void TCorvelTimer::SetEnabled(bool value)
{
    if (FEnabled.exchange(value) == value)
        return;
    // A disabled timer's engine rests too: a worker that wakes only to skip the tick costs
    // a wake-up per interval for nothing.
    if (onMainThread(this)) {
        if (value || FEngineCreated)
            Update();
        return;
    }
    // Only the main thread changes the engine.
    QMetaObject::invokeMethod(
        this,
        [this, value] {
            if (FEnabled.load() == value)
                Update();
        },
        Qt::QueuedConnection);
}

void TCorvelTimer::SetInterval(std::uint32_t value)
{
    if (value == FInterval)
        return;
    FInterval = value;
    if (Enabled())
        Update();
}

void TCorvelTimer::SetTimerType(TCorvelTimerType value)
{
    if (value == FTimerType)
        return;
    Release();
    FTimerType = value;
    if (Enabled())
        Update();
}

void TCorvelTimer::SetPriority(TThreadPriority value)
{
    if (value == FPriority)
        return;
    FPriority = value;
    if (UsesWorker() && Enabled())
        Update();
}

void TCorvelTimer::Timer()
{
    if (!Enabled() || !OnTimer.Assigned())
        return;
    // A copy runs, so the handler may clear the event or free the timer; the event's guard
    // shows what it raises, on the main thread.
    const gui::Event<QObject*> handler = OnTimer;
    handler(this);
}

void TCorvelTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == FSystemTimer && FSystemTimer != 0)
        Timer();
    else
        QObject::timerEvent(event);
}

bool TCorvelTimer::UsesWorker() const
{
    // A system timer counts the process's real time; on another clock (a test's virtual one)
    // the worker waits on that clock and hands every tick to the main thread instead.
    return FTimerType == ttThread || &FClock != &gui::Clock::system();
}

void TCorvelTimer::CreateEngine()
{
    if (UsesWorker()) {
        FState = std::make_shared<TCorvelTimerState>();
        FThread = std::make_unique<TCorvelTimerThread>(this, FState, FClock, FPriority);
        FThread->start();
    }
    FEngineCreated = true;
}

void TCorvelTimer::Release()
{
    if (!FEngineCreated)
        return;
    if (FSystemTimer != 0) {
        killTimer(FSystemTimer);
        FSystemTimer = 0;
    }
    FThread.reset(); // asks the worker to end and waits for it
    FState.reset();
    FEngineCreated = false;
}

void TCorvelTimer::Update()
{
    if (!FEngineCreated)
        CreateEngine();
    const bool active = FInterval != 0 && Enabled() && OnTimer.Assigned();
    if (!UsesWorker()) {
        if (FSystemTimer != 0) {
            killTimer(FSystemTimer);
            FSystemTimer = 0;
        }
        if (!active)
            return;
        if (FInterval <= static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
            // To the millisecond: a coarse timer may come a little early, and a tick set for
            // just after a given moment would then need a second wake-up.
            FSystemTimer = startTimer(static_cast<int>(FInterval), Qt::PreciseTimer);
        if (FSystemTimer == 0)
            throw EOutOfResources(QCoreApplication::translate("skin", "No timer resources left."));
        return;
    }
    if (!active) {
        FThread->Suspend();
        return;
    }
    if (FThread->Priority() != FPriority) {
        // A worker of the new priority takes over (safe inside its own tick too).
        Release();
        CreateEngine();
    }
    FThread->Resume(FInterval); // restarts the interval, as suspending and resuming would
}

} // namespace skin
