#pragma once
// The task property dialog component: shows our task sheet for the task
// named by TaskName in a TTaskScheduler, and tells OnApply when Apply saved it.
#include "scheduler/TaskItem.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace scheduler {

class TTaskScheduler;

enum TTaskPropDlgOption : std::uint8_t { otNoApplyNow, otNoContextHelp, otDisplayIcon };
using TTaskPropDlgOptions = gui::Set<TTaskPropDlgOption>;

class TTaskCommonDialog : public QObject {
public:
    explicit TTaskCommonDialog(QObject* Owner = nullptr) : QObject(Owner) {}
    TTaskScheduler* TaskScheduler() const;
    void SetTaskScheduler(TTaskScheduler* Value);

private:
    // Cleared when the scheduler goes away.
    QPointer<QObject> FTaskScheduler;
};

class TTaskPropertiesDialog : public TTaskCommonDialog {
public:
    explicit TTaskPropertiesDialog(QObject* Owner = nullptr) : TTaskCommonDialog(Owner) {}

    QString Caption;
    TTaskPropDlgOptions Options;
    TPageTypes Pages() const { return FPages; }
    void SetPages(TPageTypes Value);
    QString TaskName;
    std::function<void(TTaskPropertiesDialog* Sender, TTaskItem* Task)> OnApply;
    // Where the sheet is parented (the application's active window when unset).
    QPointer<QWidget> ParentWindow;

    // Shows the sheet modally; true when it was confirmed.
    bool Execute();

private:
    TTaskItem* ResolveTask();
    void DoApply();

    TPageTypes FPages{ptSchedule, ptSettings};
    TTaskItem* FTask = nullptr;
};

// Installs our sheet behind TTaskItem::EditPages.
void InstallTaskSheet();

} // namespace scheduler
