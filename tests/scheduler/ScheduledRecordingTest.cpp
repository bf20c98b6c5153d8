// A scheduled recording end to end: a task made through the scheduler component,
// the log-on snapshot and the minute tick run as the programs themselves (the tick
// with the bare environment cron gives), and the real recorder recording a tone
// from a sound server of the test's own on an X server of its own.
#include "platform/taskservice/Heartbeat.h"
#include "platform/taskservice/Runner.h"
#include "platform/taskservice/TaskStore.h"
#include "scheduler/TaskScheduler.h"

#include "tests/support/Oracle.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Wait.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <csignal>

using namespace scheduler;
using testsupport::sharedPulse;

using testsupport::waitUntil;

namespace {

const QString Mureld = QStringLiteral(MURELD_PROGRAM);
const QString Sched = QStringLiteral(MURELD_SCHED_PROGRAM);


QString outputFolder() { return QDir::homePath() + QStringLiteral("/output"); }

QFileInfoList recordings()
{
    return QDir(outputFolder()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs mureld-sched as cron does: only the given variables besides cron's own, and its
// output read through a pipe until every writer closed it.
testsupport::ProcessResult runSched(const QString& command, const QStringList& extra = {})
{
    QStringList args = {QStringLiteral("-c"), QStringLiteral("\"$@\" 2>&1 | cat"), QStringLiteral("sh"),
                        QStringLiteral("env"), QStringLiteral("-i"), QStringLiteral("HOME=") + QDir::homePath(),
                        QStringLiteral("LOGNAME=") + qEnvironmentVariable("LOGNAME", QStringLiteral("user")),
                        QStringLiteral("SHELL=/bin/sh"), QStringLiteral("PATH=/usr/bin:/bin"),
                        QStringLiteral("TZ=UTC")};
    args << extra << Sched << command;
    return testsupport::runProcess(QStringLiteral("sh"), args, 15000);
}

// The recording task as the wizard makes it: this build's recorder, "-run", a once-trigger.
void addRecordingTask(TTaskScheduler& tasks, const QString& name, const QDateTime& at)
{
    TTaskItem* item = tasks.AddTask(name);
    ASSERT_NE(item, nullptr);
    TTrigger& trigger = item->Triggers().Add();
    trigger.SetTriggerType(taskservice::TASK_TIME_TRIGGER_ONCE);
    trigger.SetStartDate(at.date());
    trigger.SetStartTime(at.time());
    item->Triggers().Apply();
    item->SetApplicationName(Mureld);
    item->SetParameters(QStringLiteral("-run"));
    item->SetWorkingDirectory(QString());
    item->Deactivate(true);
}

QString linkTarget(qint64 pid, const char* what)
{
    return QFileInfo(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(what))).symLinkTarget();
}

} // namespace

class ScheduledRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(testsupport::sharedXvfb(), nullptr);
        ASSERT_TRUE(sharedPulse().running());
        FTone = sharedPulse().loadModule(QStringLiteral("module-sine-source"), QStringLiteral("source_name=tone"));
        sharedPulse().pactl({QStringLiteral("set-default-source"), QStringLiteral("tone")});
        // The crontab line and autostart entry name the mureld-sched of this build.
        qputenv("MURELD_SCHED", Sched.toLocal8Bit());
        // No log-on has been recorded yet.
        QFile::remove(taskservice::HeartbeatOptions::defaultStateFolder() + QStringLiteral("/session.json"));
    }

    void TearDown() override
    {
        for (const QString& name : store.names()) {
            const taskservice::RunState s = store.loadState(name);
            if (taskservice::isRunning(s))
                ::kill(pid_t(s.pid), SIGKILL);
        }
        sharedPulse().unloadModule(FTone);
        qunsetenv("MURELD_SCHED");
    }

    taskservice::TaskStore store;
    int FTone = -1;
};

TEST_F(ScheduledRecording, CronTickStartsTheRecorderInTheLogOnSessionOnceAndItFinalizesOnSigterm)
{
    // Two tasks, at this minute and the next; keep away from a minute's end so the
    // first tick falls inside its minute.
    ASSERT_TRUE(waitUntil([] { return QTime::currentTime().second() <= 45; }, 20000));
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime thisMinute(now.date(), QTime(now.time().hour(), now.time().minute()), now.timeZone());
    {
        TTaskScheduler tasks;
        tasks.SetActive(true);
        addRecordingTask(tasks, QStringLiteral("Evening news"), thisMinute);
        addRecordingTask(tasks, QStringLiteral("Late news"), thisMinute.addSecs(60));
    }
    ASSERT_EQ(store.names().size(), 2);

    // Log-on: the autostart entry runs mureld-sched in the desktop session.
    QFile autostart(QDir::homePath() + QStringLiteral("/.config/autostart/mureld-scheduler.desktop"));
    ASSERT_TRUE(autostart.open(QIODevice::ReadOnly));
    QStringList exec;
    for (const QByteArray& line : autostart.readAll().split('\n'))
        if (line.startsWith("Exec="))
            exec = QProcess::splitCommand(QString::fromUtf8(line.mid(5)));
    ASSERT_EQ(exec, (QStringList{Sched, QStringLiteral("login")}));
    const QString display = testsupport::sharedXvfb()->display();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const auto login = runSched(QStringLiteral("login"),
                                {QStringLiteral("DISPLAY=") + display, QStringLiteral("XDG_RUNTIME_DIR=") + runtime,
                                 QStringLiteral("PULSE_SERVER=") + sharedPulse().server()});
    ASSERT_TRUE(login.ok()) << login.out.constData();

    // The minute's tick, from cron: no display, no sound server, no runtime folder.
    const auto tick = runSched(QStringLiteral("tick"));
    EXPECT_FALSE(tick.timedOut) << "the started recorder holds cron's output pipe";
    EXPECT_TRUE(tick.ok()) << tick.out.constData();
    const taskservice::RunState first = store.loadState(QStringLiteral("Evening news.job"));
    EXPECT_EQ(first.lastError, QString());
    ASSERT_TRUE(taskservice::isRunning(first)) << "the recorder was not started";
    EXPECT_EQ(linkTarget(first.pid, "exe"), QFileInfo(Mureld).canonicalFilePath());
    EXPECT_EQ(linkTarget(first.pid, "cwd"), QFileInfo(QDir::homePath()).canonicalFilePath());

    ASSERT_TRUE(waitUntil([] { return recordings().size() == 1 && recordings().front().size() > 20000; }, 20000))
        << "no recording grows in " << qPrintable(outputFolder());
    const QString file = recordings().front().absoluteFilePath();
    const qint64 size = QFileInfo(file).size();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(file).size() > size + 20000; }, 10000)) << "the recording stalled";

    // Another tick in the same minute starts nothing while the run goes on.
    ASSERT_TRUE(runSched(QStringLiteral("tick")).ok());
    EXPECT_EQ(store.loadState(QStringLiteral("Evening news.job")), first);

    // The next minute's task starts a second recorder, which finds the first and ends at once.
    ASSERT_TRUE(waitUntil([&] { return QDateTime::currentDateTime() >= thisMinute.addSecs(61); }, 75000));
    ASSERT_TRUE(runSched(QStringLiteral("tick")).ok());
    const taskservice::RunState second = store.loadState(QStringLiteral("Late news.job"));
    EXPECT_EQ(second.lastError, QString());
    EXPECT_GT(second.pid, 0);
    EXPECT_TRUE(waitUntil([&] { return !taskservice::isRunning(second); }, 5000)) << "a second recorder kept running";
    EXPECT_TRUE(taskservice::isRunning(first));
    EXPECT_EQ(recordings().size(), 1);

    // SIGTERM finalizes the recording.
    ASSERT_EQ(::kill(pid_t(first.pid), SIGTERM), 0);
    EXPECT_TRUE(waitUntil([&] { return !taskservice::isRunning(first); }, 10000));
    const QJsonObject probe = testsupport::ffprobe(file);
    const QJsonArray streams = probe.value(QStringLiteral("streams")).toArray();
    ASSERT_EQ(streams.size(), 1) << "ffprobe reads no audio stream";
    EXPECT_EQ(streams.at(0).toObject().value(QStringLiteral("codec_type")).toString(), QStringLiteral("audio"));
    EXPECT_GT(probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble(), 1.0);
}

// The recorder is open when the task falls due: the task's "-run" copy hands the request to
// it, and the open recorder records as its Record button would.
TEST_F(ScheduledRecording, ATaskWhileTheRecorderIsOpenRecordsInTheOpenRecorder)
{
    QDir(outputFolder()).removeRecursively();
    QProcess open;
    open.setProgram(Mureld);
    open.setProcessChannelMode(QProcess::ForwardedChannels);
    open.start();
    ASSERT_TRUE(open.waitForStarted(5000));
    // The open copy holds the lock and listens beside it; a copy without "-run" just ends.
    const QString channel = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/Recorder.sock");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(channel); }, 15000)) << "the open recorder does not listen";
    {
        QProcess probe;
        probe.start(Mureld, {});
        ASSERT_TRUE(probe.waitForFinished(15000));
        EXPECT_EQ(probe.exitCode(), 0);
    }
    EXPECT_TRUE(recordings().isEmpty());

    // Within one minute from here on, so the tick falls inside the trigger's minute.
    ASSERT_TRUE(waitUntil([] { return QTime::currentTime().second() < 45; }, 20000));
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime thisMinute(now.date(), QTime(now.time().hour(), now.time().minute()), now.timeZone());
    {
        TTaskScheduler tasks;
        tasks.SetActive(true);
        addRecordingTask(tasks, QStringLiteral("Open news"), thisMinute);
    }
    const QString display = testsupport::sharedXvfb()->display();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ASSERT_TRUE(runSched(QStringLiteral("login"), {QStringLiteral("DISPLAY=") + display,
                                                   QStringLiteral("XDG_RUNTIME_DIR=") + runtime,
                                                   QStringLiteral("PULSE_SERVER=") + sharedPulse().server()})
                    .ok());
    const auto tick = runSched(QStringLiteral("tick"));
    ASSERT_TRUE(tick.ok()) << tick.out.constData();
    const taskservice::RunState started = store.loadState(QStringLiteral("Open news.job"));
    EXPECT_EQ(started.lastError, QString());
    EXPECT_GT(started.pid, 0);

    ASSERT_TRUE(waitUntil([] { return recordings().size() == 1 && recordings().front().size() > 20000; }, 20000))
        << "the open recorder did not record";
    EXPECT_TRUE(waitUntil([&] { return !taskservice::isRunning(started); }, 10000)) << "the task's copy kept running";
    EXPECT_EQ(open.state(), QProcess::Running);

    // A second request while it records changes nothing.
    QProcess again;
    again.start(Mureld, {QStringLiteral("-run")});
    ASSERT_TRUE(again.waitForFinished(15000));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_EQ(recordings().size(), 1);

    open.terminate();
    ASSERT_TRUE(open.waitForFinished(10000));
    const QString file = recordings().front().absoluteFilePath();
    EXPECT_GT(testsupport::ffprobe(file).value(QStringLiteral("format")).toObject().value(QStringLiteral("duration"))
                  .toString().toDouble(),
              0.5);
}

// No log-on since the first task was made: the desktop session is known from the recorder (open
// in it), or from the process that saved the task in it, and the minute's tick starts the
// recording there.
enum class SessionFrom { OpenRecorder, SavedTask };

class TaskOfThisSession : public ScheduledRecording, public ::testing::WithParamInterface<SessionFrom> {};

TEST_P(TaskOfThisSession, StartsWithoutANewLogOn)
{
    QDir(outputFolder()).removeRecursively();
    // Ended with the test, whatever way it ends.
    struct Ending {
        void operator()(QProcess* p) const
        {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
    };
    std::unique_ptr<QProcess, Ending> open;
    if (GetParam() == SessionFrom::OpenRecorder) {
        open.reset(new QProcess);
        open->setProgram(Mureld);
        open->setProcessChannelMode(QProcess::ForwardedChannels);
        open->start();
        ASSERT_TRUE(open->waitForStarted(5000));
        // The user sees the recorder's window.
        ASSERT_TRUE(waitUntil([&] {
            return !testsupport::runProcess(QStringLiteral("xdotool"),
                                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(open->processId())})
                        .out.trimmed().isEmpty();
        }, 20000)) << "the recorder shows no window";
    }

    ASSERT_TRUE(waitUntil([] { return QTime::currentTime().second() < 45; }, 20000));
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime thisMinute(now.date(), QTime(now.time().hour(), now.time().minute()), now.timeZone());
    if (GetParam() == SessionFrom::SavedTask) {
        TTaskScheduler tasks;
        tasks.SetActive(true);
        addRecordingTask(tasks, QStringLiteral("Session news"), thisMinute);
    } else {
        // Written by another program, so only the open recorder knows the session.
        taskservice::TaskRecord r;
        r.applicationName = Mureld;
        r.parameters = QStringLiteral("-run");
        r.triggers = {taskservice::TaskTrigger::once(thisMinute.date(), thisMinute.time())};
        ASSERT_TRUE(store.save(QStringLiteral("Session news"), r));
    }

    const auto tick = runSched(QStringLiteral("tick"));
    ASSERT_TRUE(tick.ok()) << tick.out.constData();
    const taskservice::RunState started = store.loadState(QStringLiteral("Session news.job"));
    EXPECT_EQ(started.lastError, QString());
    ASSERT_GT(started.pid, 0) << "the task did not start";
    ASSERT_TRUE(waitUntil([] { return recordings().size() == 1 && recordings().front().size() > 20000; }, 20000))
        << "nothing records in " << qPrintable(outputFolder());

    if (open) {
        open->terminate();
        ASSERT_TRUE(open->waitForFinished(10000));
    } else {
        ASSERT_EQ(::kill(pid_t(started.pid), SIGTERM), 0);
        EXPECT_TRUE(waitUntil([&] { return !taskservice::isRunning(started); }, 10000));
    }
    EXPECT_GT(testsupport::ffprobe(recordings().front().absoluteFilePath())
                  .value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble(),
              0.5);
}

INSTANTIATE_TEST_SUITE_P(Session, TaskOfThisSession,
                         ::testing::Values(SessionFrom::OpenRecorder, SessionFrom::SavedTask),
                         [](const auto& info) {
                             return std::string(info.param == SessionFrom::OpenRecorder ? "OpenRecorder" : "SavedTask");
                         });
