#pragma once
// The six-page wizard that schedules one recording: it proposes the name
// "SoundRecord" plus the first free number, asks for one schedule and saves
// the task. Tasks run as the user whose crontab starts them, so the account
// page is skipped and no password is ever asked for.
#include "scheduler/TaskItem.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;

namespace scheduler {

class TTaskScheduler;

class TNewTaskWizard final : public QDialog {
public:
    explicit TNewTaskWizard(QWidget* parent = nullptr);
    ~TNewTaskWizard() override;

    void SetScheduler(TTaskScheduler* Scheduler) { FScheduler = Scheduler; }
    TTaskItem* Task() const { return FTask; }

    QStackedWidget* PageControl1 = nullptr;
    QWidget* tsStartPage = nullptr;
    QWidget* tsCustomData = nullptr;
    QWidget* tsTaskName = nullptr;
    QWidget* tsTriggerDetails = nullptr;
    QWidget* tsAccountInfo = nullptr;
    QWidget* tsFinished = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;

    QLineEdit* edtApplicationName = nullptr;
    QLineEdit* edtParameters = nullptr;
    QLineEdit* edtWorkDir = nullptr;
    QLineEdit* edtCreator = nullptr;
    QPlainTextEdit* memComments = nullptr;
    QPushButton* btnBrowse = nullptr;

    QLineEdit* edtTaskName = nullptr;
    // In control order: Daily, Weekly, Monthly, One-time only, When my computer starts, When I log on.
    std::array<QRadioButton*, 6> rbTypes{};

    QStackedWidget* pnlTriggers = nullptr;
    QWidget* pnlOneTimeOnly = nullptr;
    QTimeEdit* dtStartTimeOnce = nullptr;
    QDateEdit* dtStartDateOnce = nullptr;
    QWidget* pnlDaily = nullptr;
    QTimeEdit* dtStartTimeDaily = nullptr;
    QRadioButton* rbEveryDay = nullptr;
    QRadioButton* rbEvery = nullptr;
    QSpinBox* seIntervalDaily = nullptr;
    QLabel* lblIntervalDaily = nullptr;
    QDateEdit* dtStartDateDaily = nullptr;
    QWidget* pnlWeekly = nullptr;
    QTimeEdit* dtStartTimeWeekly = nullptr;
    QSpinBox* seWeekInterval = nullptr;
    // Monday ... Sunday, each carrying its weekday bit.
    std::array<QCheckBox*, 7> cbWeekDays{};
    QWidget* pnlMonthly = nullptr;
    QTimeEdit* dtStartTimeMonthly = nullptr;
    QRadioButton* rbMonthlyDate = nullptr;
    QSpinBox* seMonthDay = nullptr;
    QRadioButton* rbMonthlyDow = nullptr;
    QComboBox* cbWhichWeek = nullptr;
    QComboBox* cbDaysOfTheWeek = nullptr;
    std::array<QCheckBox*, 12> cbMonths{};

    QLineEdit* edtAccount = nullptr;
    QLineEdit* edtPassword1 = nullptr;
    QLineEdit* edtPassword2 = nullptr;

    QLabel* lblTaskResult = nullptr;
    QLabel* lblTaskNextTime = nullptr;
    QPushButton* btnAdvanced = nullptr;

    void btnBackClick();
    void btnNextClick();
    void btnAdvancedClick();
    void UpdateActions();
    void SaveTask();
    void DropTask();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    QWidget* BuildTriggerPanels();
    void GoNext();
    void GoBack();
    void UpdateButtons();
    void ShowPage(QWidget* page);
    void tsTaskNameShow();
    void rbEveryClick();
    void ChangeMonthlyClick();
    QString MakeDefaultTaskName();
    std::uint8_t SelectedTriggerType() const;
    void CreateOrReplaceTask();
    void ShowResult();
    bool IsEventType() const { return FTriggerType >= taskservice::TASK_EVENT_TRIGGER_ON_IDLE; }

    TTaskScheduler* FScheduler = nullptr;
    TTaskItem* FTask = nullptr;
    std::uint8_t FTriggerType = 0;
};

// Runs the wizard modally; OK saves the task, anything else drops it.
// Task receives the saved task (null after Cancel).
bool RunNewTaskWizard(TTaskScheduler* Scheduler, TTaskItem*& Task, QWidget* parent = nullptr);

} // namespace scheduler
