#include "scheduler/Props.h"

#include "scheduler/Dialogs.h"
#include "scheduler/TaskScheduler.h"
#include "scheduler/TaskSheet.h"

#include "platform/gui/Fonts.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace scheduler {

QString RunTimeText(double value)
{
    if (value <= 1)
        return QObject::tr("Never");
    const QDateTime t = TaskDateTimeToDateTime(value);
    const QLocale locale;
    return locale.toString(t.time(), QLocale::LongFormat) + QStringLiteral(", ")
           + locale.toString(t.date(), QLocale::LongFormat);
}

TPropsDlg::TPropsDlg(QWidget* parent) : QDialog(parent)
{
    BuildForm();
    PageControl1->setCurrentIndex(0);
}

void TPropsDlg::BuildForm()
{
    setFont(gui::partFont(QStringLiteral("MS Sans Serif"), 8));
    PageControl1 = new QTabWidget(this);

    auto* task = new QWidget;
    auto* taskForm = new QFormLayout(task);
    Image1 = new QLabel(task);
    Image1->setFixedSize(32, 32);
    edtTaskName = new QLineEdit(task);
    edtTaskName->setReadOnly(true);
    edtTaskName->setFrame(false);
    edtTaskName->setBackgroundRole(QPalette::Button);
    taskForm->addRow(Image1, edtTaskName);
    edtApplicationName = new QLineEdit(task);
    edtApplicationName->setReadOnly(true);
    btnBrowse = new QPushButton(tr("&Browse..."), task);
    auto* appRow = new QHBoxLayout;
    appRow->addWidget(edtApplicationName, 1);
    appRow->addWidget(btnBrowse);
    // A row that holds a layout gets no buddy of its own: without one its "&" would show.
    auto* appLabel = new QLabel(tr("&Application:"), task);
    appLabel->setBuddy(edtApplicationName);
    taskForm->addRow(appLabel, appRow);
    edtParameters = new QLineEdit(task);
    edtWorkDir = new QLineEdit(task);
    edtCreator = new QLineEdit(task);
    taskForm->addRow(tr("&Parameters:"), edtParameters);
    taskForm->addRow(tr("&Work Dir:"), edtWorkDir);
    taskForm->addRow(tr("&Creator:"), edtCreator);
    PageControl1->addTab(task, tr("Task"));

    auto* schedule = new QWidget;
    auto* scheduleForm = new QFormLayout(schedule);
    lblNextRunTime = new QLabel(schedule);
    lblLastRunTime = new QLabel(schedule);
    cbSchedule = new QComboBox(schedule);
    btnEdit = new QPushButton(tr("&Edit..."), schedule);
    scheduleForm->addRow(tr("Next Run Time:"), lblNextRunTime);
    scheduleForm->addRow(tr("Last Run Time:"), lblLastRunTime);
    auto* scheduleRow = new QHBoxLayout;
    scheduleRow->addWidget(cbSchedule, 1);
    scheduleRow->addWidget(btnEdit);
    auto* scheduleLabel = new QLabel(tr("&Schedule:"), schedule);
    scheduleLabel->setBuddy(cbSchedule);
    scheduleForm->addRow(scheduleLabel, scheduleRow);
    PageControl1->addTab(schedule, tr("Schedule"));

    auto* settings = new QWidget;
    auto* settingsLayout = new QVBoxLayout(settings);
    auto* settingsForm = new QFormLayout;
    cbPriority = new QComboBox(settings);
    cbPriority->addItems({tr("Idle"), tr("Normal"), tr("High"), tr("Real Time")});
    settingsForm->addRow(tr("P&riority:"), cbPriority);
    clbFlags = new QListWidget(settings);
    clbFlags->setFlow(QListView::TopToBottom);
    clbFlags->setWrapping(true);
    clbFlags->setResizeMode(QListView::Adjust);
    for (const QString& caption : TaskFlagCaptions()) {
        auto* item = new QListWidgetItem(caption, clbFlags);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    settingsForm->addRow(tr("&Flags:"), clbFlags);
    settingsLayout->addLayout(settingsForm);
    auto* idle = new QGroupBox(tr(" Idle Time: "), settings);
    auto* idleForm = new QFormLayout(idle);
    // Each half of the idle wait is 16 bits wide: clamp so one never spills into the other.
    seIdleMinutes = new QSpinBox(idle);
    seIdleMinutes->setRange(0, 65535);
    seIdleMinutes->setSuffix(tr(" minute(s)"));
    seDeadlineMinutes = new QSpinBox(idle);
    seDeadlineMinutes->setRange(0, 65535);
    seDeadlineMinutes->setSuffix(tr(" minute(s)"));
    idleForm->addRow(tr("Minimum idle time:"), seIdleMinutes);
    idleForm->addRow(tr("Wait for idle-time:"), seDeadlineMinutes);
    settingsLayout->addWidget(idle);
    PageControl1->addTab(settings, tr("Settings"));

    auto* custom = new QWidget;
    auto* customForm = new QVBoxLayout(custom);
    const QFont mono = gui::partFont(QStringLiteral("Courier New"), 9);
    memComments = new QPlainTextEdit(custom);
    memComments->setFont(mono);
    memData = new QPlainTextEdit(custom);
    memData->setFont(mono);
    memData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* commentsLabel = new QLabel(tr("&Comments:"), custom);
    commentsLabel->setBuddy(memComments);
    auto* dataLabel = new QLabel(tr("&Binary Data:"), custom);
    dataLabel->setBuddy(memData);
    customForm->addWidget(commentsLabel);
    customForm->addWidget(memComments);
    customForm->addWidget(dataLabel);
    customForm->addWidget(memData);
    PageControl1->addTab(custom, tr("Custom"));

    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnApply = new QPushButton(tr("&Apply"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    resize(416, 442);

    TaskPropertiesDialog1 = new TTaskPropertiesDialog(this);
    TaskPropertiesDialog1->Options = {otDisplayIcon};
    TaskPropertiesDialog1->SetPages({ptSchedule, ptSettings});
    TaskPropertiesDialog1->ParentWindow = this;
    TaskPropertiesDialog1->OnApply = [this](TTaskPropertiesDialog* sender, TTaskItem* task) {
        TaskPropertiesDialog1Apply(sender, task);
    };

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApply, &QPushButton::clicked, this, [this] { Guard(this, [this] { btnApplyClick(); }); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { Guard(this, [this] { btnBrowseClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { Guard(this, [this] { btnEditClick(); }); });
    connect(clbFlags, &QListWidget::itemChanged, this, [this] { clbFlagsClickCheck(); });
}

void TPropsDlg::LoadFromTask(TTaskItem* Task)
{
    FTask = Task;
    setWindowTitle(tr("%1 Properties").arg(Task->DisplayName()));
    edtTaskName->setText(Task->DisplayName());
    edtApplicationName->setText(Task->ApplicationName());
    edtParameters->setText(Task->Parameters());
    edtWorkDir->setText(Task->WorkingDirectory());
    UpdateIcon();
    edtCreator->setText(Task->Creator());
    memComments->setPlainText(Task->Comment());
    QBuffer data;
    data.open(QIODevice::WriteOnly);
    Task->GetWorkItemData(data);
    QString text = QString::fromUtf8(data.data());
    if (text.endsWith(u'\n'))
        text.chop(1);
    memData->setPlainText(text);
    LoadSettings();
    LoadSchedule();
}

void TPropsDlg::LoadSettings()
{
    const TTaskFlags flags = FTask->Flags();
    {
        const QSignalBlocker block(clbFlags);
        for (int i = 0; i < TaskFlagCount; ++i)
            clbFlags->item(i)->setCheckState(flags.contains(TTaskFlag(i)) ? Qt::Checked : Qt::Unchecked);
    }
    clbFlagsClickCheck();
    cbPriority->setCurrentIndex(FTask->Priority());
    seIdleMinutes->setValue(int(FTask->IdleWait() & 0xFFFF));
    seDeadlineMinutes->setValue(int(FTask->IdleWait() >> 16));
}

void TPropsDlg::LoadSchedule()
{
    // A start that failed says why under its time.
    const QString failed = FTask->LastRunError();
    lblLastRunTime->setText(RunTimeText(FTask->MostRecentRunTime()) + (failed.isEmpty() ? QString() : u'\n' + failed));
    lblNextRunTime->setText(RunTimeText(FTask->NextRunTime()));
    QStringList lines;
    FTask->Triggers().ToStrings(lines);
    cbSchedule->clear();
    cbSchedule->addItems(lines);
    cbSchedule->setCurrentIndex(0);
}

void TPropsDlg::UpdateIcon()
{
    const QIcon icon = QFileIconProvider().icon(QFileInfo(edtApplicationName->text()));
    Image1->setPixmap(icon.pixmap(32, 32));
}

void TPropsDlg::clbFlagsClickCheck()
{
    const bool idle = clbFlags->item(StartOnlyIfIdle)->checkState() == Qt::Checked;
    for (QSpinBox* spin : {seIdleMinutes, seDeadlineMinutes}) {
        spin->setEnabled(idle);
        QPalette p = spin->palette();
        p.setColor(QPalette::Base, palette().color(idle ? QPalette::Base : QPalette::Button));
        spin->setPalette(p);
    }
}

void TPropsDlg::StoreToTask()
{
    FTask->SetApplicationName(edtApplicationName->text());
    UpdateIcon();
    FTask->SetParameters(edtParameters->text());
    FTask->SetWorkingDirectory(edtWorkDir->text());
    FTask->SetCreator(edtCreator->text());
    FTask->SetComment(memComments->toPlainText());
    TTaskFlags flags;
    for (int i = 0; i < TaskFlagCount; ++i)
        if (clbFlags->item(i)->checkState() == Qt::Checked)
            flags += TTaskFlag(i);
    FTask->SetFlags(flags);
    FTask->SetPriority(cbPriority->currentIndex());
    // An empty memo leaves the block as it was.
    if (!memData->toPlainText().isEmpty()) {
        QByteArray bytes = memData->toPlainText().toUtf8() + '\n';
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        FTask->SetWorkItemData(stream);
    }
    FTask->SetIdleWait(std::uint32_t(seIdleMinutes->value()) + 65536u * std::uint32_t(seDeadlineMinutes->value()));
}

void TPropsDlg::btnApplyClick()
{
    StoreToTask();
    FTask->Save();
}

void TPropsDlg::btnBrowseClick()
{
    QString chosen;
    if (ChooseProgram)
        chosen = ChooseProgram(edtApplicationName->text());
    else
        chosen = QFileDialog::getOpenFileName(this, QString(), edtApplicationName->text(),
                                              tr("Applications (*);;All Files (*)"));
    if (chosen.isEmpty())
        return;
    edtApplicationName->setText(chosen);
    UpdateIcon();
}

void TPropsDlg::btnEditClick()
{
    TaskPropertiesDialog1->SetTaskScheduler(&FTask->Scheduler());
    TaskPropertiesDialog1->TaskName = FTask->DisplayName();
    if (TaskPropertiesDialog1->Execute()) {
        // The sheet saved flags, priority and idle wait too: show them, or OK would write ours back.
        LoadSchedule();
        LoadSettings();
    }
}

void TPropsDlg::TaskPropertiesDialog1Apply(TTaskPropertiesDialog*, TTaskItem*)
{
    LoadSchedule();
    LoadSettings();
}

bool ShowTaskProperties(TTaskItem* Task, QWidget* Parent)
{
    // Transient for the window it came from: a window manager keeps it above that one, also
    // when that one stays on top of all others.
    TPropsDlg dlg(Parent);
    Task->Activate();
    bool ok = false;
    try {
        dlg.LoadFromTask(Task);
        ok = dlg.exec() == QDialog::Accepted;
        if (ok)
            dlg.StoreToTask();
    } catch (...) {
        if (Task->Active())
            Task->Deactivate(false);
        throw;
    }
    Task->Deactivate(ok);
    return ok;
}

} // namespace scheduler
