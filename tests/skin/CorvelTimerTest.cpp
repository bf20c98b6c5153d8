#include "skin/core/CorvelTimer.h"

#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <ostream>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using skin::TCorvelTimer;

namespace {

// What the installed exception handler saw.
struct Shown {
    std::mutex mutex;
    QStringList messages;
    std::vector<QThread*> threads;
};
Shown g_shown;

void recordException(const QString& message)
{
    std::lock_guard lock(g_shown.mutex);
    g_shown.threads.push_back(QThread::currentThread());
    g_shown.messages << message;
}

// Runs the main thread's events for a while (real time).
void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

int threadCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Threads of this process once the count settles at n (a joined thread's task may linger
// a moment after it returned).
int threadsSettledAt(int n)
{
    QElapsedTimer t;
    t.start();
    int count = threadCount();
    while (count != n && t.elapsed() < 2000) {
        QThread::msleep(2);
        count = threadCount();
    }
    return count;
}

// A timer on a virtual clock that notes when (in virtual ms) and on which thread it ticked.
class VirtualTimer : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::SetExceptionHandler(recordException);
        std::lock_guard lock(g_shown.mutex);
        g_shown.messages.clear();
        g_shown.threads.clear();
    }
    void TearDown() override
    {
        FTimer.reset();
        gui::SetExceptionHandler(nullptr);
    }
    void start(std::uint32_t interval, bool sync = true)
    {
        FTimer->SetInterval(interval);
        FTimer->SetSyncEvent(sync);
        FTimer->OnTimer = [this](QObject* sender) {
            EXPECT_EQ(sender, FTimer.get());
            std::lock_guard lock(FMutex);
            FTicks.push_back(ms());
            FThreads.push_back(QThread::currentThread());
        };
        FTimer->Loaded();
        ASSERT_TRUE(FClock.waitForWaiters(1));
    }
    long ms() const { return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(FClock.elapsed()).count()); }
    std::vector<long> ticks()
    {
        std::lock_guard lock(FMutex);
        return FTicks;
    }
    void advance(std::chrono::milliseconds d) { FClock.advance(d); }

    gui::VirtualClock FClock;
    std::unique_ptr<TCorvelTimer> FTimer = std::make_unique<TCorvelTimer>(nullptr, FClock);
    std::mutex FMutex;
    std::vector<long> FTicks;
    std::vector<QThread*> FThreads;
};

TEST_F(VirtualTimer, TicksEveryIntervalOnTheMainThread)
{
    start(1000);
    advance(3500ms);
    EXPECT_EQ(ticks(), (std::vector<long>{1000, 2000, 3000}));
    for (QThread* t : FThreads)
        EXPECT_EQ(t, QCoreApplication::instance()->thread());
}

TEST_F(VirtualTimer, WithoutIntervalOrHandlerNothingTicks)
{
    FTimer->SetInterval(0);
    FTimer->OnTimer = [this](QObject*) { FTicks.push_back(ms()); };
    FTimer->Loaded();
    advance(10s);
    EXPECT_TRUE(ticks().empty());

    // A handler assigned after loading is not seen until something updates the engine.
    TCorvelTimer bare(nullptr, FClock);
    bare.SetInterval(100);
    bare.Loaded();
    bare.OnTimer = [this](QObject*) { FTicks.push_back(ms()); };
    advance(1s);
    EXPECT_TRUE(ticks().empty());
    bare.SetInterval(200);
    ASSERT_TRUE(FClock.waitForWaiters(2));
    advance(1s);
    EXPECT_EQ(ticks().size(), 5u);
}

TEST_F(VirtualTimer, DisabledSkipsTicksAndEnablingRestartsTheInterval)
{
    start(1000);
    advance(600ms);
    FTimer->SetEnabled(false);
    advance(1000ms); // t = 1600: the tick at 1000 was skipped
    EXPECT_TRUE(ticks().empty());
    FTimer->SetEnabled(true);
    advance(900ms);
    EXPECT_TRUE(ticks().empty()) << "the interval starts again at 1600, not at the 2000 of the old rhythm";
    advance(100ms);
    EXPECT_EQ(ticks(), (std::vector<long>{2600}));
}

// The timer workers of this process as the kernel sees them.
struct WorkerTask {
    char state = '?';      // R running, S asleep, ...
    long long sleeps = 0;  // voluntary context switches so far
};
std::vector<WorkerTask> timerWorkers()
{
    std::vector<WorkerTask> workers;
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString task = QStringLiteral("/proc/self/task/") + tid;
        QFile comm(task + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("TCorvelTimerThr"))
            continue;
        QFile status(task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;  // gone meanwhile
        WorkerTask w;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("State:") && !line.mid(6).trimmed().isEmpty())
                w.state = line.mid(6).trimmed().at(0);
            else if (line.startsWith("voluntary_ctxt_switches:"))
                w.sleeps = line.mid(int(std::strlen("voluntary_ctxt_switches:"))).trimmed().toLongLong();
        }
        workers.push_back(w);
    }
    return workers;
}

// A disabled timer's worker sleeps until it is needed again instead of waking each interval
// only to skip the tick.
TEST_F(VirtualTimer, ADisabledTimersWorkerDoesNotWake)
{
    for (const bool fromOtherThread : {false, true}) {
        SCOPED_TRACE(fromOtherThread ? "disabled from another thread" : "disabled");
        // Only the worker under test counts: an earlier one still ending would switch once more.
        FTimer.reset();
        ASSERT_TRUE(testsupport::waitUntil([] { return timerWorkers().empty(); }, 5000)) << "an ended worker stays";
        FTimer = std::make_unique<TCorvelTimer>(nullptr, FClock);
        start(10);
        advance(50ms);
        if (fromOtherThread) {
            std::thread([this] { FTimer->SetEnabled(false); }).join();
            QCoreApplication::processEvents();  // the main thread takes the change over
        } else {
            FTimer->SetEnabled(false);
        }
        // Counted from the moment it sleeps: it takes the change over before it lies down.
        long long before = -1;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            const std::vector<WorkerTask> w = timerWorkers();
            if (w.size() != 1 || w[0].state != 'S')
                return false;
            before = w[0].sleeps;
            return true;
        }, 5000)) << "the worker does not go to sleep";
        advance(1000ms);
        const std::vector<WorkerTask> after = timerWorkers();
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].sleeps, before) << "it woke while disabled";
        FTimer->SetEnabled(true);
        const std::size_t ticked = ticks().size();
        advance(100ms);
        EXPECT_EQ(ticks().size(), ticked + 10) << "enabled again, it ticks as before";
    }
}

TEST_F(VirtualTimer, ChangingTheIntervalInsideATick)
{
    start(1000);
    FTimer->OnTimer = [this](QObject*) {
        FTicks.push_back(ms());
        FTimer->SetInterval(2500);
    };
    advance(6000ms);
    EXPECT_EQ(ticks(), (std::vector<long>{1000, 3500, 6000}));
}

TEST_F(VirtualTimer, EnabledHandedOverFromAnotherThread)
{
    start(1000);
    advance(500ms);
    std::thread([this] { FTimer->SetEnabled(false); }).join();
    EXPECT_FALSE(FTimer->Enabled()) << "ticks must stop at once";
    advance(1000ms);
    EXPECT_TRUE(ticks().empty());
    std::thread([this] { FTimer->SetEnabled(true); }).join();
    EXPECT_TRUE(FTimer->Enabled());
    QCoreApplication::processEvents(); // the main thread takes the change over: t = 1500
    advance(999ms);
    EXPECT_TRUE(ticks().empty());
    advance(1ms);
    EXPECT_EQ(ticks(), (std::vector<long>{2500}));
}

// A switch is in force when the call returns: the worker has taken it over and waits for
// the new deadline, so an advance right after it never runs past a tick.
struct Switch {
    const char* name;
    void (*apply)(TCorvelTimer& timer, int round);
    std::uint32_t (*interval)(int round);
};

void PrintTo(const Switch& change, std::ostream* os)
{
    *os << change.name;
}

class VirtualTimerSwitch : public VirtualTimer, public ::testing::WithParamInterface<Switch> {};

TEST_P(VirtualTimerSwitch, AnAdvanceRightAfterASwitchReachesTheNewDeadline)
{
    const Switch& change = GetParam();
    start(100);
    constexpr int Rounds = 60;
    for (int round = 0; round < Rounds; ++round) {
        advance(std::chrono::milliseconds(30 + round % 50)); // the old rhythm is somewhere inside
        const std::size_t before = ticks().size();
        change.apply(*FTimer, round);
        const long from = ms();
        advance(std::chrono::milliseconds(change.interval(round)));
        const std::vector<long> now = ticks();
        ASSERT_EQ(now.size(), before + 1) << "round " << round;
        EXPECT_EQ(now.back(), from + static_cast<long>(change.interval(round))) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, VirtualTimerSwitch,
    ::testing::Values(
        Switch{"Enabled",
               [](TCorvelTimer& t, int) {
                   t.SetEnabled(false);
                   t.SetEnabled(true);
               },
               [](int) -> std::uint32_t { return 100; }},
        Switch{"Interval", [](TCorvelTimer& t, int round) { t.SetInterval(round % 2 ? 100 : 150); },
               [](int round) -> std::uint32_t { return round % 2 ? 100 : 150; }},
        Switch{"Priority",
               [](TCorvelTimer& t, int round) { t.SetPriority(round % 2 ? skin::tpNormal : skin::tpLower); },
               [](int) -> std::uint32_t { return 100; }}),
    [](const ::testing::TestParamInfo<Switch>& info) { return std::string(info.param.name); });

class VirtualTimerSync : public VirtualTimer, public ::testing::WithParamInterface<bool> {};

TEST_P(VirtualTimerSync, ExceptionIsShownOnTheMainThreadAndTickingGoesOn)
{
    const bool sync = GetParam();
    start(1000, sync);
    FTimer->OnTimer = [this](QObject*) {
        {
            std::lock_guard lock(FMutex);
            FTicks.push_back(ms());
            FThreads.push_back(QThread::currentThread());
        }
        if (ticks().size() == 1)
            throw gui::Exception(QStringLiteral("disk full"));
    };
    advance(3000ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks(), (std::vector<long>{1000, 2000, 3000}));
    std::lock_guard lock(g_shown.mutex);
    EXPECT_EQ(g_shown.messages, QStringList{QStringLiteral("disk full")});
    ASSERT_EQ(g_shown.threads.size(), 1u);
    EXPECT_EQ(g_shown.threads[0], QCoreApplication::instance()->thread());
    QThread* main = QCoreApplication::instance()->thread();
    for (QThread* t : FThreads)
        EXPECT_EQ(t == main, sync) << "SyncEvent decides where OnTimer runs";
}

INSTANTIATE_TEST_SUITE_P(SyncEvent, VirtualTimerSync, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "On" : "Off");
                         });

TEST_F(VirtualTimer, PriorityReachesTheWorker)
{
    std::atomic<int> policy = -1;
    std::atomic<int> nice = 99;
    FTimer->SetPriority(skin::tpIdle);
    start(100, false);
    FTimer->OnTimer = [&](QObject*) {
        policy = sched_getscheduler(0);
        nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    };
    advance(100ms);
    EXPECT_EQ(policy, SCHED_IDLE);
    FTimer->SetPriority(skin::tpLower);
    ASSERT_TRUE(FClock.waitForWaiters(1));
    advance(100ms);
    EXPECT_EQ(policy, SCHED_OTHER);
    EXPECT_EQ(nice, 5);
    FTimer->SetPriority(skin::tpNormal);
    ASSERT_TRUE(FClock.waitForWaiters(1));
    advance(100ms);
    EXPECT_EQ(policy, SCHED_OTHER);
    EXPECT_EQ(nice, 0);
}

// Real time from here on: a tick that outlasts the interval, and releasing the engine
// while the worker waits for the main thread.
class RealTimer : public ::testing::Test {
protected:
    void TearDown() override { gui::SetExceptionHandler(nullptr); }
};

TEST_F(RealTimer, SlowTicksDelayTheNextAndNeverOverlap)
{
    TCorvelTimer timer;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<qint64, qint64>> runs;
    bool inside = false;
    timer.SetInterval(20);
    timer.OnTimer = [&](QObject*) {
        EXPECT_FALSE(inside);
        inside = true;
        const qint64 begin = clock.elapsed();
        QThread::msleep(50);
        runs.emplace_back(begin, clock.elapsed());
        inside = false;
    };
    timer.Loaded();
    spin(500);
    timer.SetEnabled(false);
    ASSERT_GE(runs.size(), 2u);
    EXPECT_LE(runs.size(), 500u / 70 + 1) << "ticks must not queue up";
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_GE(runs[i].first, runs[i - 1].second + 20) << "tick " << i;
}

TEST_F(RealTimer, DestroyedWhileTheWorkerWaitsForTheMainThread)
{
    int ticks = 0;
    const int before = threadsSettledAt(1);
    {
        TCorvelTimer timer;
        timer.SetInterval(5);
        timer.OnTimer = [&](QObject*) { ++ticks; };
        timer.Loaded();
        EXPECT_EQ(threadCount(), before + 1);
        QThread::msleep(100); // the worker has handed a tick over and waits for it
    }
    spin(50);
    EXPECT_EQ(ticks, 0) << "a tick of a dead timer must not run";
    EXPECT_EQ(threadsSettledAt(before), before);
}

TEST_F(RealTimer, SwitchingEnginesEndsTheWorker)
{
    int ticks = 0;
    QThread* where = nullptr;
    const int before = threadsSettledAt(1);
    TCorvelTimer timer;
    timer.SetInterval(5);
    timer.SetSyncEvent(false);
    timer.OnTimer = [&](QObject*) { where = QThread::currentThread(); };
    timer.Loaded();
    EXPECT_EQ(threadCount(), before + 1);
    QThread::msleep(50);
    timer.SetTimerType(skin::ttSystem);
    EXPECT_EQ(threadsSettledAt(before), before);
    EXPECT_NE(where, QCoreApplication::instance()->thread());
    timer.OnTimer = [&](QObject*) {
        ++ticks;
        where = QThread::currentThread();
    };
    for (int i = 0; i < 100 && ticks <= 3; ++i) // a loaded machine may be slow to serve them
        spin(20);
    EXPECT_GT(ticks, 3);
    EXPECT_EQ(where, QCoreApplication::instance()->thread());
}

TEST_F(RealTimer, ReleasedOrDestroyedInsideItsOwnTick)
{
    const int before = threadsSettledAt(1);
    int ticks = 0;
    TCorvelTimer switching;
    switching.SetInterval(5);
    switching.OnTimer = [&](QObject*) {
        if (++ticks == 1)
            switching.SetTimerType(skin::ttSystem); // releases the worker that waits for this tick
    };
    switching.Loaded();
    for (int i = 0; i < 100 && ticks <= 3; ++i) // a loaded machine may be slow to serve them
        spin(20);
    EXPECT_GT(ticks, 3) << "the system engine goes on ticking";
    EXPECT_EQ(switching.TimerType(), skin::ttSystem);

    auto* doomed = new TCorvelTimer;
    int doomedTicks = 0;
    doomed->SetInterval(5);
    doomed->OnTimer = [&](QObject*) {
        ++doomedTicks;
        delete doomed;
    };
    doomed->Loaded();
    for (int i = 0; i < 100 && doomedTicks == 0; ++i)
        spin(20);
    spin(50);
    EXPECT_EQ(doomedTicks, 1);
    EXPECT_EQ(threadsSettledAt(before), before);
}

TEST_F(RealTimer, SystemEngine)
{
    int ticks = 0;
    TCorvelTimer timer;
    timer.SetTimerType(skin::ttSystem);
    timer.SetInterval(5);
    timer.Loaded(); // no handler: no timer is set
    timer.OnTimer = [&](QObject*) { ++ticks; };
    spin(50);
    EXPECT_EQ(ticks, 0);
    timer.SetInterval(6);
    for (int i = 0; i < 100 && ticks <= 2; ++i)  // a loaded machine may be slow to serve them
        spin(20);
    EXPECT_GT(ticks, 2);

    try {
        timer.SetInterval(0x80000000u);
        ADD_FAILURE() << "no exception";
    } catch (const skin::EOutOfResources& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No timer resources left."));
    }
    const int stopped = ticks;
    spin(30);
    EXPECT_EQ(ticks, stopped);
}

} // namespace
