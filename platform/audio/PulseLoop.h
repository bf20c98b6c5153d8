#pragma once
// The sound server connection's main loop: a thread of our own that runs libpulse's events.
// libpulse's own loops write to a wake-up pipe whenever an event is enabled, even from the
// loop's own thread: three system calls for every packet the server sends. This one wakes
// its poll only when another thread changes what it waits for while it waits.
#include <pulse/mainloop-api.h>

#include <poll.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audio::pulse {

class Loop {
public:
    Loop();
    ~Loop();  // stops the thread first
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    pa_mainloop_api* api() { return &FApi; }
    bool start(const char* threadName);
    // Not from the loop's thread. Events still registered stay until the loop goes.
    void stop();

    // Other threads hold the lock while they call into libpulse; the loop's callbacks run
    // with it held. Recursive.
    void lock() { FMutex.lock(); }
    void unlock() { FMutex.unlock(); }
    // Under the lock (held once), not from the loop's thread: until signal() is called.
    void wait();
    // Under the lock: wakes every waiter.
    void signal() { FSignal.notify_all(); }
    bool inThread() const { return std::this_thread::get_id() == FThread.get_id(); }

    // Under the lock: runs work(arg) on the loop's thread without the lock, after this turn's
    // events and before the next poll, so slow work (a file's write) holds up no other thread
    // that takes the lock. Work already waiting for the same arg is not queued again.
    void runUnlocked(void (*work)(void*), void* arg);
    // Under the lock (held once), not from the loop's thread: drops arg's waiting work and
    // waits while its work runs.
    void cancelUnlocked(void* arg);

    struct Io;
    struct Time;
    struct Defer;

private:
    void run();
    void iterate();
    int pollTimeoutMs();
    void collect();  // frees the events marked dead
    void changed();  // what the poll waits for changed

    pa_mainloop_api FApi{};
    std::recursive_mutex FMutex;
    std::condition_variable_any FSignal;
    std::thread FThread;
    int FWakeFd = -1;  // eventfd
    bool FPolling = false;
    bool FQuit = false;
    bool FDead = false;  // some event awaits collect()
    std::vector<std::unique_ptr<Io>> FIo;
    std::vector<std::unique_ptr<Time>> FTime;
    std::vector<std::unique_ptr<Defer>> FDefer;
    struct Work {
        void (*run)(void*);
        void* arg;
    };
    std::vector<Work> FWork;
    void* FWorking = nullptr;  // the arg whose work runs now
    void runWork();
    std::vector<pollfd> FFds;  // the loop thread's, kept to spare an allocation a turn
    std::vector<Io*> FPolled;

    friend struct LoopApi;
};

// Holds a loop's lock for a scope.
struct LoopLock {
    explicit LoopLock(Loop* l) : loop(l) { loop->lock(); }
    ~LoopLock() { loop->unlock(); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;
    Loop* loop;
};

} // namespace audio::pulse
