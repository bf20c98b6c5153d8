#pragma once
// The editor's main window: menus, bars and popup over the audio editor, the status bar,
// the recent-file list, file drop and the save road. Every command is a handler here.
#include "dragdrop/DropFileTarget.h"
#include "editor/Commands.h"
#include "editor/MenuSurface.h"
#include "platform/gui/AppHooks.h"
#include "platform/gui/Component.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QProgressBar;
class QStatusBar;

namespace audioeditor {
class IAudioEditor2;
class IAudioEditor2FileFormat;
}
namespace audiotags {
class TMPEGaudio;
class TOggVorbis;
class TWMAfile;
class TMPEGFileInfoForm;
class TOggVorbisInfoForm;
class TWMAInfoForm;
} // namespace audiotags

namespace editor {

// What a file dialog shows and answers: a filter in "text|patterns|text|patterns" form.
struct FileDialogState {
    QString Filter;
    QString Title;
    QString FileName;
};

// The filter as Qt's file dialog takes it ("text (a b)" entries).
QStringList QtNameFilters(const QString& filter);

// The extensions a drop opens; anything else is ignored.
bool IsDropExtension(const QString& lowerExtension);

// A component too: it owns the docks, bars and items of its menus.
class Tfrmmain final : public gui::ComponentOf<QMainWindow> {
public:
    static constexpr int WM_SAVE_REQUEST = 1125;
    static constexpr int MaxRecent = 4;

    // editor: the engine; view: its window, the central area.
    Tfrmmain(audioeditor::IAudioEditor2& editor, QWidget* view, const QStringList& args);
    ~Tfrmmain() override;

    // Start-up steps; FormCreate raises "Cannot create " + folder only after finishing the
    // rest, and the recent list then lives in memory only.
    void FormCreate();
    void FormShow();
    // Asks "Save changes?" first, unless the program ends on a signal; false keeps the window
    // and the document.
    bool FormCloseQuery();
    // SIGTERM or SIGINT: the coming close asks nothing (no one may be there to answer).
    void EndWithoutQuestion() { FEndingOnSignal = true; }
    void FormDestroy();

    // Before the document is closed or replaced: when it changed since it was opened or saved,
    // or a recording into it runs, asks "Save changes?". Yes saves it whole through the save road
    // last taken (a running recording ends first and is saved with it), No discards, Cancel
    // keeps it (false).
    bool QuerySaveChanges();

    void RefreshFileStatus();
    // After New (the document has no file: name and panel 0 are cleared) or Convert: the
    // document's panels and channel buttons, without FileOpened.
    void RefreshDocumentStatus(bool newDocument);
    void ShowPositionPanels();

    // The engine's events.
    void editorMeter(int levelLeft, int levelRight);
    void editorBlockOperation(int percent);
    void editorChangePosition();
    void editorEndOperation();

    // Recent files.
    void AddRecentFile(const QString& path);
    void LoadRecentFiles();
    void RecentFileSelect(int indexInView);
    void RecentFileClick(MenuSurface::Item item);
    // Takes the first dropped name and opens it once the drop has been answered: the source
    // waits for that answer, and a raw or VOX dialog may come first.
    void DropFileTarget1Drop(QObject* Sender, dragdrop::TShiftState Shift, QPoint APoint, std::uint32_t& Effect);
    // The rest of the drop: the extension filter, a layout dialog, the open.
    void OpenDroppedFile(const QString& name);
    // Accepts copy and link drops on the waveform (its viewport when it scrolls).
    std::unique_ptr<dragdrop::TDropFileTarget> DropFileTarget1;

    // Commands.
    void btnnewClick();
    void btnopenClick();
    void mnuConvertSampleType_OLDClick();
    void TBSubmenuItem2Select();
    void TBSubmenuItem3Select();
    void btnsave1Click();
    void mnuExit_OLDClick();
    void mnuInfoList_OLDClick();
    void nmuPasteFromFile_OLDClick();
    void mnuMixFromFile_OLDClick();
    void btnundoClick();
    void btnredoClick();
    void btnrecordClick();
    void btnlchannelClick();
    void btnrchannelClick();
    void btnagcClick();
    void TBItem49Click();
    void TBItem50Click();
    void TBItem51Click();
    void mnuAbout_OLDClick();
    void SkinItemClick(MenuSurface::Item item);
    void InvertClick();
    void DeleteSilenceClick();
    void ReverseClick();
    void EnvelopeClick();
    void FIRClick();

    // The commands whose dialogs are built elsewhere.
    void DialogCommand(TDialogCommand command);
    std::function<void(TDialogCommand command)> OnDialogCommand;

    // Seams: how modal dialogs and the two file dialogs run (tests answer them).
    std::function<int(QDialog& dialog)> ShowModal;
    std::function<bool(FileDialogState& state, bool save)> RunFileDialog;

    FileDialogState OpenDialog1;
    FileDialogState SaveDialog1;
    // The save road last taken (its file dialog and the extension it writes), which "Save
    // changes?" takes again; a WAV of the document's own format once the document is replaced.
    struct TSaveRoad {
        QString Filter;
        QString Title;
        QString Extension;
    };
    TSaveRoad LastSaveRoad;
    void ResetSaveRoad();

    // A format call of a save: sets the output format; false when a check refused the values.
    using TFormatCall = std::function<bool(audioeditor::IAudioEditor2FileFormat& format)>;
    // The one save road: Save As through a format dialog or the DSP entry, and the save of "Save
    // changes?". Asks for the name in the save dialog with the road's filter and title, makes the
    // format call (none: the format stays as set), completes the name to the road's extension
    // and keeps the road for "Save changes?"; a refusal is said over parent. Then saves the whole
    // document or only the selection: at once without requestTo, else through the save request
    // posted to requestTo, which runs once the dialog that asked has closed. false: nothing saved
    // or requested (cancelled or refused).
    bool SaveAs(const TSaveRoad& road, const TFormatCall& format, bool selectionOnly, QWidget* parent,
                QObject* requestTo);

    // State.
    QString ProgramFolder;
    QString SettingsFolder;
    QString CurrentFileName;
    QStringList RecentList;
    int RecentIndex = -1;
    bool FileOpened = false;
    bool NewRecording = false;
    bool SaveSelectionOnly = false;
    bool FirstShow = true;

    MenuSurface& Menus() { return *FMenus; }
    ThemeService& Themes() { return *FThemes; }
    audioeditor::IAudioEditor2& editor() { return FEditor; }
    QWidget* EditorView() const { return FView; }
    QString PanelText(int index) const;
    QProgressBar* ProgressBar1 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    MenuSurface::Item mnuFile_OLD = nullptr;
    MenuSurface::Item skin1 = nullptr;
    MenuSurface::Item TBSubmenuItem2 = nullptr;
    MenuSurface::Item TBSubmenuItem3 = nullptr;
    MenuSurface::Item TBToolbar2 = nullptr;
    MenuSurface::Item TBToolbar3 = nullptr;
    MenuSurface::Item TBToolbar4 = nullptr;
    MenuSurface::Item TBPopupMenu1 = nullptr;
    MenuSurface::Item btnlchannel = nullptr;
    MenuSurface::Item btnrchannel = nullptr;
    MenuSurface::Item btnagc = nullptr;
    int btnagcTag = 0;

    // Whether openlist.ini can be written (false when the settings folder could not be made).
    bool SettingsFolderUsable() const { return FSettingsUsable; }
    QString RecentFileName() const { return SettingsFolder + QStringLiteral("openlist.ini"); }

    // The one road of a file into the document, from the command line, File > Open, a recent
    // entry or a drop: "Save changes?" (Cancel keeps the document), the layout dialog of a
    // headerless file, the open; then the file is named, listed and shown in the status bar.
    void OpenDocument(const QString& path);
    // Headerless formats ask for their layout first.
    void PreDialogFor(const QString& path);

    // Runs a modal dialog, or a file dialog on the state (false: cancelled), through the seams.
    int Modal(QDialog& dialog);
    bool FileDialog(FileDialogState& state, bool save);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    void BuildMenus();
    void BuildSkinMenu();
    void ChannelClick();
    void SetBusy(bool busy);
    void ShowInfo(int kind, const QString& path);
    // The only call of the engine's save: the save dialog's file.
    void SaveDocument(bool selectionOnly);

    audioeditor::IAudioEditor2& FEditor;
    QPointer<QWidget> FView;
    QStringList FArgs;
    std::unique_ptr<MenuSurface> FMenus;
    std::unique_ptr<ThemeService> FThemes;
    std::array<QLabel*, 7> FPanels{};
    std::unique_ptr<audiotags::TMPEGaudio> MpegReader;
    std::unique_ptr<audiotags::TOggVorbis> OggReader;
    std::unique_ptr<audiotags::TWMAfile> WmaReader;
    QPointer<audiotags::TMPEGFileInfoForm> MpegInfoDialog;
    QPointer<audiotags::TOggVorbisInfoForm> OggInfoDialog;
    QPointer<audiotags::TWMAInfoForm> WmaInfoDialog;
    gui::AppHooks::Handle FSaveHook;
    bool FSettingsUsable = true;
    bool FDestroyed = false;
    bool FEndingOnSignal = false;
};

// The forms' global names, set and cleared by Application.
extern Tfrmmain* frmmain;

} // namespace editor
