#pragma once
// The recorder's engine on the GUI thread: Record turns into an output file with a unique
// name, the capture is gated, converted and written on the capture thread, the record and
// silence clocks drive the after-time and after-silence rules, Pause and Stop finalize.
// The main window binds the texts and switches it publishes and answers its questions.
#include "platform/audio/Bass.h"
#include "platform/gui/core/Clock.h"
#include "recorder/core/RecordFormat.h"
#include "recorder/core/RecorderSettings.h"
#include "skin/core/CorvelTimer.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace recorder {

// The main-window controls the engine switches on and off at start and Stop.
enum TEngineControl : std::uint8_t {
    ecPlay, ecRecord, ecRecord1, ecOption, ecOption1, ecNew, ecNew1, ecWiz, ecWiz1, ecOutput,
    ecPause, ecStop, ecPause1, ecStop1, ecPlayVol
};

// The sound-activated switch `soundcheck`: on, off, or greyed out while a silence rule is on.
enum TSoundcheckState : std::uint8_t { scOn, scOff, scUn };

// What the engine shows: the main window's labels and the enabled state of its controls.
struct TEngineView {
    QString lname;
    QString linfo;
    QString lsize;
    QString ltime;
    QString lstatus;
    std::map<TEngineControl, bool> enabled;
    TSoundcheckState soundcheck = scOff;

    bool Enabled(TEngineControl c) const
    {
        const auto it = enabled.find(c);
        return it != enabled.end() && it->second;
    }
};

// The main window's side: questions, messages and the few things it does for the engine.
class TEngineHost {
public:
    enum TAnswer : std::uint8_t { anYes, anNo, anCancel };
    virtual ~TEngineHost() = default;
    // Something in View() changed.
    virtual void EngineChanged() {}
    // Only the time and the size in View() changed (a second counted at a display tick).
    virtual void ClockChanged() { EngineChanged(); }
    // The overwrite prompt (Yes, No, Cancel).
    virtual TAnswer AskOverwrite(const QString& text) = 0;
    virtual void ShowError(const QString& text) = 0;
    virtual void ShowInformation(const QString& text) = 0;
    // Opens a folder in the desktop's file manager.
    virtual void OpenFolder(const QString& folder) = 0;
    // Stop while playing.
    virtual void StopPlayback() {}
    virtual void ClearSpectrum() {}
    // Every display tick while recording or playing (the spectrum follows it). Returns how
    // many of the next ticks would draw what is shown now (their audio has come already):
    // the display clock sleeps through them. kDrawsAsHeard: the display draws as the audio
    // comes, without the clock, which then ticks only for the face's seconds.
    static constexpr int kDrawsAsHeard = -1;
    // kDrawsSecondsAhead: as kDrawsAsHeard, and the face's time and size are drawn ahead too,
    // from FaceSecondsAhead(): the clock then ticks only where a span of seconds ends.
    static constexpr int kDrawsSecondsAhead = -2;
    virtual int DisplayTick() { return 0; }
    // Every record-clock tick while playing (the playback position follows it).
    virtual void PlaybackTick() {}
};

// What the capture thread reads: fixed at Record, apart from the switches the user may flip
// during a recording, which the GUI thread publishes atomically.
struct TCaptureSnapshot;

class TRecorderEngine final : public QObject {
public:
    // The level and the spectrum: 20 frames a second look smooth, and every frame costs the
    // GUI thread a wake-up, which costs far more than the drawing. 50 ms is also every third
    // refresh of a 60 Hz screen, so the frames come evenly spaced.
    static constexpr std::uint32_t DisplayIntervalMs = 50;

    TRecorderEngine(TRecorderSettings& settings, TEngineHost& host, gui::Clock& clock = gui::Clock::system(),
                    QObject* parent = nullptr);
    ~TRecorderEngine() override;

    // Commands (GUI thread).
    void btnrecordClick();
    void StartRecording(int format, const QString& name, bool overwrite, bool useRule);
    void btnstopClick();
    void btnpauseClick();
    // The user turned `soundcheck` on or off.
    void soundcheckOn();
    void soundcheckOff();
    // The options dialog sets the switch (scUn while a silence rule is on, else scOff).
    void SetSoundcheck(TSoundcheckState state);
    // The settings' silence switches changed (options dialog): the capture sees it at once.
    void SwitchesChanged();
    // SIGTERM, SIGINT, closing the window: stop and finalize as Stop does.
    void Shutdown();

    // The clocks' ticks (public for the window's own timer wiring and for tests).
    void recordtimeTimer();
    void showtimerTimer();
    void slienttimerTimer();

    // State.
    const TEngineView& View() const { return FView; }
    bool Recording() const { return FRecording; }
    bool Paused() const { return FPaused; }
    bool Playing() const { return FPlaying; }
    // The playback's side: a playback begins or ends (the record clock is its position clock).
    void SetPlaying(bool playing, audio::HSTREAM stream = 0);
    void SetControls(std::initializer_list<TEngineControl> controls, bool enabled);
    void SetStatus(const QString& text);
    bool RecordClockOn() const { return FRecordTime->Enabled(); }
    bool SilenceClockOn() const { return FSilentTimer->Enabled(); }
    bool DisplayClockOn() const { return FShowTimer->Enabled(); }
    // Whether the window's display can be seen (shown, not minimized): the display clock runs
    // only for a display that can be seen, or for an after-time rule that is due.
    void SetDisplayShown(bool shown);
    bool DisplayShown() const { return FDisplayShown; }
    std::int64_t ElapsedSeconds() const { return FElapsedSeconds; }
    std::int64_t EstimatedSize() const { return FEstimatedSize; }
    int SilentSeconds() const { return FSilentSeconds; }
    int FileCounter() const { return FFileCounter; }
    QString LastFile() const { return FLastFile; }
    audio::HRECORD RecordChannel() const { return FRecordChannel; }
    TFormatRegistry& Formats() { return FFormats; }
    TRecorderSettings& Settings() { return FSettings; }
    // Bytes the running recording's writer accepted so far (-1 when it does not count them).
    std::int64_t BytesWritten() const;
    // The face's time and size at each second the running span and the next one count, and
    // how long from now until each is counted: none unless a shown recording's clock runs.
    struct TFaceSecond {
        std::int64_t second = 0;
        std::int64_t inMs = 0;
        QString ltime;
        QString lsize;
    };
    std::vector<TFaceSecond> FaceSecondsAhead() const;

    // Texts.
    static QString SizeText(std::int64_t size);
    static QString TimeText(std::int64_t seconds);
    static QString StoppedByWriteErrorText(const QString& path, const QString& reason);
    static QString StoppedByLostCaptureText(const QString& reason);
    static QString FolderNotWritableText(const QString& folder, const QString& reason);

private:
    enum TStopKind : std::uint8_t { skUser, skSplit, skFailure };
    void Stop(TStopKind kind);
    void SplitRecording();
    QString SplitName() const;
    // The output file of a start or split: the folder made, the rule applied, the overwrite
    // prompt answered. Empty when the prompt was cancelled; gui::Exception for the folder.
    QString ChooseOutputPath(int format, const QString& name, bool overwrite, bool useRule);
    bool StartFormat(const QString& path);
    void AddToHistory(const QString& path);
    // The record clock on or off while recording: a part-second it ran before it stopped
    // counts on when it starts again, so over pauses its seconds are those of the audio.
    void SetRecordClock(bool on);
    int RecordClockSpan() const;
    void RepaceRecordClock();
    void CountSeconds(std::int64_t seconds);
    // At a display tick: the whole seconds the record clock ran since its last tick, its
    // span's last one too where the display ends the span.
    void CountShownSeconds();
    // While shown, the display's ticks end the clock's spans, but for one that ends on a
    // rule's second: the clock's own tick comes a little later and only stands in for them.
    bool DisplayEndsSpan() const;
    // The end of a span, at its place in time: its seconds counted, the next span started.
    void EndClockSpan(gui::Clock::Duration end);
    // Until the face's time shows the next second, while the display counts them.
    std::uint32_t UntilShownSecondMs() const;
    // Until the running span's end, where the face's seconds are drawn ahead.
    std::uint32_t UntilSpanEndMs() const;
    // Until the clock, now at run, has run to mark (just after it).
    std::uint32_t UntilRunMs(gui::Clock::Duration mark, gui::Clock::Duration run) const;
    // What the clock ran of its span so far, the part-second it carried included.
    gui::Clock::Duration ClockRun() const { return FClockCarried + (FClock.elapsed() - FClockRunSince); }
    // The after-time rule's second (-1: no rule on, or none set).
    int RuleSecond() const;
    // Where the running span ends, and the whole seconds of it run by now (its last one only
    // where the display ends the span).
    gui::Clock::Duration SpanEnd() const { return FClockRunSince + FClockSpan * std::chrono::seconds(1) - FClockCarried; }
    std::int64_t SecondsRun(gui::Clock::Duration run) const;
    void StartFileClocks();
    void Changed();
    void PublishSwitches();
    void UpdateDisplayClock();
    void UpdateCaptureBuffer();
    bool AfterTimeDue() const;
    // Capture thread hand-overs, run on the GUI thread.
    void ApplyClockWish(bool silenceClock, bool on);
    void CaptureFailed(const QString& reason);

    TRecorderSettings& FSettings;
    TEngineHost& FHost;
    gui::Clock& FClock;
    TFormatRegistry FFormats;
    TEngineView FView;

    // The record clock, the display timer and the silence clock.
    std::unique_ptr<skin::TCorvelTimer> FRecordTime;
    std::unique_ptr<skin::TCorvelTimer> FShowTimer;
    std::unique_ptr<skin::TCorvelTimer> FSilentTimer;

    // The recording in progress.
    TRecorderSettings FStarted;  // settings at Record
    std::unique_ptr<TRecordWriter> FWriter;
    std::shared_ptr<TCaptureSnapshot> FCapture;
    audio::HRECORD FRecordChannel = 0;
    audio::HSTREAM FPlayStream = 0;

    QString FRequestedName;
    int FRecordFormat = rfMp3;
    int FCollisionCounter = 0;
    std::int64_t FElapsedSeconds = 0;
    gui::Clock::Duration FClockRunSince{};  // where the seconds it has not counted begin
    gui::Clock::Duration FClockCarried{};   // what it ran of the current second before it stopped
    int FClockSpan = 1;                      // the seconds its next tick counts
    bool FClockLate = false;                 // its own tick comes after the span's end
    std::int64_t FEstimatedSize = 0;
    int FSilentSeconds = 0;
    int FFileCounter = 1;
    bool FRecording = false;
    bool FPlaying = false;
    bool FPaused = false;
    bool FDisplayShown = true;
    std::uint32_t FCaptureBufferMs = 0;  // last asked of the running capture
    QString FLastFile;
};

} // namespace recorder
