#pragma once
// The recorder's main window: the skinned face with its buttons, labels, gauge, slider and
// spectrum, the main and source menus, the tray icon and the global hot keys. It owns the
// recording engine and plays recordings back.
#include "platform/audio/Bass.h"
#include "recorder/Spectrum.h"
#include "recorder/core/Engine.h"
#include "recorder/core/RecorderSettings.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>

class QAction;
class QMenu;
class QPainter;

namespace gui {
class TimedFrames;
}
namespace shell {
class HotKeys;
}
namespace skin {
class TBarPopupMenu;
class TCorvelButton;
class TCorvelForm;
class TCorvelGauge;
class TCorvelSwitch;
class TSlider;
class TSysTrayIcon;
} // namespace skin

namespace recorder {

class TGaugePaintBox;
class TFaceLabel;

class Tfrmmain final : public QWidget, public TEngineHost {
public:
    // args: the command line after the program name. clock: the engine's and the window's clocks.
    explicit Tfrmmain(const QStringList& args = {}, gui::Clock& clock = gui::Clock::system(), QWidget* parent = nullptr);
    ~Tfrmmain() override;

    // Start-up steps that may end the program: false when it must end (the message was shown).
    bool FormCreate();
    bool FormShow();
    void FormClose();

    // Controls (named as on the form).
    skin::TCorvelForm* CorvelForm1 = nullptr;
    skin::TCorvelButton* btnnew = nullptr;
    skin::TCorvelButton* btnrecord = nullptr;
    skin::TCorvelButton* btnstop = nullptr;
    skin::TCorvelButton* btnpause = nullptr;
    skin::TCorvelButton* btnplay = nullptr;
    skin::TCorvelButton* btnoption = nullptr;
    skin::TCorvelButton* btnschedule = nullptr;
    skin::TCorvelButton* btnwiz = nullptr;
    skin::TCorvelButton* btnoutput = nullptr;
    skin::TCorvelButton* btneditor = nullptr;
    skin::TCorvelButton* btnvup = nullptr;
    skin::TCorvelButton* btnvdown = nullptr;
    skin::TCorvelButton* btnsource = nullptr;
    skin::TCorvelButton* CorvelButton13 = nullptr;
    skin::TCorvelButton* CorvelButton15 = nullptr;
    skin::TCorvelButton* btnmini = nullptr;
    skin::TCorvelButton* btnclose = nullptr;
    TFaceLabel* lsize = nullptr;
    TFaceLabel* ltime = nullptr;
    QLabel* lname = nullptr;
    QLabel* linfo = nullptr;
    QLabel* lstatus = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    skin::TCorvelSwitch* soundcheck = nullptr;
    skin::TCorvelGauge* sourcevoluem = nullptr;
    skin::TSlider* playvol = nullptr;
    TGaugePaintBox* GaugePaintBox = nullptr;
    skin::TBarPopupMenu* BarPopupMenu1 = nullptr;
    skin::TBarPopupMenu* sourcepopmenu = nullptr;
    skin::TSysTrayIcon* SysTrayIcon1 = nullptr;
    QAction* btnnew1 = nullptr;
    QAction* btnwiz1 = nullptr;
    QAction* Schedule1 = nullptr;
    QAction* SoundEditor1 = nullptr;
    QAction* btnrecord1 = nullptr;
    QAction* btnpause1 = nullptr;
    QAction* btnstop1 = nullptr;
    QAction* btnoption1 = nullptr;
    QAction* Help1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Minimize1 = nullptr;
    QAction* Hidetotrayicon1 = nullptr;
    QAction* Restoryfromtrayicon1 = nullptr;
    QAction* Exit1 = nullptr;

    // Handlers.
    void btnnewClick();
    void btnrecordClick();
    void btnstopClick();
    void btnpauseClick();
    void btnplayClick();
    void btnoptionClick();
    void btnscheduleClick();
    void btnwizClick();
    void btnoutputClick();
    void btneditorClick();
    void TBItem1Click();
    void btnvupClick();
    void btnvdownClick();
    void btnsourceClick();
    void SourceItemClick(int index);
    void btnaboutClick();
    void btnhelpClick();
    void btnminiClick();
    void btncloseClick();
    void TBItem11Click();
    void btnrestoryClick();
    void SysTrayIcon1Click();
    void WMHotKey(int id);
    void RegisterHotKeys();
    void ReRegisterHotKeys();
    void UnregisterHotKeys();
    void soundcheckOn();
    void soundcheckOff();

    // Playback.
    void PlayFile(const QString& path);
    void LoadPlaybackFile(const QString& path);
    void StopPlayback() override;
    void playvolStartTracking();
    void playvolStopTracking();
    void PlayPositionTick();

    // Spectrum.
    int UpdateSpectrum();
    // The spectrum's frames made on the audio thread as each capture buffer comes, so the
    // window need not wake for them. False where the capture cannot tell.
    bool HearSpectrum(audio::DWORD channel);
    void StopHearing();
    void ClearSpectrum() override;
    int DisplayTick() override { return UpdateSpectrum(); }
    void PlaybackTick() override { PlayPositionTick(); }

    // Engine host.
    void EngineChanged() override;
    void ClockChanged() override;
    TAnswer AskOverwrite(const QString& text) override;
    void ShowError(const QString& text) override;
    void ShowInformation(const QString& text) override;
    void OpenFolder(const QString& folder) override;

    // State.
    TRecorderEngine& Engine() { return *FEngine; }
    TRecorderSettings& Settings() { return FSettings; }
    bool Recording() const { return FEngine->Recording(); }
    bool Playing() const { return FPlaying; }
    audio::HSTREAM PlayStream() const { return FPlayStream; }
    const QString& LastFile() const { return FLastFile; }
    int SelectedInput() const { return FSelectedInput; }
    int RecordDevice() const { return FRecordDevice; }
    int RecordVolume() const { return FRecordVolume; }
    // The face's file and format lines: the whole text when it fits, else shortened in the middle.
    void SetFaceText(QLabel* label, const QString& text);
    // The wizard's choices: the record volume shown and kept, and the source menu anew.
    void SetRecordVolume(int volume);
    void RebuildSourceMenu(const QStringList& names, int chosen);
    const Spectrum& SpectrumView() const { return FSpectrum; }
    // The display server that shows the spectrum's frames at their times (X11 only), and
    // where in the box the spectrum's own frames drew so far.
    const gui::TimedFrames& SpectrumFrames() const { return *FFrames; }
    QRect SpectrumCovered();
    // The face's time and size labels (FaceRect(), window coordinates) as they paint with
    // these texts: the frames drawn ahead for the seconds to come.
    QImage FaceImage(const QString& size, const QString& time) const;
    QRect FaceRect() const { return FFaceRect; }
    // The tray could not be used: "hide to tray" minimizes.
    bool TrayAvailable() const;
    bool HotKeyRegistered(int id) const;

    // Hot-key identifiers.
    static constexpr int FRecordAtom = 1;
    static constexpr int FPauseAtom = 2;
    static constexpr int FStopAtom = 3;

    // Where the editor program lies (next to this program).
    static QString EditorProgram();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildForm();
    // BuildForm's phases, in its order.
    void BuildFace();
    void BuildButtons();
    void BuildLabels();
    void BuildSwitchAndSliders();
    void BuildPictures();
    void BuildMenus();
    void BuildTray();
    void ApplyLayout();
    void BuildSourceMenu();
    static QIcon SourceIcon(bool on);
    void ShowVolume(int volume);
    // The gauge shows the real volume of the input that records (not while playing); the
    // stored volume stands in only for an input that has none of its own.
    void ShowInputVolume();
    void ApplyVolume();
    void UpdateTrayIcon();
    // The window can be seen or not (shown, hidden, minimized): the display follows.
    void DisplayShownChanged();
    // The frames whose audio has come, handed to the server at once; the ticks they cover
    // pass without waking us.
    int QueueSpectrum(audio::DWORD channel);
    // The face's time and size are drawn ahead on the audio thread with the spectrum's frames,
    // so the window need not wake for each second. GUI thread: the seconds the engine expects
    // are handed over anew when its count changed course; a frame handed over already for a
    // second that will not come is followed by the face as it is. True while they are drawn.
    bool SyncFaceAhead();
    // Under FSpectrumLock: the face's frames due by untilMs, in their place among the spectrum's.
    void QueueFaceFrames(qint64 untilMs, qint64 nowMs);
    // Whether the engine expects a second's frame at due: one of seconds, near its time.
    static bool Expects(const std::vector<TRecorderEngine::TFaceSecond>& seconds, std::int64_t second, qint64 due,
                        qint64 now);
    // A face frame still to show of a second the engine no longer expects (seconds), or
    // covering with other texts than the labels have now, is followed by the face as the
    // labels show it; one already shown has the labels painted again over it.
    void CoverStaleFace(const std::vector<TRecorderEngine::TFaceSecond>& seconds, qint64 now);
    // The time or size label painted: see CoverStaleFace.
    void FaceLabelsPainted();
    void BringBack();
    void RefreshControls();
    // The face's time and size from the engine's view (an empty one keeps what is shown).
    void ShowClock(const TEngineView& v);
    void SetPlayControls(bool playing);
    qint64 PlayLengthMs() const;
    qint64 PlayPositionMs() const;

    QStringList FArgs;
    gui::Clock& FClock;
    TRecorderSettings FSettings;
    std::unique_ptr<TRecorderEngine> FEngine;
    shell::HotKeys* FHotKeys = nullptr;
    // While the audio thread makes the spectrum's frames, the picture and the frames are
    // its, under the lock, and the window takes the lock to paint the picture.
    std::mutex FSpectrumLock;
    audio::DWORD FHeardChannel = 0;  // the capture heard; GUI thread
    Spectrum FSpectrum;
    std::unique_ptr<gui::TimedFrames> FFrames;
    std::vector<gui::TimedFrames::Piece> FPieces;  // a composed frame's, kept for its storage
    QPoint FGaugeAt;                                // the spectrum box's place in the window
    QRect FSpectrumCovered;                         // under FSpectrumLock, box coordinates
    struct TFaceFrame {
        std::int64_t second;
        qint64 dueMs;
        QImage image;
        QString texts;  // size, newline, time
    };
    QRect FFaceRect;
    QImage FFaceBackdrop;                   // the face beneath the time and size labels
    std::vector<TFaceFrame> FFaceAhead;     // under FSpectrumLock: still to hand over, in order
    // Under FSpectrumLock: the last face frame handed over (a second, or -1: the labels' texts)
    // and its texts; due -1 once the labels painted over it.
    std::int64_t FFaceQueuedSecond = -1;
    qint64 FFaceQueuedDue = -1;
    QString FFaceQueuedTexts;
    qint64 FHeardAt = -1;          // under FSpectrumLock: when the audio came last
    bool FHeardSeldom = true;      // under FSpectrumLock: further apart than its frames reach
    bool FShown = false;
    bool FRestoring = false;
    int FRestoreTries = 0;
    bool FDevicesOpen = false;
    bool FPlaying = false;
    bool FSeeking = false;
    bool FEndCheckPending = false;
    bool FPlayPaused = false;
    audio::HSTREAM FPlayStream = 0;
    QString FLastFile;
    QString FEngineName;  // the engine's last name and format texts put on the face
    QString FEngineInfo;
    int FRecordDevice = 0;
    int FSelectedInput = -1;
    int FRecordVolume = 50;
    bool FInputVolumeShown = false;
    QList<QAction*> FSourceItems;
    QList<QIcon> FTrayFrames;  // the recording animation, made once
};

// A label of the face whose text changes every second while recording. It paints the face
// beneath it itself, so a new text repaints the label alone, not the face under it too; its
// size is fixed, so a new text asks for no new layout either.
class TFaceLabel final : public QLabel {
public:
    using QLabel::QLabel;
    // The face beneath the label, at its size (none: the face is painted under it as usual).
    void SetBackdrop(const QPixmap& backdrop);
    // Paints text as the label paints its own, the label's top left at at.
    void DrawText(QPainter& painter, QPoint at, const QString& text) const;
    std::function<void()> OnPainted;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap FBackdrop;
};

// Paints the spectrum picture.
class TGaugePaintBox final : public QWidget {
public:
    TGaugePaintBox(const Spectrum& spectrum, std::mutex& lock, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Spectrum& FSpectrum;
    std::mutex& FLock;
};

} // namespace recorder
