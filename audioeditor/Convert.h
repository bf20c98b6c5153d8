#pragma once
// Changing rate and channel count, the same way wherever the editor does it (Convert, pasting
// or mixing in other audio, playing, saving in another format): the channel matrix first, then
// libsoxr for the rate.
//
// The channel matrix, as sox's channels effect has it: mixing down, output channel o is the
// mean of the input channels c with c % outChannels == o (stereo to mono: (L + R) / 2, so
// the level stays and nothing clips); mixing up, output o repeats input o % inChannels (mono
// to both sides).
#include "audioeditor/Document.h"

#include <memory>

namespace audioeditor {

// frames frames of inChannels interleaved samples to outChannels, into out (frames x outChannels).
void mixChannels(const float* in, int inChannels, std::int64_t frames, float* out, int outChannels);

// One stream of interleaved frames to another rate and channel count. Used by one thread at a time.
class FrameConverter final {
public:
    // Raises gui::Exception when libsoxr cannot convert between the rates.
    FrameConverter(int inRate, int inChannels, int outRate, int outChannels);
    ~FrameConverter();

    // Neither rate nor channels change: the frames can go on as they are.
    bool passes() const { return !FResampler && FInChannels == FOutChannels; }
    // Appends the converted frames of count input frames to out; raises gui::Exception when
    // the resampler fails.
    void process(const float* in, std::size_t count, std::vector<float>& out);
    // Once the input ended: appends the rest, so that out has had convertedLength(input
    // frames) frames in all.
    void flush(std::vector<float>& out);

private:
    void resample(const float* in, std::size_t count, std::vector<float>& out);
    void keep(std::vector<float>& out, std::size_t from);

    struct Resampler;
    int FInRate;
    int FOutRate;
    int FInChannels;
    int FOutChannels;
    std::unique_ptr<Resampler> FResampler;
    std::vector<float> FMixed;
    std::int64_t FInFrames = 0;
    std::int64_t FOutFrames = 0;
};

// Appends in, converted to rate and channels, to out (made for that many channels).
void convertAudio(const AudioSource& in, int rate, int channels, TrackBuilder& out, JobContext& job);

// Frames [at, at + n) of in with the channel matrix applied, interleaved into out (n x channels);
// plane is room the read may use.
void readMatrixed(const AudioSource& in, int channels, std::int64_t at, std::int64_t n, std::vector<float>& plane,
                  std::vector<float>& out);

// Frames that in makes at rate.
std::int64_t convertedLength(std::int64_t frames, int fromRate, int toRate);

} // namespace audioeditor
