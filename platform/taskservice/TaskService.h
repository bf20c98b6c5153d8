#pragma once
// The scheduling service as the scheduler component sees it: a store of
// named work items that can be enumerated, opened, created and deleted, and
// an open work item (Task) whose settings and triggers are edited in memory
// and written back by save(). Failures raise ServiceError with a system-like text.
#include "platform/gui/core/Clock.h"
#include "platform/gui/core/Result.h"
#include "platform/taskservice/TaskRecord.h"
#include "platform/taskservice/TaskStore.h"

#include <QTimeZone>

#include <cstdint>
#include <memory>

namespace taskservice {

class Waker;

class ServiceError : public gui::Exception {
public:
    using gui::Exception::Exception;
};

// A point in local time as the service reports it; all zero for "no such time".
struct SystemTime {
    std::uint16_t wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0;
    std::uint16_t wHour = 0, wMinute = 0, wSecond = 0, wMilliseconds = 0;
    static SystemTime fromDateTime(const QDateTime& local);
    bool isZero() const { return wYear == 0 && wMonth == 0 && wDay == 0; }
};

class Task;

class TaskService {
public:
    explicit TaskService(TaskStore store = TaskStore(), gui::Clock* clock = &gui::Clock::system(),
                         QTimeZone zone = QTimeZone::systemTimeZone());
    ~TaskService();

    // Usable as long as the store folder can be written; cron being absent does not count.
    gui::Result<void> ensureRunning() const;

    // Only the local computer: "\\" and the host name.
    QString targetComputer() const;
    // Accepts "", the host name and "localhost", each with or without a leading "\\".
    void setTargetComputer(const QString& name);

    QStringList enumerate() const;
    // The stored task of that name (any case), or null when there is none or it cannot be read.
    std::unique_ptr<Task> activate(const QString& name);
    // A new unsaved work item; raises when the name is taken or not allowed.
    std::unique_ptr<Task> newWorkItem(const QString& name);
    void deleteWorkItem(const QString& name);

    // Installs the waker when the first task is saved and removes it with the last one.
    void setWaker(Waker* waker) { FWaker = waker; }
    Waker* waker() const { return FWaker; }

    const TaskStore& store() const { return FStore; }
    const QTimeZone& zone() const { return FZone; }
    QDateTime now() const { return FClock->now().toTimeZone(FZone); }

private:
    friend class Task;
    void afterChange();

    TaskStore FStore;
    gui::Clock* FClock;
    QTimeZone FZone;
    Waker* FWaker = nullptr;
};

class Task {
public:
    Task(TaskService& service, QString fileName, TaskRecord record, bool isNew);

    const QString& fileName() const { return FFileName; }
    const TaskRecord& record() const { return FRecord; }

    QString applicationName() const { return FRecord.applicationName; }
    void setApplicationName(const QString& v) { change(FRecord.applicationName, v); }
    QString parameters() const { return FRecord.parameters; }
    void setParameters(const QString& v) { change(FRecord.parameters, v); }
    QString workingDirectory() const { return FRecord.workingDirectory; }
    void setWorkingDirectory(const QString& v) { change(FRecord.workingDirectory, v); }
    QString comment() const { return FRecord.comment; }
    void setComment(const QString& v) { change(FRecord.comment, v); }
    QString creator() const { return FRecord.creator; }
    void setCreator(const QString& v) { change(FRecord.creator, v); }
    std::uint32_t flags() const { return FRecord.flags; }
    void setFlags(std::uint32_t v) { change(FRecord.flags, v); }
    std::uint32_t priority() const { return FRecord.priority; }
    void setPriority(std::uint32_t v) { change(FRecord.priority, v); }
    std::uint32_t idleWait() const { return FRecord.idleWait; }
    void setIdleWait(std::uint32_t v) { change(FRecord.idleWait, v); }
    QByteArray workItemData() const { return FRecord.data; }
    // Raises for blocks over 65535 bytes instead of cutting them.
    void setWorkItemData(const QByteArray& data);

    int triggerCount() const { return int(FRecord.triggers.size()); }
    TaskTrigger trigger(int index) const;
    // Appends a once-trigger for today at midnight; returns its index.
    int createTrigger();
    void deleteTrigger(int index);
    // Raises when the record cannot be evaluated.
    void setTrigger(int index, const TaskTrigger& t);
    QString triggerString(int index) const;

    bool isDirty() const { return FDirty; }
    // Also records the desktop session this process runs in, which the task will start in.
    void save();
    // Starts the program now with our own environment.
    void run();

    SystemTime nextRunTime() const;
    SystemTime mostRecentRunTime() const;
    std::int32_t status() const;
    // Why the last start failed; empty when it started or never ran.
    QString lastRunError() const;

private:
    template <typename T>
    void change(T& field, const T& value)
    {
        if (field != value) {
            field = value;
            FDirty = true;
        }
    }
    void checkIndex(int index) const;

    TaskService& FService;
    QString FFileName;
    TaskRecord FRecord;
    bool FDirty = false;
};

} // namespace taskservice
