#pragma once
// Changing rate and channel count: libsoxr for the rate, a fixed matrix for the channels
// (mono to both sides, stereo to the mean).
#include "audioeditor/Document.h"

namespace audioeditor {

// Appends in, converted to rate and channels, to out (made for that many channels).
void convertAudio(const AudioSource& in, int rate, int channels, TrackBuilder& out, JobContext& job);

// Frames [at, at + n) of in with the channel matrix applied, interleaved into out (n x channels).
void readMatrixed(const AudioSource& in, int channels, std::int64_t at, std::int64_t n, std::vector<float>& plane,
                  std::vector<float>& out);

// Frames that in makes at rate.
std::int64_t convertedLength(std::int64_t frames, int fromRate, int toRate);

} // namespace audioeditor
