#pragma once
// The sound system through PulseAudio's client library (also pipewire-pulse).
#include "platform/audio/Backend.h"

#include <memory>

namespace audio {

class PulseBackend final : public Backend {
public:
    PulseBackend();
    ~PulseBackend() override;

    DWORD version() override;
    bool outputInit(int device) override;
    bool outputStart() override;
    bool outputStop() override;
    bool outputFree() override;
    bool info(BassInfo& info) override;
    DWORD outputVolume() override;
    bool setOutputVolume(DWORD volume) override;

    bool recordInit(int device) override;
    bool recordFree() override;
    std::optional<QString> deviceDescription(int device) override;
    std::optional<QString> inputName(int input) override;
    DWORD getInput(int input) override;
    bool setInput(int input, DWORD setting) override;
    HRECORD recordStart(DWORD freq, DWORD chans, RECORDPROC proc, void* user) override;
    bool setCaptureBuffer(HRECORD handle, std::uint32_t ms, bool periods) override;
    bool listenCapture(HRECORD handle, std::function<void()> heard) override;

    DWORD level(DWORD handle) override;
    bool fft(DWORD handle, float* magnitudes) override;
    int spectraAhead(DWORD handle, std::uint32_t stepMs, float (*out)[kFftBins], int most) override;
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
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace audio
