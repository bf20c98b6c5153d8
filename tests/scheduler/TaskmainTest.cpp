#include "platform/taskservice/Heartbeat.h"
#include "scheduler/Taskmain.h"
#include "scheduler/TaskWizard.h"

#include "tests/scheduler/GuiFixture.h"
#include "tests/support/QtMessages.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QSysInfo>
#include <QThread>
#include <QTimeEdit>
#include <QTreeView>

using namespace scheduler;
using namespace taskservice;
using schedtest::whileModal;

namespace {

class TaskmainTest : public schedtest::GuiFixture {
protected:
    const QDate begin{2025, 3, 1};
    std::unique_ptr<TMainForm> form;

    void open()
    {
        form = std::make_unique<TMainForm>(nullptr, factory());
        form->show();
    }

    QStringList column(int c) const
    {
        QStringList texts;
        for (int row = 0; row < form->ListModel->rowCount(); ++row)
            texts << form->ListModel->item(row, c)->text();
        return texts;
    }

    void select(const QList<int>& rows)
    {
        form->ListView->clearSelection();
        for (int row : rows)
            form->ListView->selectionModel()->select(form->ListModel->index(row, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(TaskmainTest, ListsNameScheduleAndStatus)
{
    storeTask(QStringLiteral("b-several"), {TaskTrigger::daily(begin, QTime(9, 0), 1),
                                            TaskTrigger::event(TASK_EVENT_TRIGGER_AT_LOGON, begin)});
    storeTask(QStringLiteral("A-weekly"), {TaskTrigger::weekly(begin, QTime(9, 30), 1, TASK_MONDAY | TASK_WEDNESDAY)});
    storeTask(QStringLiteral("c-none"));
    open();
    EXPECT_EQ(form->windowTitle(), "Recording Task Scheduler ");
    EXPECT_EQ(column(0), (QStringList{"A-weekly", "b-several", "c-none"}));
    EXPECT_EQ(column(1), (QStringList{"At 09:30 every Mon, Wed of every week, starting 01/03/2025",
                                      "Multiple schedule times", "Task not scheduled"}));
    EXPECT_EQ(column(2), (QStringList{"Has not run", "Has not run", "Not scheduled"}));
    // Whose tasks these are and where they run, in this system's words.
    EXPECT_EQ(form->pnlTarget->text(), QStringLiteral(" Scheduled tasks of %1 on this computer").arg(CurrentUserName()));
    EXPECT_FALSE(form->lblHealth->isVisible());
}

TEST_F(TaskmainTest, NewTaskFromTheWizardIsListed)
{
    open();
    const bool reached = whileModal<TNewTaskWizard>(
        [](TNewTaskWizard& w) {
            w.btnNext->click();
            w.btnNext->click();
            w.rbTypes[1]->setChecked(true); // Weekly
            w.btnNext->click();
            w.dtStartTimeWeekly->setTime(QTime(9, 30));
            w.cbWeekDays[0]->setChecked(true);
            w.cbWeekDays[2]->setChecked(true);
            w.btnNext->click();
            w.btnNext->click(); // Finish
        },
        [&] { form->acNew->trigger(); });
    ASSERT_TRUE(reached);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/SoundRecord1.job")));
    EXPECT_EQ(column(0), QStringList{"SoundRecord1"});
    EXPECT_EQ(column(1), QStringList{"At 09:30 every Mon, Wed of every week, starting 01/03/2025"});
    EXPECT_EQ(column(2), QStringList{"Has not run"});
}

TEST_F(TaskmainTest, SelectionDecidesWhichCommandsAreEnabled)
{
    storeTask(QStringLiteral("One"));
    storeTask(QStringLiteral("Two"));
    open();
    EXPECT_FALSE(form->acRun->isEnabled());
    EXPECT_FALSE(form->acProperties->isEnabled());
    EXPECT_EQ(form->ContextMenuAt(QPoint(5, 200)), form->popView) << "right click on empty space";
    select({0});
    EXPECT_TRUE(form->acProperties->isEnabled());
    select({0, 1});
    EXPECT_FALSE(form->acProperties->isEnabled());
    EXPECT_TRUE(form->acRun->isEnabled());
    EXPECT_TRUE(form->acDelete->isEnabled());
    EXPECT_EQ(form->ContextMenuAt(QPoint(5, 5)), form->popSelected);
}

TEST_F(TaskmainTest, RunAndDeleteAfterACancelledWizard)
{
    storeTask(QStringLiteral("Runs"), {}, QStringLiteral("/bin/true"));
    storeTask(QStringLiteral("Stays"), {}, QStringLiteral("/bin/true"));
    storeTask(QStringLiteral("Goes"), {}, QStringLiteral("/bin/true"));
    open();
    // A cancelled wizard re-reads the scheduler's list; the rows must survive it.
    whileModal<TNewTaskWizard>(
        [](TNewTaskWizard& w) {
            w.btnNext->click();
            w.btnNext->click();
            w.rbTypes[0]->setChecked(true);
            w.btnNext->click();
            w.btnCancel->click();
        },
        [&] { form->acNew->trigger(); });
    ASSERT_EQ(column(0), (QStringList{"Goes", "Runs", "Stays"}));

    select({1});
    form->acRun->trigger();
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    EXPECT_TRUE(store().loadState(QStringLiteral("Runs")).lastRun.isValid());

    // "Stays" vanishes behind our back: its deletion fails silently and its row stays.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Stays.job")));
    select({0, 2});
    answer = QMessageBox::No;
    form->acDelete->trigger();
    EXPECT_EQ(column(0).size(), 3);
    answer = QMessageBox::Yes;
    form->acDelete->trigger();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "Are you sure you want to delete the selected task(s)?");
    EXPECT_EQ(column(0), (QStringList{"Runs", "Stays"}));
    EXPECT_EQ(store().names(), QStringList{"Runs.job"});
}

TEST_F(TaskmainTest, ShowOnlyOwnTasksComparesTheProgramIgnoringCase)
{
    const QString self = QCoreApplication::applicationFilePath();
    storeTask(QStringLiteral("Mine"), {}, self);
    storeTask(QStringLiteral("MineUpper"), {}, self.toUpper());
    storeTask(QStringLiteral("Other"), {}, QStringLiteral("/bin/true"));
    open();
    EXPECT_EQ(column(0).size(), 3);
    form->acShowOwn->trigger();
    EXPECT_TRUE(form->acShowOwn->isChecked());
    EXPECT_EQ(column(0), (QStringList{"Mine", "MineUpper"}));
    form->acShowOwn->trigger();
    EXPECT_EQ(column(0).size(), 3);
}

TEST_F(TaskmainTest, TargetOtherThanThisComputerIsRefusedAndKept)
{
    open();
    const QString before = form->pnlTarget->text();
    form->ChooseComputer = [] { return QStringLiteral("elsewhere"); };
    form->acTarget->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, BoxKind::Exclamation);
    EXPECT_EQ(messages[0].text,
              "Could not connect to remote machine \"\\\\elsewhere\".\r\nError: The network path was not found..");
    EXPECT_EQ(form->pnlTarget->text(), before);
    form->ChooseComputer = [] { return QStringLiteral("localhost"); };
    form->acTarget->trigger();
    EXPECT_EQ(messages.size(), 1u);
}

// Tools > Target asks in this system's words: only this computer, for this user.
TEST_F(TaskmainTest, TargetAsksForThisComputerInPlainWords)
{
    open();
    QString asked;
    const bool reached = whileModal<QInputDialog>([&](QInputDialog& d) { asked = d.labelText(); },
                                                  [&] { form->acTarget->trigger(); });
    ASSERT_TRUE(reached);
    EXPECT_EQ(asked, QStringLiteral("Select the computer whose scheduled tasks are shown.\nOnly this computer, %1, can "
                                    "be chosen: the tasks are those of user %2 and run on it.")
                         .arg(QSysInfo::machineHostName(), CurrentUserName()));
    EXPECT_TRUE(messages.empty());
}

TEST_F(TaskmainTest, OpensBelowTheRecorderAndWarnsWithoutCron)
{
    waker.alive = false;
    QWidget recorder;
    recorder.setGeometry(200, 100, 376, 131);
    open();
    form->hide();
    form->RecorderWindow = &recorder;
    form->show();
    EXPECT_EQ(form->pos(), QPoint(200, 231));
    EXPECT_TRUE(form->lblHealth->isVisible());
    EXPECT_TRUE(form->lblHealth->text().startsWith(CronWaker::notRunningText()));
}

TEST_F(TaskmainTest, PropertiesRefreshTheRow)
{
    storeTask(QStringLiteral("Edit"), {TaskTrigger::daily(begin, QTime(9, 0), 1)});
    open();
    select({0});
    whileModal<TPropsDlg>([](TPropsDlg& dlg) {
        dlg.clbFlags->item(Disabled)->setCheckState(Qt::Checked);
        dlg.btnOK->click();
    }, [&] { form->acProperties->trigger(); });
    EXPECT_EQ(column(2), QStringList{"Disabled"});
}

// The minute's tick found no desktop session: the list and Properties say the task could not
// start, and why, instead of "No more runs" and a plain last run time.
TEST_F(TaskmainTest, ATaskThatCouldNotStartSaysSoInTheListAndInProperties)
{
    const QDateTime due(begin, QTime(11, 59), QTimeZone::utc());
    storeTask(QStringLiteral("Missed"), {TaskTrigger::once(begin, due.time())});
    HeartbeatOptions options;
    options.store = store();
    options.zone = QTimeZone::utc();
    options.stateFolder = testsupport::makeTempDir(QStringLiteral("state"));
    testsupport::expectQtMessage(QStringLiteral("Could not start: no desktop session"));
    ASSERT_TRUE(Heartbeat(options).tick(due).isEmpty());
    // One that did start, for comparison.
    storeTask(QStringLiteral("Fine"), {TaskTrigger::once(begin, due.time())});
    RunState ran;
    ran.lastRun = due;
    ASSERT_TRUE(store().saveState(QStringLiteral("Fine"), ran));

    open();
    EXPECT_EQ(column(0), (QStringList{"Fine", "Missed"}));
    EXPECT_EQ(column(2), (QStringList{"No more runs", "Could not start"}));
    select({1});
    const bool reached = whileModal<TPropsDlg>([](TPropsDlg& dlg) {
        const QStringList lines = dlg.lblLastRunTime->text().split(u'\n');
        ASSERT_EQ(lines.size(), 2) << dlg.lblLastRunTime->text().toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("11:59"))) << lines[0].toStdString();
        EXPECT_EQ(lines[1], "Could not start: no desktop session.");
    }, [&] { form->acProperties->trigger(); });
    EXPECT_TRUE(reached);
}

} // namespace

namespace {

// Without a factory the window works on the user's own store and wakes it through
// cron: here the sandbox's crontab stub and its own autostart folder.
TEST(TaskmainDefaults, FirstSavedTaskInstallsTheCrontabLineAndAutostartEntry)
{
    testsupport::clearStubCalls();
    TMainForm form;
    EXPECT_TRUE(testsupport::stubCalls().isEmpty()) << "opening never touches the crontab";
    TTaskItem* task = form.Scheduler->AddTask(QStringLiteral("Wired"));
    task->Triggers().Add().SetStartDate(QDate(2025, 3, 1));
    task->Deactivate(true);
    EXPECT_TRUE(QFile::exists(TaskStore::defaultFolder() + QStringLiteral("/Wired.job")));
    QStringList calls;
    for (const QStringList& call : testsupport::stubCalls())
        calls << call.join(u' ');
    EXPECT_EQ(calls, (QStringList{"crontab -l", "crontab -"}));
    EXPECT_TRUE(QFile::exists(CronWaker::autostartFile()));
    form.Scheduler->DeleteTask(QStringLiteral("Wired"));
    EXPECT_FALSE(QFile::exists(CronWaker::autostartFile()));
}

} // namespace
