#include "platform/audio/PulseLoop.h"

#include <pulse/rtclock.h>
#include <pulse/timeval.h>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace audio::pulse {

namespace {

// What every kind of event holds beside its own.
template <class Callback, class Destroy>
struct Event {
    Loop* loop;
    Callback callback;
    void* userdata;
    Destroy destroy = nullptr;
    bool dead = false;
};

} // namespace

struct Loop::Io : Event<pa_io_event_cb_t, pa_io_event_destroy_cb_t> {
    int fd;
    pa_io_event_flags_t events;
};

struct Loop::Time : Event<pa_time_event_cb_t, pa_time_event_destroy_cb_t> {
    bool enabled = false;
    pa_usec_t due = 0;  // monotonic
    timeval asked{};    // as given, for the callback
};

struct Loop::Defer : Event<pa_defer_event_cb_t, pa_defer_event_destroy_cb_t> {
    bool enabled = true;
};

namespace {

short toPoll(pa_io_event_flags_t f)
{
    return short((f & PA_IO_EVENT_INPUT ? POLLIN : 0) | (f & PA_IO_EVENT_OUTPUT ? POLLOUT : 0) |
                 (f & PA_IO_EVENT_HANGUP ? POLLHUP : 0) | (f & PA_IO_EVENT_ERROR ? POLLERR : 0));
}

pa_io_event_flags_t fromPoll(short r)
{
    return pa_io_event_flags_t((r & POLLIN ? PA_IO_EVENT_INPUT : 0) | (r & POLLOUT ? PA_IO_EVENT_OUTPUT : 0) |
                               (r & POLLHUP ? PA_IO_EVENT_HANGUP : 0) | (r & (POLLERR | POLLNVAL) ? PA_IO_EVENT_ERROR : 0));
}

// libpulse marks a time on the monotonic clock with this bit in the microseconds; an
// unmarked one is on the wall clock.
constexpr suseconds_t kMonotonicMark = suseconds_t(1) << 30;

pa_usec_t monotonicOf(const timeval& tv)
{
    if (tv.tv_usec & kMonotonicMark)
        return pa_usec_t(tv.tv_sec) * PA_USEC_PER_SEC + pa_usec_t(tv.tv_usec & ~kMonotonicMark);
    timeval wall;
    gettimeofday(&wall, nullptr);
    const pa_usec_t now = pa_rtclock_now();
    const std::int64_t ahead = std::int64_t(tv.tv_sec - wall.tv_sec) * std::int64_t(PA_USEC_PER_SEC) + (tv.tv_usec - wall.tv_usec);
    return ahead <= 0 ? now : now + pa_usec_t(ahead);
}

} // namespace

struct LoopApi {
    static Loop* of(pa_mainloop_api* a) { return static_cast<Loop*>(a->userdata); }
    static Loop::Io* io(pa_io_event* e) { return reinterpret_cast<Loop::Io*>(e); }
    static Loop::Time* time(pa_time_event* e) { return reinterpret_cast<Loop::Time*>(e); }
    static Loop::Defer* defer(pa_defer_event* e) { return reinterpret_cast<Loop::Defer*>(e); }

    static pa_io_event* ioNew(pa_mainloop_api* a, int fd, pa_io_event_flags_t events, pa_io_event_cb_t cb, void* userdata)
    {
        Loop* loop = of(a);
        loop->FIo.push_back(std::make_unique<Loop::Io>(Loop::Io{{loop, cb, userdata}, fd, events}));
        loop->changed();
        return reinterpret_cast<pa_io_event*>(loop->FIo.back().get());
    }
    static void ioEnable(pa_io_event* e, pa_io_event_flags_t events)
    {
        Loop::Io* i = io(e);
        if (i->events == events)
            return;
        i->events = events;
        i->loop->changed();
    }
    static void ioFree(pa_io_event* e)
    {
        Loop::Io* i = io(e);
        i->dead = true;
        i->loop->FDead = true;
        i->loop->changed();
    }
    static void ioSetDestroy(pa_io_event* e, pa_io_event_destroy_cb_t cb) { io(e)->destroy = cb; }

    static void setTime(Loop::Time* t, const timeval* tv)
    {
        t->enabled = tv != nullptr;
        if (tv) {
            t->asked = *tv;
            t->due = monotonicOf(*tv);
        }
        t->loop->changed();
    }
    static pa_time_event* timeNew(pa_mainloop_api* a, const timeval* tv, pa_time_event_cb_t cb, void* userdata)
    {
        Loop* loop = of(a);
        auto t = std::make_unique<Loop::Time>(Loop::Time{{loop, cb, userdata}});
        setTime(t.get(), tv);
        loop->FTime.push_back(std::move(t));
        return reinterpret_cast<pa_time_event*>(loop->FTime.back().get());
    }
    static void timeRestart(pa_time_event* e, const timeval* tv) { setTime(time(e), tv); }
    static void timeFree(pa_time_event* e)
    {
        Loop::Time* t = time(e);
        t->dead = true;
        t->loop->FDead = true;
    }
    static void timeSetDestroy(pa_time_event* e, pa_time_event_destroy_cb_t cb) { time(e)->destroy = cb; }

    static pa_defer_event* deferNew(pa_mainloop_api* a, pa_defer_event_cb_t cb, void* userdata)
    {
        Loop* loop = of(a);
        loop->FDefer.push_back(std::make_unique<Loop::Defer>(Loop::Defer{{loop, cb, userdata}}));
        loop->changed();
        return reinterpret_cast<pa_defer_event*>(loop->FDefer.back().get());
    }
    static void deferEnable(pa_defer_event* e, int b)
    {
        Loop::Defer* d = defer(e);
        d->enabled = b != 0;
        if (d->enabled)
            d->loop->changed();
    }
    static void deferFree(pa_defer_event* e)
    {
        Loop::Defer* d = defer(e);
        d->dead = true;
        d->loop->FDead = true;
    }
    static void deferSetDestroy(pa_defer_event* e, pa_defer_event_destroy_cb_t cb) { defer(e)->destroy = cb; }

    static void quit(pa_mainloop_api* a, int)
    {
        Loop* loop = of(a);
        loop->FQuit = true;
        loop->changed();
    }

    // Calls the destroy callbacks of the events marked dead (or of all) and forgets them.
    template <class Event, class Handle>
    static void sweep(Loop& loop, std::vector<std::unique_ptr<Event>>& events, bool all)
    {
        // A destroy callback may free or make events itself: take the doomed ones out first.
        std::vector<std::unique_ptr<Event>> doomed;
        auto keep = std::stable_partition(events.begin(), events.end(), [all](const auto& e) { return !all && !e->dead; });
        std::move(keep, events.end(), std::back_inserter(doomed));
        events.erase(keep, events.end());
        for (auto& e : doomed)
            if (e->destroy)
                e->destroy(&loop.FApi, reinterpret_cast<Handle*>(e.get()), e->userdata);
    }
};

Loop::Loop()
{
    FApi.userdata = this;
    FApi.io_new = LoopApi::ioNew;
    FApi.io_enable = LoopApi::ioEnable;
    FApi.io_free = LoopApi::ioFree;
    FApi.io_set_destroy = LoopApi::ioSetDestroy;
    FApi.time_new = LoopApi::timeNew;
    FApi.time_restart = LoopApi::timeRestart;
    FApi.time_free = LoopApi::timeFree;
    FApi.time_set_destroy = LoopApi::timeSetDestroy;
    FApi.defer_new = LoopApi::deferNew;
    FApi.defer_enable = LoopApi::deferEnable;
    FApi.defer_free = LoopApi::deferFree;
    FApi.defer_set_destroy = LoopApi::deferSetDestroy;
    FApi.quit = LoopApi::quit;
    FWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

Loop::~Loop()
{
    stop();
    std::lock_guard guard(FMutex);
    LoopApi::sweep<Io, pa_io_event>(*this, FIo, true);
    LoopApi::sweep<Time, pa_time_event>(*this, FTime, true);
    LoopApi::sweep<Defer, pa_defer_event>(*this, FDefer, true);
    if (FWakeFd >= 0)
        ::close(FWakeFd);
}

bool Loop::start(const char* threadName)
{
    if (FWakeFd < 0 || FThread.joinable())
        return false;
    FQuit = false;
    FThread = std::thread([this, name = std::string(threadName)] {
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        run();
    });
    return true;
}

void Loop::stop()
{
    if (!FThread.joinable())
        return;
    {
        std::lock_guard guard(FMutex);
        FQuit = true;
        changed();
    }
    FThread.join();
}

void Loop::wait()
{
    FSignal.wait(FMutex);
}

void Loop::runUnlocked(void (*work)(void*), void* arg)
{
    for (const Work& w : FWork)
        if (w.arg == arg && w.run == work)
            return;
    FWork.push_back({work, arg});
    changed();
}

void Loop::cancelUnlocked(void* arg)
{
    std::erase_if(FWork, [arg](const Work& w) { return w.arg == arg; });
    while (FWorking == arg)
        FSignal.wait(FMutex);
}

void Loop::runWork()
{
    while (!FWork.empty() && !FQuit) {
        const Work w = FWork.front();
        FWork.erase(FWork.begin());
        FWorking = w.arg;
        FMutex.unlock();
        w.run(w.arg);
        FMutex.lock();
        FWorking = nullptr;
        FSignal.notify_all();
    }
}

void Loop::changed()
{
    // Only a poll in progress needs waking: the loop's own thread looks at every change
    // before it polls again.
    if (!FPolling)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(FWakeFd, &one, sizeof one);
}

void Loop::run()
{
    std::lock_guard guard(FMutex);
    while (!FQuit)
        iterate();
}

int Loop::pollTimeoutMs()
{
    for (const auto& d : FDefer)
        if (d->enabled && !d->dead)
            return 0;
    pa_usec_t next = PA_USEC_INVALID;
    for (const auto& t : FTime)
        if (t->enabled && !t->dead)
            next = std::min(next, t->due);
    if (next == PA_USEC_INVALID)
        return -1;
    const pa_usec_t now = pa_rtclock_now();
    if (next <= now)
        return 0;
    // Rounded up: a time event is never run before its time.
    return int(std::min<pa_usec_t>((next - now + PA_USEC_PER_MSEC - 1) / PA_USEC_PER_MSEC, 60000));
}

void Loop::collect()
{
    FDead = false;
    LoopApi::sweep<Io, pa_io_event>(*this, FIo, false);
    LoopApi::sweep<Time, pa_time_event>(*this, FTime, false);
    LoopApi::sweep<Defer, pa_defer_event>(*this, FDefer, false);
}

void Loop::iterate()
{
    // Indexes, not iterators: a callback may add events.
    for (std::size_t i = 0; i < FDefer.size(); ++i) {
        Defer* d = FDefer[i].get();
        if (d->enabled && !d->dead)
            d->callback(&FApi, reinterpret_cast<pa_defer_event*>(d), d->userdata);
    }
    if (FDead)
        collect();
    runWork();
    if (FQuit)
        return;

    std::vector<pollfd>& fds = FFds;
    std::vector<Io*>& polled = FPolled;
    fds.assign(1, pollfd{FWakeFd, POLLIN, 0});
    polled.clear();
    for (const auto& io : FIo) {
        if (io->dead || !io->events)
            continue;
        fds.push_back({io->fd, toPoll(io->events), 0});
        polled.push_back(io.get());
    }
    const int timeout = pollTimeoutMs();
    FPolling = true;
    FMutex.unlock();
    int ready = ::poll(fds.data(), nfds_t(fds.size()), timeout);
    const int pollErrno = errno;
    FMutex.lock();
    FPolling = false;
    if (ready < 0 && pollErrno != EINTR)
        ready = 0;  // nothing to do but look at the times again
    if (ready > 0) {
        if (fds[0].revents) {
            std::uint64_t count;
            [[maybe_unused]] const ssize_t n = ::read(FWakeFd, &count, sizeof count);
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            Io* io = polled[i - 1];
            if (fds[i].revents && !io->dead)
                io->callback(&FApi, reinterpret_cast<pa_io_event*>(io), io->fd, fromPoll(fds[i].revents), io->userdata);
        }
    }
    if (!FTime.empty()) {
        const pa_usec_t now = pa_rtclock_now();
        for (std::size_t i = 0; i < FTime.size(); ++i) {
            Time* t = FTime[i].get();
            if (!t->enabled || t->dead || t->due > now)
                continue;
            t->enabled = false;
            const timeval asked = t->asked;
            t->callback(&FApi, reinterpret_cast<pa_time_event*>(t), &asked, t->userdata);
        }
    }
    if (FDead)
        collect();
}

} // namespace audio::pulse
