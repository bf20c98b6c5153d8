#include "scheduler/TaskItem.h"

#include "scheduler/TaskScheduler.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>

#include <cmath>

namespace scheduler {

using namespace taskservice;

const std::array<std::uint32_t, TaskFlagCount> TaskFlagBits = {
    TASK_FLAG_INTERACTIVE,          TASK_FLAG_DELETE_WHEN_DONE,          TASK_FLAG_DISABLED,
    TASK_FLAG_HIDDEN,               TASK_FLAG_RUN_ONLY_IF_LOGGED_ON,     TASK_FLAG_START_ONLY_IF_IDLE,
    TASK_FLAG_SYSTEM_REQUIRED,      TASK_FLAG_KILL_ON_IDLE_END,          TASK_FLAG_RESTART_ON_IDLE_RESUME,
    TASK_FLAG_DONT_START_IF_ON_BATTERIES, TASK_FLAG_KILL_IF_GOING_ON_BATTERIES, TASK_FLAG_RUN_IF_CONNECTED_TO_INTERNET,
};

namespace {
QString tr(const char* text) { return QCoreApplication::translate("TTaskItem", text); }

TTaskItem::EditPagesHandler& editPagesHandler()
{
    static TTaskItem::EditPagesHandler handler;
    return handler;
}

constexpr std::array<int, 12> DaysBefore = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
} // namespace

double SystemTimeToTaskDateTime(const SystemTime& t)
{
    // No such time (all zero) or a record no month table can index: "Never".
    if (t.isZero() || t.wMonth < 1 || t.wMonth > 12 || t.wYear < 1)
        return 0;
    const int y = t.wYear - 1;
    const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
    int days = y * 365 + y / 4 - y / 100 + y / 400 + DaysBefore[std::size_t(t.wMonth - 1)] + t.wDay - 693594;
    if (leap && t.wMonth > 2)
        ++days;
    const double ms = t.wHour * 3600000.0 + t.wMinute * 60000.0 + t.wSecond * 1000.0 + t.wMilliseconds;
    return days + ms / 86400000.0;
}

QDateTime TaskDateTimeToDateTime(double value)
{
    const double whole = std::floor(value);
    const QDate day = QDate(1899, 12, 30).addDays(qint64(whole));
    const qint64 ms = qint64(std::llround((value - whole) * 86400000.0));
    return QDateTime(day, QTime(0, 0)).addMSecs(ms);
}

// --- TTrigger ---------------------------------------------------------------

QString TTrigger::TriggerText() const { return FOwner.Item().TaskObject().triggerString(FIndex); }

void TTrigger::SetStartTime(QTime t)
{
    FRecord.startHour = std::uint16_t(t.hour());
    FRecord.startMinute = std::uint16_t(t.minute());
}

void TTrigger::SetHasEndDate(bool v)
{
    if (v)
        FRecord.flags |= TASK_TRIGGER_FLAG_HAS_END_DATE;
    else
        FRecord.flags &= ~TASK_TRIGGER_FLAG_HAS_END_DATE;
}

// --- TTriggers --------------------------------------------------------------

TTrigger& TTriggers::Add()
{
    const int index = FItem.TaskObject().createTrigger();
    FItems.push_back(std::make_unique<TTrigger>(*this, index));
    return *FItems.back();
}

void TTriggers::DeleteAll()
{
    Task& task = FItem.TaskObject();
    for (int n = Count() - 1; n >= 0; --n)
        task.deleteTrigger(FItems[std::size_t(n)]->Index());
    FItems.clear();
}

TTrigger& TTriggers::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ETriggerError(QCoreApplication::translate("TTriggers", "Trigger index out of bounds (%1)").arg(Index));
    return *FItems[std::size_t(Index)];
}

void TTriggers::Load()
{
    FItems.clear();
    const Task& task = FItem.TaskObject();
    for (int i = 0; i < task.triggerCount(); ++i) {
        auto t = std::make_unique<TTrigger>(*this, i);
        t->SetRecord(task.trigger(i));
        FItems.push_back(std::move(t));
    }
}

void TTriggers::Apply()
{
    Task& task = FItem.TaskObject();
    for (const auto& t : FItems)
        task.setTrigger(t->Index(), t->Record());
}

void TTriggers::ToStrings(QStringList& List) const
{
    List.clear();
    if (FItems.empty()) {
        List << QCoreApplication::translate("TTriggers", "<Task not scheduled>");
    } else if (FItems.size() == 1) {
        List << FItems.front()->TriggerText();
    } else {
        for (std::size_t i = 0; i < FItems.size(); ++i)
            List << QStringLiteral("%1. %2").arg(i + 1).arg(FItems[i]->TriggerText());
    }
}

// --- TTaskItem --------------------------------------------------------------

TTaskItem::TTaskItem(TTaskScheduler& Scheduler, QString Name) : FScheduler(Scheduler), FName(std::move(Name)) {}

TTaskItem::~TTaskItem() = default;

void TTaskItem::SetEditPagesHandler(EditPagesHandler handler) { editPagesHandler() = std::move(handler); }

QString TTaskItem::DisplayName() const
{
    static const QString Ext = QStringLiteral(".job");
    if (FName.endsWith(Ext, Qt::CaseInsensitive))
        return FName.left(FName.size() - Ext.size());
    return FName;
}

Task& TTaskItem::TaskObject() const
{
    if (!FTask)
        throw ETaskError(tr("Task \"%1\" is not activated.").arg(DisplayName()));
    return *FTask;
}

void TTaskItem::Attach(std::unique_ptr<Task> task)
{
    FTask = std::move(task);
    FTriggers.Load();
}

void TTaskItem::Activate()
{
    FTask.reset();
    TaskService* service = FScheduler.Service();
    if (!service)
        throw ESchedulerError(QCoreApplication::translate("TTaskScheduler", "Task Scheduler service is not running."));
    std::unique_ptr<Task> task = service->activate(FName);
    if (!task)
        throw ESchedulerError(
            QCoreApplication::translate("TTaskScheduler", "Could not activate \"%1\" task.").arg(DisplayName()));
    Attach(std::move(task));
}

void TTaskItem::Deactivate(bool Save)
{
    Task& task = TaskObject();
    if (Save && task.isDirty()) {
        FTriggers.Apply();
        task.save();
        FName = task.fileName();
    }
    FTask.reset();
}

void TTaskItem::Save()
{
    TaskObject().save();
    FName = FTask->fileName();
}

void TTaskItem::Run() { TaskObject().run(); }

bool TTaskItem::EditPages(QObject* ParentWindow, TPageTypes Pages, const QString& Caption)
{
    TaskObject();
    if (Pages.empty() || !editPagesHandler())
        return false;
    const bool shown = editPagesHandler()(*this, ParentWindow, Pages, Caption);
    if (FTask)
        FTriggers.Load();
    return shown;
}

QString TTaskItem::ApplicationName() const { return TaskObject().applicationName(); }
void TTaskItem::SetApplicationName(const QString& v) { TaskObject().setApplicationName(v); }
QString TTaskItem::Parameters() const { return TaskObject().parameters(); }
void TTaskItem::SetParameters(const QString& v) { TaskObject().setParameters(v); }
QString TTaskItem::WorkingDirectory() const { return TaskObject().workingDirectory(); }
void TTaskItem::SetWorkingDirectory(const QString& v) { TaskObject().setWorkingDirectory(v); }
QString TTaskItem::Comment() const { return TaskObject().comment(); }
void TTaskItem::SetComment(const QString& v) { TaskObject().setComment(v); }
QString TTaskItem::Creator() const { return TaskObject().creator(); }
void TTaskItem::SetCreator(const QString& v) { TaskObject().setCreator(v); }

TTaskFlags TTaskItem::Flags() const
{
    const std::uint32_t bits = TaskObject().flags();
    TTaskFlags flags;
    for (int i = 0; i < TaskFlagCount; ++i)
        if (bits & TaskFlagBits[std::size_t(i)])
            flags += TTaskFlag(i);
    return flags;
}

void TTaskItem::SetFlags(TTaskFlags v)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < TaskFlagCount; ++i)
        if (v.contains(TTaskFlag(i)))
            bits |= TaskFlagBits[std::size_t(i)];
    TaskObject().setFlags(bits);
}

int TTaskItem::Priority() const
{
    switch (TaskObject().priority()) {
    case IDLE_PRIORITY_CLASS:
        return 0;
    case HIGH_PRIORITY_CLASS:
        return 2;
    case REALTIME_PRIORITY_CLASS:
        return 3;
    default:
        return 1;
    }
}

void TTaskItem::SetPriority(int index)
{
    static constexpr std::uint32_t Classes[4] = {IDLE_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                                                 REALTIME_PRIORITY_CLASS};
    TaskObject().setPriority(index >= 0 && index < 4 ? Classes[index] : NORMAL_PRIORITY_CLASS);
}

std::uint32_t TTaskItem::IdleWait() const { return TaskObject().idleWait(); }
void TTaskItem::SetIdleWait(std::uint32_t v) { TaskObject().setIdleWait(v); }

double TTaskItem::NextRunTime() const { return SystemTimeToTaskDateTime(TaskObject().nextRunTime()); }
double TTaskItem::MostRecentRunTime() const { return SystemTimeToTaskDateTime(TaskObject().mostRecentRunTime()); }
std::int32_t TTaskItem::Status() const { return TaskObject().status(); }
QString TTaskItem::LastRunError() const { return TaskObject().lastRunError(); }

QString TTaskItem::ScheduleText() const
{
    TaskObject();
    switch (FTriggers.Count()) {
    case 0:
        return QCoreApplication::translate("TTaskItem", "Task not scheduled");
    case 1:
        return FTriggers.Items(0).TriggerText();
    default:
        return QCoreApplication::translate("TTaskItem", "Multiple schedule times");
    }
}

void TTaskItem::GetWorkItemData(QIODevice& Stream) const
{
    const QByteArray data = TaskObject().workItemData();
    if (!data.isEmpty())
        Stream.write(data);
}

void TTaskItem::SetWorkItemData(QIODevice& Stream)
{
    Task& task = TaskObject();
    if (Stream.atEnd())
        return;
    // One byte more than a block may hold tells an oversized block from a full one.
    const QByteArray data = Stream.read(MaxWorkItemData + 1);
    task.setWorkItemData(data);
}

} // namespace scheduler
