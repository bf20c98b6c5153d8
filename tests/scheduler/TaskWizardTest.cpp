#include "scheduler/TaskWizard.h"

#include "tests/scheduler/GuiFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>

using namespace scheduler;
using namespace taskservice;

namespace {

enum TypeButton { Daily, Weekly, Monthly, OneTime, AtStart, AtLogon };

class TaskWizardTest : public schedtest::GuiFixture {
protected:
    std::unique_ptr<TNewTaskWizard> wizard;

    void SetUp() override
    {
        GuiFixture::SetUp();
        wizard = std::make_unique<TNewTaskWizard>();
        wizard->SetScheduler(&Scheduler);
        Scheduler.Refresh();
        wizard->show();
    }

    QWidget* page() const { return wizard->PageControl1->currentWidget(); }

    void toNamePage()
    {
        wizard->btnNext->click();
        wizard->btnNext->click();
        ASSERT_EQ(page(), wizard->tsTaskName);
    }

    void choose(TypeButton b) { wizard->rbTypes[b]->setChecked(true); }

    // What RunNewTaskWizard does after exec().
    void finish(bool ok)
    {
        if (ok)
            wizard->SaveTask();
        else
            wizard->DropTask();
    }

    TaskRecord stored(const QString& name) const
    {
        const auto r = store().load(name);
        EXPECT_TRUE(r) << r.error().toStdString();
        return r ? r.value() : TaskRecord{};
    }
};

TEST_F(TaskWizardTest, WeeklyMondayAndWednesdayWritesTheTask)
{
    toNamePage();
    EXPECT_EQ(wizard->edtTaskName->text(), "SoundRecord1");
    EXPECT_FALSE(wizard->btnNext->isEnabled()) << "no kind of schedule chosen yet";
    choose(Weekly);
    ASSERT_TRUE(wizard->btnNext->isEnabled());
    wizard->btnNext->click();
    ASSERT_EQ(page(), wizard->tsTriggerDetails);
    EXPECT_EQ(wizard->pnlTriggers->currentWidget(), wizard->pnlWeekly);
    EXPECT_FALSE(wizard->btnNext->isEnabled()) << "no weekday chosen";
    wizard->dtStartTimeWeekly->setTime(QTime(9, 30));
    wizard->cbWeekDays[0]->setChecked(true); // Monday
    wizard->cbWeekDays[2]->setChecked(true); // Wednesday
    ASSERT_TRUE(wizard->btnNext->isEnabled());
    wizard->btnNext->click();
    ASSERT_EQ(page(), wizard->tsFinished);
    EXPECT_EQ(wizard->btnNext->text(), "&Finish");
    EXPECT_EQ(wizard->lblTaskResult->text(), "SoundRecord1");
    EXPECT_EQ(wizard->lblTaskNextTime->text(), "At 09:30 every Mon, Wed of every week, starting 01/03/2025");
    wizard->btnNext->click();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    finish(true);

    const TaskRecord r = stored(QStringLiteral("SoundRecord1.job"));
    EXPECT_EQ(r.applicationName, QCoreApplication::applicationFilePath());
    EXPECT_EQ(r.parameters, "-run");
    EXPECT_EQ(r.comment, "Record Sound Task");
    EXPECT_EQ(r.flags, TASK_FLAG_DONT_START_IF_ON_BATTERIES | TASK_FLAG_KILL_IF_GOING_ON_BATTERIES);
    ASSERT_EQ(r.triggers.size(), 1u);
    EXPECT_EQ(r.triggers[0], TaskTrigger::weekly(QDate(2025, 3, 1), QTime(9, 30), 1, TASK_MONDAY | TASK_WEDNESDAY));
    EXPECT_EQ(waker.installs, 1);
}

TEST_F(TaskWizardTest, ProposedNameSkipsTakenNumbersEvenWhenFilteredOut)
{
    storeTask(QStringLiteral("SoundRecord1"));
    storeTask(QStringLiteral("SoundRecord3"));
    toNamePage();
    EXPECT_EQ(wizard->edtTaskName->text(), "SoundRecord2");

    storeTask(QStringLiteral("SoundRecord2"));
    Scheduler.OnBeforeTaskAdded = [](TTaskScheduler*, TTaskItem* t, bool& canAdd) {
        canAdd = t->DisplayName() != QLatin1String("SoundRecord2");
    };
    Scheduler.Refresh();
    ASSERT_EQ(Scheduler.Count(), 2);
    wizard->btnBack->click();
    wizard->btnNext->click();
    EXPECT_EQ(wizard->edtTaskName->text(), "SoundRecord4");
}

TEST_F(TaskWizardTest, LogOnGoesStraightToFinishAndBack)
{
    toNamePage();
    choose(AtLogon);
    wizard->btnNext->click();
    ASSERT_EQ(page(), wizard->tsFinished);
    EXPECT_EQ(wizard->lblTaskNextTime->text(), "At logon");
    wizard->btnBack->click();
    EXPECT_EQ(page(), wizard->tsTaskName);
    EXPECT_EQ(wizard->edtTaskName->text(), "SoundRecord1") << "the held task keeps its name";
}

TEST_F(TaskWizardTest, NameChangedAfterGoingBackSavesUnderTheNewName)
{
    toNamePage();
    choose(AtStart);
    wizard->btnNext->click();
    wizard->btnBack->click();
    wizard->edtTaskName->setText(QStringLiteral("Morning"));
    wizard->btnNext->click();
    ASSERT_EQ(page(), wizard->tsFinished);
    EXPECT_EQ(wizard->lblTaskResult->text(), "Morning");
    wizard->btnNext->click();
    finish(true);
    EXPECT_EQ(store().names(), QStringList{"Morning.job"});
    EXPECT_EQ(stored(QStringLiteral("Morning")).triggers.at(0).type, TASK_EVENT_TRIGGER_AT_SYSTEMSTART);
}

TEST_F(TaskWizardTest, BackFromTriggerDetailsDropsTheTaskAndProposesAfresh)
{
    toNamePage();
    wizard->edtTaskName->setText(QStringLiteral("Custom"));
    choose(Daily);
    wizard->btnNext->click();
    ASSERT_EQ(page(), wizard->tsTriggerDetails);
    ASSERT_NE(wizard->Task(), nullptr);
    wizard->btnBack->click();
    EXPECT_EQ(wizard->Task(), nullptr);
    EXPECT_EQ(wizard->edtTaskName->text(), "SoundRecord1");
    EXPECT_EQ(Scheduler.Count(), 0) << "the unsaved task is forgotten";
    wizard->btnNext->click();
    ASSERT_NE(wizard->Task(), nullptr);
    EXPECT_EQ(wizard->Task()->DisplayName(), "SoundRecord1");
}

TEST_F(TaskWizardTest, MonthlyNeedsAMonthAndDay31IsTheTopDayBit)
{
    toNamePage();
    choose(Monthly);
    wizard->btnNext->click();
    EXPECT_EQ(wizard->pnlTriggers->currentWidget(), wizard->pnlMonthly);
    EXPECT_FALSE(wizard->btnNext->isEnabled());
    EXPECT_FALSE(wizard->cbWhichWeek->isEnabled());
    wizard->cbMonths[0]->setChecked(true);
    wizard->seMonthDay->setValue(31);
    ASSERT_TRUE(wizard->btnNext->isEnabled());
    wizard->btnNext->click();
    ASSERT_EQ(page(), wizard->tsFinished);
    wizard->btnNext->click();
    finish(true);
    const TaskTrigger t = stored(QStringLiteral("SoundRecord1")).triggers.at(0);
    EXPECT_EQ(t.type, TASK_TIME_TRIGGER_MONTHLYDATE);
    EXPECT_EQ(t.monthDays(), 0x40000000u);
    EXPECT_EQ(t.months(), 1);
}

TEST_F(TaskWizardTest, MonthlyByWeekdayWithNothingChosenIsRefusedAndStays)
{
    toNamePage();
    choose(Monthly);
    wizard->btnNext->click();
    wizard->rbMonthlyDow->setChecked(true);
    EXPECT_TRUE(wizard->cbWhichWeek->isEnabled());
    EXPECT_FALSE(wizard->seMonthDay->isEnabled());
    wizard->cbMonths[5]->setChecked(true);
    wizard->btnNext->click();
    EXPECT_EQ(page(), wizard->tsTriggerDetails);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QLatin1String("The task trigger is not valid"))) << messages[0].text.toStdString();
    wizard->cbWhichWeek->setCurrentIndex(4);
    wizard->cbDaysOfTheWeek->setCurrentIndex(5);
    wizard->btnNext->click();
    ASSERT_EQ(page(), wizard->tsFinished);
    wizard->btnNext->click();
    finish(true);
    const TaskTrigger t = stored(QStringLiteral("SoundRecord1")).triggers.at(0);
    EXPECT_EQ(t.type, TASK_TIME_TRIGGER_MONTHLYDOW);
    EXPECT_EQ(t.typeData, (std::array<std::uint16_t, 4>{5, TASK_FRIDAY, 0x20, 0}));
}

TEST_F(TaskWizardTest, CancelAfterReplacingLeavesTheOldTaskUntouched)
{
    storeTask(QStringLiteral("Alarm"), {TaskTrigger::daily(QDate(2025, 1, 1), QTime(7, 0), 1)});
    const QByteArray before = fileBytes(QStringLiteral("Alarm.job"));
    toNamePage();
    wizard->edtTaskName->setText(QStringLiteral("ALARM"));
    choose(OneTime);
    answer = QMessageBox::No;
    wizard->btnNext->click();
    EXPECT_EQ(page(), wizard->tsTaskName) << "a declined replacement stays on the page";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "A task with the name ALARM already exists.  Do you want to replace it?");
    answer = QMessageBox::Yes;
    wizard->btnNext->click();
    ASSERT_EQ(page(), wizard->tsTriggerDetails);
    wizard->btnNext->click();
    wizard->reject();
    finish(false);
    EXPECT_EQ(fileBytes(QStringLiteral("Alarm.job")), before);
    EXPECT_EQ(store().names(), QStringList{"Alarm.job"});
}

TEST_F(TaskWizardTest, AdvancedOpensTheSheetWhichSavesTheTask)
{
    toNamePage();
    choose(Daily);
    wizard->btnNext->click();
    wizard->dtStartTimeDaily->setTime(QTime(6, 15));
    wizard->dtStartDateDaily->setDate(QDate(2025, 3, 1));
    wizard->rbEvery->setChecked(true);
    EXPECT_TRUE(wizard->seIntervalDaily->isEnabled());
    wizard->seIntervalDaily->setValue(3);
    wizard->btnNext->click();
    EXPECT_EQ(wizard->lblTaskNextTime->text(), "At 06:15 every 3 days, starting 01/03/2025");
    const bool reached = schedtest::whileModal<TaskSheet>(
        [](TaskSheet& sheet) {
            sheet.chkFlags[Disabled]->setChecked(true);
            sheet.dtStartTime->setTime(QTime(7, 45));
            sheet.btnOK->click();
        },
        [&] { wizard->btnAdvanced->click(); });
    ASSERT_TRUE(reached);
    EXPECT_EQ(wizard->lblTaskNextTime->text(), "At 07:45 every 3 days, starting 01/03/2025");
    const TaskRecord r = stored(QStringLiteral("SoundRecord1"));
    EXPECT_TRUE(r.flags & TASK_FLAG_DISABLED) << "the sheet saved the task itself";
    wizard->btnNext->click();
    finish(true);
    EXPECT_EQ(stored(QStringLiteral("SoundRecord1")).triggers.at(0).startHour, 7);
}

} // namespace
