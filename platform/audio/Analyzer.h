#pragma once
#include "platform/audio/Bass.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace audio {

// Level and spectrum of the audio a channel last handed on. The producing thread
// pushes buffers; any thread reads. Readers never wait on the producer for long.
class Analyzer {
public:
    // Interleaved 16-bit frames of 1 or 2 channels.
    void push(const std::int16_t* samples, std::size_t frames, int channels);
    void reset();

    // Peak of the last buffer: left in the low, right in the high 16 bits, each 0..32768.
    DWORD level() const { return FLevel.load(std::memory_order_relaxed); }
    // 256 magnitudes of the last 512 frames (mono mix, Hann window, full-scale sine ~0.5);
    // false while fewer than 512 frames have come. behind: the 512 frames end that many frames
    // before the newest (at most HistoryFrames - 512; a reader that follows the audio's pace).
    bool fft(float* magnitudes, std::size_t behind = 0) const;
    static constexpr std::size_t HistoryFrames = 32768;
    std::int64_t frames() const { return FFrames.load(std::memory_order_relaxed); }

    // The transform alone, for one block of 512 mono samples in -1..1.
    static void transform(const float* block, float* magnitudes);

private:
    std::atomic<DWORD> FLevel{0};
    std::atomic<std::int64_t> FFrames{0};
    mutable std::mutex FHistoryLock;
    std::array<float, HistoryFrames> FHistory{};  // ring of mono samples
    std::size_t FHistoryPos = 0;
};

// FFTW's planner is not thread-safe: every plan in the process is made under this lock.
std::mutex& fftwPlannerLock();

// Peak of each channel of a buffer, packed as level() answers.
DWORD peakLevel(const std::int16_t* samples, std::size_t frames, int channels);

} // namespace audio
