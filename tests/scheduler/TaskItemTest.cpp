#include "tests/scheduler/SchedulerFixture.h"

#include <QBuffer>

using namespace scheduler;
using namespace taskservice;
using schedtest::raisedText;

namespace {

class TaskItemTest : public schedtest::SchedulerFixture {
protected:
    TTaskItem* open(const QString& name)
    {
        TTaskItem* item = Scheduler.FindTask(name);
        EXPECT_NE(item, nullptr);
        item->Activate();
        return item;
    }
};

TEST_F(TaskItemTest, InactiveItemRefusesEveryPropertyAndAction)
{
    storeTask(QStringLiteral("Idle"));
    Scheduler.Refresh();
    TTaskItem* item = Scheduler.Tasks(0);
    const std::string text = "Task \"Idle\" is not activated.";
    EXPECT_EQ(raisedText<ETaskError>([&] { item->ApplicationName(); }), text);
    EXPECT_EQ(raisedText<ETaskError>([&] { item->SetFlags({}); }), text);
    EXPECT_EQ(raisedText<ETaskError>([&] { item->NextRunTime(); }), text);
    EXPECT_EQ(raisedText<ETaskError>([&] { item->ScheduleText(); }), text);
    EXPECT_EQ(raisedText<ETaskError>([&] { item->Run(); }), text);
    EXPECT_EQ(raisedText<ETaskError>([&] { item->Triggers().Add(); }), text);
    EXPECT_EQ(raisedText<ETaskError>([&] { item->Deactivate(false); }), text);
    EXPECT_EQ(item->DisplayName(), "Idle");
}

TEST_F(TaskItemTest, ActivatingAVanishedTaskNamesIt)
{
    storeTask(QStringLiteral("Gone"));
    Scheduler.Refresh();
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Gone.job")));
    EXPECT_EQ(raisedText<ESchedulerError>([&] { Scheduler.Tasks(0)->Activate(); }), "Could not activate \"Gone\" task.");
    Scheduler.SetActive(false);
    EXPECT_EQ(raisedText<ESchedulerError>([&] { Scheduler.Tasks(0)->Activate(); }),
              "Task Scheduler service is not running.");
}

TEST_F(TaskItemTest, UnchangedTaskSavesNothingEvenWithUnappliedTriggerEdits)
{
    storeTask(QStringLiteral("Same"), {TaskTrigger::daily(QDate(2025, 1, 1), QTime(9, 0), 1)});
    const QByteArray before = fileBytes(QStringLiteral("Same.job"));
    TTaskItem* item = open(QStringLiteral("Same"));
    item->Triggers().Items(0).SetStartTime(QTime(23, 59));
    item->Deactivate(true);
    EXPECT_EQ(fileBytes(QStringLiteral("Same.job")), before);
    // A real change applies the trigger edits with it.
    item->Activate();
    item->Triggers().Items(0).SetStartTime(QTime(23, 59));
    item->SetComment(QStringLiteral("changed"));
    item->Deactivate(true);
    item->Activate();
    EXPECT_EQ(item->Triggers().Items(0).StartTime(), QTime(23, 59));
    EXPECT_EQ(item->Comment(), "changed");
}

TEST_F(TaskItemTest, PriorityIndexesAndIdleWaitMapBothWays)
{
    storeTask(QStringLiteral("P"));
    TTaskItem* item = open(QStringLiteral("P"));
    const struct {
        std::uint32_t cls;
        int index;
    } rows[] = {{0x40, 0}, {0x20, 1}, {0x80, 2}, {0x100, 3}, {0x4000, 1}, {0, 1}};
    for (const auto& r : rows) {
        item->TaskObject().setPriority(r.cls);
        EXPECT_EQ(item->Priority(), r.index) << std::hex << r.cls;
    }
    for (int index = 0; index < 4; ++index) {
        item->SetPriority(index);
        EXPECT_EQ(item->Priority(), index);
    }
    item->SetIdleWait(10 + 60 * 65536);
    EXPECT_EQ(item->IdleWait(), 10u + 60u * 65536u);
}

TEST_F(TaskItemTest, EachFlagElementIsItsOwnTaskBit)
{
    storeTask(QStringLiteral("F"));
    TTaskItem* item = open(QStringLiteral("F"));
    const std::uint32_t bits[] = {0x1, 0x2, 0x4, 0x200, 0x2000, 0x10, 0x1000, 0x20, 0x800, 0x40, 0x80, 0x400};
    for (int i = 0; i < TaskFlagCount; ++i) {
        item->SetFlags({TTaskFlag(i)});
        EXPECT_EQ(item->TaskObject().flags(), bits[i]) << i;
        item->TaskObject().setFlags(bits[i] | 0x8); // an unknown bit reads as nothing
        EXPECT_EQ(item->Flags(), TTaskFlags{TTaskFlag(i)}) << i;
    }
}

TEST_F(TaskItemTest, ScheduleTextsForNoneOneAndSeveralTriggers)
{
    storeTask(QStringLiteral("None"));
    TTaskItem* none = open(QStringLiteral("None"));
    QStringList lines;
    none->Triggers().ToStrings(lines);
    EXPECT_EQ(lines, QStringList{"<Task not scheduled>"});
    EXPECT_EQ(none->ScheduleText(), "Task not scheduled");
    EXPECT_LT(none->NextRunTime(), 1.0);
    EXPECT_LT(none->MostRecentRunTime(), 1.0);
    EXPECT_EQ(none->Status(), SCHED_S_TASK_NOT_SCHEDULED);

    const QDate begin(2025, 3, 1);
    storeTask(QStringLiteral("Three"), {TaskTrigger::daily(begin, QTime(9, 0), 1),
                                        TaskTrigger::event(TASK_EVENT_TRIGGER_AT_LOGON, begin),
                                        TaskTrigger::weekly(begin, QTime(9, 30), 1, TASK_MONDAY | TASK_WEDNESDAY)});
    TTaskItem* three = open(QStringLiteral("Three"));
    three->Triggers().ToStrings(lines);
    EXPECT_EQ(lines, (QStringList{"1. At 09:00 every day, starting 01/03/2025", "2. At logon",
                                  "3. At 09:30 every Mon, Wed of every week, starting 01/03/2025"}));
    EXPECT_EQ(three->ScheduleText(), "Multiple schedule times");
    EXPECT_EQ(three->Status(), SCHED_S_TASK_HAS_NOT_RUN);
    // The clock stands at 2025-03-01 12:00 UTC: the next run is Sunday 09:00.
    EXPECT_EQ(TaskDateTimeToDateTime(three->NextRunTime()), QDateTime(QDate(2025, 3, 2), QTime(9, 0)));
    EXPECT_EQ(raisedText<ETriggerError>([&] { three->Triggers().Items(3); }), "Trigger index out of bounds (3)");
}

TEST_F(TaskItemTest, StatusFollowsFlagsTriggersAndRuns)
{
    const QDate begin(2025, 3, 1);
    storeTask(QStringLiteral("Past"), {TaskTrigger::once(QDate(2025, 2, 1), QTime(9, 0))});
    storeTask(QStringLiteral("Bad"), {TaskTrigger::monthlyDow(begin, QTime(9, 0), 0, 0, 0)});
    TTaskItem* past = open(QStringLiteral("Past"));
    EXPECT_EQ(past->Status(), SCHED_S_TASK_HAS_NOT_RUN);
    RunState ran;
    ran.lastRun = QDateTime(QDate(2025, 2, 1), QTime(9, 0), QTimeZone::utc());
    ASSERT_TRUE(store().saveState(QStringLiteral("Past"), ran));
    EXPECT_EQ(past->Status(), SCHED_S_TASK_NO_MORE_RUNS);
    EXPECT_EQ(TaskDateTimeToDateTime(past->MostRecentRunTime()), QDateTime(QDate(2025, 2, 1), QTime(9, 0)));
    ran.terminated = true;
    ASSERT_TRUE(store().saveState(QStringLiteral("Past"), ran));
    EXPECT_EQ(past->Status(), SCHED_S_TASK_TERMINATED);
    past->SetFlags({Disabled});
    EXPECT_EQ(past->Status(), SCHED_S_TASK_DISABLED);
    EXPECT_EQ(open(QStringLiteral("Bad"))->Status(), SCHED_S_TASK_NO_VALID_TRIGGERS);
}

TEST_F(TaskItemTest, ApplyRefusesIncompleteMonthlyByWeekday)
{
    TTaskItem* task = Scheduler.AddTask(QStringLiteral("Monthly"));
    TTrigger& t = task->Triggers().Add();
    t.SetTriggerType(TASK_TIME_TRIGGER_MONTHLYDOW);
    t.SetStartDate(QDate(2025, 3, 1));
    t.SetTypeData({0, 0, TASK_ALL_MONTHS, 0});
    EXPECT_THROW(task->Triggers().Apply(), ServiceError);
    EXPECT_TRUE(task->Active()) << "the item keeps its task after a service error";
    t.SetTypeData({5, TASK_FRIDAY, TASK_ALL_MONTHS, 0});
    EXPECT_NO_THROW(task->Triggers().Apply());
    task->Deactivate(true);
    EXPECT_TRUE(store().resolve(QStringLiteral("Monthly")));
}

TEST_F(TaskItemTest, DataBlockTravelsThroughStreamsAndOversizedBlocksAreRefused)
{
    storeTask(QStringLiteral("D"));
    TTaskItem* item = open(QStringLiteral("D"));
    QByteArray block(65535, 'a');
    QBuffer in(&block);
    in.open(QIODevice::ReadOnly);
    item->SetWorkItemData(in);
    EXPECT_EQ(item->TaskObject().workItemData().size(), 65535);

    QByteArray big(65536, 'b');
    QBuffer over(&big);
    over.open(QIODevice::ReadOnly);
    EXPECT_THROW(item->SetWorkItemData(over), ServiceError);
    EXPECT_EQ(item->TaskObject().workItemData(), block) << "nothing wrapped around";

    QByteArray tail("skip-this|kept");
    QBuffer part(&tail);
    part.open(QIODevice::ReadOnly);
    part.seek(10);
    item->SetWorkItemData(part);
    EXPECT_EQ(item->TaskObject().workItemData(), "kept");
    item->SetWorkItemData(part); // at the end: nothing stored
    EXPECT_EQ(item->TaskObject().workItemData(), "kept");

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    item->GetWorkItemData(out);
    EXPECT_EQ(out.data(), "kept");
}

TEST(TaskDateTime, ConvertsServiceTimesAndReadsZeroAsNever)
{
    const struct {
        SystemTime t;
        double value;
    } rows[] = {
        {SystemTime{}, 0.0},
        {SystemTime{2025, 0, 0, 0, 10, 0, 0, 0}, 0.0}, // month 0 never indexes a month table
        {SystemTime{2025, 13, 0, 1, 0, 0, 0, 0}, 0.0},
        {SystemTime{1899, 12, 6, 31, 0, 0, 0, 0}, 1.0},
        {SystemTime{1900, 3, 4, 1, 0, 0, 0, 0}, 61.0},
        {SystemTime{2024, 2, 4, 29, 6, 0, 0, 0}, 45351.25},
        {SystemTime{2025, 3, 6, 1, 12, 0, 0, 0}, 45717.5},
    };
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(SystemTimeToTaskDateTime(r.t), r.value) << r.t.wYear << '-' << r.t.wMonth << '-' << r.t.wDay;
    EXPECT_EQ(TaskDateTimeToDateTime(45717.5), QDateTime(QDate(2025, 3, 1), QTime(12, 0)));
}

} // namespace
