#include "scheduler/Props.h"
#include "scheduler/TaskSheet.h"

#include "tests/scheduler/GuiFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

using namespace scheduler;
using namespace taskservice;
using schedtest::whileModal;

namespace {

class PropsTest : public schedtest::GuiFixture {
protected:
    const QDate begin{2025, 3, 1};

    TTaskItem* task(const QString& name)
    {
        Scheduler.Refresh();
        TTaskItem* t = Scheduler.FindTask(name);
        EXPECT_NE(t, nullptr);
        return t;
    }

    TaskRecord stored(const QString& name) const { return store().load(name).value(); }

    // Opens the properties dialog of the task, lets `drive` work on it and returns ShowTaskProperties' answer.
    bool withProperties(const QString& name, const std::function<void(TPropsDlg&)>& drive)
    {
        TTaskItem* t = task(name);
        bool result = false;
        const bool reached = whileModal<TPropsDlg>(drive, [&] { result = ShowTaskProperties(t); });
        EXPECT_TRUE(reached);
        return result;
    }
};

TEST_F(PropsTest, NeverRunTaskWithoutTriggersShowsNever)
{
    storeTask(QStringLiteral("Plain"));
    withProperties(QStringLiteral("Plain"), [](TPropsDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Plain Properties");
        EXPECT_EQ(dlg.edtTaskName->text(), "Plain");
        EXPECT_EQ(dlg.lblLastRunTime->text(), "Never");
        EXPECT_EQ(dlg.lblNextRunTime->text(), "Never");
        ASSERT_EQ(dlg.cbSchedule->count(), 1);
        EXPECT_EQ(dlg.cbSchedule->itemText(0), "<Task not scheduled>");
    });
}

TEST_F(PropsTest, TwoTriggersAreNumberedAndNextRunIsShown)
{
    storeTask(QStringLiteral("Two"), {TaskTrigger::daily(begin, QTime(18, 0), 1),
                                      TaskTrigger::event(TASK_EVENT_TRIGGER_AT_LOGON, begin)});
    withProperties(QStringLiteral("Two"), [](TPropsDlg& dlg) {
        ASSERT_EQ(dlg.cbSchedule->count(), 2);
        EXPECT_TRUE(dlg.cbSchedule->itemText(0).startsWith(QLatin1String("1. At 18:00 every day")));
        EXPECT_EQ(dlg.cbSchedule->itemText(1), "2. At logon");
        EXPECT_EQ(dlg.lblNextRunTime->text(), RunTimeText(SystemTimeToTaskDateTime(
                                                  SystemTime::fromDateTime(QDateTime(QDate(2025, 3, 1), QTime(18, 0))))));
        EXPECT_NE(dlg.lblNextRunTime->text(), "Never");
    });
}

// Every "&" of a label marks its access key: Alt with that letter reaches the field, and no
// label shows the sign itself.
TEST_F(PropsTest, LabelsUnderlineTheirAccessKeyAndAltReachesTheirField)
{
    storeTask(QStringLiteral("Keys"));
    withProperties(QStringLiteral("Keys"), [](TPropsDlg& dlg) {
        const struct {
            int page;
            Qt::Key key;
            QWidget* field;
        } cases[] = {{0, Qt::Key_A, dlg.edtApplicationName}, {0, Qt::Key_P, dlg.edtParameters},
                     {1, Qt::Key_S, dlg.cbSchedule},         {3, Qt::Key_C, dlg.memComments},
                     {3, Qt::Key_B, dlg.memData}};
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.field->metaObject()->className());
            dlg.PageControl1->setCurrentIndex(c.page);
            dlg.btnOK->setFocus();
            QTest::keyClick(&dlg, c.key, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), c.field);
        }
        for (QLabel* label : dlg.findChildren<QLabel*>()) {
            QString text = label->text();
            text.remove(QStringLiteral("&&"));
            if (text.contains(u'&')) {
                EXPECT_NE(label->buddy(), nullptr) << "shows its \"&\": " << label->text().toStdString();
            }
        }
    });
}

TEST_F(PropsTest, UncheckingStartOnlyIfIdleGreysBothIdleFields)
{
    TaskRecord r;
    r.applicationName = QStringLiteral("/bin/true");
    r.flags = TASK_FLAG_START_ONLY_IF_IDLE;
    r.idleWait = 10 + 60 * 65536;
    ASSERT_TRUE(store().save(QStringLiteral("Idle"), r));
    withProperties(QStringLiteral("Idle"), [](TPropsDlg& dlg) {
        EXPECT_EQ(dlg.seIdleMinutes->value(), 10);
        EXPECT_EQ(dlg.seDeadlineMinutes->value(), 60);
        EXPECT_TRUE(dlg.seIdleMinutes->isEnabled());
        dlg.clbFlags->item(StartOnlyIfIdle)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(dlg.seIdleMinutes->isEnabled());
        EXPECT_FALSE(dlg.seDeadlineMinutes->isEnabled());
        // Each half is clamped to 16 bits so it never spills into the other.
        dlg.seIdleMinutes->setValue(70000);
        EXPECT_EQ(dlg.seIdleMinutes->value(), 65535);
    });
}

TEST_F(PropsTest, EditWithOKKeepsTheSheetsSettings)
{
    storeTask(QStringLiteral("Edit"), {TaskTrigger::daily(begin, QTime(18, 0), 1)});
    const bool ok = withProperties(QStringLiteral("Edit"), [](TPropsDlg& dlg) {
        dlg.edtParameters->setText(QStringLiteral("-run -quiet")); // an unsaved edit on the Task page
        const bool sheetShown = whileModal<TaskSheet>(
            [](TaskSheet& sheet) {
                sheet.chkFlags[Disabled]->setChecked(true);
                sheet.cbPriority->setCurrentIndex(2);
                sheet.dtStartTime->setTime(QTime(20, 30));
                sheet.btnOK->click();
            },
            [&] { dlg.btnEdit->click(); });
        EXPECT_TRUE(sheetShown);
        EXPECT_EQ(dlg.clbFlags->item(Disabled)->checkState(), Qt::Checked);
        EXPECT_EQ(dlg.cbPriority->currentIndex(), 2);
        EXPECT_TRUE(dlg.cbSchedule->itemText(0).startsWith(QLatin1String("At 20:30")));
        EXPECT_EQ(dlg.edtParameters->text(), "-run -quiet");
        dlg.btnOK->click();
    });
    EXPECT_TRUE(ok);
    const TaskRecord r = stored(QStringLiteral("Edit"));
    EXPECT_TRUE(r.flags & TASK_FLAG_DISABLED);
    EXPECT_EQ(r.priority, HIGH_PRIORITY_CLASS);
    EXPECT_EQ(r.parameters, "-run -quiet");
    EXPECT_EQ(r.triggers.at(0).startHour, 20);
}

TEST_F(PropsTest, SheetApplyRefreshesTheDialogBeneath)
{
    storeTask(QStringLiteral("Apply"), {TaskTrigger::daily(begin, QTime(18, 0), 1)});
    withProperties(QStringLiteral("Apply"), [](TPropsDlg& dlg) {
        whileModal<TaskSheet>(
            [&](TaskSheet& sheet) {
                sheet.dtStartTime->setTime(QTime(6, 0));
                sheet.chkFlags[Hidden]->setChecked(true);
                sheet.btnApply->click();
                // Still open: the dialog beneath already shows what Apply saved.
                EXPECT_TRUE(dlg.cbSchedule->itemText(0).startsWith(QLatin1String("At 06:00")));
                EXPECT_EQ(dlg.clbFlags->item(Hidden)->checkState(), Qt::Checked);
                EXPECT_NE(dlg.lblNextRunTime->text().indexOf(QLatin1String("2 March 2025")), -1)
                    << dlg.lblNextRunTime->text().toStdString();
                sheet.btnCancel->click();
            },
            [&] { dlg.btnEdit->click(); });
        dlg.btnCancel->click();
    });
    // Cancel after Apply keeps what Apply saved.
    const TaskRecord r = stored(QStringLiteral("Apply"));
    EXPECT_EQ(r.triggers.at(0).startHour, 6);
    EXPECT_TRUE(r.flags & TASK_FLAG_HIDDEN);
}

TEST_F(PropsTest, CancelLeavesTheFileUnchanged)
{
    storeTask(QStringLiteral("Keep"), {TaskTrigger::daily(begin, QTime(18, 0), 1)});
    const QByteArray before = fileBytes(QStringLiteral("Keep.job"));
    const bool ok = withProperties(QStringLiteral("Keep"), [](TPropsDlg& dlg) {
        dlg.edtCreator->setText(QStringLiteral("someone else"));
        dlg.clbFlags->item(Disabled)->setCheckState(Qt::Checked);
        dlg.btnCancel->click();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(fileBytes(QStringLiteral("Keep.job")), before);
}

TEST_F(PropsTest, EmptyDataMemoKeepsTheBlockAndApplySavesAtOnce)
{
    TaskRecord r;
    r.applicationName = QStringLiteral("/bin/true");
    r.data = "line one\nline two\n";
    ASSERT_TRUE(store().save(QStringLiteral("Data"), r));
    withProperties(QStringLiteral("Data"), [&](TPropsDlg& dlg) {
        EXPECT_EQ(dlg.memData->toPlainText(), "line one\nline two");
        dlg.memData->clear();
        dlg.memComments->setPlainText(QStringLiteral("applied"));
        dlg.btnApply->click();
        EXPECT_EQ(stored(QStringLiteral("Data")).comment, "applied");
        dlg.btnOK->click();
    });
    EXPECT_EQ(stored(QStringLiteral("Data")).data, "line one\nline two\n");
}

TEST_F(PropsTest, BrowseReplacesTheProgram)
{
    storeTask(QStringLiteral("Prog"));
    withProperties(QStringLiteral("Prog"), [](TPropsDlg& dlg) {
        dlg.ChooseProgram = [](const QString& current) {
            EXPECT_EQ(current, "/usr/bin/mureld");
            return QStringLiteral("/bin/sh");
        };
        dlg.btnBrowse->click();
        EXPECT_EQ(dlg.edtApplicationName->text(), "/bin/sh");
        dlg.btnOK->click();
    });
    EXPECT_EQ(stored(QStringLiteral("Prog")).applicationName, "/bin/sh");
}

TEST_F(PropsTest, PropertiesDialogComponentRefusesNoPagesAndUnknownTasks)
{
    TTaskPropertiesDialog dialog;
    EXPECT_EQ(schedtest::raisedText<ETaskDialogError>([&] { dialog.SetPages({}); }),
              "At least one page must be specified.");
    EXPECT_EQ(dialog.Pages(), (TPageTypes{ptSchedule, ptSettings}));
    EXPECT_EQ(schedtest::raisedText<ETaskDialogError>([&] { dialog.Execute(); }), "Task Scheduler not found.");
    dialog.SetTaskScheduler(&Scheduler);
    dialog.TaskName = QStringLiteral("Nowhere");
    EXPECT_EQ(schedtest::raisedText<ETaskDialogError>([&] { dialog.Execute(); }),
              "Could not activate the task \"Nowhere\".");
    {
        TTaskScheduler gone;
        dialog.SetTaskScheduler(&gone);
    }
    EXPECT_EQ(dialog.TaskScheduler(), nullptr) << "cleared when the scheduler goes away";
}

TEST_F(PropsTest, SheetRefusesAnInvalidTriggerAndStaysOpen)
{
    storeTask(QStringLiteral("Bad"), {TaskTrigger::daily(begin, QTime(18, 0), 1)});
    TTaskPropertiesDialog dialog;
    dialog.SetTaskScheduler(&Scheduler);
    dialog.TaskName = QStringLiteral("Bad");
    const QByteArray before = fileBytes(QStringLiteral("Bad.job"));
    bool confirmed = true;
    whileModal<TaskSheet>(
        [&](TaskSheet& sheet) {
            sheet.cbType->setCurrentIndex(TASK_TIME_TRIGGER_WEEKLY);
            for (QCheckBox* c : sheet.chkWeekDays)
                c->setChecked(false);
            sheet.btnOK->click();
            EXPECT_TRUE(sheet.isVisible());
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].text.indexOf(QLatin1String("no day of the week")), -1);
            sheet.btnCancel->click();
        },
        [&] { confirmed = dialog.Execute(); });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(fileBytes(QStringLiteral("Bad.job")), before);
}

} // namespace

namespace {

class TaskSheetTest : public schedtest::GuiFixture {};

TEST_F(TaskSheetTest, EditsSeveralTriggersOfEveryKindAndRepetition)
{
    storeTask(QStringLiteral("Multi"), {TaskTrigger::daily(QDate(2025, 3, 1), QTime(18, 0), 1)});
    Scheduler.Refresh();
    TTaskItem* item = Scheduler.FindTask(QStringLiteral("Multi"));
    item->Activate();
    {
        TaskSheet sheet(*item, {ptTask, ptSchedule, ptSettings}, QStringLiteral("Multi Properties"), true);
        EXPECT_EQ(sheet.Tabs->count(), 3);
        EXPECT_EQ(sheet.edtParameters->text(), "-run");
        ASSERT_EQ(sheet.cbTriggers->count(), 1);
        EXPECT_FALSE(sheet.grpDaily->isHidden());
        sheet.chkRepeat->setChecked(true);
        sheet.seInterval->setValue(15);
        sheet.seDuration->setValue(60);
        sheet.chkKillAtEnd->setChecked(true);

        sheet.btnNewTrigger->click();
        ASSERT_EQ(sheet.cbTriggers->count(), 2);
        sheet.cbType->setCurrentIndex(TASK_TIME_TRIGGER_MONTHLYDOW);
        EXPECT_FALSE(sheet.grpWhichWeek->isHidden());
        EXPECT_TRUE(sheet.grpDaily->isHidden());
        sheet.dtStartDate->setDate(QDate(2025, 3, 1));
        sheet.dtStartTime->setTime(QTime(7, 0));
        sheet.cbWhichWeek->setCurrentIndex(0);
        sheet.chkWeekDays[0]->setChecked(true); // Monday
        sheet.chkMonths[2]->setChecked(true);   // March
        sheet.chkEndDate->setChecked(true);
        sheet.dtEndDate->setDate(QDate(2026, 12, 31));
        EXPECT_EQ(sheet.cbTriggers->itemText(1),
                  "2. At 07:00 on the first Mon of Mar, starting 01/03/2025, ending 31/12/2026");

        sheet.btnNewTrigger->click();
        sheet.cbType->setCurrentIndex(TASK_EVENT_TRIGGER_AT_LOGON);
        EXPECT_FALSE(sheet.dtStartTime->isEnabled());
        sheet.btnNewTrigger->click();
        sheet.btnDeleteTrigger->click();
        EXPECT_EQ(sheet.cbTriggers->count(), 3);
        sheet.btnOK->click();
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    }
    item->Deactivate(false);
    const TaskRecord r = store().load(QStringLiteral("Multi")).value();
    ASSERT_EQ(r.triggers.size(), 3u);
    EXPECT_EQ(r.triggers[0].minutesInterval, 15u);
    EXPECT_EQ(r.triggers[0].minutesDuration, 60u);
    EXPECT_TRUE(r.triggers[0].flags & TASK_TRIGGER_FLAG_KILL_AT_DURATION_END);
    TaskTrigger monthly = TaskTrigger::monthlyDow(QDate(2025, 3, 1), QTime(7, 0), 1, TASK_MONDAY, 0x4);
    monthly.flags = TASK_TRIGGER_FLAG_HAS_END_DATE;
    monthly.setEndDate(QDate(2026, 12, 31));
    EXPECT_EQ(r.triggers[1], monthly);
    EXPECT_EQ(r.triggers[2].type, TASK_EVENT_TRIGGER_AT_LOGON);
}

} // namespace
