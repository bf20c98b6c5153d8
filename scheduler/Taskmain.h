#pragma once
// The recorder's window of scheduled recordings: the tasks with name,
// schedule and status, and the commands to create, run, delete and edit them.
// Rows hold task names, never task items, so a refresh cannot leave them dangling.
#include "scheduler/TaskScheduler.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QActionGroup;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QToolBar;
class QTreeView;

namespace scheduler {

class TMainForm final : public QMainWindow {
public:
    // The service factory lets tests open a store of their own; empty = the user's store.
    explicit TMainForm(QWidget* parent = nullptr, TTaskScheduler::ServiceFactory factory = {});
    ~TMainForm() override;

    TTaskScheduler* Scheduler = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QLabel* pnlTarget = nullptr;
    QLabel* lblHealth = nullptr;
    QStandardItemModel* ListModel = nullptr;
    QStackedWidget* ListStack = nullptr;
    QTreeView* ListView = nullptr; // the report view
    QListView* IconView = nullptr; // large icons, small icons and list

    QAction* acNew = nullptr;
    QAction* acRun = nullptr;
    QAction* acDelete = nullptr;
    QAction* acProperties = nullptr;
    QAction* acRefresh = nullptr;
    QAction* acClose = nullptr;
    QAction* acLargeIcons = nullptr;
    QAction* acSmallIcons = nullptr;
    QAction* acList = nullptr;
    QAction* acDetails = nullptr;
    QAction* acShowOwn = nullptr;
    QAction* acTarget = nullptr;
    QMenu* popSelected = nullptr;
    QMenu* popView = nullptr;

    // The recorder's main window: this window opens 131 pixels below its top, at its left edge.
    QPointer<QWidget> RecorderWindow;
    // Asks for a computer name; tests replace it. Empty = nothing chosen.
    std::function<QString()> ChooseComputer;
    // What that question says.
    static QString TargetPrompt();

    void acNewExecute();
    void acRunExecute();
    void acDeleteExecute();
    void acPropertiesExecute();
    void acRefreshExecute();
    void acCloseExecute();
    void acShowOwnExecute();
    void acTargetExecute();
    void SetViewMode(QAction* action);
    void ListViewDblClick();
    // The menu a right click at pos (in the list's viewport) would pop up.
    QMenu* ContextMenuAt(const QPoint& pos);
    void UpdateActions();
    void SchedulerBeforeTaskAdded(TTaskScheduler* Sender, TTaskItem* Task, bool& CanAdd);

    // Task names of the selected rows, first to last.
    QStringList SelectedNames() const;
    int RowOf(const QString& name) const;
    QString StatusText(std::int32_t status) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void FillItem(int row);
    QList<int> SelectedRows() const;
};

} // namespace scheduler
