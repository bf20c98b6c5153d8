// The capture path as the sound server drives it: the server's thread copies 10 ms
// fragments into the ring, our capture thread takes 50 ms periods out, measures their
// level and spectrum history and hands them to a record procedure. Reported per second
// of captured audio, so the CPU share of a recording reads off directly.
#include "platform/audio/Analyzer.h"
#include "platform/audio/Bass.h"
#include "platform/audio/SpscRing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr std::size_t kRate = 44100;
constexpr std::size_t kFragment = kRate / 100;
constexpr std::size_t kPeriod = kRate / 20;

std::vector<std::int16_t> tone(std::size_t frames)
{
    std::vector<std::int16_t> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] = std::int16_t(std::lround(20000 * std::sin(2 * std::numbers::pi * 1000 * double(i) / kRate)));
    return s;
}

void BM_CapturePathPerSecondOfAudio(benchmark::State& state)
{
    const auto fragment = tone(kFragment);
    audio::SpscRing<std::int16_t> ring(4 * kRate * 2);
    audio::Analyzer analyzer;
    std::vector<std::int16_t> period(kPeriod * 2);
    std::int64_t delivered = 0;
    const audio::RECORDPROC proc = [&](audio::HRECORD, const void*, audio::DWORD length, void*) -> audio::BOOL {
        delivered += length;
        return audio::kTrue;
    };
    for (auto _ : state) {
        for (std::size_t f = 0; f < kRate / kFragment; ++f) {
            ring.write(fragment.data(), fragment.size());
            while (ring.readable() >= period.size()) {
                ring.read(period.data(), period.size());
                analyzer.push(period.data(), kPeriod, 2);
                proc(1, period.data(), audio::DWORD(period.size() * 2), nullptr);
            }
        }
    }
    benchmark::DoNotOptimize(delivered);
    state.counters["audio_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CapturePathPerSecondOfAudio)->Unit(benchmark::kMicrosecond);

void BM_Fft512(benchmark::State& state)
{
    std::vector<float> block(audio::kFftFrames);
    for (int i = 0; i < audio::kFftFrames; ++i)
        block[std::size_t(i)] = float(std::sin(2 * std::numbers::pi * 20 * i / audio::kFftFrames));
    float bins[audio::kFftBins];
    for (auto _ : state) {
        audio::Analyzer::transform(block.data(), bins);
        benchmark::DoNotOptimize(bins);
    }
}
BENCHMARK(BM_Fft512);

// What the spectrum asks 30 times a second: the copy of the history plus the transform.
void BM_ChannelSpectrum(benchmark::State& state)
{
    audio::Analyzer analyzer;
    const auto s = tone(1024);
    analyzer.push(s.data(), 1024, 2);
    float bins[audio::kFftBins];
    for (auto _ : state) {
        benchmark::DoNotOptimize(analyzer.fft(bins));
    }
}
BENCHMARK(BM_ChannelSpectrum);

} // namespace

BENCHMARK_MAIN();
