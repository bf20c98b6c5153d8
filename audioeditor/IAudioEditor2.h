#pragma once
// The audio editor as the editor program sees it: one default interface and the sub-interfaces
// its getters hand out. Every failing call raises gui::Exception with a text the error box shows.
// Positions and lengths count frames (one sample of every channel). Dispatch slot numbers stand
// in the comments, getter n and setter n+1 where a property has both.
#include "platform/gui/core/Color.h"
#include "platform/gui/core/Event.h"
#include "platform/gui/core/Result.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <span>

namespace audioeditor {

// The MP3 settings object; its type belongs to the save formats.
class IAudioEditor2LameEnc;

class IAudioEditor2FileInfo {
public:
    virtual ~IAudioEditor2FileInfo() = default;
    virtual std::uint32_t SampleRate() const = 0;  // 8: the document's
    virtual int Channels() const = 0;              // 9: the document's
    virtual QString Description() const = 0;       // 18: the current output format
    // 37/38: whether a WAV save carries the markers as cue and label chunks.
    virtual bool SaveExtraInfo() const = 0;
    virtual void SetSaveExtraInfo(bool value) = 0;
};

// One line of a device: the device itself, a stream or a port (see the device notes in Device.h).
class IAudioEditor2DeviceLine {
public:
    virtual ~IAudioEditor2DeviceLine() = default;
    virtual int HighestLine() const = 0;                         // 7
    virtual void SelectLine(int line) = 0;                       // 9
    virtual QString LineName() const = 0;                        // 10
    virtual QString ControlName(int control) const = 0;          // 11
    virtual int HighestControl() const = 0;                      // 12: -1 = none
    virtual int Balance() const = 0;                             // 13: 0..100
    virtual void SetBalance(int value) = 0;                      // 14
    virtual int Volume() const = 0;                              // 15: 0..65535
    virtual void SetVolume(int value) = 0;                       // 16
    virtual QVariant ControlValue(int control) const = 0;        // 17: bool or int
    virtual void SetControlValue(int control, const QVariant& value) = 0;  // 18
    virtual int Switch() const = 0;                              // 19
    virtual void SetSwitch(int value) = 0;                       // 20
};

class IAudioEditor2Device {
public:
    virtual ~IAudioEditor2Device() = default;
    virtual int HighestDevice() const = 0;         // 7
    virtual int CurrentDevice() const = 0;         // 8
    virtual void SelectDevice(int device) = 0;     // 9
    virtual QString DeviceName() const = 0;        // 10: of the selected device
    virtual IAudioEditor2DeviceLine& Line() = 0;   // 13: of the selected device
    virtual int BufferSize() const = 0;            // 14: ms
    virtual void SetBufferSize(int ms) = 0;        // 15
    virtual int BufferTick() const = 0;            // 16: ms
    virtual void SetBufferTick(int ms) = 0;        // 17
    virtual int BufferCount() const = 0;           // 18
    virtual void SetBufferCount(int count) = 0;    // 19
};

// Sound-activated gate ("accu control") and automatic gain control of a recording.
class IAudioEditor2Recorder {
public:
    virtual ~IAudioEditor2Recorder() = default;
    virtual int AttackTime() const = 0;            // 7: ms
    virtual void SetAttackTime(int value) = 0;     // 8
    virtual int AttackLevel() const = 0;           // 9: dB
    virtual void SetAttackLevel(int value) = 0;    // 10
    virtual int ReleaseTime() const = 0;           // 11: ms
    virtual void SetReleaseTime(int value) = 0;    // 12
    virtual int ReleaseLevel() const = 0;          // 13: dB
    virtual void SetReleaseLevel(int value) = 0;   // 14
    virtual bool AccuEnabled() const = 0;          // 15
    virtual void SetAccuEnabled(bool value) = 0;   // 16
    virtual int AgcLowLevel() const = 0;           // 29: dB
    virtual void SetAgcLowLevel(int value) = 0;    // 30
    virtual int AgcHighLevel() const = 0;          // 31: dB
    virtual void SetAgcHighLevel(int value) = 0;   // 32
    virtual int AgcRate() const = 0;               // 33: ms
    virtual void SetAgcRate(int value) = 0;        // 34
    virtual bool AgcEnabled() const = 0;           // 35
    virtual void SetAgcEnabled(bool value) = 0;    // 36
};

// Every transform works on the selection (everything when nothing is selected) of the enabled
// channels, runs as an undoable job and ends with OnEndOperation.
class IAudioEditor2Transform {
public:
    virtual ~IAudioEditor2Transform() = default;
    virtual void Resample(float percent) = 0;                                   // 7
    virtual void PitchShift(float percent) = 0;                                 // 8
    virtual void TimeStretch(float percent) = 0;                                // 9
    virtual void AddNoise(float levelDb, int type) = 0;                         // 10
    virtual void Trim(float levelDb, float fadeTime, int side) = 0;             // 11
    virtual void InsertSilence(int ms) = 0;                                     // 13
    virtual void MixChannels(float ll, float lr, float rl, float rr) = 0;       // 14
    virtual void DeleteSilence() = 0;                                           // 15
    virtual void Reverse() = 0;                                                 // 16
    virtual void Invert() = 0;                                                  // 17
    virtual void Amplify(float percent) = 0;                                    // 18
    virtual void Fade(float startPercent, float endPercent) = 0;                // 19
    virtual void Normalize(float percent, bool adjust) = 0;                     // 20
    virtual void Vibrato(float depth, float frequency, float phase) = 0;        // 21
    virtual void Envelope(std::span<const float> points) = 0;                   // 22
    virtual void Compress(float thresholdDb, float rate, float makeup) = 0;     // 23
    virtual void Expand(float thresholdDb, float rate, float makeup) = 0;       // 24
    virtual void Delay(float ms, float mix, float feedback) = 0;                // 25
    virtual void Flanger(float delay, float mix, float feedback, float sweepDepth, float sweepRate,
                         float sweepPhase) = 0;                                 // 26
    virtual void Chorus(float delay, float mix, float feedback, float sweepDepth, float sweepRate,
                        float sweepPhase) = 0;                                  // 27
    virtual void LowPass(float rate, float steepness) = 0;                      // 30
    virtual void HighPass(float rate, float steepness) = 0;                     // 31
    virtual void BandPass(float rate, float steepness) = 0;                     // 32
    virtual void Notch(float rate, float steepness) = 0;                        // 33
    virtual void PeakEq(float gain, float rate, float steepness) = 0;           // 34
    virtual void LowShelf(float rate, float gainDb, float steepness) = 0;       // 35
    virtual void HighShelf(float rate, float gainDb, float steepness) = 0;      // 36
    virtual void Equalize(std::span<const float> gains, std::span<const float> positions) = 0;  // 37
    virtual void FftFilter(std::span<const float> curve) = 0;                   // 38
    virtual void FirFilter(std::span<const float> frequencies, std::span<const float> gains,
                           std::span<const float> weights, int taps) = 0;       // 39
    virtual bool Smoothing() const = 0;                                         // 40
    virtual void SetSmoothing(bool value) = 0;                                  // 41
    virtual int CrossfadeTime() const = 0;                                      // 42: ms
    virtual void SetCrossfadeTime(int ms) = 0;                                  // 43
};

class IAudioEditor2Position {
public:
    virtual ~IAudioEditor2Position() = default;
    virtual std::int64_t SelectionStart() const = 0;            // 10
    virtual void SetSelectionStart(std::int64_t frame) = 0;     // 11
    virtual std::int64_t SelectionEnd() const = 0;              // 12
    virtual void SetSelectionEnd(std::int64_t frame) = 0;       // 13
    virtual std::int64_t ViewStart() const = 0;                 // 14
    virtual void SetViewStart(std::int64_t frame) = 0;          // 15
    virtual std::int64_t ViewEnd() const = 0;                   // 16
    virtual void SetViewEnd(std::int64_t frame) = 0;            // 17
    virtual std::int64_t Cursor() const = 0;                    // 18
    virtual void SetCursor(std::int64_t frame) = 0;             // 19
    virtual std::int64_t Length() const = 0;                    // 20
};

class IAudioEditor2Channel {
public:
    virtual ~IAudioEditor2Channel() = default;
    virtual int ChannelCount() const = 0;        // 7
    virtual void SelectChannel(int channel) = 0; // 9: 1-based
    virtual bool EnableChannel() const = 0;      // 10: of the selected channel
    virtual void SetEnableChannel(bool value) = 0;  // 11
};

// Cues (length 0) and ranges. Numbers are 1-based; a call on a missing cue raises.
class IAudioEditor2Markers {
public:
    virtual ~IAudioEditor2Markers() = default;
    // 7: the four trailing values are -1 for their defaults.
    virtual void Add(std::int64_t position, std::int64_t length, const QString& label, const QString& note,
                     const QString& text, int reserved1 = -1, int reserved2 = -1, int reserved3 = -1,
                     int reserved4 = -1) = 0;
    virtual void Delete() = 0;                                  // 8: the current cue
    virtual int Count() const = 0;                              // 9
    virtual int Current() const = 0;                            // 10: 0 = none
    virtual void SelectCue(int number) = 0;                     // 11
    virtual std::int64_t Length() const = 0;                    // 16
    virtual void SetLength(std::int64_t frames) = 0;            // 17
    virtual std::int64_t Position() const = 0;                  // 18
    virtual void SetPosition(std::int64_t frame) = 0;           // 19
    virtual QString Label() const = 0;                          // 24
    virtual void SetLabel(const QString& value) = 0;            // 25
    virtual QString Note() const = 0;                           // 26
    virtual void SetNote(const QString& value) = 0;             // 27
    virtual QString Text() const = 0;                           // 28
    virtual void SetText(const QString& value) = 0;             // 29
};

// The output format of the next save, and the settings of headerless imports (SetRaw, SetVox).
class IAudioEditor2FileFormat {
public:
    virtual ~IAudioEditor2FileFormat() = default;
    virtual void SetPcm(int rate, int channels, int bits) = 0;                  // 9
    virtual void SetRaw(int codec, int rate, int channels, int bits) = 0;       // 10
    virtual void SetALaw(int rate, int channels) = 0;                           // 11
    virtual void SetULaw(int rate, int channels) = 0;                           // 12
    virtual void SetAdpcm(int rate, int channels) = 0;                          // 13
    virtual void SetGsm(int rate) = 0;                                          // 14
    virtual void SetVox(int rate) = 0;                                          // 15
    virtual void SetDsp() = 0;                                                  // 16
    virtual void SetMp2(int rate, int bitrate, int mode) = 0;                   // 17
    virtual void SetMp3Encoder(const IAudioEditor2LameEnc& settings) = 0;       // 19
    virtual void SetOgg(int rate, int channels, int nominal, int minimum, int maximum, int quality) = 0;  // 20
    virtual void SetWmaFormat(int number) = 0;                                  // 21
    virtual void SetG721(int rate) = 0;                                         // 22
    virtual void SetG723(int rate, int bits) = 0;                               // 23
    virtual void SetG726(int rate, int bits) = 0;                               // 24
    virtual void CheckMp2(int rate, int bitrate, int mode, bool& ok) = 0;       // 25
    virtual void CheckOgg(int rate, int channels, int nominal, int minimum, int maximum, bool& ok) = 0;  // 26
};

class IAudioEditor2Scale {
public:
    virtual ~IAudioEditor2Scale() = default;
    // 7/8: the font as QFont::toString() writes it (this layer has no QtGui).
    virtual QString Font() const = 0;
    virtual void SetFont(const QString& font) = 0;
    virtual int ScaleType() const = 0;              // 10: 1-based
    virtual void SetScaleType(int value) = 0;       // 11
    virtual bool Visible() const = 0;               // 12
    virtual void SetVisible(bool value) = 0;        // 13
    virtual bool Grid() const = 0;                  // 14
    virtual void SetGrid(bool value) = 0;           // 15
    virtual int Orientation() const = 0;            // 16: vertical scale only, 1 right, 2 left
    virtual void SetOrientation(int value) = 0;     // 17
};

class IAudioEditor2Colors {
public:
    virtual ~IAudioEditor2Colors() = default;
    virtual gui::TColor FontColor() const = 0;                         // 7
    virtual void SetFontColor(gui::TColor c) = 0;                      // 8
    virtual gui::TColor SelectedDigitalWaveform() const = 0;           // 9
    virtual void SetSelectedDigitalWaveform(gui::TColor c) = 0;        // 10
    virtual gui::TColor SelectedCenterLine() const = 0;                // 11
    virtual void SetSelectedCenterLine(gui::TColor c) = 0;             // 12
    virtual gui::TColor SelectedBackground() const = 0;                // 13
    virtual void SetSelectedBackground(gui::TColor c) = 0;             // 14
    virtual gui::TColor SelectedAnalogWaveform() const = 0;            // 15
    virtual void SetSelectedAnalogWaveform(gui::TColor c) = 0;         // 16
    virtual gui::TColor ScaleColor() const = 0;                        // 17
    virtual void SetScaleColor(gui::TColor c) = 0;                     // 18
    virtual gui::TColor PlayCursor() const = 0;                        // 19
    virtual void SetPlayCursor(gui::TColor c) = 0;                     // 20
    virtual gui::TColor GridColor() const = 0;                         // 21
    virtual void SetGridColor(gui::TColor c) = 0;                      // 22
    virtual gui::TColor DigitalWaveform() const = 0;                   // 23
    virtual void SetDigitalWaveform(gui::TColor c) = 0;                // 24
    virtual gui::TColor CursorColor() const = 0;                       // 25
    virtual void SetCursorColor(gui::TColor c) = 0;                    // 26
    virtual gui::TColor CenterLine() const = 0;                        // 27
    virtual void SetCenterLine(gui::TColor c) = 0;                     // 28
    virtual gui::TColor Boundary() const = 0;                          // 29
    virtual void SetBoundary(gui::TColor c) = 0;                       // 30
    virtual gui::TColor Background() const = 0;                        // 31
    virtual void SetBackground(gui::TColor c) = 0;                     // 32
    virtual gui::TColor AnalogWaveform() const = 0;                    // 33
    virtual void SetAnalogWaveform(gui::TColor c) = 0;                 // 34
    virtual gui::TColor CueMarker() const = 0;                         // 35
    virtual void SetCueMarker(gui::TColor c) = 0;                      // 36
    virtual gui::TColor RangeMarker() const = 0;                       // 37
    virtual void SetRangeMarker(gui::TColor c) = 0;                    // 38
    virtual gui::TColor RangeMarkerBackground() const = 0;             // 39
    virtual void SetRangeMarkerBackground(gui::TColor c) = 0;          // 40
};

class IAudioEditor2 {
public:
    virtual ~IAudioEditor2() = default;

    // 7: by content first, then by extension; reserved is 0.
    virtual void OpenFile(const QString& path, int reserved = 0) = 0;
    virtual void NewFile(int rate, int channels) = 0;                                      // 8
    // 9: in the format last set through FileFormat(); reserved is 0.
    virtual void SaveFile(const QString& path, bool selectionOnly, int reserved = 0) = 0;
    virtual void FinishBeforeClose() = 0;                                                  // 10
    virtual void Play(int mode) = 0;           // 11: 1 selection or all, 2 cursor to end, 3 loop
    virtual void Record(int mode) = 0;         // 12: 1 new document, 2 at the cursor over the selection
    virtual void Stop() = 0;                   // 13: play, record and any job
    virtual void Pause() = 0;                  // 14
    virtual void Resume() = 0;                 // 15
    virtual void ZoomIn() = 0;                 // 18
    virtual void ZoomOut() = 0;                // 19
    virtual void ZoomFull() = 0;               // 20
    virtual void SaveWaveImage(const QString& path) = 0;                                   // 24
    virtual void Undo() = 0;                   // 25
    virtual void Redo() = 0;                   // 26
    virtual void Copy() = 0;                   // 27
    virtual void Cut() = 0;                    // 28
    virtual void Paste() = 0;                  // 29
    virtual void PasteFromFile(const QString& path) = 0;                                   // 30
    virtual void MixPaste(float selectionPercent, float pastePercent) = 0;                 // 31
    virtual void MixFromFile(const QString& path, float selectionPercent, float pastePercent) = 0;  // 32
    virtual void PasteFromClipboard() = 0;     // 33: the system clipboard
    virtual void CopyToClipboard() = 0;        // 34
    virtual void ConvertFormat(int rate, int channels) = 0;                                // 36

    virtual IAudioEditor2FileInfo& FileInfo() = 0;           // 63
    virtual IAudioEditor2Device& InputDevice() = 0;          // 64
    virtual IAudioEditor2Device& OutputDevice() = 0;         // 65
    virtual IAudioEditor2Recorder& Recorder() = 0;           // 66
    virtual IAudioEditor2Transform& Transform() = 0;         // 67
    virtual IAudioEditor2Position& Position() = 0;           // 68
    virtual IAudioEditor2Channel& Channel() = 0;             // 69
    virtual IAudioEditor2Markers& Markers() = 0;             // 70
    virtual IAudioEditor2FileFormat& FileFormat() = 0;       // 71
    virtual IAudioEditor2Scale& ScaleX() = 0;
    virtual IAudioEditor2Scale& ScaleY() = 0;
    virtual IAudioEditor2Colors& Colors() = 0;

    virtual int TypeBorder() const = 0;                      // 150: 0..4
    virtual void SetTypeBorder(int value) = 0;
    virtual int TypeView() const = 0;                        // 154: 0 waveform, 1 spectral, 2 expanded
    virtual void SetTypeView(int value) = 0;
    virtual QString TempDirectory() const = 0;               // 155
    virtual void SetTempDirectory(const QString& path) = 0;
    virtual int UndoRedoCount() const = 0;                   // 157
    virtual void SetUndoRedoCount(int value) = 0;
    virtual bool CanUndo() const = 0;                        // 158
    virtual bool CanRedo() const = 0;                        // 159
    // The document differs from what was last opened, made new or saved whole, or a recording
    // into it runs.
    virtual bool Modified() const = 0;
    // 222: non-zero while playing, recording, running a job or holding spill data.
    virtual int CloseGuard() const = 0;
    virtual int RecordVisualizationType() const = 0;         // 290: 1 scrolling wave, 2 level only
    virtual void SetRecordVisualizationType(int value) = 0;
    virtual bool MarkerBarEnabled() const = 0;               // 291
    virtual void SetMarkerBarEnabled(bool value) = 0;
    virtual bool MarkerBackgroundEnabled() const = 0;        // 292
    virtual void SetMarkerBackgroundEnabled(bool value) = 0;

    // Levels 0..100 of the frames being heard or captured.
    gui::Event<int, int> OnMeter;
    // Progress 0..100 of a running job.
    gui::Event<int> OnBlockOperation;
    // Selection, cursor, view or length changed.
    gui::Event<> OnChangePosition;
    // After every job: success, failure or cancel, before a failure is raised.
    gui::Event<> OnEndOperation;
    // The user asked for the context menu at this global position.
    gui::Event<QPoint> OnPopupRequest;
    // Files were dropped on the waveform.
    gui::Event<QStringList> OnDropFiles;
};

} // namespace audioeditor
