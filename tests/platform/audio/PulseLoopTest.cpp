#include "platform/audio/PulseLoop.h"

#include <pulse/rtclock.h>
#include <pulse/timeval.h>

#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

using audio::pulse::Loop;
using audio::pulse::LoopLock;

namespace {

constexpr pa_usec_t kMs = PA_USEC_PER_MSEC;

// What the loop's callbacks saw, read under its lock.
struct Seen {
    explicit Seen(Loop* l) : loop(l) {}
    Loop* loop;
    std::vector<pa_usec_t> firedAt;
    int destroyed = 0;
};

void fired(pa_mainloop_api*, pa_time_event*, const timeval*, void* self)
{
    auto* s = static_cast<Seen*>(self);
    s->firedAt.push_back(pa_rtclock_now());
    s->loop->signal();
}

template <class Done>
void waitFor(Loop& loop, Done done)
{
    LoopLock lock(&loop);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
        loop.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        loop.lock();
    }
}

timeval monotonicIn(pa_usec_t usec)
{
    timeval tv;
    pa_timeval_store(&tv, pa_rtclock_now() + usec);
    tv.tv_usec |= suseconds_t(1) << 30;  // how libpulse marks a time on the monotonic clock
    return tv;
}

timeval wallIn(pa_usec_t usec)
{
    timeval tv;
    pa_gettimeofday(&tv);
    pa_timeval_add(&tv, usec);
    return tv;
}

} // namespace

// A time event, on either clock libpulse uses, runs once, never before its time; one set
// anew runs at its new time; one freed never runs, and its destroy callback does.
TEST(PulseLoop, TimeEventsRunOnceAtTheirTimeOnEitherClock)
{
    Loop loop;
    ASSERT_TRUE(loop.start("test-loop"));
    struct Case {
        const char* name;
        timeval (*at)(pa_usec_t);
    };
    for (const Case& c : {Case{"monotonic", monotonicIn}, Case{"wall clock", wallIn}}) {
        SCOPED_TRACE(c.name);
        Seen seen(&loop);
        Seen freed(&loop);
        pa_usec_t due = 0;
        {
            LoopLock lock(&loop);
            pa_mainloop_api* api = loop.api();
            const timeval soon = c.at(10 * kMs);
            pa_time_event* moved = api->time_new(api, &soon, fired, &seen);
            const timeval later = c.at(60 * kMs);
            due = pa_rtclock_now() + 55 * kMs;
            api->time_restart(moved, &later);
            const timeval never = c.at(5 * kMs);
            pa_time_event* gone = api->time_new(api, &never, fired, &freed);
            api->time_set_destroy(gone, [](pa_mainloop_api*, pa_time_event*, void* self) { ++static_cast<Seen*>(self)->destroyed; });
            api->time_free(gone);
        }
        waitFor(loop, [&] { return !seen.firedAt.empty(); });
        // Long enough for a second run, were there one.
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        LoopLock lock(&loop);
        ASSERT_EQ(seen.firedAt.size(), 1u);
        EXPECT_GE(seen.firedAt[0], due);
        EXPECT_TRUE(freed.firedAt.empty());
        EXPECT_EQ(freed.destroyed, 1);
    }
}

// Another thread's new event reaches a loop that is already waiting without a time limit: the
// loop looks again at what it waits for.
TEST(PulseLoop, EventsMadeByAnotherThreadWakeAWaitingLoop)
{
    Loop loop;
    ASSERT_TRUE(loop.start("test-loop"));
    // The loop polls with nothing to wait for but its own wake-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    struct Reads {
        Loop* loop;
        int count = 0;
        int deferred = 0;
    } reads{&loop};
    {
        LoopLock lock(&loop);
        pa_mainloop_api* api = loop.api();
        api->io_new(api, fds[0], PA_IO_EVENT_INPUT,
                         [](pa_mainloop_api* a, pa_io_event* e, int fd, pa_io_event_flags_t flags, void* self) {
                             auto* r = static_cast<Reads*>(self);
                             char c;
                             if ((flags & PA_IO_EVENT_INPUT) && ::read(fd, &c, 1) == 1)
                                 ++r->count;
                             if (r->count == 2)
                                 a->io_free(e);  // from its own callback
                         },
                         &reads);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(::write(fds[1], "a", 1), 1);
    waitFor(loop, [&] { return reads.count == 1; });
    {
        LoopLock lock(&loop);
        EXPECT_EQ(reads.count, 1);
        // A deferred call, enabled from here, runs on the loop's thread while enabled.
        pa_mainloop_api* api = loop.api();
        api->defer_new(
            api,
            [](pa_mainloop_api*, pa_defer_event* e, void* self) {
                auto* r = static_cast<Reads*>(self);
                if (++r->deferred == 3)
                    r->loop->api()->defer_enable(e, 0);
            },
            &reads);
    }
    ASSERT_EQ(::write(fds[1], "bc", 2), 2);
    waitFor(loop, [&] { return reads.count == 2 && reads.deferred == 3; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        LoopLock lock(&loop);
        EXPECT_EQ(reads.count, 2);  // freed after its second read: the third byte stays
        EXPECT_EQ(reads.deferred, 3);
    }
    loop.stop();
    char rest = 0;
    EXPECT_EQ(::read(fds[0], &rest, 1), 1);
    EXPECT_EQ(rest, 'c');
    ::close(fds[0]);
    ::close(fds[1]);
}

// A thread waits under the lock until a callback on the loop's thread signals it.
TEST(PulseLoop, AWaiterWakesWhenACallbackSignals)
{
    Loop loop;
    ASSERT_TRUE(loop.start("test-loop"));
    Seen seen(&loop);
    LoopLock lock(&loop);
    pa_mainloop_api* api = loop.api();
    const timeval at = monotonicIn(20 * kMs);
    api->time_new(api, &at, fired, &seen);
    while (seen.firedAt.empty())
        loop.wait();
    EXPECT_EQ(seen.firedAt.size(), 1u);
}
