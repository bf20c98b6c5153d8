#include "recorder/frmhrl.h"

#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/QtColor.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/shell/core/Process.h"
#include "recorder/core/EditorProgram.h"
#include "recorder/core/RecordingInfo.h"
#include "recorder/core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace recorder {

Tfrmhrl* frmhrl = nullptr;

namespace {
constexpr int kPathRole = Qt::UserRole;

QIcon iconForFile(const QString& path)
{
    // By the name alone: the file is not opened.
    static QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
}
} // namespace


Tfrmhrl::Tfrmhrl(QWidget* parent) : QDialog(parent)
{
    SelectFolder = [this](const QString& caption) {
        return QFileDialog::getExistingDirectory(this, caption, QDir::homePath());
    };
    BuildForm();
}

Tfrmhrl::~Tfrmhrl()
{
    if (frmhrl == this)
        frmhrl = nullptr;
}

void Tfrmhrl::BuildForm()
{
    setObjectName(QStringLiteral("frmhrl"));
    setWindowTitle(tr("Record Histroy List"));
    gui::keepTitleWhole(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);

    audiolist = new QTreeWidget(this);
    audiolist->setObjectName(QStringLiteral("audiolist"));
    audiolist->setRootIsDecorated(false);
    audiolist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    audiolist->setSelectionBehavior(QAbstractItemView::SelectRows);
    audiolist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    audiolist->setHeaderLabels({tr("FileName"), tr("Type"), tr("Length"), tr("Size"), tr("Info")});
    audiolist->setColumnWidth(colFileName, 100);
    audiolist->setColumnWidth(colLength, 100);
    audiolist->setColumnWidth(colSize, 100);
    audiolist->setColumnWidth(colInfo, 150);
    // Odd rows in the scroll-bar colour, even rows in the window colour.
    audiolist->setAlternatingRowColors(true);
    QPalette palette = audiolist->palette();
    palette.setColor(QPalette::Base, gui::toQColor(gui::clWindow));
    palette.setColor(QPalette::AlternateBase, gui::toQColor(gui::clScrollBar));
    audiolist->setPalette(palette);
    audiolist->viewport()->installEventFilter(this);

    auto button = [this](const QString& caption, const char* name) {
        auto* b = NewDxButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    dxButton1 = button(tr("&Play"), "dxButton1");
    dxButton6 = button(tr("&Stop"), "dxButton6");
    dxButton7 = button(tr("&Edit"), "dxButton7");
    dxButton5 = button(tr("Copy to"), "dxButton5");
    dxButton3 = button(tr("&Mail to"), "dxButton3");
    dxButton2 = button(tr("&Clear List"), "dxButton2");
    dxButton4 = button(tr("Close"), "dxButton4");

    auto* buttons = new QVBoxLayout;
    for (TdxButton* b : {dxButton1, dxButton6, dxButton7, dxButton5, dxButton3, dxButton2})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(dxButton4);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(audiolist, 1);
    layout->addLayout(buttons);
    setFixedSize(620, 300);

    copier = new TFileCopier(this);
    copier->OnProgress = [this](std::int64_t done, std::int64_t total, const QString&) {
        if (!progress)
            return;
        // Whole per mille keeps files above 2 GiB within the dialog's int range.
        progress->setValue(total > 0 ? int(done * 1000 / total) : 0);
    };
    copier->OnFinished = [this](const QList<TCopyFailure>& failures, bool cancelled) {
        gui::guarded([&] { CopyFinished(failures, cancelled); });
    };

    auto on = [this](void (Tfrmhrl::*handler)()) {
        return [this, handler] { gui::guarded([&] { (this->*handler)(); }); };
    };
    connect(dxButton1, &QPushButton::clicked, this, on(&Tfrmhrl::dxButton1Click));
    connect(dxButton6, &QPushButton::clicked, this, on(&Tfrmhrl::dxButton6Click));
    connect(dxButton7, &QPushButton::clicked, this, on(&Tfrmhrl::dxButton7Click));
    connect(dxButton5, &QPushButton::clicked, this, on(&Tfrmhrl::dxButton5Click));
    connect(dxButton3, &QPushButton::clicked, this, on(&Tfrmhrl::dxButton3Click));
    connect(dxButton2, &QPushButton::clicked, this, on(&Tfrmhrl::dxButton2Click));
    connect(dxButton4, &QPushButton::clicked, this, on(&Tfrmhrl::dxButton4Click));
    connect(audiolist, &QTreeWidget::itemDoubleClicked, this, on(&Tfrmhrl::audiolistDblClick));
}

void Tfrmhrl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        gui::guarded([this] { FormShow(); });
}

void Tfrmhrl::FormShow()
{
    if (MainWindow)
        move(x(), MainWindow->y() + 131);
    LoadHistory();
}

void Tfrmhrl::LoadHistory()
{
    audiolist->clear();
    const gui::IniFile ini = SettingsFile();
    const int count = ReadHistoryCount(ini);
    for (int i = 0; i < count; ++i)
        AddHistoryRow(ReadHistoryEntry(ini, count - i));
}

bool Tfrmhrl::AddHistoryRow(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const TRecordingInfo info = ReadRecordingInfo(path);
    if (info.format < 0 || !info.valid)
        return false;
    auto* row = new QTreeWidgetItem(audiolist);
    row->setIcon(colFileName, iconForFile(path));
    row->setText(colFileName, QFileInfo(path).fileName());
    row->setText(colType, info.type);
    row->setText(colLength, DurationText(info.duration));
    row->setText(colSize, FileSizeText(info.size));
    row->setText(colInfo, info.info);
    row->setData(colFileName, kPathRole, path);
    return true;
}

QStringList Tfrmhrl::SelectedPaths() const
{
    QStringList paths;
    for (int i = 0; i < audiolist->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = audiolist->topLevelItem(i);
        if (row->isSelected())
            paths << row->data(colFileName, kPathRole).toString();
    }
    return paths;
}

void Tfrmhrl::dxButton1Click()
{
    QTreeWidgetItem* row = audiolist->currentItem();
    if (!row || !row->isSelected())
        return;
    // Playing would take the main window out of its recording and orphan the capture.
    if (Recording && Recording())
        return;
    PlayFile(row->data(colFileName, kPathRole).toString());
}

void Tfrmhrl::audiolistDblClick()
{
    dxButton1Click();
}

void Tfrmhrl::dxButton6Click()
{
    StopPlayback();
}

void Tfrmhrl::dxButton7Click()
{
    QTreeWidgetItem* row = audiolist->currentItem();
    if (!row || !row->isSelected())
        return;
    shell::startDetached(EditorProgram(), {row->data(colFileName, kPathRole).toString()});
}

void Tfrmhrl::audiolistMouseDown(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString folder = QFileInfo(item->data(colFileName, kPathRole).toString()).absolutePath();
    shell::OpenOnDesktop(this, QStringLiteral("xdg-open"), {folder}, folder);
}

bool Tfrmhrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == audiolist->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            QTreeWidgetItem* item = audiolist->itemAt(mouse->position().toPoint());
            gui::guarded([&] { audiolistMouseDown(item); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmhrl::dxButton5Click()
{
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty() || !SelectFolder || copier->Running())
        return;
    const QString folder = SelectFolder(tr("Please select folder that you copy to"));
    if (!folder.isEmpty())
        CopyFilesTo(paths, folder);
}

void Tfrmhrl::CopyFilesTo(const QStringList& files, const QString& folder)
{
    if (!progress) {
        progress = new QProgressDialog(tr("Copying files..."), tr("Cancel"), 0, 1000, this);
        progress->setObjectName(QStringLiteral("progress"));
        progress->setWindowTitle(windowTitle());
        progress->setMinimumDuration(500);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        connect(progress, &QProgressDialog::canceled, copier, [this] { copier->Cancel(); });
    }
    progress->setValue(0);
    copier->Start(files, folder);
}

void Tfrmhrl::CopyFinished(const QList<TCopyFailure>& failures, bool cancelled)
{
    if (progress)
        progress->reset();
    if (!failures.isEmpty() && !cancelled) {
        QStringList lines{tr("These files could not be copied:")};
        for (const TCopyFailure& f : failures)
            lines << f.file + QStringLiteral(": ") + f.reason;
        gui::errorBox(lines.join(QLatin1Char('\n')), this);
    }
    OnCopyFinished(failures);
}

void Tfrmhrl::dxButton3Click()
{
    const QStringList paths = SelectedPaths();
    if (!paths.isEmpty())
        SendFilesByMail(paths);
}

void Tfrmhrl::SendFilesByMail(const QStringList& paths)
{
    QStringList args{QStringLiteral("--subject"), QStringLiteral("Share"), QStringLiteral("--body"),
                     QStringLiteral("Please see the attached file.")};
    for (const QString& path : paths)
        args << QStringLiteral("--attach") << path;
    shell::OpenOnDesktop(this, QStringLiteral("xdg-email"), args, QStringLiteral("a mail with ") + paths.join(QStringLiteral(", ")));
}

void Tfrmhrl::dxButton2Click()
{
    audiolist->clear();
    gui::IniFile ini = SettingsFile();
    ClearHistory(ini);
}

void Tfrmhrl::dxButton4Click()
{
    close();
}

} // namespace recorder
