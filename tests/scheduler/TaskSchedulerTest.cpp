#include "tests/scheduler/SchedulerFixture.h"

#include <QBuffer>
#include <QSysInfo>

using namespace scheduler;
using namespace taskservice;
using schedtest::raisedText;

namespace {

class TaskSchedulerTest : public schedtest::SchedulerFixture {};

TEST_F(TaskSchedulerTest, IndexOutOfBoundsNamesTheIndex)
{
    storeTask(QStringLiteral("One"));
    Scheduler.Refresh();
    EXPECT_EQ(raisedText<ESchedulerError>([&] { Scheduler.Tasks(-1); }), "Task index out of bounds (-1)");
    EXPECT_EQ(raisedText<ESchedulerError>([&] { Scheduler.Tasks(1); }), "Task index out of bounds (1)");
}

TEST_F(TaskSchedulerTest, NamesInAnyCaseWithOrWithoutExtensionAreOneTask)
{
    TTaskItem* added = Scheduler.AddTask(QStringLiteral("Alarm"));
    EXPECT_EQ(added->Name(), "Alarm.job");
    added->Deactivate(true);
    for (const QString& name : {QStringLiteral("Alarm"), QStringLiteral("Alarm.job"), QStringLiteral("ALARM.JOB"),
                                QStringLiteral("alarm")})
        EXPECT_EQ(Scheduler.FindTask(name), added) << name.toStdString();
    EXPECT_EQ(raisedText<ETaskError>([&] { Scheduler.AddTask(QStringLiteral("ALARM.JOB")); }),
              "Task with the name \"ALARM.JOB\" already exists.");
    Scheduler.Duplicate = tdActivateFirst;
    EXPECT_EQ(Scheduler.AddTask(QStringLiteral("aLaRm")), added);
    Scheduler.Refresh();
    EXPECT_EQ(listedNames(), QStringList{"Alarm.job"});
    Scheduler.DeleteTask(QStringLiteral("ALARM"));
    EXPECT_EQ(Scheduler.Count(), 0);
    EXPECT_TRUE(store().names().isEmpty());
}

TEST_F(TaskSchedulerTest, ListIsSortedIgnoringCaseAndSearchFindsEveryEntry)
{
    for (const char* n : {"beta", "Alpha", "gamma", "ALPHA2", "Delta"})
        storeTask(QLatin1String(n));
    Scheduler.Refresh();
    EXPECT_EQ(listedNames(), (QStringList{"Alpha.job", "ALPHA2.job", "beta.job", "Delta.job", "gamma.job"}));
    for (const char* n : {"alpha", "alpha2", "BETA", "delta", "GAMMA"}) {
        TTaskItem* item = Scheduler.FindTask(QLatin1String(n));
        ASSERT_NE(item, nullptr) << n;
        EXPECT_EQ(TTaskScheduler::CompareNames(item->DisplayName(), QLatin1String(n)), 0);
    }
    EXPECT_EQ(Scheduler.Count(), 5) << "a search must not add duplicates";
}

TEST_F(TaskSchedulerTest, FilteredTaskIsFoundAndJoinsTheListInOrder)
{
    for (const char* n : {"A", "B", "C"})
        storeTask(QLatin1String(n));
    Scheduler.OnBeforeTaskAdded = [](TTaskScheduler*, TTaskItem* task, bool& canAdd) {
        canAdd = task->DisplayName() != QLatin1String("B");
    };
    Scheduler.Refresh();
    EXPECT_EQ(listedNames(), (QStringList{"A.job", "C.job"}));
    TTaskItem* b = Scheduler.FindTask(QStringLiteral("b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(listedNames(), (QStringList{"A.job", "B.job", "C.job"}));
    EXPECT_EQ(Scheduler.FindTask(QStringLiteral("Missing")), nullptr);
}

TEST_F(TaskSchedulerTest, NewTaskCarriesTheBatteryFlagsAndVanishesUnsaved)
{
    TTaskItem* task = Scheduler.AddTask(QStringLiteral("Fresh"));
    EXPECT_TRUE(task->Active());
    EXPECT_EQ(task->Flags(), (TTaskFlags{DontStartIfOnBatteries, KillIfGoingOnBatteries}));
    EXPECT_EQ(task->TaskObject().flags(), 0x40u | 0x80u);
    EXPECT_EQ(Scheduler.Count(), 1);
    Scheduler.Refresh();
    EXPECT_EQ(Scheduler.Count(), 0);
    EXPECT_EQ(waker.installs, 0) << "nothing is woken for a task that was never saved";
}

TEST_F(TaskSchedulerTest, FailedDeleteKeepsTheListedItem)
{
    storeTask(QStringLiteral("Kept"));
    Scheduler.Refresh();
    TTaskItem* kept = Scheduler.Tasks(0);
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Kept.job")));
    EXPECT_THROW(Scheduler.DeleteTask(QStringLiteral("Kept")), ServiceError);
    ASSERT_EQ(Scheduler.Count(), 1);
    EXPECT_EQ(Scheduler.Tasks(0), kept);
    EXPECT_EQ(kept->DisplayName(), "Kept");
    EXPECT_THROW(Scheduler.DeleteTask(QStringLiteral("Never.job")), ServiceError);
}

TEST_F(TaskSchedulerTest, WakerIsInstalledWithTheFirstTaskAndRemovedWithTheLast)
{
    TTaskItem* a = Scheduler.AddTask(QStringLiteral("A"));
    a->Triggers().Add().SetTriggerType(TASK_EVENT_TRIGGER_AT_LOGON);
    a->Triggers().Items(0).SetStartDate(QDate(2025, 3, 1));
    a->Deactivate(true);
    EXPECT_EQ(waker.installs, 1);
    TTaskItem* b = Scheduler.AddTask(QStringLiteral("B"));
    b->Triggers().Add();
    EXPECT_THROW(b->Deactivate(true), ServiceError) << "a blank trigger record is not valid";
    b->Triggers().Items(0).SetStartDate(QDate(2025, 3, 1));
    b->Deactivate(true);
    Scheduler.DeleteTask(QStringLiteral("A"));
    EXPECT_EQ(waker.removes, 0);
    Scheduler.DeleteTask(QStringLiteral("B"));
    EXPECT_EQ(waker.removes, 1);
}

TEST_F(TaskSchedulerTest, InactiveSchedulerRefusesWorkButKeepsItsList)
{
    storeTask(QStringLiteral("One"));
    Scheduler.Refresh();
    Scheduler.SetActive(false);
    EXPECT_EQ(Scheduler.Count(), 1);
    EXPECT_EQ(Scheduler.TargetComputer(), "");
    const std::string notRunning = "Task Scheduler service is not running.";
    EXPECT_EQ(raisedText<ESchedulerError>([&] { Scheduler.Refresh(); }), notRunning);
    EXPECT_EQ(raisedText<ESchedulerError>([&] { Scheduler.SetTargetComputer(QString()); }), notRunning);
    Scheduler.SetActive(true);
    EXPECT_EQ(Scheduler.Count(), 0) << "a failed refresh left the list empty";
}

TEST_F(TaskSchedulerTest, OpeningFailsOnlyWhenTheStoreIsUnusable)
{
    waker.alive = false;
    TTaskScheduler other;
    const QString blocked = testsupport::makeTempDir(QStringLiteral("blocked")) + QStringLiteral("/file");
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    other.SetServiceFactory([&] { return std::make_unique<TaskService>(TaskStore(blocked + QStringLiteral("/tasks"))); });
    EXPECT_EQ(raisedText<ESchedulerError>([&] { other.SetActive(true); }), "Task Scheduler service is not running.");
    EXPECT_FALSE(other.Active());
    // A dead cron does not stop the scheduler from opening; the window says so instead.
    Scheduler.SetActive(true);
    EXPECT_EQ(Scheduler.WakerHealth(), CronWaker::notRunningText());
}

TEST_F(TaskSchedulerTest, OnlyTheLocalComputerIsATarget)
{
    const QString host = QSysInfo::machineHostName();
    EXPECT_EQ(Scheduler.TargetComputer(), QStringLiteral("\\\\") + host);
    for (const QString& ok : {QString(), host, QStringLiteral("\\\\") + host, QStringLiteral("localhost"),
                              QStringLiteral("\\\\LOCALHOST"), QStringLiteral("\\\\")})
        EXPECT_NO_THROW(Scheduler.SetTargetComputer(ok)) << ok.toStdString();
    EXPECT_THROW(Scheduler.SetTargetComputer(QStringLiteral("\\\\elsewhere")), ServiceError);
    EXPECT_EQ(Scheduler.TargetComputer(), QStringLiteral("\\\\") + host);
}

} // namespace
