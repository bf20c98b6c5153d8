#include "scheduler/Taskmain.h"

#include "scheduler/Dialogs.h"
#include "scheduler/Props.h"
#include "scheduler/TaskDialogs.h"
#include "scheduler/TaskWizard.h"

#include "platform/gui/Fonts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QScreen>
#include <QSysInfo>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace scheduler {

namespace {
constexpr int NameRole = Qt::UserRole + 1;

QIcon actionIcon(const char* theme, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QLatin1String(theme), QApplication::style()->standardIcon(fallback));
}
} // namespace

TMainForm::TMainForm(QWidget* parent, TTaskScheduler::ServiceFactory factory) : QMainWindow(parent)
{
    InstallTaskSheet();
    Scheduler = new TTaskScheduler(this);
    Scheduler->setObjectName(QStringLiteral("Scheduler"));
    Scheduler->AutoRefresh = false;
    Scheduler->Duplicate = tdError;
    Scheduler->OnBeforeTaskAdded = [this](TTaskScheduler* sender, TTaskItem* task, bool& canAdd) {
        SchedulerBeforeTaskAdded(sender, task, canAdd);
    };
    if (factory)
        Scheduler->SetServiceFactory(std::move(factory));
    BuildForm();
    // Loading the window opens the scheduler; a failure here surfaces to whoever creates it.
    Scheduler->SetActive(true);
    acRefreshExecute();
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildForm()
{
    setWindowTitle(tr("Recording Task Scheduler "));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFont(gui::partFont(QStringLiteral("Tahoma"), 8));

    auto make = [this](const QString& caption, const QString& hint, const QIcon& icon, auto handler) {
        auto* a = new QAction(icon, caption, this);
        if (!hint.isEmpty()) {
            const qsizetype bar = hint.indexOf(u'|');
            a->setToolTip(bar < 0 ? hint : hint.left(bar));
            a->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
        }
        connect(a, &QAction::triggered, this, [this, handler] { Guard(this, [this, handler] { (this->*handler)(); }); });
        return a;
    };
    acNew = make(tr("New Task"), tr("New|Creates a new task"), actionIcon("document-new", QStyle::SP_FileIcon),
                 &TMainForm::acNewExecute);
    acRun = make(tr("Run"), tr("Run|Runs the task immediately"), actionIcon("system-run", QStyle::SP_MediaPlay),
                 &TMainForm::acRunExecute);
    acDelete = make(tr("Delete"), tr("Delete|Deletes the seleceted task(s)"),
                    actionIcon("edit-delete", QStyle::SP_TrashIcon), &TMainForm::acDeleteExecute);
    acProperties = make(tr("Properties"), tr("Properties|Displays Properties Dialog"),
                        actionIcon("document-properties", QStyle::SP_FileDialogDetailedView),
                        &TMainForm::acPropertiesExecute);
    acRefresh = make(tr("Refresh"), tr("Refresh|Refreshes the task list"),
                     actionIcon("view-refresh", QStyle::SP_BrowserReload), &TMainForm::acRefreshExecute);
    acClose = make(tr("Close"), tr("Close|Closes the application"), QIcon(), &TMainForm::acCloseExecute);
    acShowOwn = make(tr("Show only own tasks"), tr("Show only own tasks"), QIcon(), &TMainForm::acShowOwnExecute);
    acTarget = make(tr("Target"), tr("Target Computer|Sets target computer"),
                    actionIcon("network-server", QStyle::SP_DriveNetIcon), &TMainForm::acTargetExecute);
    acLargeIcons = new QAction(actionIcon("view-list-icons", QStyle::SP_FileDialogListView), tr("Large Icons"), this);
    acSmallIcons = new QAction(actionIcon("view-list-compact", QStyle::SP_FileDialogListView), tr("Small Icons"), this);
    acList = new QAction(actionIcon("view-list-text", QStyle::SP_FileDialogListView), tr("List"), this);
    acDetails = new QAction(actionIcon("view-list-details", QStyle::SP_FileDialogDetailedView), tr("Details"), this);
    auto* views = new QActionGroup(this);
    for (QAction* a : {acLargeIcons, acSmallIcons, acList, acDetails}) {
        a->setCheckable(true);
        views->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { SetViewMode(a); });
    }
    acDetails->setChecked(true);
    acShowOwn->setCheckable(true);
    // The toggle is the checkable action's own; the handler only refreshes.

    ToolBar1 = addToolBar(tr("Tools"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setMovable(false);
    ToolBar1->addAction(acNew);
    ToolBar1->addSeparator();
    ToolBar1->addAction(acRun);
    ToolBar1->addSeparator();
    ToolBar1->addAction(acDelete);
    ToolBar1->addAction(acProperties);
    ToolBar1->addSeparator();
    ToolBar1->addAction(acRefresh);

    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(acNew);
    file->addSeparator();
    file->addAction(acRun);
    file->addSeparator();
    file->addAction(acDelete);
    file->addAction(acProperties);
    file->addSeparator();
    file->addAction(acClose);
    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addActions({acLargeIcons, acSmallIcons, acList, acDetails});
    view->addSeparator();
    view->addAction(acRefresh);
    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    QMenu* filter = tools->addMenu(tr("&Filter"));
    filter->addAction(acShowOwn);
    tools->addSeparator();
    tools->addAction(acTarget);

    popSelected = new QMenu(this);
    popSelected->addAction(acRun);
    popSelected->addSeparator();
    popSelected->addAction(acDelete);
    popSelected->addAction(acProperties);
    popView = new QMenu(this);
    popView->addAction(acNew);
    popView->addSeparator();
    popView->addActions({acLargeIcons, acSmallIcons, acList, acDetails});
    popView->addSeparator();
    popView->addAction(acRefresh);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlTarget = new QLabel(central);
    pnlTarget->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlTarget->setFont(gui::partFont(QStringLiteral("Tahoma"), 9));
    QFont bold = pnlTarget->font();
    bold.setBold(true);
    pnlTarget->setFont(bold);
    pnlTarget->setAutoFillBackground(true);
    pnlTarget->setBackgroundRole(QPalette::Mid);
    pnlTarget->setForegroundRole(QPalette::BrightText);
    layout->addWidget(pnlTarget);
    lblHealth = new QLabel(central);
    lblHealth->setWordWrap(true);
    lblHealth->hide();
    layout->addWidget(lblHealth);

    ListModel = new QStandardItemModel(0, 3, this);
    ListModel->setHorizontalHeaderLabels({tr("Name"), tr("Schedule"), tr("Status")});
    ListView = new QTreeView(central);
    ListView->setModel(ListModel);
    ListView->setRootIsDecorated(false);
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setColumnWidth(0, 120);
    ListView->setColumnWidth(1, 220);
    // The status column takes its longest text.
    int status = 60;
    for (std::int32_t st = taskservice::SCHED_S_TASK_READY; st < taskservice::SCHED_S_TASK_READY + 8; ++st)
        status = std::max(status, ListView->fontMetrics().horizontalAdvance(StatusText(st)) + 16);
    status = std::max(status, ListView->fontMetrics().horizontalAdvance(
                                  StatusText(taskservice::TASK_STATUS_COULD_NOT_START)) + 16);
    ListView->setColumnWidth(2, status);
    IconView = new QListView(central);
    IconView->setModel(ListModel);
    IconView->setSelectionModel(ListView->selectionModel());
    IconView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    IconView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListStack = new QStackedWidget(central);
    ListStack->addWidget(ListView);
    ListStack->addWidget(IconView);
    ListStack->setCurrentWidget(ListView);
    layout->addWidget(ListStack, 1);
    setCentralWidget(central);
    statusBar();
    resize(std::max(406, 120 + 220 + status + 30), 244 + 80);

    for (QAbstractItemView* v : std::initializer_list<QAbstractItemView*>{ListView, IconView}) {
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(v, &QWidget::customContextMenuRequested, this, [this, v](const QPoint& pos) {
            if (QMenu* menu = ContextMenuAt(pos))
                menu->popup(v->viewport()->mapToGlobal(pos));
        });
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { ListViewDblClick(); });
    }
    connect(ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
    UpdateActions();
}

void TMainForm::showEvent(QShowEvent* event)
{
    if (RecorderWindow)
        move(RecorderWindow->geometry().left(), RecorderWindow->geometry().top() + 131);
    // Below the recorder, but never past the screen's edge.
    if (const QScreen* s = screen()) {
        const QRect free = s->availableGeometry();
        QRect frame = frameGeometry();
        if (frame == geometry())
            frame.adjust(0, 0, 0, 32);  // not framed yet: room for a title bar
        const int dx = std::min(0, free.right() - frame.right()), dy = std::min(0, free.bottom() - frame.bottom());
        if (dx || dy)
            move(std::max(free.left(), x() + dx), std::max(free.top(), y() + dy));
    }
    QMainWindow::showEvent(event);
}

QString TMainForm::StatusText(std::int32_t status) const
{
    static const char* const Texts[8] = {"Ready",         "Running",    "Disabled",   "Has not run",
                                         "No more runs",  "Not scheduled", "Terminated", "No valid triggers"};
    const std::int32_t index = status - taskservice::SCHED_S_TASK_READY;
    if (index >= 0 && index < 8)
        return tr(Texts[index]);
    if (status == taskservice::TASK_STATUS_COULD_NOT_START)
        return tr("Could not start");
    return tr("Unknown");
}

void TMainForm::acRefreshExecute()
{
    ListModel->removeRows(0, ListModel->rowCount());
    Scheduler->Refresh();
    for (int i = 0; i < Scheduler->Count(); ++i) {
        TTaskItem* task = Scheduler->Tasks(i);
        auto* name = new QStandardItem(task->DisplayName());
        name->setData(task->Name(), NameRole);
        ListModel->appendRow({name, new QStandardItem, new QStandardItem});
        FillItem(ListModel->rowCount() - 1);
    }
    // Tasks live per user and run on this computer only.
    pnlTarget->setText(tr(" Scheduled tasks of %1 on this computer").arg(CurrentUserName()));
    const QString health = Scheduler->WakerHealth();
    lblHealth->setText(health.isEmpty() ? QString()
                                        : health + u' '
                                              + tr("Tasks that start at log-on or at system start still start."));
    lblHealth->setVisible(!health.isEmpty());
    UpdateActions();
}

void TMainForm::FillItem(int row)
{
    const QString name = ListModel->item(row, 0)->data(NameRole).toString();
    TTaskItem* task = Scheduler->FindTask(name);
    if (!task)
        return;
    task->Activate();
    try {
        ListModel->item(row, 0)->setIcon(QFileIconProvider().icon(QFileInfo(task->ApplicationName())));
        ListModel->item(row, 1)->setText(task->ScheduleText());
        ListModel->item(row, 2)->setText(StatusText(task->Status()));
    } catch (...) {
        task->Deactivate(false);
        throw;
    }
    task->Deactivate(false);
}

void TMainForm::SchedulerBeforeTaskAdded(TTaskScheduler*, TTaskItem* Task, bool& CanAdd)
{
    if (!acShowOwn->isChecked())
        return;
    Task->Activate();
    const QString app = Task->ApplicationName();
    Task->Deactivate(false);
    const QString ours = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString theirs = QFileInfo(app).canonicalFilePath();
    CanAdd = QString::compare(theirs.isEmpty() ? app : theirs, ours, Qt::CaseInsensitive) == 0;
}

QList<int> TMainForm::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& i : ListView->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList TMainForm::SelectedNames() const
{
    QStringList names;
    for (int row : SelectedRows())
        names << ListModel->item(row, 0)->data(NameRole).toString();
    return names;
}

int TMainForm::RowOf(const QString& name) const
{
    for (int row = 0; row < ListModel->rowCount(); ++row)
        if (TTaskScheduler::CompareNames(ListModel->item(row, 0)->data(NameRole).toString(),
                                         TTaskScheduler::AddJobExtension(name))
            == 0)
            return row;
    return -1;
}

void TMainForm::UpdateActions()
{
    const int selected = int(ListView->selectionModel()->selectedRows().size());
    acProperties->setEnabled(selected == 1);
    acRun->setEnabled(selected >= 1);
    acDelete->setEnabled(selected >= 1);
}

void TMainForm::acNewExecute()
{
    TTaskItem* task = nullptr;
    struct RefreshAfter {
        TMainForm* form;
        ~RefreshAfter() { Guard(form, [this] { form->acRefreshExecute(); }); }
    } refresh{this};
    // The wizard's cancel re-reads the scheduler's list too: refresh every time, not only after OK.
    RunNewTaskWizard(Scheduler, task, this);
}

void TMainForm::acPropertiesExecute()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    TTaskItem* task = Scheduler->FindTask(ListModel->item(rows.first(), 0)->data(NameRole).toString());
    if (!task)
        return;
    if (ShowTaskProperties(task, this))
        FillItem(rows.first());
}

void TMainForm::ListViewDblClick()
{
    UpdateActions();
    if (acProperties->isEnabled())
        acProperties->trigger();
}

void TMainForm::acRunExecute()
{
    for (const QString& name : SelectedNames()) {
        TTaskItem* task = Scheduler->FindTask(name);
        if (!task)
            continue;
        task->Activate();
        try {
            task->Run();
        } catch (...) {
            task->Deactivate(false);
            throw;
        }
        task->Deactivate(false);
    }
}

void TMainForm::acDeleteExecute()
{
    if (ShowMessage(this, BoxKind::Warning, tr("Are you sure you want to delete the selected task(s)?"),
                    QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const QList<int> rows = SelectedRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        try {
            Scheduler->DeleteTask(ListModel->item(*it, 0)->text());
            ListModel->removeRow(*it);
        } catch (const std::exception&) {
            // A failed deletion is silent; its row stays.
        }
    }
    UpdateActions();
}

void TMainForm::acCloseExecute() { hide(); }

void TMainForm::SetViewMode(QAction* action)
{
    action->setChecked(true);
    if (action == acDetails) {
        ListStack->setCurrentWidget(ListView);
        return;
    }
    ListStack->setCurrentWidget(IconView);
    if (action == acLargeIcons) {
        IconView->setViewMode(QListView::IconMode);
        IconView->setIconSize(QSize(32, 32));
    } else {
        IconView->setViewMode(QListView::ListMode);
        IconView->setIconSize(QSize(16, 16));
        IconView->setFlow(action == acList ? QListView::TopToBottom : QListView::LeftToRight);
        IconView->setWrapping(true);
    }
}

QMenu* TMainForm::ContextMenuAt(const QPoint&)
{
    UpdateActions();
    return ListView->selectionModel()->hasSelection() ? popSelected : popView;
}

void TMainForm::acShowOwnExecute() { acRefreshExecute(); }

QString TMainForm::TargetPrompt()
{
    return tr("Select the computer whose scheduled tasks are shown.\nOnly this computer, %1, can be chosen: the tasks "
              "are those of user %2 and run on it.")
        .arg(QSysInfo::machineHostName(), CurrentUserName());
}

void TMainForm::acTargetExecute()
{
    QString name;
    if (ChooseComputer) {
        name = ChooseComputer();
    } else {
        bool ok = false;
        name = QInputDialog::getText(this, windowTitle(), TargetPrompt(), QLineEdit::Normal, QString(), &ok);
        if (!ok)
            name.clear();
    }
    if (name.isEmpty())
        return;
    const QString target = QStringLiteral("\\\\") + name;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Scheduler->SetTargetComputer(target);
        acRefreshExecute();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ShowMessage(this, BoxKind::Exclamation,
                    tr("Could not connect to remote machine \"%1\".\r\nError: %2.")
                        .arg(target, QString::fromUtf8(e.what())));
        return;
    }
    QApplication::restoreOverrideCursor();
}

} // namespace scheduler
