#include "scheduler/TaskDialogs.h"

#include "scheduler/TaskScheduler.h"
#include "scheduler/TaskSheet.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace scheduler {

TTaskScheduler* TTaskCommonDialog::TaskScheduler() const
{
    return static_cast<TTaskScheduler*>(FTaskScheduler.data());
}

void TTaskCommonDialog::SetTaskScheduler(TTaskScheduler* Value) { FTaskScheduler = Value; }

void TTaskPropertiesDialog::SetPages(TPageTypes Value)
{
    if (Value.empty())
        throw ETaskDialogError(tr("At least one page must be specified."));
    FPages = Value;
}

TTaskItem* TTaskPropertiesDialog::ResolveTask()
{
    TTaskScheduler* scheduler = TaskScheduler();
    if (!scheduler)
        throw ETaskDialogError(tr("Task Scheduler not found."));
    TTaskItem* task = scheduler->FindTask(TaskName);
    if (!task)
        throw ETaskDialogError(tr("Could not activate the task \"%1\".").arg(TaskName));
    return task;
}

void TTaskPropertiesDialog::DoApply()
{
    if (OnApply && FTask) {
        FTask->Triggers().Load();
        OnApply(this, FTask);
    }
}

bool TTaskPropertiesDialog::Execute()
{
    FTask = ResolveTask();
    const bool wasActive = FTask->Active();
    if (!wasActive)
        FTask->Activate();
    QWidget* parent = ParentWindow ? ParentWindow.data() : QApplication::activeWindow();
    const QString caption = Caption.isEmpty() ? tr("%1 Properties").arg(FTask->DisplayName()) : Caption;
    bool confirmed = false;
    {
        TaskSheet sheet(*FTask, FPages, caption, !Options.contains(otNoApplyNow), parent);
        if (Options.contains(otDisplayIcon))
            sheet.setWindowIcon(QApplication::windowIcon());
        QObject::connect(&sheet, &TaskSheet::applied, &sheet, [this] { DoApply(); });
        confirmed = sheet.exec() == QDialog::Accepted;
    }
    FTask->Triggers().Load();
    if (!wasActive)
        FTask->Deactivate(false);
    return confirmed;
}

void InstallTaskSheet()
{
    TTaskItem::SetEditPagesHandler([](TTaskItem& item, QObject* parent, TPageTypes pages, const QString& caption) {
        TaskSheet sheet(item, pages, caption, true, qobject_cast<QWidget*>(parent));
        return sheet.exec() == QDialog::Accepted;
    });
}

} // namespace scheduler
