#pragma once
// The program's own four-page properties dialog of one task.
#include "scheduler/TaskDialogs.h"
#include "scheduler/TaskItem.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace scheduler {

class TPropsDlg final : public QDialog {
public:
    explicit TPropsDlg(QWidget* parent = nullptr);

    // Task
    QLabel* Image1 = nullptr;
    QLineEdit* edtTaskName = nullptr;
    QLineEdit* edtApplicationName = nullptr;
    QPushButton* btnBrowse = nullptr;
    QLineEdit* edtParameters = nullptr;
    QLineEdit* edtWorkDir = nullptr;
    QLineEdit* edtCreator = nullptr;
    // Schedule
    QLabel* lblNextRunTime = nullptr;
    QLabel* lblLastRunTime = nullptr;
    QComboBox* cbSchedule = nullptr;
    QPushButton* btnEdit = nullptr;
    // Settings
    QComboBox* cbPriority = nullptr;
    QListWidget* clbFlags = nullptr;
    QSpinBox* seIdleMinutes = nullptr;
    QSpinBox* seDeadlineMinutes = nullptr;
    // Custom
    QPlainTextEdit* memComments = nullptr;
    QPlainTextEdit* memData = nullptr;

    QTabWidget* PageControl1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnApply = nullptr;
    TTaskPropertiesDialog* TaskPropertiesDialog1 = nullptr;
    // Where Browse asks for a program; tests replace it.
    std::function<QString(const QString& current)> ChooseProgram;

    void LoadFromTask(TTaskItem* Task);
    void StoreToTask();

    void btnBrowseClick();
    void btnEditClick();
    void clbFlagsClickCheck();
    void btnApplyClick();
    void TaskPropertiesDialog1Apply(TTaskPropertiesDialog* Sender, TTaskItem* Task);

private:
    void BuildForm();
    void LoadSchedule();
    void LoadSettings();
    void UpdateIcon();

    TTaskItem* FTask = nullptr;
};

// Shows the dialog for the task, above the window it was opened from; true when it was
// closed with OK (and saved).
bool ShowTaskProperties(TTaskItem* Task, QWidget* Parent = nullptr);

// How run times read: long time, a comma and a blank, long date; "Never" below 1.
QString RunTimeText(double value);

} // namespace scheduler
