#include "editor/frmmain.h"

#include "editor/RecentList.h"
#include "toolbar/AppKeys.h"
#include "toolbar/DockSite.h"

#include "audiotags/MPEGaudio.h"
#include "audiotags/OggVorbis.h"
#include "audiotags/WMAfile.h"
#include "audiotags/ui/MPEGFileInfoForm.h"
#include "audiotags/ui/OggVorbisInfoForm.h"
#include "audiotags/ui/WMAInfoForm.h"
#include "editor/Paths.h"
#include "editor/frmabout.h"
#include "editor/frmformats.h"
#include "editor/frmraw.h"
#include "editor/frmvox.h"
#include "audioeditor/IAudioEditor2.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/core/Messages.h"
#include "platform/gui/core/FileIO.h"
#include "platform/gui/core/Result.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace editor {

Q_LOGGING_CATEGORY(lcEditor, "tarnix.editor", QtWarningMsg)

Tfrmmain* frmmain = nullptr;

namespace {

// Everything from the last dot of the file part, dot included; empty without one.
QString FileExt(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

constexpr int kPanelWidths[7] = {160, 300, 70, 60, 60, 60, 60};

// A status panel of a set width that, like its model, may be cut off by a narrow window
// instead of widening it. A number panel keeps room for its whole number: our fonts are wider
// than the one the widths were set for, and a cut sample count reads as another number.
class TStatusPanel final : public QLabel {
public:
    TStatusPanel(int width, bool whole, QWidget* parent) : QLabel(parent), FWidth(width), FWhole(whole) {}
    QSize sizeHint() const override
    {
        return {std::max(FWidth, minimumSizeHint().width()), QLabel::sizeHint().height()};
    }
    QSize minimumSizeHint() const override
    {
        return {FWhole ? QLabel::minimumSizeHint().width() : 0, QLabel::minimumSizeHint().height()};
    }

private:
    int FWidth;
    bool FWhole;
};

} // namespace

QStringList QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return out;
}

bool IsDropExtension(const QString& ext)
{
    static const QStringList known = {
        QStringLiteral(".wav"),  QStringLiteral(".mp3"),  QStringLiteral(".mp2"),  QStringLiteral(".wma"),
        QStringLiteral(".ogg"),  QStringLiteral(".pcm"),  QStringLiteral(".vox"),  QStringLiteral(".raw"),
        QStringLiteral(".gsm"),  QStringLiteral(".g723"), QStringLiteral(".g721"), QStringLiteral(".g726"),
        QStringLiteral(".aiff"), QStringLiteral(".au"),   QStringLiteral(".mpc"),  QStringLiteral(".721"),
        QStringLiteral(".723"),  QStringLiteral(".726")};
    return known.contains(ext);
}

Tfrmmain::Tfrmmain(audioeditor::IAudioEditor2& editor, QWidget* view, const QStringList& args)
    : gui::ComponentOf<QMainWindow>(nullptr), FEditor(editor), FView(view), FArgs(args)
{
    BuildForm();
}

Tfrmmain::~Tfrmmain()
{
    FormDestroy();
    DropFileTarget1.reset();
    FEditor.OnMeter = nullptr;
    FEditor.OnBlockOperation = nullptr;
    FEditor.OnChangePosition = nullptr;
    FEditor.OnEndOperation = nullptr;
    FEditor.OnPopupRequest = nullptr;
    if (toolbar::MainForm() == this)
        toolbar::SetMainForm(nullptr);
    // The bars and items go while the surface that made them is still whole.
    BeforeDestruction();
    DestroyComponents();
}

void Tfrmmain::BuildForm()
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(tr("Miravel Editor XP"));
    setWindowIcon(QIcon(QStringLiteral(":/tarnix/icons/tarnix_48.png")));

    auto* site = new toolbar::DockSite(this);
    site->setObjectName(QStringLiteral("central"));
    auto* central = new QWidget(site);
    central->setObjectName(QStringLiteral("client"));
    site->setClient(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!FView)
        FView = new QWidget(central);
    FView->setObjectName(QStringLiteral("editor"));
    FView->setParent(central);
    layout->addWidget(FView, 1);
    auto bar = [&](const char* name) {
        auto* p = new QProgressBar(central);
        p->setObjectName(QLatin1String(name));
        p->setRange(0, 100);
        p->setValue(0);
        p->setTextVisible(false);
        p->setFixedHeight(8);
        layout->addWidget(p);
        return p;
    };
    ProgressBar1 = bar("ProgressBar1");
    ProgressBar2 = bar("ProgressBar2");
    setCentralWidget(site);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 7; ++i) {
        FPanels[i] = new TStatusPanel(kPanelWidths[i], i >= 2, StatusBar1);
        FPanels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        FPanels[i]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        StatusBar1->addWidget(FPanels[i]);
    }
    setStatusBar(StatusBar1);

    FMenus = makeMenuSurface(*this, *site);
    toolbar::SetMainForm(this);
    FThemes = makeThemeService();
    BuildMenus();

    // Client area 690 x 450, centred.
    resize(690, 450);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }

    DropFileTarget1 = std::make_unique<dragdrop::TDropFileTarget>(nullptr);
    DropFileTarget1->setObjectName(QStringLiteral("DropFileTarget1"));
    DropFileTarget1->SetDragTypes({dragdrop::dtCopy, dragdrop::dtLink});
    DropFileTarget1->SetOptimizedMove(true);
    auto* scrolling = qobject_cast<QAbstractScrollArea*>(FView.data());
    DropFileTarget1->SetTarget(scrolling ? scrolling->viewport() : FView.data());
    DropFileTarget1->OnDrop = [this](QObject* sender, dragdrop::TShiftState shift, QPoint point, std::uint32_t& effect) {
        DropFileTarget1Drop(sender, shift, point, effect);
    };
    FEditor.OnMeter = [this](int l, int r) { editorMeter(l, r); };
    FEditor.OnBlockOperation = [this](int p) { editorBlockOperation(p); };
    FEditor.OnChangePosition = [this] { editorChangePosition(); };
    FEditor.OnEndOperation = [this] { editorEndOperation(); };
    FEditor.OnPopupRequest = [this](QPoint at) { FMenus->popupAt(TBPopupMenu1, at); };

    OpenDialog1.Filter = QStringLiteral(
        "All Support File|*.wav;*.mp3;*.mp2;*.mpeg;*.ogg;*.wma;*.mpc;*.vox;*.raw;*.pcm;*.gsm;*.g721;*.g723;*.g726;"
        "*.721;*.723;*.726;*.avi;*.aiff;*.au|Wav Files (*.wav)|*.wav|MPEG Files (*.mp3;*.mp2;*.mpeg)|*.mp3;*.mp2;*.mpeg|"
        "OggVorbis Files (*.ogg)|*.ogg|WMA Files (*.wma)|*.wma|Musepack File(*.mpc)|*.mpc|VOX Files (*.vox)|*.vox|"
        "RAW Files (*.raw; *.pcm*.gsm)|*.raw;*.pcm;*.gsm|G.72x Files (*.g721;*.g723;*.g726)|"
        "*.g721;*.g723;*.g726;*.721;*.723;*.726|AVI Files (*.avi)|*.avi|Apple audio format (*.aiff)|*.aiff|"
        "UNIX audio format(*.au)|*.au|All FIles (*.*)|*.*");
}

QString Tfrmmain::PanelText(int index) const
{
    return index >= 0 && index < 7 ? FPanels[index]->text() : QString();
}

void Tfrmmain::FormCreate()
{
    ProgramFolder = SetTrailingBackslash(QCoreApplication::applicationDirPath(), true);
    FSaveHook = gui::AppHooks::instance().addHook([this](QObject*, QEvent* event) {
        if (event->type() == QEvent::Type(WM_SAVE_REQUEST))
            gui::guarded([&] { SaveDocument(SaveSelectionOnly); });
        return false;
    });
    QString folder = GetMyDocumentsPath();
    folder = folder.isEmpty() ? QDir::homePath() + u'/' : SetTrailingBackslash(folder, true);
    SettingsFolder = folder + QStringLiteral("tarnix/");
    FSettingsUsable = QFileInfo(SettingsFolder).isDir() || ForceFolders(SettingsFolder);
    FileOpened = false;
    NewRecording = false;
    CurrentFileName.clear();
    MpegReader = std::make_unique<audiotags::TMPEGaudio>();
    OggReader = std::make_unique<audiotags::TOggVorbis>();
    WmaReader = std::make_unique<audiotags::TWMAfile>();
    RecentList.clear();
    FirstShow = true;
    ResetSaveRoad();
    // Raised last: the window is whole and keeps its recent list in memory.
    if (!FSettingsUsable)
        throw gui::Exception(tr("Cannot create ") + SettingsFolder);
}

void Tfrmmain::FormShow()
{
    if (!FirstShow)
        return;
    BuildSkinMenu();
    LoadRecentFiles();
    RecentIndex = -1;
    QSettings registry(QStringLiteral("Pelmora"), QStringLiteral("editor10"));
    if (!registry.contains(QStringLiteral("path"))) {
        registry.setValue(QStringLiteral("path"), ProgramFolder);
        registry.sync();
    }
    FirstShow = false;
    if (!FArgs.isEmpty() && !FArgs.first().isEmpty())
        OpenDocument(FArgs.first());
}

bool Tfrmmain::FormCloseQuery()
{
    if (!FEndingOnSignal && !QuerySaveChanges())
        return false;
    // Nothing is left to lose: a failure to finish does not hold the window.
    gui::guarded([&] {
        if (FEditor.CloseGuard() != 0)
            FEditor.FinishBeforeClose();
    });
    return true;
}

bool Tfrmmain::QuerySaveChanges()
{
    if (!FEditor.Modified())
        return true;
    switch (gui::MessageDlg(tr("Save changes?"), gui::mtConfirmation, {gui::mbYes, gui::mbNo, gui::mbCancel}, this)) {
    case gui::mrYes:
        break;
    case gui::mrNo:
        return true;
    default:
        return false;
    }
    // A running recording ends first (bit 1 of the guard): what it captured is saved with the rest.
    if (FEditor.CloseGuard() & 1)
        FEditor.Stop();
    // Offered: the document's own file under the road's extension.
    if (!CurrentFileName.isEmpty()) {
        const QFileInfo info(CurrentFileName);
        SaveDialog1.FileName = info.path() + u'/' + info.completeBaseName() + LastSaveRoad.Extension;
    } else if (FileExt(SaveDialog1.FileName).toLower() != LastSaveRoad.Extension) {
        SaveDialog1.FileName.clear();
    }
    // The road last taken, in the format it set.
    if (!SaveAs(LastSaveRoad, nullptr, false, this, nullptr))
        return false;
    // A cancelled save raises nothing and leaves the document changed.
    return !FEditor.Modified();
}

bool Tfrmmain::SaveAs(const TSaveRoad& road, const TFormatCall& format, bool selectionOnly, QWidget* parent,
                      QObject* requestTo)
{
    SaveDialog1.Filter = road.Filter;
    SaveDialog1.Title = road.Title;
    if (!FileDialog(SaveDialog1, true))
        return false;
    if (format && !format(FEditor.FileFormat())) {
        gui::MessageDlg(FormatRefusedText(), gui::mtWarning, {gui::mbOK}, parent);
        return false;
    }
    if (!CompleteSaveName(SaveDialog1.FileName, road.Extension, parent))
        return false;
    LastSaveRoad = road;
    SaveSelectionOnly = selectionOnly;
    if (requestTo)
        gui::PostMessage(requestTo, WM_SAVE_REQUEST);
    else
        SaveDocument(selectionOnly);
    return true;
}

void Tfrmmain::SaveDocument(bool selectionOnly)
{
    FEditor.SaveFile(SaveDialog1.FileName, selectionOnly, 0);
}

void Tfrmmain::ResetSaveRoad()
{
    LastSaveRoad = {QStringLiteral("Wave files (*.WAV)|*.WAV"), tr("Save Wave files"), QStringLiteral(".wav")};
}

void Tfrmmain::FormDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    FSaveHook.reset();
    MpegReader.reset();
    OggReader.reset();
    WmaReader.reset();
    RecentList.clear();
    delete MpegInfoDialog.data();
    delete OggInfoDialog.data();
    delete WmaInfoDialog.data();
}

void Tfrmmain::closeEvent(QCloseEvent* event)
{
    bool allowed = false;
    gui::guarded([&] { allowed = FormCloseQuery(); });
    if (allowed)
        event->accept();
    else
        event->ignore();
}

void Tfrmmain::RefreshDocumentStatus(bool newDocument)
{
    if (newDocument) {
        CurrentFileName.clear();
        FPanels[0]->clear();
    }
    FPanels[1]->setText(FEditor.FileInfo().Description());
    FPanels[2]->setText(QString::number(FEditor.Position().Length()));
    // The engine saves the replaced document in its own format again.
    ResetSaveRoad();
    ShowPositionPanels();
    const bool stereo = FEditor.Channel().ChannelCount() == 2;
    FMenus->setEnabled(btnlchannel, true);
    FMenus->setChecked(btnlchannel, true);
    FMenus->setEnabled(btnrchannel, stereo);
    FMenus->setChecked(btnrchannel, stereo);
}

void Tfrmmain::RefreshFileStatus()
{
    FPanels[0]->setText(QFileInfo(CurrentFileName).fileName());
    FPanels[1]->setText(FEditor.FileInfo().Description());
    FPanels[2]->setText(QString::number(FEditor.Position().Length()));
    // The engine saves the replaced document in its own format again.
    ResetSaveRoad();
    ProgressBar1->setValue(0);
    ProgressBar2->setValue(0);
    ShowPositionPanels();
    FileOpened = true;
    NewRecording = false;
    const bool stereo = FEditor.Channel().ChannelCount() == 2;
    FMenus->setEnabled(btnlchannel, true);
    FMenus->setChecked(btnlchannel, true);
    FMenus->setEnabled(btnrchannel, stereo);
    FMenus->setChecked(btnrchannel, stereo);
}

void Tfrmmain::ShowPositionPanels()
{
    audioeditor::IAudioEditor2Position& position = FEditor.Position();
    // Every edit, undo and recording changes positions: the length follows them here.
    FPanels[2]->setText(QString::number(position.Length()));
    FPanels[3]->setText(QString::number(position.ViewStart()));
    FPanels[4]->setText(QString::number(position.ViewEnd()));
    FPanels[5]->setText(QString::number(position.SelectionStart()));
    FPanels[6]->setText(QString::number(position.SelectionEnd()));
    StatusBar1->repaint();
}

void Tfrmmain::editorMeter(int levelLeft, int levelRight)
{
    ProgressBar1->setValue(qBound(0, levelLeft, 100));
    ProgressBar2->setValue(qBound(0, levelRight, 100));
}

void Tfrmmain::editorBlockOperation(int percent)
{
    ProgressBar1->setValue(qBound(0, percent, 100));
    ProgressBar2->setValue(qBound(0, percent, 100));
    SetBusy(true);
}

void Tfrmmain::editorChangePosition()
{
    ShowPositionPanels();
}

void Tfrmmain::editorEndOperation()
{
    SetBusy(false);
}

void Tfrmmain::SetBusy(bool busy)
{
    // The status and level bars stay live: they show the progress.
    if (FView)
        FView->setEnabled(!busy);
    FMenus->setAllEnabled(!busy);
}

int Tfrmmain::Modal(QDialog& dialog)
{
    if (ShowModal)
        return ShowModal(dialog);
    return dialog.exec();
}

bool Tfrmmain::FileDialog(FileDialogState& state, bool save)
{
    if (RunFileDialog)
        return RunFileDialog(state, save);
    QFileDialog dialog(this, state.Title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The patterns ride in the filter for Qt to match by; the list shows each filter's own text.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(QtNameFilters(state.Filter));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!state.FileName.isEmpty())
        dialog.selectFile(state.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    state.FileName = dialog.selectedFiles().first();
    return true;
}

void Tfrmmain::OpenDocument(const QString& path)
{
    if (!QuerySaveChanges())
        return;
    PreDialogFor(path);
    OpenDialog1.FileName = path;
    // A file that fails to open raises here: it is neither named nor listed.
    FEditor.OpenFile(path, 0);
    CurrentFileName = path;
    AddRecentFile(path);
    RefreshFileStatus();
}

void Tfrmmain::PreDialogFor(const QString& path)
{
    const QString ext = FileExt(path).toLower();
    // The open goes ahead whichever button closed the dialog.
    if (ext == QLatin1String(".vox") && frmVox)
        Modal(*frmVox);
    else if ((ext == QLatin1String(".raw") || ext == QLatin1String(".pcm")) && frmRaw)
        Modal(*frmRaw);
}

// --- recent files -------------------------------------------------------------------------

void Tfrmmain::AddRecentFile(const QString& path)
{
    if (RecentList.contains(path))
        return;
    RecentList.prepend(path);
    while (RecentList.size() > MaxRecent)
        RecentList.removeAt(MaxRecent);
    if (FSettingsUsable) {
        const gui::Result<void> written = gui::writeFileAtomically(RecentFileName(), FormatRecentList(RecentList));
        if (!written)
            throw gui::Exception(tr("Cannot create file \"%1\". %2").arg(RecentFileName(), written.error()));
    }
    const int n = FMenus->count(mnuFile_OLD);
    if (n > 10)
        for (int i = n - 2; i >= 9; --i)
            FMenus->removeAt(mnuFile_OLD, i);
    LoadRecentFiles();
}

void Tfrmmain::LoadRecentFiles()
{
    if (FSettingsUsable) {
        QFile file(RecentFileName());
        if (file.exists() && file.open(QIODevice::ReadOnly))
            RecentList = ParseRecentList(file.read(kRecentListReadLimit + 1), MaxRecent);
    }
    int k = 0;
    for (const QString& path : RecentList) {
        if (!QFileInfo::exists(path))
            continue;
        ++k;
        auto holder = std::make_shared<MenuSurface::Item>(nullptr);
        MenuSurface::ItemSpec spec;
        spec.name = QStringLiteral("recent%1").arg(k);
        spec.caption = QString(path).replace(u'&', QStringLiteral("&&"));
        spec.data = path;
        spec.onClick = [this, holder] { RecentFileClick(*holder); };
        spec.onSelect = [this](int index) { RecentFileSelect(index); };
        *holder = FMenus->insertItem(mnuFile_OLD, k + 8, spec);
    }
    if (k > 0) {
        FMenus->insertSeparator(mnuFile_OLD, k + 9);
        for (int i = int(RecentList.size()) - 1; i >= 0; --i)
            if (!QFileInfo::exists(RecentList[i]))
                RecentList.removeAt(i);
    }
}

void Tfrmmain::RecentFileSelect(int indexInView)
{
    RecentIndex = indexInView;
}

void Tfrmmain::RecentFileClick(MenuSurface::Item item)
{
    // The entry clicked, whatever the pointer last passed over.
    const QString path = FMenus->data(item).toString();
    if (!path.isEmpty())
        OpenDocument(path);
}

void Tfrmmain::DropFileTarget1Drop(QObject*, dragdrop::TShiftState, QPoint, std::uint32_t&)
{
    if (DropFileTarget1->DroppedFiles().Count() == 0)
        return;
    // The list is emptied as soon as this returns.
    const QString name = DropFileTarget1->DroppedFiles()[0];
    QMetaObject::invokeMethod(this, [this, name] { gui::guarded([&] { OpenDroppedFile(name); }); },
                              Qt::QueuedConnection);
}

void Tfrmmain::OpenDroppedFile(const QString& name)
{
    qCDebug(lcEditor) << "opening the dropped" << name;
    if (IsDropExtension(FileExt(name).toLower()))
        OpenDocument(name);
}

// --- commands -----------------------------------------------------------------------------

void Tfrmmain::DialogCommand(TDialogCommand command)
{
    if (OnDialogCommand)
        OnDialogCommand(command);
    else
        qCInfo(lcEditor) << "no dialogs for command" << int(command);
}

void Tfrmmain::btnnewClick()
{
    if (!QuerySaveChanges())
        return;
    OpenDialog1.FileName.clear();
    DialogCommand(TDialogCommand::btnnewClick);
}

void Tfrmmain::btnopenClick()
{
    if (FileDialog(OpenDialog1, false))
        OpenDocument(OpenDialog1.FileName);
}

void Tfrmmain::mnuConvertSampleType_OLDClick()
{
    DialogCommand(TDialogCommand::mnuConvertSampleType_OLDClick);
}

void Tfrmmain::TBSubmenuItem2Select()
{
    SaveSelectionOnly = false;
}

void Tfrmmain::TBSubmenuItem3Select()
{
    SaveSelectionOnly = true;
}

void Tfrmmain::btnsave1Click()
{
    SaveDialog1.Filter = QStringLiteral("BMP files (*.BMP)|*.BMP");
    SaveDialog1.Title = tr("Save Wave Image");
    if (!FileDialog(SaveDialog1, true))
        return;
    if (FileExt(SaveDialog1.FileName).toLower() != QLatin1String(".bmp"))
        SaveDialog1.FileName += QStringLiteral(".bmp");
    FEditor.SaveWaveImage(SaveDialog1.FileName);
}

void Tfrmmain::mnuExit_OLDClick()
{
    // As the close button: a running recording is finished and temporary data goes.
    close();
}

void Tfrmmain::mnuInfoList_OLDClick()
{
    if (CurrentFileName.isEmpty())
        return;
    const QString path = CurrentFileName;
    const QString ext = FileExt(path).toUpper();
    if (ext.size() != 3 && ext.size() != 4) {
        gui::ShowMessage(tr("Invalid file name."), this);
        return;
    }
    bool shown = false;
    if (ext == QLatin1String(".MP1") || ext == QLatin1String(".MP2") || ext == QLatin1String(".MP3")) {
        MpegReader->LoadStreamFile(path);
        if (MpegReader->IsValidStream()) {
            if (!MpegInfoDialog)
                MpegInfoDialog = new audiotags::TMPEGFileInfoForm(this);
            MpegInfoDialog->SetSource(path, *MpegReader);
            Modal(*MpegInfoDialog);
            shown = true;
        } else {
            gui::ShowMessage(tr("Not a valid MPEG file - ") + path, this);
        }
    } else if (ext == QLatin1String(".OGG")) {
        OggReader->LoadStreamFile(path);
        if (OggReader->IsValidStream()) {
            if (!OggInfoDialog)
                OggInfoDialog = new audiotags::TOggVorbisInfoForm(this);
            OggInfoDialog->SetSource(path, *OggReader);
            Modal(*OggInfoDialog);
            shown = true;
        } else {
            gui::ShowMessage(tr("Not a valid OGG Vorbis file - ") + path, this);
        }
    } else if (ext == QLatin1String(".WMA")) {
        WmaReader->LoadStreamFile(path);
        if (WmaReader->Valid()) {
            if (!WmaInfoDialog)
                WmaInfoDialog = new audiotags::TWMAInfoForm(this);
            WmaInfoDialog->SetSource(path, *WmaReader);
            Modal(*WmaInfoDialog);
            shown = true;
        } else {
            gui::ShowMessage(tr("Not a valid WMA file - ") + path, this);
        }
    }
    if (!shown)
        gui::ShowMessage(tr("No More Info for - ") + path, this);
}

void Tfrmmain::nmuPasteFromFile_OLDClick()
{
    const QString remembered = OpenDialog1.FileName;
    if (FileDialog(OpenDialog1, false)) {
        const QString chosen = OpenDialog1.FileName;
        OpenDialog1.FileName = remembered;
        FEditor.PasteFromFile(chosen);
    }
    OpenDialog1.FileName = remembered;
}

void Tfrmmain::mnuMixFromFile_OLDClick()
{
    const QString remembered = OpenDialog1.FileName;
    if (FileDialog(OpenDialog1, false)) {
        const QString chosen = OpenDialog1.FileName;
        OpenDialog1.FileName = remembered;
        FEditor.MixFromFile(chosen, 50.0f, 50.0f);
    }
    OpenDialog1.FileName = remembered;
}

void Tfrmmain::btnundoClick()
{
    if (FEditor.CanUndo())
        FEditor.Undo();
}

void Tfrmmain::btnredoClick()
{
    if (FEditor.CanRedo())
        FEditor.Redo();
}

void Tfrmmain::btnrecordClick()
{
    if (FileOpened)
        FEditor.Record(2);
    if (NewRecording)
        FEditor.Record(1);
    if (!FileOpened && !NewRecording)
        gui::MessageDlg(tr("Before recording you have to create a new file or open an existed file."),
                        gui::mtInformation, {gui::mbOK}, this);
}

void Tfrmmain::btnlchannelClick()
{
    ChannelClick();
}

void Tfrmmain::btnrchannelClick()
{
    ChannelClick();
}

void Tfrmmain::ChannelClick()
{
    // The clicked button toggled itself already.
    if (!FMenus->checked(btnlchannel) && !FMenus->checked(btnrchannel)) {
        FMenus->setChecked(btnlchannel, true);
        FMenus->setChecked(btnrchannel, true);
    }
    audioeditor::IAudioEditor2Channel& channel = FEditor.Channel();
    channel.SelectChannel(1);
    channel.SetEnableChannel(FMenus->checked(btnlchannel));
    channel.SelectChannel(2);
    channel.SetEnableChannel(FMenus->checked(btnrchannel));
}

void Tfrmmain::btnagcClick()
{
    // The check mark decides (the options dialog sets only the mark); the tag follows it.
    if (FMenus->checked(btnagc)) {
        FMenus->setChecked(btnagc, false);
        btnagcTag = 0;
    } else {
        FMenus->setChecked(btnagc, true);
        btnagcTag = 1;
    }
    FEditor.Recorder().SetAgcEnabled(FMenus->checked(btnagc));
}

void Tfrmmain::TBItem49Click()
{
    ShowHelp(this);
}

void Tfrmmain::TBItem50Click()
{
    OpenWebSite(this);
}

void Tfrmmain::TBItem51Click()
{
    OpenSupportMail(this);
}

void Tfrmmain::mnuAbout_OLDClick()
{
    if (frmabout)
        Modal(*frmabout);
}

void Tfrmmain::SkinItemClick(MenuSurface::Item item)
{
    const int n = FMenus->count(skin1);
    for (int i = 0; i < n; ++i)
        if (FMenus->itemAt(skin1, i) == item)
            FThemes->SelectCurrentTheme(FMenus->captionAt(skin1, i));
    for (int i = 0; i < n; ++i)
        FMenus->setChecked(FMenus->itemAt(skin1, i), false);
    FMenus->setChecked(item, true);
}

void Tfrmmain::InvertClick()
{
    FEditor.Transform().Invert();
}

void Tfrmmain::DeleteSilenceClick()
{
    FEditor.Transform().DeleteSilence();
}

void Tfrmmain::ReverseClick()
{
    FEditor.Transform().Reverse();
}

void Tfrmmain::EnvelopeClick()
{
    std::vector<float> points(999);
    for (int i = 0; i < 999; ++i)
        points[i] = float(std::sin(i * M_PI / 1000.0));
    FEditor.Transform().Envelope(points);
}

void Tfrmmain::FIRClick()
{
    const float a[5] = {0, 1000, -1, 1100, 22050};
    const float b[5] = {1, 1, -1, 0, 0};
    const float c[5] = {1000, 1000, -1, 1000, 1000};
    FEditor.Transform().FirFilter(a, b, c, 100);
}

} // namespace editor
