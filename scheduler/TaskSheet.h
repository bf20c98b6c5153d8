#pragma once
// Our task property sheet: the Task, Schedule and Settings pages of one open
// task. OK and Apply save the task themselves, so callers only reload.
#include "platform/taskservice/TaskRecord.h"
#include "scheduler/TaskItem.h"

#include <QDialog>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QVBoxLayout;

namespace scheduler {

// The trigger kinds in the order the sheet lists them (by trigger type).
QStringList TriggerTypeNames();
// The captions of the task flags, in flag element order.
QStringList TaskFlagCaptions();

class TaskSheet final : public QDialog {
    Q_OBJECT
public:
    TaskSheet(TTaskItem& item, TPageTypes pages, const QString& caption, bool applyNow, QWidget* parent = nullptr);

    QTabWidget* Tabs = nullptr;
    // Task page
    QLineEdit* edtApplicationName = nullptr;
    QLineEdit* edtParameters = nullptr;
    QLineEdit* edtWorkDir = nullptr;
    QLineEdit* edtCreator = nullptr;
    QPlainTextEdit* memComments = nullptr;
    // Schedule page
    QComboBox* cbTriggers = nullptr;
    QPushButton* btnNewTrigger = nullptr;
    QPushButton* btnDeleteTrigger = nullptr;
    QComboBox* cbType = nullptr;
    QTimeEdit* dtStartTime = nullptr;
    QDateEdit* dtStartDate = nullptr;
    QCheckBox* chkEndDate = nullptr;
    QDateEdit* dtEndDate = nullptr;
    QGroupBox* grpDaily = nullptr;
    QSpinBox* seDays = nullptr;
    QGroupBox* grpWeekly = nullptr;
    QSpinBox* seWeeks = nullptr;
    QGroupBox* grpWeekDays = nullptr;
    std::array<QCheckBox*, 7> chkWeekDays{}; // Monday first; each carries its weekday bit
    QGroupBox* grpWhichWeek = nullptr;
    QComboBox* cbWhichWeek = nullptr;
    QGroupBox* grpMonthDays = nullptr;
    std::array<QCheckBox*, 31> chkMonthDays{};
    QGroupBox* grpMonths = nullptr;
    std::array<QCheckBox*, 12> chkMonths{};
    QCheckBox* chkRepeat = nullptr;
    QSpinBox* seInterval = nullptr;
    QSpinBox* seDuration = nullptr;
    QCheckBox* chkKillAtEnd = nullptr;
    QLabel* lblTriggerText = nullptr;
    // Settings page
    std::array<QCheckBox*, TaskFlagCount> chkFlags{};
    QComboBox* cbPriority = nullptr;
    QSpinBox* seIdleMinutes = nullptr;
    QSpinBox* seDeadlineMinutes = nullptr;
    // Buttons
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnApply = nullptr;

    const std::vector<taskservice::TaskTrigger>& EditedTriggers() const { return FTriggers; }

signals:
    // The task was saved by Apply.
    void applied();

private:
    QWidget* BuildTaskPage();
    QWidget* BuildSchedulePage();
    // BuildSchedulePage's phases, in its order.
    void BuildTriggerList(QWidget* page, QVBoxLayout* layout);
    void BuildTriggerStart(QWidget* page, QVBoxLayout* layout);
    void BuildRecurrenceGroups(QWidget* page, QVBoxLayout* layout);
    void BuildRepeatRow(QWidget* page, QVBoxLayout* layout);
    void ConnectTriggerList();
    void ConnectTriggerEditor();
    QWidget* BuildSettingsPage();
    void LoadFromTask();
    void FillTriggerList();
    void LoadEditor();
    void StoreEditor();
    void UpdateEditor();
    bool SaveTask();

    TTaskItem& FItem;
    TPageTypes FPages;
    std::vector<taskservice::TaskTrigger> FTriggers;
    int FCurrent = -1;
    bool FLoading = false;
};

} // namespace scheduler
