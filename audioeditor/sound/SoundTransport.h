#pragma once
// Play and record through the sound layer. Play feeds a stream from a snapshot of the document
// with all its channels (mixed down to the device's where it has fewer); Record captures at the
// document's own rate and channels through the gate and gain control and, at Stop, puts what was
// captured into the document (mode 1 the whole new document, mode 2 at the cursor over the
// selection). Meters come at the buffer tick from the frames being heard (the stream's position
// after the server's latency) or the frames just captured.
#include "audioeditor/AudioSource.h"
#include "audioeditor/sound/RecordGate.h"
#include "audioeditor/sound/SoundDevices.h"
#include "audioeditor/Transport.h"

#include <memory>
#include <optional>
#include <vector>

namespace audioeditor {

class Engine;

class SoundRecorder final : public IAudioEditor2Recorder {
public:
    int AttackTime() const override { return settings.attackTimeMs; }
    void SetAttackTime(int value) override;
    int AttackLevel() const override { return settings.attackLevelDb; }
    void SetAttackLevel(int value) override;
    int ReleaseTime() const override { return settings.releaseTimeMs; }
    void SetReleaseTime(int value) override;
    int ReleaseLevel() const override { return settings.releaseLevelDb; }
    void SetReleaseLevel(int value) override;
    bool AccuEnabled() const override { return settings.gateEnabled; }
    void SetAccuEnabled(bool value) override { settings.gateEnabled = value; }
    int AgcLowLevel() const override { return settings.agcLowDb; }
    void SetAgcLowLevel(int value) override;
    int AgcHighLevel() const override { return settings.agcHighDb; }
    void SetAgcHighLevel(int value) override;
    int AgcRate() const override { return settings.agcRateMs; }
    void SetAgcRate(int value) override;
    bool AgcEnabled() const override { return agcEnabled; }
    void SetAgcEnabled(bool value) override;

    RecordSettings settings;
    bool agcEnabled = false;
    std::function<void(bool)> agcChanged;
};

class SoundTransport final : public Transport {
public:
    enum class State { Idle, Playing, PlayPaused, Recording, RecordPaused };

    explicit SoundTransport(Engine& engine);
    ~SoundTransport() override;

    void Play(int mode) override;
    void Record(int mode) override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    IAudioEditor2Device& InputDevice() override;
    IAudioEditor2Device& OutputDevice() override;
    IAudioEditor2Recorder& Recorder() override;
    bool Busy() const override;
    bool Recording() const override;

    // For the view.
    State state() const;
    // The document frame being heard while playing.
    std::optional<std::int64_t> playFrame() const;
    // Where a recording goes in the document, and the frames kept so far.
    FrameRange recordRange() const;
    std::int64_t recordedFrames() const;
    // The last frames kept (interleaved stereo; mono on both sides), at most frames of them.
    std::vector<float> recentCapture(std::int64_t frames) const;
    // Levels 0..100 as last sent through OnMeter.
    std::pair<int, int> meter() const;
    // State, play position or capture moved on (GUI thread, at the buffer tick).
    std::function<void()> changed;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace audioeditor
