#include "scheduler/TaskWizard.h"

#include "platform/gui/MessageBox.h"
#include "scheduler/Dialogs.h"
#include "scheduler/TaskScheduler.h"

#include "platform/gui/Fonts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace scheduler {

using namespace taskservice;

namespace {

QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// A page: our picture space on the left, the contents on the right.
QWidget* makePage(const QString& caption, QVBoxLayout*& contents)
{
    auto* page = new QWidget;
    page->setAccessibleName(caption);
    auto* row = new QHBoxLayout(page);
    auto* picture = new QLabel(page);
    picture->setFixedWidth(120);
    picture->setProperty("Tag", 10);
    row->addWidget(picture);
    contents = new QVBoxLayout;
    row->addLayout(contents, 1);
    return page;
}

QTimeEdit* timeEdit(QWidget* parent)
{
    auto* t = new QTimeEdit(parent);
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    return t;
}

QDateEdit* dateEdit(QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace

TNewTaskWizard::TNewTaskWizard(QWidget* parent) : QDialog(parent)
{
    BuildForm();
    const QDateTime now = QDateTime::currentDateTime();
    for (QTimeEdit* t : {dtStartTimeOnce, dtStartTimeDaily, dtStartTimeWeekly, dtStartTimeMonthly})
        t->setTime(now.time());
    for (QDateEdit* d : {dtStartDateOnce, dtStartDateDaily})
        d->setDate(now.date());
    ShowPage(tsStartPage);
    edtAccount->setText(CurrentUserName());
    edtApplicationName->setText(QCoreApplication::applicationFilePath());
    edtCreator->setText(gui::applicationTitle());
    UpdateButtons();
}

TNewTaskWizard::~TNewTaskWizard() = default;

void TNewTaskWizard::BuildForm()
{
    setWindowTitle(tr("Scheduled task wizard"));
    setFont(gui::partFont(QStringLiteral("Tahoma"), 8));
    PageControl1 = new QStackedWidget(this);
    PageControl1->setFixedHeight(240);
    QVBoxLayout* c = nullptr;

    tsStartPage = makePage(tr("Start Page"), c);
    c->addWidget(wrapped(tr("This wizard helps you to schedule a Recording task for Miravel Recorder XP"), tsStartPage));
    c->addWidget(wrapped(tr("You select the program you want the system to run, and then schedule it for a convenient "
                            "time."),
                         tsStartPage));
    c->addWidget(wrapped(tr("Click Next to continue."), tsStartPage));
    c->addStretch();

    tsCustomData = makePage(tr("Custom Data"), c);
    auto* custom = new QFormLayout;
    edtApplicationName = new QLineEdit(tsCustomData);
    btnBrowse = new QPushButton(tr("&Browse..."), tsCustomData);
    btnBrowse->hide();
    edtParameters = new QLineEdit(QStringLiteral("-run"), tsCustomData);
    edtParameters->setReadOnly(true);
    edtWorkDir = new QLineEdit(tsCustomData);
    edtCreator = new QLineEdit(tsCustomData);
    memComments = new QPlainTextEdit(QStringLiteral("Record Sound Task"), tsCustomData);
    custom->addRow(tr("&Application:"), edtApplicationName);
    custom->addRow(tr("&Parameters:"), edtParameters);
    custom->addRow(tr("&Work Dir:"), edtWorkDir);
    custom->addRow(tr("&Creator:"), edtCreator);
    custom->addRow(tr("C&omments:"), memComments);
    c->addLayout(custom);

    tsTaskName = makePage(tr("Task Name"), c);
    auto* nameLabel = wrapped(tr("&Type a name for this task.  The task name can be the same name as the program name."),
                              tsTaskName);
    edtTaskName = new QLineEdit(tsTaskName);
    nameLabel->setBuddy(edtTaskName);
    c->addWidget(nameLabel);
    c->addWidget(edtTaskName);
    c->addWidget(new QLabel(tr("Perform this task:"), tsTaskName));
    const struct {
        const char* caption;
        int tag;
    } types[] = {{"Daily", 1}, {"Weekly", 2}, {"Monthly", 3}, {"One-time only", 0},
                 {"When my computer starts", 6}, {"When I log on", 7}};
    auto* typeGroup = new QButtonGroup(tsTaskName);
    for (std::size_t i = 0; i < rbTypes.size(); ++i) {
        rbTypes[i] = new QRadioButton(tr(types[i].caption), tsTaskName);
        rbTypes[i]->setProperty("Tag", types[i].tag);
        typeGroup->addButton(rbTypes[i]);
        c->addWidget(rbTypes[i]);
    }
    c->addStretch();

    tsTriggerDetails = makePage(tr("Trigger Details"), c);
    c->addWidget(BuildTriggerPanels());

    tsAccountInfo = makePage(tr("Account Info"), c);
    c->addWidget(wrapped(tr("Enter the name and password of a user.  The task will run as if it was started by that "
                            "user."),
                         tsAccountInfo));
    auto* account = new QFormLayout;
    edtAccount = new QLineEdit(tsAccountInfo);
    edtPassword1 = new QLineEdit(tsAccountInfo);
    edtPassword1->setEchoMode(QLineEdit::Password);
    edtPassword2 = new QLineEdit(tsAccountInfo);
    edtPassword2->setEchoMode(QLineEdit::Password);
    account->addRow(tr("Enter the user n&ame:"), edtAccount);
    account->addRow(tr("Enter the &password:"), edtPassword1);
    account->addRow(tr("&Confirm password:"), edtPassword2);
    c->addLayout(account);

    tsFinished = makePage(tr("Finish"), c);
    c->addWidget(new QLabel(tr("You have successfully scheduled the following task:"), tsFinished));
    lblTaskResult = new QLabel(tsFinished);
    c->addWidget(lblTaskResult);
    c->addWidget(new QLabel(tr("The system will perform this task:"), tsFinished));
    lblTaskNextTime = wrapped(QString(), tsFinished);
    c->addWidget(lblTaskNextTime);
    c->addWidget(new QLabel(tr("Click Finish to add this task to your schedule."), tsFinished));
    c->addWidget(new QLabel(tr("Click Advanced to set up additional properties for this task."), tsFinished));
    btnAdvanced = new QPushButton(tr("&Advanced..."), tsFinished);
    c->addWidget(btnAdvanced, 0, Qt::AlignLeft);
    c->addStretch();

    for (QWidget* page : {tsStartPage, tsCustomData, tsTaskName, tsTriggerDetails, tsAccountInfo, tsFinished})
        PageControl1->addWidget(page);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    btnBack = new QPushButton(tr("< &Back"), this);
    btnNext = new QPushButton(tr("&Next >"), this);
    btnNext->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    resize(438, 279);

    connect(btnBack, &QPushButton::clicked, this, [this] { Guard(this, [this] { btnBackClick(); }); });
    connect(btnNext, &QPushButton::clicked, this, [this] { Guard(this, [this] { btnNextClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { Guard(this, [this] { btnAdvancedClick(); }); });

    // The periodic action update: every change that decides whether Next is allowed.
    auto update = [this] { UpdateActions(); };
    connect(edtTaskName, &QLineEdit::textChanged, this, update);
    for (QRadioButton* rb : rbTypes)
        connect(rb, &QRadioButton::toggled, this, update);
    for (QCheckBox* cb : cbWeekDays)
        connect(cb, &QCheckBox::toggled, this, update);
    for (QCheckBox* cb : cbMonths)
        connect(cb, &QCheckBox::toggled, this, update);
    connect(edtAccount, &QLineEdit::textChanged, this, update);
    connect(edtPassword1, &QLineEdit::textChanged, this, update);
    connect(edtPassword2, &QLineEdit::textChanged, this, update);
    connect(PageControl1, &QStackedWidget::currentChanged, this, update);
}

QWidget* TNewTaskWizard::BuildTriggerPanels()
{
    pnlTriggers = new QStackedWidget;
    const QString intro = tr("Select the time and day you want this task to start.");

    pnlOneTimeOnly = new QWidget;
    {
        auto* form = new QFormLayout(pnlOneTimeOnly);
        form->addRow(wrapped(intro, pnlOneTimeOnly));
        dtStartTimeOnce = timeEdit(pnlOneTimeOnly);
        dtStartDateOnce = dateEdit(pnlOneTimeOnly);
        form->addRow(tr("Start &time:"), dtStartTimeOnce);
        form->addRow(tr("Start &date:"), dtStartDateOnce);
    }

    pnlDaily = new QWidget;
    {
        auto* form = new QFormLayout(pnlDaily);
        form->addRow(wrapped(intro, pnlDaily));
        dtStartTimeDaily = timeEdit(pnlDaily);
        form->addRow(tr("Start &time:"), dtStartTimeDaily);
        rbEveryDay = new QRadioButton(tr("Every d&ay"), pnlDaily);
        rbEveryDay->setChecked(true);
        rbEvery = new QRadioButton(tr("&Every"), pnlDaily);
        seIntervalDaily = new QSpinBox(pnlDaily);
        seIntervalDaily->setRange(1, 255);
        seIntervalDaily->setValue(1);
        seIntervalDaily->setEnabled(false);
        lblIntervalDaily = new QLabel(tr("days"), pnlDaily);
        lblIntervalDaily->setEnabled(false);
        auto* every = new QHBoxLayout;
        every->addWidget(rbEvery);
        every->addWidget(seIntervalDaily);
        every->addWidget(lblIntervalDaily);
        every->addStretch();
        form->addRow(tr("Perform this task:"), rbEveryDay);
        form->addRow(QString(), every);
        dtStartDateDaily = dateEdit(pnlDaily);
        form->addRow(tr("Start &date:"), dtStartDateDaily);
        connect(rbEveryDay, &QRadioButton::toggled, this, [this] { rbEveryClick(); });
        connect(rbEvery, &QRadioButton::toggled, this, [this] { rbEveryClick(); });
    }

    pnlWeekly = new QWidget;
    {
        auto* form = new QFormLayout(pnlWeekly);
        form->addRow(wrapped(intro, pnlWeekly));
        dtStartTimeWeekly = timeEdit(pnlWeekly);
        form->addRow(tr("Start &time:"), dtStartTimeWeekly);
        seWeekInterval = new QSpinBox(pnlWeekly);
        seWeekInterval->setRange(1, 52);
        seWeekInterval->setValue(1);
        auto* every = new QHBoxLayout;
        every->addWidget(seWeekInterval);
        every->addWidget(new QLabel(tr("weeks"), pnlWeekly));
        every->addStretch();
        form->addRow(tr("Every"), every);
        form->addRow(new QLabel(tr("Select the week day below:"), pnlWeekly));
        const struct {
            const char* caption;
            int tag;
        } days[] = {{"&Monday", 2},  {"Tuesda&y", 4},  {"&Wednesday", 8}, {"T&hursday", 16},
                    {"&Friday", 32}, {"&Saturday", 64}, {"S&unday", 1}};
        auto* grid = new QGridLayout;
        for (std::size_t i = 0; i < cbWeekDays.size(); ++i) {
            cbWeekDays[i] = new QCheckBox(tr(days[i].caption), pnlWeekly);
            cbWeekDays[i]->setProperty("Tag", days[i].tag);
            grid->addWidget(cbWeekDays[i], int(i) / 4, int(i) % 4);
        }
        form->addRow(grid);
    }

    pnlMonthly = new QWidget;
    {
        auto* form = new QFormLayout(pnlMonthly);
        form->addRow(wrapped(intro, pnlMonthly));
        dtStartTimeMonthly = timeEdit(pnlMonthly);
        form->addRow(tr("Start &time:"), dtStartTimeMonthly);
        rbMonthlyDate = new QRadioButton(tr("&Day"), pnlMonthly);
        rbMonthlyDate->setChecked(true);
        seMonthDay = new QSpinBox(pnlMonthly);
        seMonthDay->setRange(1, 31);
        seMonthDay->setValue(1);
        auto* dayRow = new QHBoxLayout;
        dayRow->addWidget(rbMonthlyDate);
        dayRow->addWidget(seMonthDay);
        dayRow->addStretch();
        form->addRow(dayRow);
        rbMonthlyDow = new QRadioButton(tr("T&he"), pnlMonthly);
        cbWhichWeek = new QComboBox(pnlMonthly);
        cbWhichWeek->addItems({tr("First"), tr("Second"), tr("Third"), tr("Forth"), tr("Last")});
        cbWhichWeek->setCurrentIndex(-1);
        cbWhichWeek->setEnabled(false);
        cbDaysOfTheWeek = new QComboBox(pnlMonthly);
        cbDaysOfTheWeek->addItems({tr("Sunday"), tr("Monday"), tr("Tuesday"), tr("Wednesday"), tr("Thursday"),
                                   tr("Friday"), tr("Saturday")});
        cbDaysOfTheWeek->setCurrentIndex(-1);
        cbDaysOfTheWeek->setEnabled(false);
        auto* dowRow = new QHBoxLayout;
        dowRow->addWidget(rbMonthlyDow);
        dowRow->addWidget(cbWhichWeek);
        dowRow->addWidget(cbDaysOfTheWeek);
        dowRow->addStretch();
        form->addRow(dowRow);
        form->addRow(new QLabel(tr("of the month(s):"), pnlMonthly));
        const char* const months[12] = {"&Jan", "&Feb", "&Mar", "&Apr", "Ma&y", "J&un",
                                        "Ju&l", "Au&g", "&Sep", "&Oct", "No&v", "D&ec"};
        auto* grid = new QGridLayout;
        for (std::size_t i = 0; i < cbMonths.size(); ++i) {
            cbMonths[i] = new QCheckBox(tr(months[i]), pnlMonthly);
            cbMonths[i]->setProperty("Tag", 1 << i);
            grid->addWidget(cbMonths[i], int(i) / 6, int(i) % 6);
        }
        form->addRow(grid);
        connect(rbMonthlyDate, &QRadioButton::toggled, this, [this] { ChangeMonthlyClick(); });
        connect(rbMonthlyDow, &QRadioButton::toggled, this, [this] { ChangeMonthlyClick(); });
    }

    for (QWidget* p : {pnlOneTimeOnly, pnlDaily, pnlWeekly, pnlMonthly})
        pnlTriggers->addWidget(p);
    return pnlTriggers;
}

void TNewTaskWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    UpdateActions();
}

void TNewTaskWizard::ShowPage(QWidget* page)
{
    PageControl1->setCurrentWidget(page);
    if (page == tsTaskName)
        tsTaskNameShow();
    UpdateActions();
}

void TNewTaskWizard::UpdateButtons()
{
    btnBack->setEnabled(PageControl1->currentWidget() != tsStartPage);
    btnNext->setText(PageControl1->currentWidget() == tsFinished ? tr("&Finish") : tr("&Next >"));
}

void TNewTaskWizard::UpdateActions()
{
    bool enabled = true;
    QWidget* page = PageControl1->currentWidget();
    if (page == tsTaskName) {
        enabled = std::any_of(rbTypes.begin(), rbTypes.end(), [](QRadioButton* rb) { return rb->isChecked(); })
                  && !edtTaskName->text().isEmpty();
    } else if (page == tsTriggerDetails) {
        auto anyChecked = [](const auto& boxes) {
            return std::any_of(boxes.begin(), boxes.end(), [](QCheckBox* cb) { return cb->isChecked(); });
        };
        if (FTriggerType == TASK_TIME_TRIGGER_WEEKLY)
            enabled = anyChecked(cbWeekDays);
        else if (FTriggerType == TASK_TIME_TRIGGER_MONTHLYDATE || FTriggerType == TASK_TIME_TRIGGER_MONTHLYDOW)
            enabled = anyChecked(cbMonths);
    } else if (page == tsAccountInfo) {
        enabled = !edtAccount->text().isEmpty() && edtPassword1->text() == edtPassword2->text();
    }
    btnNext->setEnabled(enabled);
}

void TNewTaskWizard::tsTaskNameShow()
{
    if (!FTask)
        edtTaskName->setText(MakeDefaultTaskName());
}

QString TNewTaskWizard::MakeDefaultTaskName()
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("SoundRecord%1").arg(n);
        if (!FScheduler || !FScheduler->FindTask(name))
            return name;
    }
}

std::uint8_t TNewTaskWizard::SelectedTriggerType() const
{
    for (QRadioButton* rb : rbTypes) {
        if (!rb->isChecked())
            continue;
        const int tag = rb->property("Tag").toInt();
        if (tag == TASK_TIME_TRIGGER_MONTHLYDATE && rbMonthlyDow->isChecked())
            return TASK_TIME_TRIGGER_MONTHLYDOW;
        return std::uint8_t(tag);
    }
    return 0;
}

void TNewTaskWizard::rbEveryClick()
{
    seIntervalDaily->setEnabled(rbEvery->isChecked());
    lblIntervalDaily->setEnabled(seIntervalDaily->isEnabled());
}

void TNewTaskWizard::ChangeMonthlyClick()
{
    seMonthDay->setEnabled(rbMonthlyDate->isChecked());
    cbWhichWeek->setEnabled(rbMonthlyDow->isChecked());
    cbDaysOfTheWeek->setEnabled(rbMonthlyDow->isChecked());
}

void TNewTaskWizard::CreateOrReplaceTask()
{
    const QString name = edtTaskName->text();
    if (FTask) {
        if (TTaskScheduler::CompareNames(FTask->DisplayName(), name) == 0)
            return;
        // The name was changed after going back: the task is made again under the new name.
        DropTask();
    }
    TTaskItem* found = FScheduler->FindTask(name);
    if (found) {
        const QString ask = tr("A task with the name %1 already exists.  Do you want to replace it?").arg(name);
        if (ShowMessage(this, BoxKind::Confirmation, ask, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        found->Activate();
        found->Triggers().DeleteAll();
        found->Triggers().Add();
        FTask = found;
    } else {
        TTaskItem* added = FScheduler->AddTask(name);
        added->Triggers().Add();
        FTask = added;
    }
    FTask->SetApplicationName(edtApplicationName->text());
    FTask->SetParameters(edtParameters->text());
    FTask->SetCreator(edtCreator->text());
    FTask->SetComment(memComments->toPlainText());
    FTask->SetWorkingDirectory(edtWorkDir->text());
}

void TNewTaskWizard::GoNext()
{
    QWidget* page = PageControl1->currentWidget();
    QWidget* next = PageControl1->widget(PageControl1->currentIndex() + 1);
    const QDate today = FScheduler && FScheduler->Service() ? FScheduler->Service()->now().date() : QDate::currentDate();
    if (page == tsTaskName) {
        CreateOrReplaceTask();
        if (!FTask)
            return;
        FTriggerType = SelectedTriggerType();
        TTrigger& trigger = FTask->Triggers().Items(0);
        trigger.SetTriggerType(FTriggerType);
        trigger.SetStartDate(today);
        switch (FTriggerType) {
        case TASK_TIME_TRIGGER_ONCE:
            pnlTriggers->setCurrentWidget(pnlOneTimeOnly);
            break;
        case TASK_TIME_TRIGGER_DAILY:
            pnlTriggers->setCurrentWidget(pnlDaily);
            break;
        case TASK_TIME_TRIGGER_WEEKLY:
            pnlTriggers->setCurrentWidget(pnlWeekly);
            break;
        default:
            pnlTriggers->setCurrentWidget(pnlMonthly);
            break;
        }
        if (IsEventType()) {
            // Applied now so the finish page shows the trigger's own text.
            FTask->Triggers().Apply();
            next = tsFinished;
        }
    } else if (page == tsTriggerDetails) {
        FTriggerType = SelectedTriggerType();
        TTrigger& trigger = FTask->Triggers().Items(0);
        trigger.SetTriggerType(FTriggerType);
        std::array<std::uint16_t, 4> data = trigger.TypeData();
        std::uint16_t months = 0;
        for (QCheckBox* cb : cbMonths)
            if (cb->isChecked())
                months |= std::uint16_t(cb->property("Tag").toInt());
        switch (FTriggerType) {
        case TASK_TIME_TRIGGER_ONCE:
            trigger.SetStartTime(dtStartTimeOnce->time());
            trigger.SetStartDate(dtStartDateOnce->date());
            break;
        case TASK_TIME_TRIGGER_DAILY:
            trigger.SetStartTime(dtStartTimeDaily->time());
            trigger.SetStartDate(dtStartDateDaily->date());
            data = {std::uint16_t(rbEveryDay->isChecked() ? 1 : seIntervalDaily->value()), 0, 0, 0};
            break;
        case TASK_TIME_TRIGGER_WEEKLY: {
            trigger.SetStartTime(dtStartTimeWeekly->time());
            trigger.SetStartDate(today);
            std::uint16_t mask = 0;
            for (QCheckBox* cb : cbWeekDays)
                if (cb->isChecked())
                    mask |= std::uint16_t(cb->property("Tag").toInt());
            data = {std::uint16_t(seWeekInterval->value()), mask, 0, 0};
            break;
        }
        case TASK_TIME_TRIGGER_MONTHLYDATE: {
            trigger.SetStartTime(dtStartTimeMonthly->time());
            trigger.SetStartDate(today);
            const std::uint32_t days = 1u << (seMonthDay->value() - 1);
            data = {std::uint16_t(days & 0xFFFF), std::uint16_t(days >> 16), months, 0};
            break;
        }
        case TASK_TIME_TRIGGER_MONTHLYDOW: {
            trigger.SetStartTime(dtStartTimeMonthly->time());
            // Nothing chosen gives an empty week and day, which Apply refuses.
            const int week = cbWhichWeek->currentIndex();
            const int day = cbDaysOfTheWeek->currentIndex();
            data = {std::uint16_t(week < 0 ? 0 : week + 1), std::uint16_t(day < 0 ? 0 : 1u << day), months, 0};
            break;
        }
        default:
            break;
        }
        trigger.SetTypeData(data);
        FTask->Triggers().Apply();
        next = tsFinished;
    } else if (page == tsAccountInfo) {
        const QString account = edtAccount->text().trimmed();
        if (account.isEmpty() || edtPassword1->text() != edtPassword2->text())
            return;
        FTask->SetAccountInformation(account, edtPassword1->text());
        TTaskFlags flags = FTask->Flags();
        flags += RunOnlyIfLoggedOn;
        FTask->SetFlags(flags);
    }
    if (next)
        ShowPage(next);
    ShowResult();
}

void TNewTaskWizard::GoBack()
{
    QWidget* page = PageControl1->currentWidget();
    if (page == tsTriggerDetails) {
        DropTask();
        ShowPage(tsTaskName);
    } else if (page == tsAccountInfo) {
        ShowPage(IsEventType() ? tsTaskName : tsTriggerDetails);
    } else if (page == tsFinished) {
        ShowPage(IsEventType() ? tsTaskName : tsTriggerDetails);
    } else if (PageControl1->currentIndex() > 0) {
        ShowPage(PageControl1->widget(PageControl1->currentIndex() - 1));
    }
}

void TNewTaskWizard::ShowResult()
{
    if (!FTask)
        return;
    lblTaskResult->setText(edtTaskName->text());
    lblTaskNextTime->setText(FTask->ScheduleText());
}

void TNewTaskWizard::btnBackClick()
{
    GoBack();
    UpdateButtons();
}

void TNewTaskWizard::btnNextClick()
{
    if (PageControl1->currentWidget() == tsFinished) {
        accept();
        return;
    }
    GoNext();
    UpdateButtons();
}

void TNewTaskWizard::btnAdvancedClick()
{
    if (!FTask)
        return;
    FTask->EditPages(this, {ptSchedule, ptSettings}, tr("%1 Properties").arg(FTask->DisplayName()));
    ShowResult();
}

void TNewTaskWizard::SaveTask()
{
    if (FTask)
        FTask->Deactivate(true);
}

void TNewTaskWizard::DropTask()
{
    if (!FTask)
        return;
    FTask = nullptr;
    FScheduler->Refresh();
}

bool RunNewTaskWizard(TTaskScheduler* Scheduler, TTaskItem*& Task, QWidget* parent)
{
    TNewTaskWizard wizard(parent);
    wizard.SetScheduler(Scheduler);
    const bool ok = wizard.exec() == QDialog::Accepted;
    if (ok)
        wizard.SaveTask();
    else
        wizard.DropTask();
    Task = ok ? wizard.Task() : nullptr;
    return ok;
}

} // namespace scheduler
