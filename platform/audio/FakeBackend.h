#pragma once
// A sound system made of scripted devices, inputs and capture, for tests. Capture
// runs on a real thread of its own whose buffers fall due on a gui::Clock, so with a
// VirtualClock every buffer is delivered (and its procedure has returned) inside advance().
#include "platform/audio/Analyzer.h"
#include "platform/audio/Backend.h"
#include "platform/gui/core/Clock.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace audio {

// Fills interleaved 16-bit stereo frames; firstFrame counts the frames of this capture so far.
using FakeSignal = std::function<void(std::int64_t firstFrame, std::span<std::int16_t> stereo)>;

// Ready-made signals.
FakeSignal fakeSilence();
FakeSignal fakeSine(double frequency, double amplitude);  // amplitude 0..1 of full scale
// Stretches of constant amplitude (sine of 1 kHz), one after the other; the last one lasts.
struct FakeStretch {
    std::int64_t frames = 0;
    double amplitude = 0.0;
};
FakeSignal fakeStretches(std::vector<FakeStretch> stretches);

struct FakeInput {
    QString name;
    InputType type = itUndefined;
    int volume = 100;  // 0..100
};

struct FakeDevice {
    QString description;
    std::vector<FakeInput> inputs;
    int activeInput = 0;  // the input that is on
    BassInfo info;
};

class FakeBackend final : public Backend {
public:
    explicit FakeBackend(gui::Clock& clock = gui::Clock::system());
    ~FakeBackend() override;

    // Script (GUI thread, before or between captures).
    void setDevices(std::vector<FakeDevice> devices);
    std::vector<FakeDevice> devices() const;
    void setSignal(FakeSignal signal);
    void setPeriod(gui::Clock::Duration period);  // default 100 ms
    void setVersion(DWORD version) { FVersion = version; }
    void setFailRecordInit(bool fail) { FFailRecordInit = fail; }
    void setFailOutputInit(bool fail) { FFailOutputInit = fail; }
    void setFailRecordStart(bool fail) { FFailRecordStart = fail; }
    // The server goes away: every running capture ends and is reported as lost.
    void loseServer();

    // What the layer's users did.
    int recordDevice() const { return FRecordDevice; }
    bool outputOpen() const { return FOutputOpen; }
    bool outputStarted() const { return FOutputStarted; }
    int activeCaptures() const;
    std::int64_t capturedFrames(HRECORD handle) const;
    // The server the editor's calls see; the mixer calls change it.
    void setServer(std::optional<ServerSnapshot> server);
    QByteArray captureSource(HRECORD handle) const;
    // The buffer length last asked of a capture (0: never asked).
    std::uint32_t captureBuffer(HRECORD handle) const;
    bool captureInPeriods(HRECORD handle) const;
    std::optional<StreamOptions> streamOptions(HSTREAM handle) const;
    std::optional<MixerSetting> streamLevel(HSTREAM handle) const;

    // Backend
    DWORD version() override { return FVersion; }
    bool outputInit(int device) override;
    bool outputStart() override;
    bool outputStop() override;
    bool outputFree() override;
    bool info(BassInfo& info) override;
    DWORD outputVolume() override { return FOutputVolume; }
    bool setOutputVolume(DWORD volume) override;

    bool recordInit(int device) override;
    bool recordFree() override;
    std::optional<QString> deviceDescription(int device) override;
    std::optional<QString> inputName(int input) override;
    DWORD getInput(int input) override;
    bool setInput(int input, DWORD setting) override;
    HRECORD recordStart(DWORD freq, DWORD chans, RECORDPROC proc, void* user) override;
    bool setCaptureBuffer(HRECORD handle, std::uint32_t ms, bool periods) override;

    DWORD level(DWORD handle) override;
    bool fft(DWORD handle, float* magnitudes) override;
    bool play(DWORD handle, bool restart) override;
    bool pause(DWORD handle) override;
    bool stop(DWORD handle) override;
    QWORD length(DWORD handle) override;
    QWORD position(DWORD handle) override;
    bool setPosition(DWORD handle, QWORD pos) override;
    bool channelFormat(DWORD handle, DWORD& rate, DWORD& channels) override;

    bool streamFree(HSTREAM handle) override;

    HSTREAM streamCreate(std::unique_ptr<FrameSource> source, const StreamOptions& options) override;
    bool setStreamLevel(HSTREAM handle, const MixerSetting& setting) override;
    HRECORD recordStartFrom(const StreamOptions& options, DWORD freq, DWORD chans, RECORDPROC proc, void* user) override;
    std::optional<ServerSnapshot> serverSnapshot() override;
    bool setMixer(MixerTarget target, const QByteArray& key, const MixerSetting& setting) override;

private:
    struct Capture;
    struct Stream;
    std::shared_ptr<Capture> capture(DWORD handle) const;
    std::shared_ptr<Stream> stream(DWORD handle) const;
    void runCapture(const std::shared_ptr<Capture>& c);
    HRECORD startCapture(const QByteArray& source, RECORDPROC proc, void* user);
    void endCapture(const std::shared_ptr<Capture>& c);
    FakeDevice* currentDevice();
    QWORD streamPosition(const Stream& s) const;

    gui::Clock& FClock;
    mutable std::mutex FLock;
    std::vector<FakeDevice> FDevices;
    FakeSignal FSignal;
    gui::Clock::Duration FPeriod = std::chrono::milliseconds(100);
    DWORD FVersion = kBassVersion;
    bool FFailRecordInit = false;
    bool FFailOutputInit = false;
    bool FFailRecordStart = false;
    int FRecordDevice = -1;
    bool FOutputOpen = false;
    bool FOutputStarted = false;
    DWORD FOutputVolume = 100;
    DWORD FNextHandle = 1;
    std::map<DWORD, std::shared_ptr<Capture>> FCaptures;
    std::map<DWORD, std::shared_ptr<Stream>> FStreams;
    std::optional<ServerSnapshot> FServer;
};

} // namespace audio
