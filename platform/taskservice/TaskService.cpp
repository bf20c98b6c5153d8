#include "platform/taskservice/TaskService.h"

#include "platform/taskservice/Heartbeat.h"
#include "platform/taskservice/Runner.h"
#include "platform/taskservice/Schedule.h"
#include "platform/taskservice/Waker.h"

#include <QLoggingCategory>
#include <QSysInfo>

namespace taskservice {

Q_LOGGING_CATEGORY(lcTasks, "mureld.taskservice", QtWarningMsg)

namespace {
const QString NotFound = QStringLiteral("The system cannot find the file specified.");
}

SystemTime SystemTime::fromDateTime(const QDateTime& local)
{
    SystemTime t;
    if (!local.isValid())
        return t;
    const QDate d = local.date();
    const QTime tm = local.time();
    t.wYear = std::uint16_t(d.year());
    t.wMonth = std::uint16_t(d.month());
    t.wDayOfWeek = std::uint16_t(d.dayOfWeek() % 7);
    t.wDay = std::uint16_t(d.day());
    t.wHour = std::uint16_t(tm.hour());
    t.wMinute = std::uint16_t(tm.minute());
    t.wSecond = std::uint16_t(tm.second());
    t.wMilliseconds = std::uint16_t(tm.msec());
    return t;
}

TaskService::TaskService(TaskStore store, gui::Clock* clock, QTimeZone zone)
    : FStore(std::move(store)), FClock(clock), FZone(std::move(zone))
{
}

TaskService::~TaskService() = default;

gui::Result<void> TaskService::ensureRunning() const { return FStore.ensureUsable(); }

QString TaskService::targetComputer() const { return QStringLiteral("\\\\") + QSysInfo::machineHostName(); }

void TaskService::setTargetComputer(const QString& name)
{
    QString n = name;
    if (n.startsWith(QLatin1String("\\\\")))
        n = n.mid(2);
    if (n.isEmpty() || n.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0
        || n.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return;
    throw ServiceError(QStringLiteral("The network path was not found."));
}

QStringList TaskService::enumerate() const { return FStore.names(); }

std::unique_ptr<Task> TaskService::activate(const QString& name)
{
    const std::optional<QString> file = FStore.resolve(name);
    if (!file)
        return nullptr;
    gui::Result<TaskRecord> record = FStore.load(*file);
    if (!record) {
        qCWarning(lcTasks) << record.error();
        return nullptr;
    }
    return std::make_unique<Task>(*this, *file, std::move(record.value()), false);
}

std::unique_ptr<Task> TaskService::newWorkItem(const QString& name)
{
    if (const QString bad = TaskStore::checkName(name); !bad.isEmpty())
        throw ServiceError(bad);
    if (FStore.resolve(name))
        throw ServiceError(QStringLiteral("The file exists."));
    QString file = name;
    if (!file.endsWith(QLatin1String(".job"), Qt::CaseInsensitive))
        file += QStringLiteral(".job");
    return std::make_unique<Task>(*this, file, TaskRecord{}, true);
}

void TaskService::deleteWorkItem(const QString& name)
{
    if (gui::Result<void> removed = FStore.remove(name); !removed)
        throw ServiceError(removed.error());
    afterChange();
}

void TaskService::afterChange()
{
    if (!FWaker)
        return;
    const gui::Result<void> r = FStore.names().isEmpty() ? FWaker->remove() : FWaker->install();
    if (!r)
        qCWarning(lcTasks) << r.error();
}

Task::Task(TaskService& service, QString fileName, TaskRecord record, bool isNew)
    : FService(service), FFileName(std::move(fileName)), FRecord(std::move(record)), FDirty(isNew)
{
}

void Task::setWorkItemData(const QByteArray& data)
{
    if (data.size() > MaxWorkItemData)
        throw ServiceError(QStringLiteral("The data area passed to a system call is too large."));
    change(FRecord.data, data);
}

void Task::checkIndex(int index) const
{
    if (index < 0 || index >= triggerCount())
        throw ServiceError(QStringLiteral("The parameter is incorrect."));
}

TaskTrigger Task::trigger(int index) const
{
    checkIndex(index);
    return FRecord.triggers[std::size_t(index)];
}

int Task::createTrigger()
{
    FRecord.triggers.push_back(TaskTrigger::once(FService.now().date(), QTime(0, 0)));
    FDirty = true;
    return triggerCount() - 1;
}

void Task::deleteTrigger(int index)
{
    checkIndex(index);
    FRecord.triggers.erase(FRecord.triggers.begin() + index);
    FDirty = true;
}

void Task::setTrigger(int index, const TaskTrigger& t)
{
    checkIndex(index);
    if (const QString why = validateTrigger(t); !why.isEmpty())
        throw ServiceError(QStringLiteral("The task trigger is not valid: %1.").arg(why));
    change(FRecord.triggers[std::size_t(index)], t);
}

QString Task::triggerString(int index) const { return triggerText(trigger(index)); }

void Task::save()
{
    if (gui::Result<void> saved = FService.FStore.save(FFileName, FRecord); !saved)
        throw ServiceError(saved.error());
    if (const std::optional<QString> stored = FService.FStore.resolve(FFileName))
        FFileName = *stored;
    FDirty = false;
    FService.afterChange();
    rememberSession(QProcessEnvironment::systemEnvironment());
}

void Task::run()
{
    if (!FService.FStore.resolve(FFileName))
        throw ServiceError(NotFound);
    const StartResult started = startTask(FRecord);
    RunState state = FService.FStore.loadState(FFileName);
    state.lastRun = FService.now();
    state.terminated = false;
    state.killAt = QDateTime();
    state.pid = started.pid;
    state.pidStartTicks = started.startTicks;
    state.lastError = started.error;
    (void)FService.FStore.saveState(FFileName, state);
    if (!started.ok())
        throw ServiceError(started.error);
}

SystemTime Task::nextRunTime() const
{
    const std::optional<QDateTime> next = nextRunOfTask(FRecord, FService.now(), FService.zone());
    return next ? SystemTime::fromDateTime(next->toTimeZone(FService.zone())) : SystemTime{};
}

SystemTime Task::mostRecentRunTime() const
{
    const RunState state = FService.FStore.loadState(FFileName);
    return state.lastRun.isValid() ? SystemTime::fromDateTime(state.lastRun.toTimeZone(FService.zone()))
                                   : SystemTime{};
}

std::int32_t Task::status() const
{
    const RunState state = FService.FStore.loadState(FFileName);
    if (isRunning(state))
        return SCHED_S_TASK_RUNNING;
    if (FRecord.flags & TASK_FLAG_DISABLED)
        return SCHED_S_TASK_DISABLED;
    if (FRecord.triggers.empty())
        return SCHED_S_TASK_NOT_SCHEDULED;
    bool anyValid = false;
    bool events = false;
    for (const TaskTrigger& t : FRecord.triggers) {
        if (validateTrigger(t).isEmpty())
            anyValid = true;
        if (t.type >= TASK_EVENT_TRIGGER_ON_IDLE && validateTrigger(t).isEmpty())
            events = true;
    }
    if (!anyValid)
        return SCHED_S_TASK_NO_VALID_TRIGGERS;
    if (!state.lastRun.isValid())
        return SCHED_S_TASK_HAS_NOT_RUN;
    if (!state.lastError.isEmpty())
        return TASK_STATUS_COULD_NOT_START;
    if (state.terminated)
        return SCHED_S_TASK_TERMINATED;
    if (!events && !nextRunOfTask(FRecord, FService.now(), FService.zone()))
        return SCHED_S_TASK_NO_MORE_RUNS;
    return SCHED_S_TASK_READY;
}

QString Task::lastRunError() const
{
    const RunState state = FService.FStore.loadState(FFileName);
    return isRunning(state) ? QString() : state.lastError;
}

} // namespace taskservice
