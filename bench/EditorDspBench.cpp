// The editor's transforms over an hour of 44100 Hz stereo (--smoke: one second), each beside
// the sox effect nearest to it. Both sides make their own white noise and drop the result; the
// cost of making the noise alone, measured next to each run, is taken off both, so the figures
// are the effect's CPU time (gross_s keeps the whole run's).
#include "audioeditor/dsp/Contract.h"
#include "audioeditor/dsp/Transforms.h"

#include "bench/CpuTime.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace audioeditor::dsp;

namespace {

constexpr double kRate = 44100;
constexpr std::size_t kChunk = 65536;
double g_seconds = 3600;

std::int64_t frames() { return std::int64_t(g_seconds * kRate); }

// Feeds the region's noise once (twice for a two-pass stream) and returns the CPU seconds.
double feed(Stream* stream)
{
    const double start = bench::processCpuSeconds();
    Planar chunk(2, std::vector<float>(kChunk)), out(2);
    const float* ptr[2] = {chunk[0].data(), chunk[1].data()};
    auto pass = [&](bool scan) {
        std::uint32_t r = 1;
        for (std::int64_t at = 0; at < frames(); at += std::int64_t(kChunk)) {
            const auto n = std::size_t(std::min<std::int64_t>(std::int64_t(kChunk), frames() - at));
            for (std::size_t i = 0; i < n; ++i)
                for (auto& ch : chunk) {
                    r = r * 1664525u + 1013904223u;
                    ch[i] = float(std::int32_t(r)) * 0x1.0p-32f;
                }
            if (!stream)
                continue;
            if (scan)
                stream->scan(ptr, n);
            else
                stream->push(ptr, n, out);
            for (auto& o : out)
                o.clear();
        }
    };
    if (stream && stream->scans())
        pass(true);
    pass(false);
    if (stream)
        stream->finish(out);
    benchmark::DoNotOptimize(out);
    return bench::processCpuSeconds() - start;
}

double soxRun(const std::string& effect)
{
    std::vector<std::string> argv{"sox", "-V1", "-R", "-D", "-n", "-t", "f32", "-r", "44100", "-c", "2", "/dev/null",
                                  "synth", std::to_string(g_seconds), "whitenoise", "vol", "0.1"};
    std::size_t from = 0;
    while (from < effect.size()) {
        const std::size_t to = std::min(effect.find(' ', from), effect.size());
        argv.push_back(effect.substr(from, to - from));
        from = to + 1;
    }
    return bench::childCpuSeconds(argv);
}

struct Case {
    const char* name;
    const char* call;
    const char* sox;
};

// Nearest sox effects: the same filter order as cascaded biquads, ten peaking bands for the
// equalizer, an FFT FIR of the same length for the curve filter, WSOLA and its resampler for
// tempo, pitch and speed.
const Case kCases[] = {
    {"Amplify", "Amplify(60)", "vol 0.6"},
    {"LowPass", "LowPass(441, 100)", "lowpass 441 lowpass 441 lowpass 441 lowpass 441"},
    {"Equalize", "Equalize([0], [-50, 0, 0, -50, 0, 0, 0, 0, 0, -30])",
     "equalizer 60 1q 10 equalizer 170 1q 10 equalizer 310 1q 10 equalizer 600 1q 6 equalizer 1000 1q 2 "
     "equalizer 3000 1q -2 equalizer 6000 1q -6 equalizer 12000 1q -10 equalizer 14000 1q -10 equalizer 16000 1q -10"},
    {"FftFilter", "FftFilter([0.5, 0.6, 0.7, 0.8, 0.9, 1])", "sinc -n 16353 60-16000"},
    {"TimeStretch", "TimeStretch(150)", "tempo 1.5"},
    {"PitchShift", "PitchShift(150)", "pitch 701.955"},
    {"Resample", "Resample(125)", "speed 1.25 rate -h 44100"},
};

void ours(benchmark::State& state, const Case& c)
{
    double gross = 0;
    for (auto _ : state) {
        const double base = feed(nullptr);
        const double start = bench::processCpuSeconds();
        auto stream = makeTransform(Format{kRate, 2, frames()}, parseCall(c.call));
        gross = bench::processCpuSeconds() - start + feed(stream.get());
        state.SetIterationTime(std::max(gross - base * (stream->scans() ? 2 : 1), 1e-9));
    }
    state.counters["audio_s"] = g_seconds;
    state.counters["gross_s"] = gross;
}

void sox(benchmark::State& state, const Case& c)
{
    double gross = 0;
    for (auto _ : state) {
        const double base = soxRun("");
        gross = soxRun(c.sox);
        if (gross < 0 || base < 0) {
            state.SkipWithError("sox failed (is it installed?)");
            return;
        }
        state.SetIterationTime(std::max(gross - base, 1e-9));
    }
    state.counters["audio_s"] = g_seconds;
    state.counters["gross_s"] = gross;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            g_seconds = 1.0;
        else if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            g_seconds = std::atof(argv[i] + 10);
        else
            args.push_back(argv[i]);
    }
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark((std::string(c.name) + "/ours").c_str(), ours, c)
            ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(c.name) + "/sox").c_str(), sox, c)
            ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
