#include "platform/gui/core/Clock.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace gui;
using namespace std::chrono_literals;

TEST(Clock, SystemWaiterTimesOutOrIsWokenEarly)
{
    Waiter w(Clock::system());
    const auto t0 = Clock::system().elapsed();
    EXPECT_TRUE(w.waitFor(20ms));
    EXPECT_GE(Clock::system().elapsed() - t0, 20ms);
    w.wake();  // auto-reset: the next wait ends at once, the one after it waits again
    EXPECT_FALSE(w.waitFor(10s));
    EXPECT_TRUE(w.waitFor(1ms));
}

TEST(VirtualClock, ReleasesWaitersInTimeOrderAndWaitsForEachToWaitAgain)
{
    VirtualClock clock;
    std::mutex m;
    std::vector<std::pair<int, long long>> log;
    std::atomic<bool> stop{false};
    auto worker = [&](int id, std::chrono::milliseconds period) {
        Waiter w(clock);
        while (!stop) {
            if (w.waitFor(period) && !stop) {
                std::lock_guard l(m);
                log.emplace_back(id, std::chrono::duration_cast<std::chrono::milliseconds>(clock.elapsed()).count());
            }
        }
    };
    std::thread a(worker, 1, 300ms);
    std::thread b(worker, 2, 500ms);
    ASSERT_TRUE(clock.waitForWaiters(2));
    clock.advance(1s);
    {
        std::lock_guard l(m);
        const std::vector<std::pair<int, long long>> want{{1, 300}, {2, 500}, {1, 600}, {1, 900}, {2, 1000}};
        EXPECT_EQ(log, want);
    }
    EXPECT_EQ(clock.elapsed(), 1s);
    EXPECT_EQ(clock.now(), QDateTime(QDate(2026, 1, 1), QTime(12, 0, 1)));
    stop = true;
    // Wake both so they leave; their waiters unregister on the way out.
    clock.advance(1s);
    a.join();
    b.join();
    EXPECT_EQ(clock.waiters(), 0);
}

TEST(VirtualClock, TicksHandedToTheGuiThreadRunBeforeAdvanceReturns)
{
    VirtualClock clock;
    std::atomic<int> handled{0};
    std::atomic<bool> stop{false};
    QObject context;
    std::thread t([&] {
        Waiter w(clock);
        while (!stop)
            if (w.waitFor(100ms) && !stop)
                QMetaObject::invokeMethod(&context, [&] { ++handled; }, Qt::BlockingQueuedConnection);
    });
    ASSERT_TRUE(clock.waitForWaiters(1));
    clock.advance(350ms);
    EXPECT_EQ(handled.load(), 3);
    stop = true;
    clock.advance(100ms);
    t.join();
}

// Another thread may act on a wait as soon as its armed hook ran: an advance right then
// releases it, every time.
TEST(VirtualClock, AnAdvanceRightAfterArmedReachesTheWait)
{
    VirtualClock clock;
    constexpr int Rounds = 300;
    std::mutex m;
    std::condition_variable cv;
    int armed = 0;
    std::atomic<int> passed{0};
    std::thread t([&] {
        Waiter w(clock);
        for (int i = 0; i < Rounds; ++i) {
            const std::function<void()> hook = [&] {
                {
                    std::lock_guard l(m);
                    ++armed;
                }
                cv.notify_all();
            };
            if (w.waitUntil(clock.elapsed() + 10ms, hook))
                ++passed;
        }
    });
    for (int i = 1; i <= Rounds; ++i) {
        {
            std::unique_lock l(m);
            ASSERT_TRUE(cv.wait_for(l, 5s, [&] { return armed >= i; }));
        }
        clock.advance(10ms);
        ASSERT_EQ(passed.load(), i) << "round " << i;
    }
    t.join();
}

TEST(Clock, ArmedRunsOnlyForAWaitThatIsInPlace)
{
    Waiter w(Clock::system());
    int armed = 0;
    const std::function<void()> hook = [&] { ++armed; };
    w.wake();
    EXPECT_FALSE(w.waitUntil(Clock::Forever, hook)) << "an earlier wake-up ends the wait at once";
    EXPECT_EQ(armed, 0);
    std::atomic<bool> armedOnThread{false};
    const std::function<void()> wakeWhenArmed = [&] {
        armedOnThread = true;
        w.wake();
    };
    EXPECT_FALSE(w.waitUntil(Clock::Forever, wakeWhenArmed)) << "a wake-up from the hook on reaches the wait";
    EXPECT_TRUE(armedOnThread);
}
