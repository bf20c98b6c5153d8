#include "scheduler/TaskSheet.h"

#include "platform/taskservice/Schedule.h"
#include "scheduler/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace scheduler {

using namespace taskservice;

QStringList TriggerTypeNames()
{
    return {QObject::tr("Once"),
            QObject::tr("Daily"),
            QObject::tr("Weekly"),
            QObject::tr("Monthly on days"),
            QObject::tr("Monthly on a weekday"),
            QObject::tr("When idle"),
            QObject::tr("At system startup"),
            QObject::tr("At logon")};
}

QStringList TaskFlagCaptions()
{
    return {QObject::tr("Interactive"),
            QObject::tr("Delete When Done"),
            QObject::tr("Disabled"),
            QObject::tr("Hidden"),
            QObject::tr("Run Only If Logged On"),
            QObject::tr("Start Only If Idle"),
            QObject::tr("System Required"),
            QObject::tr("Kill On Idle End"),
            QObject::tr("Restart On Idle Resume"),
            QObject::tr("Dont Start If On Batteries"),
            QObject::tr("Kill If Going On Batteries"),
            QObject::tr("Run If Connected To Internet")};
}

namespace {
const char* const WeekDayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const std::uint16_t WeekDayBits[7] = {TASK_MONDAY, TASK_TUESDAY, TASK_WEDNESDAY, TASK_THURSDAY,
                                      TASK_FRIDAY, TASK_SATURDAY, TASK_SUNDAY};
const char* const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
} // namespace

TaskSheet::TaskSheet(TTaskItem& item, TPageTypes pages, const QString& caption, bool applyNow, QWidget* parent)
    : QDialog(parent), FItem(item), FPages(pages)
{
    setWindowTitle(caption);
    Tabs = new QTabWidget(this);
    if (pages.contains(ptTask))
        Tabs->addTab(BuildTaskPage(), tr("Task"));
    if (pages.contains(ptSchedule))
        Tabs->addTab(BuildSchedulePage(), tr("Schedule"));
    if (pages.contains(ptSettings))
        Tabs->addTab(BuildSettingsPage(), tr("Settings"));

    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnApply = new QPushButton(tr("&Apply"), this);
    btnApply->setVisible(applyNow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (SaveTask())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApply, &QPushButton::clicked, this, [this] {
        if (SaveTask())
            emit applied();
    });
    LoadFromTask();
}

QWidget* TaskSheet::BuildTaskPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    edtApplicationName = new QLineEdit(page);
    edtParameters = new QLineEdit(page);
    edtWorkDir = new QLineEdit(page);
    edtCreator = new QLineEdit(page);
    memComments = new QPlainTextEdit(page);
    form->addRow(tr("&Application:"), edtApplicationName);
    form->addRow(tr("&Parameters:"), edtParameters);
    form->addRow(tr("&Work Dir:"), edtWorkDir);
    form->addRow(tr("&Creator:"), edtCreator);
    form->addRow(tr("C&omments:"), memComments);
    return page;
}

QWidget* TaskSheet::BuildSchedulePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    BuildTriggerList(page, layout);
    BuildTriggerStart(page, layout);
    BuildRecurrenceGroups(page, layout);
    BuildRepeatRow(page, layout);
    ConnectTriggerList();
    ConnectTriggerEditor();
    return page;
}

void TaskSheet::BuildTriggerList(QWidget* page, QVBoxLayout* layout)
{
    auto* listRow = new QHBoxLayout;
    cbTriggers = new QComboBox(page);
    btnNewTrigger = new QPushButton(tr("&New"), page);
    btnDeleteTrigger = new QPushButton(tr("&Delete"), page);
    listRow->addWidget(cbTriggers, 1);
    listRow->addWidget(btnNewTrigger);
    listRow->addWidget(btnDeleteTrigger);
    layout->addLayout(listRow);
}

void TaskSheet::BuildTriggerStart(QWidget* page, QVBoxLayout* layout)
{
    auto* form = new QFormLayout;
    cbType = new QComboBox(page);
    cbType->addItems(TriggerTypeNames());
    dtStartTime = new QTimeEdit(page);
    dtStartTime->setDisplayFormat(QStringLiteral("HH:mm"));
    dtStartDate = new QDateEdit(page);
    dtStartDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    chkEndDate = new QCheckBox(tr("&End date:"), page);
    dtEndDate = new QDateEdit(page);
    dtEndDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    form->addRow(tr("Schedule &task:"), cbType);
    form->addRow(tr("Start &time:"), dtStartTime);
    form->addRow(tr("Start &date:"), dtStartDate);
    form->addRow(chkEndDate, dtEndDate);
    layout->addLayout(form);
}

void TaskSheet::BuildRecurrenceGroups(QWidget* page, QVBoxLayout* layout)
{
    grpDaily = new QGroupBox(page);
    seDays = new QSpinBox(grpDaily);
    seDays->setRange(1, 65535);
    auto* daily = new QHBoxLayout(grpDaily);
    daily->addWidget(new QLabel(tr("Every"), grpDaily));
    daily->addWidget(seDays);
    daily->addWidget(new QLabel(tr("day(s)"), grpDaily));
    daily->addStretch();
    layout->addWidget(grpDaily);

    grpWeekly = new QGroupBox(page);
    seWeeks = new QSpinBox(grpWeekly);
    seWeeks->setRange(1, 65535);
    auto* weekly = new QHBoxLayout(grpWeekly);
    weekly->addWidget(new QLabel(tr("Every"), grpWeekly));
    weekly->addWidget(seWeeks);
    weekly->addWidget(new QLabel(tr("week(s)"), grpWeekly));
    weekly->addStretch();
    layout->addWidget(grpWeekly);

    grpWhichWeek = new QGroupBox(page);
    cbWhichWeek = new QComboBox(grpWhichWeek);
    cbWhichWeek->addItems({tr("First"), tr("Second"), tr("Third"), tr("Fourth"), tr("Last")});
    auto* which = new QHBoxLayout(grpWhichWeek);
    which->addWidget(new QLabel(tr("The"), grpWhichWeek));
    which->addWidget(cbWhichWeek);
    which->addStretch();
    layout->addWidget(grpWhichWeek);

    grpWeekDays = new QGroupBox(page);
    auto* days = new QGridLayout(grpWeekDays);
    for (int i = 0; i < 7; ++i) {
        chkWeekDays[std::size_t(i)] = new QCheckBox(tr(WeekDayNames[i]), grpWeekDays);
        days->addWidget(chkWeekDays[std::size_t(i)], i / 4, i % 4);
    }
    layout->addWidget(grpWeekDays);

    grpMonthDays = new QGroupBox(page);
    auto* monthDays = new QGridLayout(grpMonthDays);
    monthDays->setSpacing(0);
    for (int i = 0; i < 31; ++i) {
        chkMonthDays[std::size_t(i)] = new QCheckBox(QString::number(i + 1), grpMonthDays);
        monthDays->addWidget(chkMonthDays[std::size_t(i)], i / 8, i % 8);
    }
    layout->addWidget(grpMonthDays);

    grpMonths = new QGroupBox(page);
    auto* months = new QGridLayout(grpMonths);
    for (int i = 0; i < 12; ++i) {
        chkMonths[std::size_t(i)] = new QCheckBox(tr(MonthNames[i]), grpMonths);
        months->addWidget(chkMonths[std::size_t(i)], i / 6, i % 6);
    }
    layout->addWidget(grpMonths);
}

void TaskSheet::BuildRepeatRow(QWidget* page, QVBoxLayout* layout)
{
    auto* repeat = new QHBoxLayout;
    chkRepeat = new QCheckBox(tr("&Repeat every"), page);
    seInterval = new QSpinBox(page);
    seInterval->setRange(1, 599940);
    seDuration = new QSpinBox(page);
    seDuration->setRange(1, 599940);
    chkKillAtEnd = new QCheckBox(tr("&Stop the task at the end"), page);
    repeat->addWidget(chkRepeat);
    repeat->addWidget(seInterval);
    repeat->addWidget(new QLabel(tr("minute(s) for"), page));
    repeat->addWidget(seDuration);
    repeat->addWidget(new QLabel(tr("minute(s)"), page));
    repeat->addWidget(chkKillAtEnd);
    layout->addLayout(repeat);

    lblTriggerText = new QLabel(page);
    lblTriggerText->setWordWrap(true);
    layout->addWidget(lblTriggerText);
    layout->addStretch();
}

void TaskSheet::ConnectTriggerList()
{
    connect(cbTriggers, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (FLoading)
            return;
        StoreEditor();
        FCurrent = index;
        LoadEditor();
    });
    connect(btnNewTrigger, &QPushButton::clicked, this, [this] {
        StoreEditor();
        FTriggers.push_back(TaskTrigger::once(QDate::currentDate(), QTime(9, 0)));
        FCurrent = int(FTriggers.size()) - 1;
        FillTriggerList();
        LoadEditor();
    });
    connect(btnDeleteTrigger, &QPushButton::clicked, this, [this] {
        if (FCurrent < 0)
            return;
        FTriggers.erase(FTriggers.begin() + FCurrent);
        FCurrent = std::min(FCurrent, int(FTriggers.size()) - 1);
        FillTriggerList();
        LoadEditor();
    });
}

void TaskSheet::ConnectTriggerEditor()
{
    auto changed = [this] {
        if (FLoading)
            return;
        StoreEditor();
        UpdateEditor();
    };
    connect(cbType, &QComboBox::currentIndexChanged, this, changed);
    connect(dtStartTime, &QTimeEdit::timeChanged, this, changed);
    connect(dtStartDate, &QDateEdit::dateChanged, this, changed);
    connect(chkEndDate, &QCheckBox::toggled, this, changed);
    connect(dtEndDate, &QDateEdit::dateChanged, this, changed);
    connect(seDays, &QSpinBox::valueChanged, this, changed);
    connect(seWeeks, &QSpinBox::valueChanged, this, changed);
    connect(cbWhichWeek, &QComboBox::currentIndexChanged, this, changed);
    for (QCheckBox* c : chkWeekDays)
        connect(c, &QCheckBox::toggled, this, changed);
    for (QCheckBox* c : chkMonthDays)
        connect(c, &QCheckBox::toggled, this, changed);
    for (QCheckBox* c : chkMonths)
        connect(c, &QCheckBox::toggled, this, changed);
    connect(chkRepeat, &QCheckBox::toggled, this, changed);
    connect(seInterval, &QSpinBox::valueChanged, this, changed);
    connect(seDuration, &QSpinBox::valueChanged, this, changed);
    connect(chkKillAtEnd, &QCheckBox::toggled, this, changed);
}

QWidget* TaskSheet::BuildSettingsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* flags = new QGroupBox(tr("&Flags:"), page);
    auto* grid = new QGridLayout(flags);
    const QStringList captions = TaskFlagCaptions();
    for (int i = 0; i < TaskFlagCount; ++i) {
        chkFlags[std::size_t(i)] = new QCheckBox(captions[i], flags);
        grid->addWidget(chkFlags[std::size_t(i)], i % 6, i / 6);
    }
    layout->addWidget(flags);
    auto* form = new QFormLayout;
    cbPriority = new QComboBox(page);
    cbPriority->addItems({tr("Idle"), tr("Normal"), tr("High"), tr("Real Time")});
    seIdleMinutes = new QSpinBox(page);
    seIdleMinutes->setRange(0, 65535);
    seDeadlineMinutes = new QSpinBox(page);
    seDeadlineMinutes->setRange(0, 65535);
    form->addRow(tr("P&riority:"), cbPriority);
    form->addRow(tr("Minimum idle time:"), seIdleMinutes);
    form->addRow(tr("Wait for idle-time:"), seDeadlineMinutes);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

void TaskSheet::LoadFromTask()
{
    Task& task = FItem.TaskObject();
    if (FPages.contains(ptTask)) {
        edtApplicationName->setText(task.applicationName());
        edtParameters->setText(task.parameters());
        edtWorkDir->setText(task.workingDirectory());
        edtCreator->setText(task.creator());
        memComments->setPlainText(task.comment());
    }
    if (FPages.contains(ptSchedule)) {
        FTriggers.clear();
        for (int i = 0; i < task.triggerCount(); ++i)
            FTriggers.push_back(task.trigger(i));
        FCurrent = FTriggers.empty() ? -1 : 0;
        FillTriggerList();
        LoadEditor();
    }
    if (FPages.contains(ptSettings)) {
        const TTaskFlags flags = FItem.Flags();
        for (int i = 0; i < TaskFlagCount; ++i)
            chkFlags[std::size_t(i)]->setChecked(flags.contains(TTaskFlag(i)));
        cbPriority->setCurrentIndex(FItem.Priority());
        seIdleMinutes->setValue(int(task.idleWait() & 0xFFFF));
        seDeadlineMinutes->setValue(int(task.idleWait() >> 16));
    }
}

void TaskSheet::FillTriggerList()
{
    FLoading = true;
    cbTriggers->clear();
    for (std::size_t i = 0; i < FTriggers.size(); ++i)
        cbTriggers->addItem(QStringLiteral("%1. %2").arg(i + 1).arg(triggerText(FTriggers[i])));
    cbTriggers->setCurrentIndex(FCurrent);
    FLoading = false;
}

void TaskSheet::LoadEditor()
{
    FLoading = true;
    const bool have = FCurrent >= 0 && FCurrent < int(FTriggers.size());
    const TaskTrigger t = have ? FTriggers[std::size_t(FCurrent)] : TaskTrigger{};
    cbType->setCurrentIndex(t.type < 8 ? t.type : 0);
    dtStartTime->setTime(t.startTime().isValid() ? t.startTime() : QTime(0, 0));
    dtStartDate->setDate(t.beginDate().isValid() ? t.beginDate() : QDate::currentDate());
    chkEndDate->setChecked(t.hasEndDate());
    dtEndDate->setDate(t.endDate().isValid() ? t.endDate() : dtStartDate->date());
    seDays->setValue(std::max<int>(1, t.type == TASK_TIME_TRIGGER_DAILY ? t.daysInterval() : 1));
    seWeeks->setValue(std::max<int>(1, t.type == TASK_TIME_TRIGGER_WEEKLY ? t.weeksInterval() : 1));
    const bool weekDayMask = t.type == TASK_TIME_TRIGGER_WEEKLY || t.type == TASK_TIME_TRIGGER_MONTHLYDOW;
    for (int i = 0; i < 7; ++i)
        chkWeekDays[std::size_t(i)]->setChecked(weekDayMask && (t.weekDays() & WeekDayBits[i]));
    const int week = t.type == TASK_TIME_TRIGGER_MONTHLYDOW ? t.whichWeek() : 0;
    cbWhichWeek->setCurrentIndex(week >= 1 && week <= 5 ? week - 1 : -1);
    for (int i = 0; i < 31; ++i)
        chkMonthDays[std::size_t(i)]->setChecked(t.type == TASK_TIME_TRIGGER_MONTHLYDATE && (t.monthDays() & (1u << i)));
    const bool monthly = t.type == TASK_TIME_TRIGGER_MONTHLYDATE || t.type == TASK_TIME_TRIGGER_MONTHLYDOW;
    for (int i = 0; i < 12; ++i)
        chkMonths[std::size_t(i)]->setChecked(monthly && (t.months() & (1u << i)));
    chkRepeat->setChecked(t.minutesInterval > 0);
    seInterval->setValue(int(std::max<std::uint32_t>(1, t.minutesInterval)));
    seDuration->setValue(int(std::max<std::uint32_t>(1, t.minutesDuration)));
    chkKillAtEnd->setChecked(t.flags & TASK_TRIGGER_FLAG_KILL_AT_DURATION_END);
    for (QWidget* w : std::initializer_list<QWidget*>{cbType, dtStartTime, dtStartDate, chkEndDate, dtEndDate,
                                                      chkRepeat, seInterval, seDuration, chkKillAtEnd,
                                                      btnDeleteTrigger})
        w->setEnabled(have);
    FLoading = false;
    UpdateEditor();
}

void TaskSheet::StoreEditor()
{
    if (FCurrent < 0 || FCurrent >= int(FTriggers.size()))
        return;
    TaskTrigger& t = FTriggers[std::size_t(FCurrent)];
    const std::uint8_t type = std::uint8_t(std::max(0, cbType->currentIndex()));
    if (type != t.type)
        t.typeData = {};
    t.type = type;
    t.setBeginDate(dtStartDate->date());
    t.startHour = std::uint16_t(dtStartTime->time().hour());
    t.startMinute = std::uint16_t(dtStartTime->time().minute());
    if (chkEndDate->isChecked()) {
        t.flags |= TASK_TRIGGER_FLAG_HAS_END_DATE;
        t.setEndDate(dtEndDate->date());
    } else {
        t.flags &= ~TASK_TRIGGER_FLAG_HAS_END_DATE;
        t.endYear = t.endMonth = t.endDay = 0;
    }
    std::uint16_t weekDays = 0;
    for (int i = 0; i < 7; ++i)
        if (chkWeekDays[std::size_t(i)]->isChecked())
            weekDays |= WeekDayBits[i];
    std::uint16_t months = 0;
    for (int i = 0; i < 12; ++i)
        if (chkMonths[std::size_t(i)]->isChecked())
            months |= std::uint16_t(1u << i);
    std::uint32_t monthDays = 0;
    for (int i = 0; i < 31; ++i)
        if (chkMonthDays[std::size_t(i)]->isChecked())
            monthDays |= 1u << i;
    switch (type) {
    case TASK_TIME_TRIGGER_DAILY:
        t.typeData = {std::uint16_t(seDays->value()), 0, 0, 0};
        break;
    case TASK_TIME_TRIGGER_WEEKLY:
        t.typeData = {std::uint16_t(seWeeks->value()), weekDays, 0, 0};
        break;
    case TASK_TIME_TRIGGER_MONTHLYDATE:
        t.typeData = {std::uint16_t(monthDays & 0xFFFF), std::uint16_t(monthDays >> 16), months, 0};
        break;
    case TASK_TIME_TRIGGER_MONTHLYDOW:
        t.typeData = {std::uint16_t(cbWhichWeek->currentIndex() + 1), weekDays, months, 0};
        break;
    default:
        break;
    }
    if (chkRepeat->isChecked()) {
        t.minutesInterval = std::uint32_t(seInterval->value());
        t.minutesDuration = std::uint32_t(seDuration->value());
    } else {
        t.minutesInterval = 0;
        t.minutesDuration = 0;
    }
    if (chkKillAtEnd->isChecked())
        t.flags |= TASK_TRIGGER_FLAG_KILL_AT_DURATION_END;
    else
        t.flags &= ~TASK_TRIGGER_FLAG_KILL_AT_DURATION_END;
}

void TaskSheet::UpdateEditor()
{
    const bool have = FCurrent >= 0 && FCurrent < int(FTriggers.size());
    const int type = have ? FTriggers[std::size_t(FCurrent)].type : -1;
    const bool timed = type >= 0 && type <= TASK_TIME_TRIGGER_MONTHLYDOW;
    grpDaily->setVisible(type == TASK_TIME_TRIGGER_DAILY);
    grpWeekly->setVisible(type == TASK_TIME_TRIGGER_WEEKLY);
    grpWeekDays->setVisible(type == TASK_TIME_TRIGGER_WEEKLY || type == TASK_TIME_TRIGGER_MONTHLYDOW);
    grpWhichWeek->setVisible(type == TASK_TIME_TRIGGER_MONTHLYDOW);
    grpMonthDays->setVisible(type == TASK_TIME_TRIGGER_MONTHLYDATE);
    grpMonths->setVisible(type == TASK_TIME_TRIGGER_MONTHLYDATE || type == TASK_TIME_TRIGGER_MONTHLYDOW);
    dtStartTime->setEnabled(timed);
    chkRepeat->setEnabled(timed);
    seInterval->setEnabled(timed && chkRepeat->isChecked());
    seDuration->setEnabled(timed && chkRepeat->isChecked());
    chkKillAtEnd->setEnabled(timed && chkRepeat->isChecked());
    dtEndDate->setEnabled(have && chkEndDate->isChecked());
    if (have) {
        const TaskTrigger& t = FTriggers[std::size_t(FCurrent)];
        lblTriggerText->setText(triggerText(t));
        FLoading = true;
        cbTriggers->setItemText(FCurrent, QStringLiteral("%1. %2").arg(FCurrent + 1).arg(triggerText(t)));
        FLoading = false;
    } else {
        lblTriggerText->setText(QCoreApplication::translate("TTriggers", "<Task not scheduled>"));
    }
}

bool TaskSheet::SaveTask()
{
    return Guard(this, [this] {
        Task& task = FItem.TaskObject();
        if (FPages.contains(ptTask)) {
            task.setApplicationName(edtApplicationName->text());
            task.setParameters(edtParameters->text());
            task.setWorkingDirectory(edtWorkDir->text());
            task.setCreator(edtCreator->text());
            task.setComment(memComments->toPlainText());
        }
        if (FPages.contains(ptSchedule)) {
            StoreEditor();
            // Check every trigger before the task changes at all.
            for (const TaskTrigger& t : FTriggers)
                if (const QString why = validateTrigger(t); !why.isEmpty())
                    throw ServiceError(QStringLiteral("The task trigger is not valid: %1.").arg(why));
            while (task.triggerCount() > 0)
                task.deleteTrigger(task.triggerCount() - 1);
            for (const TaskTrigger& t : FTriggers)
                task.setTrigger(task.createTrigger(), t);
        }
        if (FPages.contains(ptSettings)) {
            TTaskFlags flags;
            for (int i = 0; i < TaskFlagCount; ++i)
                if (chkFlags[std::size_t(i)]->isChecked())
                    flags += TTaskFlag(i);
            FItem.SetFlags(flags);
            FItem.SetPriority(cbPriority->currentIndex());
            FItem.SetIdleWait(std::uint32_t(seIdleMinutes->value()) + 65536u * std::uint32_t(seDeadlineMinutes->value()));
        }
        FItem.Save();
    });
}

} // namespace scheduler
