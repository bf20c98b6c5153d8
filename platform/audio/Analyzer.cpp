#include "platform/audio/Analyzer.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <type_traits>

namespace audio {

std::mutex& fftwPlannerLock()
{
    static std::mutex lock;
    return lock;
}

namespace {

// Executing a plan on other arrays of the same alignment is thread-safe; only
// planning needs the lock.
struct FftPlan {
    fftwf_plan plan = nullptr;
    std::array<float, kFftFrames> window{};

    FftPlan()
    {
        std::lock_guard guard(fftwPlannerLock());
        float* in = fftwf_alloc_real(kFftFrames);
        fftwf_complex* out = fftwf_alloc_complex(kFftFrames / 2 + 1);
        plan = fftwf_plan_dft_r2c_1d(kFftFrames, in, out, FFTW_ESTIMATE);
        fftwf_free(in);
        fftwf_free(out);
        for (int i = 0; i < kFftFrames; ++i)
            window[i] = float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kFftFrames));
    }
    ~FftPlan()
    {
        std::lock_guard guard(fftwPlannerLock());
        fftwf_destroy_plan(plan);
    }
};

const FftPlan& fftPlan()
{
    static const FftPlan plan;
    return plan;
}

} // namespace

DWORD peakLevel(const std::int16_t* samples, std::size_t frames, int channels)
{
    int left = 0;
    int right = 0;
    if (channels == 1) {
        for (std::size_t i = 0; i < frames; ++i)
            left = std::max(left, std::abs(int(samples[i])));
        right = left;
    } else {
        for (std::size_t i = 0; i < frames; ++i) {
            left = std::max(left, std::abs(int(samples[i * channels])));
            right = std::max(right, std::abs(int(samples[i * channels + 1])));
        }
    }
    return DWORD(left) | (DWORD(right) << 16);
}

void Analyzer::push(const std::int16_t* samples, std::size_t frames, int channels)
{
    if (!samples) {  // a hole: silence of that length
        std::lock_guard guard(FHistoryLock);
        for (std::size_t i = 0; i < std::min(frames, HistoryFrames); ++i) {
            FHistory[FHistoryPos] = 0.0f;
            FHistoryPos = (FHistoryPos + 1) % HistoryFrames;
        }
        FLevel.store(0, std::memory_order_relaxed);
        FFrames.fetch_add(std::int64_t(frames), std::memory_order_relaxed);
        return;
    }
    FLevel.store(peakLevel(samples, frames, channels), std::memory_order_relaxed);
    const std::size_t first = frames > HistoryFrames ? frames - HistoryFrames : 0;
    {
        std::lock_guard guard(FHistoryLock);
        // In runs up to the ring's end: loops the compiler vectorises.
        for (std::size_t i = first; i < frames;) {
            const std::size_t run = std::min(frames - i, HistoryFrames - FHistoryPos);
            float* to = FHistory.data() + FHistoryPos;
            const std::int16_t* from = samples + i * std::size_t(channels);
            // The first two channels' mix; stereo's stride fixed at compile time.
            auto mix = [&](auto stride) {
                for (std::size_t k = 0; k < run; ++k)
                    to[k] = float(from[k * stride] + from[k * stride + 1]) / 65536.0f;
            };
            if (channels == 1) {
                for (std::size_t k = 0; k < run; ++k)
                    to[k] = from[k] / 32768.0f;
            } else if (channels == 2) {
                mix(std::integral_constant<std::size_t, 2>{});
            } else {
                mix(std::size_t(channels));
            }
            FHistoryPos = (FHistoryPos + run) % HistoryFrames;
            i += run;
        }
    }
    FFrames.fetch_add(std::int64_t(frames), std::memory_order_relaxed);
}

void Analyzer::reset()
{
    std::lock_guard guard(FHistoryLock);
    FHistory.fill(0.0f);
    FHistoryPos = 0;
    FLevel.store(0);
    FFrames.store(0);
}

bool Analyzer::fft(float* magnitudes, std::size_t behind) const
{
    const std::int64_t frames = FFrames.load(std::memory_order_relaxed);
    behind = std::min<std::size_t>({behind, HistoryFrames - kFftFrames,
                                    std::size_t(std::max<std::int64_t>(0, frames - kFftFrames))});
    if (frames < kFftFrames)
        return false;
    std::array<float, kFftFrames> block;
    {
        std::lock_guard guard(FHistoryLock);
        const std::size_t start = (FHistoryPos + HistoryFrames - kFftFrames - behind) % HistoryFrames;
        const std::size_t first = std::min<std::size_t>(kFftFrames, HistoryFrames - start);
        std::copy_n(FHistory.begin() + std::ptrdiff_t(start), first, block.begin());
        std::copy_n(FHistory.begin(), kFftFrames - first, block.begin() + std::ptrdiff_t(first));
    }
    transform(block.data(), magnitudes);
    return true;
}

void Analyzer::transform(const float* block, float* magnitudes)
{
    const FftPlan& plan = fftPlan();
    // Aligned as the planner's own arrays were, so the plan runs on them; nothing allocated.
    alignas(64) float in[kFftFrames];
    alignas(64) fftwf_complex out[kFftFrames / 2 + 1];
    for (int i = 0; i < kFftFrames; ++i)
        in[i] = block[i] * plan.window[i];
    fftwf_execute_dft_r2c(plan.plan, in, out);
    for (int k = 0; k < kFftBins; ++k) {
        const float re = out[k][0];
        const float im = out[k][1];
        magnitudes[k] = std::sqrt(re * re + im * im) / (kFftFrames / 2);
    }
}

} // namespace audio
