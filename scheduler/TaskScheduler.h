#pragma once
// The list of scheduled tasks of this computer, kept sorted by name, with
// find, add and delete. Names are compared ignoring case everywhere, so
// "Alarm", "Alarm.job" and "ALARM.JOB" are one task.
#include "scheduler/TaskItem.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace taskservice {
class Waker;
}

namespace scheduler {

enum TTaskDuplicate : std::uint8_t { tdError, tdActivateFirst };

class TTaskScheduler : public QObject {
public:
    explicit TTaskScheduler(QObject* Owner = nullptr);
    ~TTaskScheduler() override;

    bool Active() const { return FService != nullptr; }
    void SetActive(bool Value);

    bool AutoRefresh = false;
    TTaskDuplicate Duplicate = tdError;
    std::function<void(TTaskScheduler* Sender, TTaskItem* Task, bool& CanAdd)> OnBeforeTaskAdded;

    void Refresh();
    int Count() const { return int(FTasks.size()); }
    TTaskItem* Tasks(int Index) const;
    TTaskItem* FindTask(const QString& Name);
    TTaskItem* AddTask(const QString& Name);
    void DeleteTask(const QString& Name);

    QString TargetComputer() const;
    void SetTargetComputer(const QString& Value);

    // The open service (null while inactive).
    taskservice::TaskService* Service() const { return FService.get(); }
    // What opening connects to; the default is the user's own task store with cron waking it.
    using ServiceFactory = std::function<std::unique_ptr<taskservice::TaskService>()>;
    void SetServiceFactory(ServiceFactory factory) { FFactory = std::move(factory); }
    // Health of the waker for the task-list window: empty when timed tasks will start on time.
    QString WakerHealth() const;

    static QString AddJobExtension(const QString& Name);
    // -1, 0 or +1, ignoring case.
    static int CompareNames(const QString& A, const QString& B);

private:
    bool LocateTask(const QString& Name, int& Index) const;
    void AddEnumeratedTask(const QString& Name);
    void ClearTasks();
    taskservice::TaskService& Service(const char* what) const;

    std::unique_ptr<taskservice::Waker> FWaker;
    std::unique_ptr<taskservice::TaskService> FService;
    std::vector<std::unique_ptr<TTaskItem>> FTasks;
    ServiceFactory FFactory;
};

} // namespace scheduler
