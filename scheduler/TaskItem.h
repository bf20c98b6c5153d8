#pragma once
// One scheduled task (TTaskItem) and its triggers (TTriggers, TTrigger).
// An item is inactive until Activate opens its task in the service; users
// activate, read or change, then Deactivate(Save).
#include "platform/gui/core/Helpers.h"
#include "platform/gui/core/Result.h"
#include "platform/taskservice/TaskService.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QObject;

namespace scheduler {

class ESchedulerError : public gui::Exception {
public:
    using gui::Exception::Exception;
};
class ETaskError : public gui::Exception {
public:
    using gui::Exception::Exception;
};
class ETriggerError : public gui::Exception {
public:
    using gui::Exception::Exception;
};
class ETaskDialogError : public gui::Exception {
public:
    using gui::Exception::Exception;
};

enum TTaskFlag : std::uint8_t {
    Interactive,
    DeleteWhenDone,
    Disabled,
    Hidden,
    RunOnlyIfLoggedOn,
    StartOnlyIfIdle,
    SystemRequired,
    KillOnIdleEnd,
    RestartOnIdleResume,
    DontStartIfOnBatteries,
    KillIfGoingOnBatteries,
    RunIfConnectedToInternet,
};
using TTaskFlags = gui::Set<TTaskFlag>;
constexpr int TaskFlagCount = 12;
// The task flag bit of each element, in element order.
extern const std::array<std::uint32_t, TaskFlagCount> TaskFlagBits;

enum TPageType : std::uint8_t { ptTask, ptSchedule, ptSettings };
using TPageTypes = gui::Set<TPageType>;

// Day counts since 30 December 1899 with the time of day as the fraction;
// the all-zero record (no such time) gives 0, which callers show as "Never".
double SystemTimeToTaskDateTime(const taskservice::SystemTime& t);
// The local date and time of such a value.
QDateTime TaskDateTimeToDateTime(double value);

class TTaskItem;
class TTaskScheduler;
class TTriggers;

class TTrigger {
public:
    TTrigger(TTriggers& owner, int index) : FOwner(owner), FIndex(index) {}

    const taskservice::TaskTrigger& Record() const { return FRecord; }
    void SetRecord(const taskservice::TaskTrigger& r) { FRecord = r; }
    // The service's text for the trigger as last applied.
    QString TriggerText() const;

    std::uint8_t TriggerType() const { return FRecord.type; }
    void SetTriggerType(std::uint8_t v) { FRecord.type = v; }
    QDate StartDate() const { return FRecord.beginDate(); }
    void SetStartDate(QDate d) { FRecord.setBeginDate(d); }
    QDate EndDate() const { return FRecord.endDate(); }
    void SetEndDate(QDate d) { FRecord.setEndDate(d); }
    QTime StartTime() const { return FRecord.startTime(); }
    void SetStartTime(QTime t);
    bool HasEndDate() const { return FRecord.hasEndDate(); }
    void SetHasEndDate(bool v);
    std::uint32_t Duration() const { return FRecord.minutesDuration; }
    void SetDuration(std::uint32_t v) { FRecord.minutesDuration = v; }
    std::uint32_t Interval() const { return FRecord.minutesInterval; }
    void SetInterval(std::uint32_t v) { FRecord.minutesInterval = v; }
    const std::array<std::uint16_t, 4>& TypeData() const { return FRecord.typeData; }
    void SetTypeData(const std::array<std::uint16_t, 4>& v) { FRecord.typeData = v; }

    int Index() const { return FIndex; }

private:
    TTriggers& FOwner;
    int FIndex; // the trigger's index in the service's task
    taskservice::TaskTrigger FRecord;
};

class TTriggers {
public:
    explicit TTriggers(TTaskItem& item) : FItem(item) {}

    TTrigger& Add();
    void DeleteAll();
    TTrigger& Items(int Index) const;
    int Count() const { return int(FItems.size()); }
    void Load();
    void Apply();
    void ToStrings(QStringList& List) const;
    TTaskItem& Item() const { return FItem; }

private:
    TTaskItem& FItem;
    std::vector<std::unique_ptr<TTrigger>> FItems;
};

class TTaskItem {
public:
    TTaskItem(TTaskScheduler& Scheduler, QString Name);
    ~TTaskItem();
    TTaskItem(const TTaskItem&) = delete;
    TTaskItem& operator=(const TTaskItem&) = delete;

    void Activate();
    void Deactivate(bool Save);
    bool Active() const { return FTask != nullptr; }
    // Gives the item an open task (the scheduler's AddTask does this).
    void Attach(std::unique_ptr<taskservice::Task> task);

    void Save();
    void Run();
    // Shows our task sheet with the given pages; false when nothing was shown.
    bool EditPages(QObject* ParentWindow, TPageTypes Pages, const QString& Caption);

    QString ApplicationName() const;
    void SetApplicationName(const QString& v);
    QString Parameters() const;
    void SetParameters(const QString& v);
    QString WorkingDirectory() const;
    void SetWorkingDirectory(const QString& v);
    QString Comment() const;
    void SetComment(const QString& v);
    QString Creator() const;
    void SetCreator(const QString& v);
    TTaskFlags Flags() const;
    void SetFlags(TTaskFlags v);
    int Priority() const;
    void SetPriority(int index);
    std::uint32_t IdleWait() const;
    void SetIdleWait(std::uint32_t v);
    double NextRunTime() const;
    double MostRecentRunTime() const;
    std::int32_t Status() const;
    // Why the last start failed; empty when it started or never ran.
    QString LastRunError() const;
    TTriggers& Triggers() { return FTriggers; }
    QString ScheduleText() const;
    void GetWorkItemData(QIODevice& Stream) const;
    void SetWorkItemData(QIODevice& Stream);
    // No password is ever stored: tasks run as the user whose crontab starts them.
    void SetAccountInformation(const QString&, const QString&) {}

    const QString& Name() const { return FName; }
    QString DisplayName() const;
    TTaskScheduler& Scheduler() const { return FScheduler; }
    // The open task; raises when the item is inactive.
    taskservice::Task& TaskObject() const;

    // The scheduler's widget library installs the editor behind EditPages.
    using EditPagesHandler = std::function<bool(TTaskItem&, QObject*, TPageTypes, const QString&)>;
    static void SetEditPagesHandler(EditPagesHandler handler);

private:
    TTaskScheduler& FScheduler;
    QString FName;
    std::unique_ptr<taskservice::Task> FTask;
    TTriggers FTriggers{*this};
};

} // namespace scheduler
