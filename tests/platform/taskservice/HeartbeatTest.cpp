#include "platform/taskservice/Heartbeat.h"

#include "platform/taskservice/Runner.h"
#include "platform/taskservice/Schedule.h"

#include "tests/support/Oracle.h"
#include "tests/support/QtMessages.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>

using namespace taskservice;

namespace {

const QTimeZone Utc = QTimeZone::utc();
QDateTime utc(int h, int m, int s = 0, int day = 1) { return QDateTime(QDate(2025, 3, day), QTime(h, m, s), Utc); }

class HeartbeatTest : public ::testing::Test {
protected:
    QString root = testsupport::makeTempDir(QStringLiteral("hb"));
    HeartbeatOptions options = [this] {
        HeartbeatOptions o;
        o.store = TaskStore(root + QStringLiteral("/tasks"));
        o.zone = Utc;
        o.stateFolder = root + QStringLiteral("/state");
        o.powerSupplyFolder = root + QStringLiteral("/power");
        o.bootIdFile = root + QStringLiteral("/boot_id");
        return o;
    }();
    Heartbeat heartbeat{options};
    QString out = root + QStringLiteral("/out");
    QString runtime = root + QStringLiteral("/run");

    void SetUp() override
    {
        QDir().mkpath(out);
        QDir().mkpath(runtime);
        setBootId("boot-1");
    }

    // A program that writes what it was started with to out/<tag>, then sleeps for `sleep` seconds.
    QString program(int sleep = 0)
    {
        const QString path = root + QStringLiteral("/prog.sh");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("#!/bin/sh\n"
                               "tag=\"$1\"; shift\n"
                               "{ echo \"display=$DISPLAY\"; echo \"runtime=$XDG_RUNTIME_DIR\"; echo \"pulse=$PULSE_SERVER\"; echo \"args=$*\";"
                               "  echo \"nice=$(nice)\"; echo \"pwd=$(pwd)\"; } > \"%1/$tag.tmp\"\n"
                               "echo \"$tag says hello\"; echo \"$tag complains\" >&2\n"
                               "mv \"%1/$tag.tmp\" \"%1/$tag\"\n"
                               "exec sleep %2\n")
                    .arg(out)
                    .arg(sleep)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    void addTask(const QString& name, std::vector<TaskTrigger> triggers, std::uint32_t flags = 0, int sleep = 0,
                 std::uint32_t priority = NORMAL_PRIORITY_CLASS)
    {
        TaskRecord r;
        r.applicationName = program(sleep);
        r.parameters = name + QStringLiteral(" -run \"two words\"");
        r.workingDirectory = runtime;
        r.flags = flags;
        r.priority = priority;
        r.triggers = std::move(triggers);
        ASSERT_TRUE(options.store.save(name, r));
    }

    void logIn()
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":42"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + runtime + QStringLiteral("/pulse"));
        env.insert(QStringLiteral("UNRELATED"), QStringLiteral("x"));
        heartbeat.login(utc(8, 0), env);
    }

    void setBootId(const QByteArray& id)
    {
        QFile f(options.bootIdFile);
        f.open(QIODevice::WriteOnly);
        f.write(id + '\n');
    }

    void setPower(bool mainsOnline)
    {
        QDir().mkpath(options.powerSupplyFolder + QStringLiteral("/AC"));
        QDir().mkpath(options.powerSupplyFolder + QStringLiteral("/BAT0"));
        auto put = [&](const char* file, const QByteArray& v) {
            QFile f(options.powerSupplyFolder + u'/' + QLatin1String(file));
            f.open(QIODevice::WriteOnly);
            f.write(v + '\n');
        };
        put("AC/type", "Mains");
        put("AC/online", mainsOnline ? "1" : "0");
        put("BAT0/type", "Battery");
        put("BAT0/status", mainsOnline ? "Charging" : "Discharging");
    }

    // What the started program reported, waiting for it a little.
    QMap<QString, QString> report(const QString& tag, int waitMs = 5000)
    {
        QElapsedTimer t;
        t.start();
        QMap<QString, QString> values;
        QFile f(out + u'/' + tag);
        while (!f.exists() && t.elapsed() < waitMs)
            QThread::msleep(20);
        if (!f.open(QIODevice::ReadOnly))
            return values;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        return values;
    }

    void waitUntilEnded(const QString& name)
    {
        QElapsedTimer t;
        t.start();
        while (isRunning(options.store.loadState(name)) && t.elapsed() < 5000)
            QThread::msleep(20);
    }

    void TearDown() override
    {
        for (const QString& name : options.store.names()) {
            const RunState s = options.store.loadState(name);
            if (isRunning(s))
                ::kill(pid_t(s.pid), SIGKILL);
        }
    }
};

TEST_F(HeartbeatTest, OnceTriggerStartsAtItsMinuteWithTheSessionEnvironment)
{
    logIn();
    addTask(QStringLiteral("Rec"), {TaskTrigger::once(QDate(2025, 3, 1), QTime(9, 30))}, 0, 0, IDLE_PRIORITY_CLASS);
    EXPECT_TRUE(heartbeat.tick(utc(9, 29)).isEmpty());
    EXPECT_EQ(heartbeat.tick(utc(9, 30)), QStringList{"Rec.job"});
    const auto r = report(QStringLiteral("Rec"));
    EXPECT_EQ(r.value(QStringLiteral("display")), ":42");
    EXPECT_EQ(r.value(QStringLiteral("runtime")), runtime);
    EXPECT_EQ(r.value(QStringLiteral("pulse")), QStringLiteral("unix:") + runtime + QStringLiteral("/pulse"));
    EXPECT_EQ(r.value(QStringLiteral("args")), "-run two words");
    EXPECT_EQ(r.value(QStringLiteral("nice")), "19");
    EXPECT_EQ(r.value(QStringLiteral("pwd")), runtime);
    // What the program says goes to a log of ours, not to the output cron collects.
    QFile log(options.stateFolder + QStringLiteral("/runs.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "Rec says hello\nRec complains\n");
    EXPECT_EQ(options.store.loadState(QStringLiteral("Rec")).lastRun, utc(9, 30));
    EXPECT_TRUE(heartbeat.tick(utc(9, 31)).isEmpty()) << "a run is started once";
    EXPECT_FALSE(qEnvironmentVariableIsSet("DISPLAY")) << "our own environment is left as it was";
}

TEST_F(HeartbeatTest, MissedRunsAreNotCaughtUpAfterTheGrace)
{
    logIn();
    addTask(QStringLiteral("Late"), {TaskTrigger::daily(QDate(2025, 3, 1), QTime(9, 0), 1)});
    EXPECT_TRUE(heartbeat.tick(utc(8, 0)).isEmpty());
    // Asleep from 08:00 to 09:30: the 09:00 run is long past.
    EXPECT_TRUE(heartbeat.tick(utc(9, 30)).isEmpty());
    // The next day a tick comes 90 seconds late: still within the grace.
    EXPECT_EQ(heartbeat.tick(utc(9, 1, 30, 2)), QStringList{"Late.job"});
    EXPECT_EQ(options.store.loadState(QStringLiteral("Late")).lastRun, utc(9, 1, 30, 2));
}

TEST_F(HeartbeatTest, NoDesktopSessionIsRecordedAsCouldNotStart)
{
    testsupport::expectQtMessage(QStringLiteral("Could not start: no desktop session"));
    addTask(QStringLiteral("Nobody"), {TaskTrigger::once(QDate(2025, 3, 1), QTime(9, 30))});
    EXPECT_TRUE(heartbeat.tick(utc(9, 30)).isEmpty());
    const RunState s = options.store.loadState(QStringLiteral("Nobody"));
    EXPECT_EQ(s.lastRun, utc(9, 30));
    EXPECT_EQ(s.lastError, "Could not start: no desktop session.");
    // A session whose runtime folder is gone has ended too.
    logIn();
    QDir(runtime).removeRecursively();
    EXPECT_FALSE(heartbeat.loadSession());
}

TEST_F(HeartbeatTest, DisabledTasksAndBatteriesKeepTasksFromStarting)
{
    logIn();
    const TaskTrigger at930 = TaskTrigger::once(QDate(2025, 3, 1), QTime(9, 30));
    addTask(QStringLiteral("Off"), {at930}, TASK_FLAG_DISABLED);
    addTask(QStringLiteral("Mains"), {at930}, TASK_FLAG_DONT_START_IF_ON_BATTERIES);
    addTask(QStringLiteral("Any"), {at930});
    setPower(false);
    testsupport::expectQtMessage(QStringLiteral("runs on batteries"));
    EXPECT_EQ(heartbeat.tick(utc(9, 30)), QStringList{"Any.job"});
    EXPECT_EQ(options.store.loadState(QStringLiteral("Mains")).lastError,
              "Not started: the computer runs on batteries.");
    EXPECT_FALSE(options.store.loadState(QStringLiteral("Off")).lastRun.isValid());
}

TEST_F(HeartbeatTest, RunIsEndedAtTheEndOfItsDuration)
{
    logIn();
    TaskTrigger t = TaskTrigger::once(QDate(2025, 3, 1), QTime(9, 30));
    t.minutesDuration = 2;
    t.flags |= TASK_TRIGGER_FLAG_KILL_AT_DURATION_END;
    addTask(QStringLiteral("Long"), {t}, 0, 60);
    ASSERT_EQ(heartbeat.tick(utc(9, 30)).size(), 1);
    report(QStringLiteral("Long"));
    RunState s = options.store.loadState(QStringLiteral("Long"));
    ASSERT_TRUE(isRunning(s));
    EXPECT_EQ(s.killAt, utc(9, 32));
    heartbeat.tick(utc(9, 31));
    EXPECT_TRUE(isRunning(options.store.loadState(QStringLiteral("Long"))));
    heartbeat.tick(utc(9, 32));
    s = options.store.loadState(QStringLiteral("Long"));
    EXPECT_TRUE(s.terminated);
    EXPECT_EQ(s.pid, 0);
}

TEST_F(HeartbeatTest, GoingOnBatteriesEndsRunsThatAskForIt)
{
    logIn();
    setPower(true);
    addTask(QStringLiteral("Fragile"), {TaskTrigger::once(QDate(2025, 3, 1), QTime(9, 30))},
            TASK_FLAG_KILL_IF_GOING_ON_BATTERIES, 60);
    ASSERT_EQ(heartbeat.tick(utc(9, 30)).size(), 1);
    report(QStringLiteral("Fragile"));
    const qint64 pid = options.store.loadState(QStringLiteral("Fragile")).pid;
    heartbeat.tick(utc(9, 31));
    EXPECT_TRUE(isRunning(options.store.loadState(QStringLiteral("Fragile"))));
    setPower(false);
    heartbeat.tick(utc(9, 32));
    EXPECT_TRUE(options.store.loadState(QStringLiteral("Fragile")).terminated);
    QElapsedTimer t;
    t.start();
    while (processStartTicks(pid) != 0 && t.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_EQ(processStartTicks(pid), 0);
}

TEST_F(HeartbeatTest, LogOnFiresEveryTimeAndSystemStartOncePerBoot)
{
    const QDate begin(2025, 1, 1);
    addTask(QStringLiteral("Logon"), {TaskTrigger::event(TASK_EVENT_TRIGGER_AT_LOGON, begin)});
    addTask(QStringLiteral("Boot"), {TaskTrigger::event(TASK_EVENT_TRIGGER_AT_SYSTEMSTART, begin)});
    addTask(QStringLiteral("Idle"), {TaskTrigger::event(TASK_EVENT_TRIGGER_ON_IDLE, begin)});
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":1"));
    EXPECT_EQ(heartbeat.login(utc(8, 0), env), (QStringList{"Boot.job", "Logon.job"}));
    EXPECT_EQ(report(QStringLiteral("Boot")).value(QStringLiteral("display")), ":1");
    report(QStringLiteral("Logon"));
    waitUntilEnded(QStringLiteral("Logon"));
    waitUntilEnded(QStringLiteral("Boot"));
    EXPECT_EQ(heartbeat.login(utc(9, 0), env), QStringList{"Logon.job"});
    waitUntilEnded(QStringLiteral("Logon"));
    setBootId("boot-2");
    EXPECT_EQ(heartbeat.login(utc(10, 0), env), (QStringList{"Boot.job", "Logon.job"}));
}

TEST_F(HeartbeatTest, EventTriggersOutsideTheirDatesDoNotFire)
{
    TaskTrigger t = TaskTrigger::event(TASK_EVENT_TRIGGER_AT_LOGON, QDate(2025, 3, 2));
    addTask(QStringLiteral("Later"), {t});
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":1"));
    EXPECT_TRUE(heartbeat.login(utc(8, 0), env).isEmpty());
    EXPECT_EQ(heartbeat.login(utc(8, 0, 0, 2), env), QStringList{"Later.job"});
}

TEST_F(HeartbeatTest, DeleteWhenDoneRemovesATaskWithNoMoreRuns)
{
    logIn();
    addTask(QStringLiteral("Once"), {TaskTrigger::once(QDate(2025, 3, 1), QTime(9, 30))},
            TASK_FLAG_DELETE_WHEN_DONE);
    heartbeat.tick(utc(9, 30));
    report(QStringLiteral("Once"));
    QElapsedTimer t;
    t.start();
    while (options.store.resolve(QStringLiteral("Once")) && t.elapsed() < 5000) {
        QThread::msleep(50);
        heartbeat.tick(utc(9, 31));
    }
    EXPECT_FALSE(options.store.resolve(QStringLiteral("Once")));
}

} // namespace

namespace {

TEST(MureldSched, TicksWithoutADisplayAndRefusesUnknownCommands)
{
    const QString program = QStringLiteral(MURELD_BINARY_DIR "/bin/mureld-sched");
    ASSERT_TRUE(QFile::exists(program));
    EXPECT_EQ(testsupport::runProcess(program, {QStringLiteral("bogus")}).exitCode, 2);
    const auto r = testsupport::runProcess(program, {QStringLiteral("tick")});
    EXPECT_TRUE(r.ok()) << r.err.constData();
    EXPECT_TRUE(QFile::exists(HeartbeatOptions::defaultStateFolder() + QStringLiteral("/last-tick")));
}

} // namespace
