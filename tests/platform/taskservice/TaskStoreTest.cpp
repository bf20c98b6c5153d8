#include "platform/taskservice/TaskStore.h"

#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace taskservice;

namespace {

class TaskStoreTest : public ::testing::Test {
protected:
    TaskStore store{testsupport::makeTempDir(QStringLiteral("tasks"))};

    static TaskRecord sample()
    {
        TaskRecord r;
        r.applicationName = QStringLiteral("/usr/bin/mureld");
        r.parameters = QStringLiteral("-run");
        r.comment = QStringLiteral("Record Sound Task\nsecond line");
        r.creator = QStringLiteral("Recorder");
        r.flags = TASK_FLAG_DONT_START_IF_ON_BATTERIES | TASK_FLAG_KILL_IF_GOING_ON_BATTERIES;
        r.priority = IDLE_PRIORITY_CLASS;
        r.idleWait = 10 + 60 * 65536;
        r.data = QByteArray("\x00\x01\xff binary", 10);
        TaskTrigger t = TaskTrigger::monthlyDow(QDate(2025, 3, 1), QTime(9, 30), 5, TASK_FRIDAY, 0x841);
        t.flags = TASK_TRIGGER_FLAG_HAS_END_DATE | TASK_TRIGGER_FLAG_KILL_AT_DURATION_END;
        t.setEndDate(QDate(2026, 2, 28));
        t.minutesInterval = 15;
        t.minutesDuration = 600;
        r.triggers = {t, TaskTrigger::event(TASK_EVENT_TRIGGER_AT_LOGON, QDate(2025, 1, 1))};
        return r;
    }
};

TEST_F(TaskStoreTest, SavedTaskReadsBackUnchanged)
{
    ASSERT_TRUE(store.save(QStringLiteral("Alarm.job"), sample()));
    const auto loaded = store.load(QStringLiteral("Alarm"));
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    EXPECT_EQ(loaded.value(), sample());
    QFile f(store.pathOf(QStringLiteral("Alarm.job")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(f.readAll()).object()[QStringLiteral("version")].toInt(), 1);
}

TEST_F(TaskStoreTest, NamesDifferingInCaseAreOneTask)
{
    ASSERT_TRUE(store.save(QStringLiteral("Alarm.job"), sample()));
    TaskRecord changed = sample();
    changed.comment = QStringLiteral("changed");
    ASSERT_TRUE(store.save(QStringLiteral("ALARM.JOB"), changed));
    EXPECT_EQ(store.names(), QStringList{"Alarm.job"});
    EXPECT_EQ(store.resolve(QStringLiteral("alarm")), QStringLiteral("Alarm.job"));
    EXPECT_EQ(store.load(QStringLiteral("aLaRm.JoB")).value().comment, "changed");
    ASSERT_TRUE(store.remove(QStringLiteral("ALARM")));
    EXPECT_TRUE(store.names().isEmpty());
    EXPECT_FALSE(store.remove(QStringLiteral("Alarm")));
}

TEST_F(TaskStoreTest, RefusesNamesThatAreNotPlainFileNames)
{
    for (const QString& bad : {QStringLiteral("a/b"), QStringLiteral("."), QStringLiteral(".."),
                               QStringLiteral("..job"), QStringLiteral(".job"), QStringLiteral(""),
                               QStringLiteral("nul") + QChar(0) + QStringLiteral("x")}) {
        EXPECT_FALSE(TaskStore::checkName(bad).isEmpty()) << bad.toStdString();
        EXPECT_FALSE(store.save(bad, sample())) << bad.toStdString();
    }
    EXPECT_TRUE(TaskStore::checkName(QStringLiteral("...")).isEmpty());
    EXPECT_TRUE(store.names().isEmpty());
}

TEST_F(TaskStoreTest, DataBlockOver65535BytesIsRefusedNotWrapped)
{
    TaskRecord r = sample();
    r.data = QByteArray(65535, 'x');
    EXPECT_TRUE(store.save(QStringLiteral("Max"), r));
    r.data.append('y');
    const auto result = store.save(QStringLiteral("Over"), r);
    EXPECT_FALSE(result);
    EXPECT_FALSE(store.resolve(QStringLiteral("Over")));
}

TEST_F(TaskStoreTest, DamagedOrForeignFilesAreErrorsNotCrashes)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {{"Garbage.job", "\x01\x02{not json"},
                 {"Array.job", "[1,2,3]"},
                 {"Future.job", "{\"version\": 2}"},
                 {"Empty.job", ""}};
    for (const auto& f : files) {
        QFile out(store.pathOf(QLatin1String(f.name)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.bytes);
        out.close();
        EXPECT_FALSE(store.load(QLatin1String(f.name))) << f.name;
    }
}

TEST_F(TaskStoreTest, OutOfRangeNumbersAreClamped)
{
    QFile out(store.pathOf(QStringLiteral("Odd.job")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"version":1,"idleWait":-5,"flags":1e12,
                 "triggers":[{"type":300,"startHour":70000,"typeData":[-1,99999,"x"]}]})");
    out.close();
    const auto r = store.load(QStringLiteral("Odd"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value().idleWait, 0u);
    EXPECT_EQ(r.value().flags, 0xFFFFFFFFu);
    ASSERT_EQ(r.value().triggers.size(), 1u);
    const TaskTrigger& t = r.value().triggers[0];
    EXPECT_EQ(t.type, 255);
    EXPECT_EQ(t.startHour, 65535);
    EXPECT_EQ(t.typeData, (std::array<std::uint16_t, 4>{0, 65535, 0, 0}));
    EXPECT_FALSE(validateTrigger(t).isEmpty());
}

TEST_F(TaskStoreTest, RunStateLivesApartAndGoesWithTheTask)
{
    ASSERT_TRUE(store.save(QStringLiteral("Alarm"), sample()));
    RunState s;
    s.lastRun = QDateTime(QDate(2025, 3, 1), QTime(9, 30), QTimeZone::utc());
    s.pid = 4242;
    s.pidStartTicks = 77;
    s.terminated = true;
    s.lastError = QStringLiteral("no session");
    ASSERT_TRUE(store.saveState(QStringLiteral("ALARM.job"), s));
    EXPECT_EQ(store.loadState(QStringLiteral("alarm")), s);
    EXPECT_EQ(store.names(), QStringList{"Alarm.job"});
    ASSERT_TRUE(store.remove(QStringLiteral("Alarm")));
    EXPECT_FALSE(QFile::exists(store.pathOf(QStringLiteral("Alarm.state"))));
}

// A run state another program or a damaged disk left: a process number no process can have
// is no process (not a number the conversion makes up, such as a negative one).
TEST_F(TaskStoreTest, ARunStatesImpossibleProcessNumbersAreNoProcess)
{
    ASSERT_TRUE(store.save(QStringLiteral("Alarm"), sample()));
    struct Case {
        const char* value;
        qint64 pid, ticks;
    };
    const Case cases[] = {{"1e300", 0, 0},      {"-1e300", 0, 0}, {"-5", 0, 0},
                          {"0.5", 0, 0},        {"9.3e18", 0, 0}, {"4294967297", 0, 4294967297},
                          {"2147483647", 2147483647, 2147483647}};
    for (const auto& [value, pid, ticks] : cases) {
        SCOPED_TRACE(value);
        QFile out(store.pathOf(QStringLiteral("Alarm.state")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(R"({"pid":)") + value + R"(,"pidStartTicks":)" + value + "}");
        out.close();
        const RunState s = store.loadState(QStringLiteral("Alarm"));
        EXPECT_EQ(s.pid, pid);
        EXPECT_EQ(s.pidStartTicks, ticks);
        ASSERT_TRUE(store.saveState(QStringLiteral("Alarm"), s));
        EXPECT_EQ(store.loadState(QStringLiteral("Alarm")), s);
    }
}

} // namespace
