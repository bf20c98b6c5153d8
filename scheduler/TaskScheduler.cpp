#include "scheduler/TaskScheduler.h"

#include "platform/taskservice/Heartbeat.h"
#include "platform/taskservice/Waker.h"

#include <QCoreApplication>

#include <algorithm>

namespace scheduler {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("TTaskScheduler", text); }
QString notRunning() { return tr("Task Scheduler service is not running."); }
} // namespace

TTaskScheduler::TTaskScheduler(QObject* Owner) : QObject(Owner) {}

TTaskScheduler::~TTaskScheduler()
{
    ClearTasks();
    FService.reset();
}

void TTaskScheduler::ClearTasks() { FTasks.clear(); }

QString TTaskScheduler::AddJobExtension(const QString& Name)
{
    static const QString Ext = QStringLiteral(".job");
    if (Name.size() >= Ext.size() && CompareNames(Name.right(Ext.size()), Ext) == 0)
        return Name;
    return Name + Ext;
}

int TTaskScheduler::CompareNames(const QString& A, const QString& B)
{
    const int c = QString::compare(A, B, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void TTaskScheduler::SetActive(bool Value)
{
    FService.reset();
    if (!Value)
        return;
    std::unique_ptr<taskservice::TaskService> service;
    if (FFactory) {
        service = FFactory();
    } else {
        service = std::make_unique<taskservice::TaskService>();
        if (!FWaker)
            FWaker = std::make_unique<taskservice::CronWaker>();
        service->setWaker(FWaker.get());
    }
    if (!service || !service->ensureRunning())
        throw ESchedulerError(notRunning());
    FService = std::move(service);
    // The recorder and the task list run in the user's desktop session: tasks start in it.
    taskservice::rememberSession(QProcessEnvironment::systemEnvironment());
}

taskservice::TaskService& TTaskScheduler::Service(const char*) const
{
    if (!FService)
        throw ESchedulerError(notRunning());
    return *FService;
}

QString TTaskScheduler::WakerHealth() const
{
    if (!FService || !FService->waker())
        return {};
    return FService->waker()->healthText();
}

void TTaskScheduler::Refresh()
{
    ClearTasks();
    taskservice::TaskService& service = Service("Refresh");
    for (const QString& name : service.enumerate())
        AddEnumeratedTask(name);
    std::stable_sort(FTasks.begin(), FTasks.end(),
                     [](const auto& a, const auto& b) { return CompareNames(a->Name(), b->Name()) < 0; });
}

void TTaskScheduler::AddEnumeratedTask(const QString& Name)
{
    const QString name = AddJobExtension(Name);
    if (!FService->activate(name))
        return; // a task the service cannot open is left out silently
    auto item = std::make_unique<TTaskItem>(*this, name);
    bool canAdd = true;
    if (OnBeforeTaskAdded)
        OnBeforeTaskAdded(this, item.get(), canAdd);
    if (canAdd)
        FTasks.push_back(std::move(item));
}

TTaskItem* TTaskScheduler::Tasks(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ESchedulerError(tr("Task index out of bounds (%1)").arg(Index));
    return FTasks[std::size_t(Index)].get();
}

bool TTaskScheduler::LocateTask(const QString& Name, int& Index) const
{
    int lo = 0;
    int hi = Count() - 1;
    bool found = false;
    while (hi >= lo) {
        const int mid = (lo + hi) / 2;
        const int c = CompareNames(FTasks[std::size_t(mid)]->Name(), Name);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                lo = mid;
                found = true;
            }
        }
    }
    Index = lo;
    return found;
}

TTaskItem* TTaskScheduler::FindTask(const QString& Name)
{
    if (AutoRefresh)
        Refresh();
    const QString name = AddJobExtension(Name);
    int index = 0;
    if (LocateTask(name, index))
        return FTasks[std::size_t(index)].get();
    std::unique_ptr<taskservice::Task> task = Service("FindTask").activate(name);
    if (!task)
        return nullptr;
    auto item = std::make_unique<TTaskItem>(*this, task->fileName());
    TTaskItem* result = item.get();
    FTasks.insert(FTasks.begin() + index, std::move(item));
    return result;
}

TTaskItem* TTaskScheduler::AddTask(const QString& Name)
{
    if (AutoRefresh)
        Refresh();
    const QString name = AddJobExtension(Name);
    int index = 0;
    if (LocateTask(name, index)) {
        if (Duplicate == tdActivateFirst)
            return FTasks[std::size_t(index)].get();
        throw ETaskError(tr("Task with the name \"%1\" already exists.").arg(Name));
    }
    taskservice::TaskService& service = Service("AddTask");
    std::unique_ptr<taskservice::Task> existing = service.activate(name);
    if (existing && Duplicate == tdError)
        throw ETaskError(tr("Task with the name \"%1\" already exists.").arg(Name));
    std::unique_ptr<taskservice::Task> task = existing ? std::move(existing) : service.newWorkItem(name);
    const bool isNew = task->isDirty();
    auto item = std::make_unique<TTaskItem>(*this, task->fileName());
    TTaskItem* result = item.get();
    item->Attach(std::move(task));
    if (isNew)
        item->SetFlags({DontStartIfOnBatteries, KillIfGoingOnBatteries});
    FTasks.insert(FTasks.begin() + index, std::move(item));
    return result;
}

void TTaskScheduler::DeleteTask(const QString& Name)
{
    const QString name = AddJobExtension(Name);
    // The store first: the list item goes only when the task is really gone.
    Service("DeleteTask").deleteWorkItem(name);
    int index = 0;
    if (LocateTask(name, index))
        FTasks.erase(FTasks.begin() + index);
}

QString TTaskScheduler::TargetComputer() const
{
    return FService ? FService->targetComputer() : QString();
}

void TTaskScheduler::SetTargetComputer(const QString& Value)
{
    Service("TargetComputer").setTargetComputer(Value);
}

} // namespace scheduler
