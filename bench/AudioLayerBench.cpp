// The capture path as the sound server drives it: the server's thread copies 10 ms
// fragments into the ring, our capture thread takes 50 ms periods out, measures their
// level and spectrum history and hands them to a record procedure. Reported per second
// of captured audio, so the CPU share of a recording reads off directly.
#include "platform/audio/Analyzer.h"
#include "platform/audio/Backend.h"
#include "platform/audio/Bass.h"
#include "platform/audio/PulseBackend.h"
#include "platform/audio/SpscRing.h"


#include "bench/CpuTime.h"
#include "bench/PulseServer.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

extern char** environ;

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

// A null source as the default input: the whole path, libpulse's thread included, in CPU
// time of this process per second of audio.
void BM_CaptureFromServerCpuPerSecondOfAudio(benchmark::State& state)
{
    static bench::PulseServer server;
    static const bool running =
        server.start("load-module module-null-source source_name=bench_src\nset-default-source bench_src\n");
    if (!running) {
        state.SkipWithError("pulseaudio did not start");
        return;
    }
    audio::setBackend(std::make_unique<audio::PulseBackend>());
    if (!audio::BASS_RecordInit(0)) {
        state.SkipWithError("no recording device");
        return;
    }
    std::atomic<std::int64_t> frames{0};
    std::atomic<bool> done{false};
    const audio::RECORDPROC proc = [&](audio::HRECORD, const void*, audio::DWORD length, void*) -> audio::BOOL {
        if ((frames += length / 4) >= std::int64_t(kRate) && !done.exchange(true))
            done.notify_all();
        return audio::kTrue;
    };
    for (auto _ : state) {
        frames = 0;
        done = false;
        const double before = bench::processCpuSeconds();
        const audio::HRECORD ch = audio::BASS_RecordStart(44100, 2, 0, proc, nullptr);
        if (ch)
            done.wait(false);  // this thread sleeps: what is counted is the capture's own work
        audio::BASS_ChannelStop(ch);
        state.SetIterationTime(bench::processCpuSeconds() - before);
    }
    audio::setBackend(nullptr);
}
BENCHMARK(BM_CaptureFromServerCpuPerSecondOfAudio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
