#include "platform/gui/WindowTimers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimerEvent>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace gui {

class WindowTimers::QtEngine final : public QObject {
public:
    explicit QtEngine(std::function<void(int)> onTimer) : FOnTimer(std::move(onTimer)) {}
    ~QtEngine() override
    {
        for (const auto& [qtId, id] : FByQtId)
            killTimer(qtId);
    }
    void set(int id, int ms)
    {
        kill(id);
        const int qtId = startTimer(std::max(0, ms), Qt::PreciseTimer);
        if (qtId != 0)
            FByQtId[qtId] = id;
    }
    void kill(int id)
    {
        for (auto it = FByQtId.begin(); it != FByQtId.end(); ++it)
            if (it->second == id) {
                killTimer(it->first);
                FByQtId.erase(it);
                return;
            }
    }
    bool active(int id) const
    {
        for (const auto& [qtId, own] : FByQtId)
            if (own == id)
                return true;
        return false;
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        const auto it = FByQtId.find(event->timerId());
        if (it != FByQtId.end())
            FOnTimer(it->second);
    }

private:
    std::function<void(int)> FOnTimer;
    std::map<int, int> FByQtId;
};

class WindowTimers::ClockEngine final : public QObject {
public:
    ClockEngine(std::function<void(int)> onTimer, Clock& clock)
        : FOnTimer(std::move(onTimer)), FClock(clock), FWaiter(clock), FThread([this] { run(); })
    {
    }
    ~ClockEngine() override
    {
        *FAlive = false;
        {
            std::lock_guard lock(FMutex);
            FStop = true;
        }
        FAcked.notify_all();
        FArmedChanged.notify_all();
        FWaiter.wake();
        FThread.join();
    }
    void set(int id, int ms)
    {
        std::unique_lock lock(FMutex);
        const Clock::Duration interval = std::chrono::milliseconds(std::max(0, ms));
        FTimers[id] = {interval, FClock.elapsed() + interval};
        const std::uint64_t generation = ++FWanted;
        // Inside a tick's handler the thread re-arms by itself once the tick is done.
        if (FAwaitingAck)
            return;
        lock.unlock();
        FWaiter.wake();
        lock.lock();
        // The clock must see the new deadline before anyone advances it.
        FArmedChanged.wait(lock, [&] { return FArmed >= generation || FStop; });
    }
    void kill(int id)
    {
        std::lock_guard lock(FMutex);
        FTimers.erase(id);
    }
    bool active(int id) const
    {
        std::lock_guard lock(FMutex);
        return FTimers.count(id) != 0;
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        int id = 0;
        {
            std::lock_guard lock(FMutex);
            id = FTickId;
        }
        if (active(id)) {
            // The handler may end these timers (and this object) itself.
            const std::shared_ptr<bool> alive = FAlive;
            FOnTimer(id);
            if (!*alive)
                return true;
        }
        {
            std::lock_guard lock(FMutex);
            FAwaitingAck = false;
        }
        FAcked.notify_all();
        return true;
    }

private:
    struct Entry {
        Clock::Duration interval;
        Clock::Duration due;
    };

    void run()
    {
        std::unique_lock lock(FMutex);
        while (!FStop) {
            Clock::Duration next = Clock::Forever;
            int nextId = 0;
            for (const auto& [id, e] : FTimers)
                if (e.due < next) {
                    next = e.due;
                    nextId = id;
                }
            const std::uint64_t generation = FWanted;
            lock.unlock();
            const std::function<void()> armed = [&] {
                {
                    std::lock_guard l(FMutex);
                    FArmed = std::max(FArmed, generation);
                }
                FArmedChanged.notify_all();
            };
            const bool passed = FWaiter.waitUntil(next, armed);
            lock.lock();
            if (FStop || !passed)
                continue;
            const auto it = FTimers.find(nextId);
            if (it == FTimers.end() || it->second.due != next)
                continue;
            it->second.due = next + std::max(it->second.interval, Clock::Duration(std::chrono::milliseconds(1)));
            FTickId = nextId;
            FAwaitingAck = true;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
            FAcked.wait(lock, [this] { return !FAwaitingAck || FStop; });
        }
    }

    std::function<void(int)> FOnTimer;
    Clock& FClock;
    Waiter FWaiter;
    mutable std::mutex FMutex;
    std::condition_variable FAcked;
    std::map<int, Entry> FTimers;
    std::condition_variable FArmedChanged;
    std::uint64_t FWanted = 0;
    std::uint64_t FArmed = 0;
    int FTickId = 0;
    bool FAwaitingAck = false;
    bool FStop = false;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    std::thread FThread;
};

WindowTimers::WindowTimers(std::function<void(int id)> onTimer, Clock& clock) : FClock(clock)
{
    if (&clock == &Clock::system())
        FQt = std::make_unique<QtEngine>(std::move(onTimer));
    else
        FThread = std::make_unique<ClockEngine>(std::move(onTimer), clock);
}

WindowTimers::~WindowTimers() = default;

void WindowTimers::SetTimer(int id, int intervalMs)
{
    if (FQt)
        FQt->set(id, intervalMs);
    else
        FThread->set(id, intervalMs);
}

void WindowTimers::KillTimer(int id)
{
    if (FQt)
        FQt->kill(id);
    else
        FThread->kill(id);
}

bool WindowTimers::isActive(int id) const
{
    return FQt ? FQt->active(id) : FThread->active(id);
}

} // namespace gui
