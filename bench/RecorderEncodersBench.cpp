// CPU time per second of audio: our MP3, OGG and WMA recording paths against the public
// command-line encoders doing the same work on the same PCM: the same settings, and nothing
// the recorder does not do (no ReplayGain analysis, no VBR header on a CBR stream). Each side
// is also run on a tiny input of one frame; that start-up (the tools' process start and
// encoder set-up, our writer's set-up) is shown apart and taken off both sides for the
// like-for-like ratio. Goal: ours at most 1.05 x the tool's CPU on that basis.
#include "recorder/core/Mp3Recording.h"
#include "recorder/core/OggRecording.h"
#include "recorder/core/RecordFormat.h"
#include "recorder/core/WmaRecording.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/CpuTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace recorder;

enum Format { kMp3, kOgg, kWma, kFormats };
constexpr std::array<const char*, kFormats> kFormatName = {"mp3", "ogg", "wma"};
constexpr std::array<const char*, kFormats> kToolName = {"lame", "oggenc", "ffmpeg"};
constexpr std::size_t kTinyFrames = 1152;  // one MP3 frame

double g_seconds = 60.0; // of audio per run: long enough that the tools' start-up is a small part
QTemporaryDir* g_dir = nullptr;

// One input, as PCM for our writers and as a WAV file for the tools (44100 Hz stereo).
struct Input {
    std::vector<std::int16_t> pcm;
    std::string wav;
};
Input g_full, g_tiny;

// The best (lowest) CPU seconds per side, for the closing table.
struct Figures {
    double ours = std::numeric_limits<double>::infinity(), oursTiny = std::numeric_limits<double>::infinity();
    double tool = std::numeric_limits<double>::infinity(), toolTiny = std::numeric_limits<double>::infinity();
};
std::array<Figures, kFormats> g_figures;

std::string writeWav(const std::vector<std::int16_t>& pcm, const QString& name)
{
    const QString path = g_dir->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    const TPcmFormat fmt = PcmFormat(16, 44100, 2);
    const auto dataSize = std::uint32_t(pcm.size() * 2);
    auto put32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF");
    put32(36 + dataSize);
    f.write("WAVEfmt ");
    put32(16);
    put16(1);
    put16(fmt.channels);
    put32(fmt.sampleRate);
    put32(fmt.byteRate);
    put16(fmt.blockAlign);
    put16(fmt.bitsPerSample);
    f.write("data");
    put32(dataSize);
    f.write(reinterpret_cast<const char*>(pcm.data()), qint64(dataSize));
    return QFile::encodeName(path).toStdString();
}

void makeInputs()
{
    const auto frames = std::size_t(g_seconds * 44100);
    g_full.pcm.resize(frames * 2);
    const double pi = std::acos(-1.0);
    std::uint32_t noise = 1;
    for (std::size_t f = 0; f < frames; ++f) {
        noise = noise * 1664525u + 1013904223u;
        const int n = int(noise >> 22) - 512;
        g_full.pcm[2 * f] = std::int16_t(12000 * std::sin(2 * pi * 440 * double(f) / 44100) + n);
        g_full.pcm[2 * f + 1] = std::int16_t(12000 * std::sin(2 * pi * 660 * double(f) / 44100) - n);
    }
    g_tiny.pcm.assign(g_full.pcm.begin(), g_full.pcm.begin() + std::ptrdiff_t(kTinyFrames * 2));
    g_full.wav = writeWav(g_full.pcm, QStringLiteral("in.wav"));
    g_tiny.wav = writeWav(g_tiny.pcm, QStringLiteral("tiny.wav"));
}

// Feeds the capture's 100 ms buffers through a writer of the engine, set-up included.
double ourRun(Format format, const Input& input)
{
    static constexpr std::array<int, kFormats> kWriter = {rfMp3, rfOgg, rfWma};
    TFormatRegistry registry;
    InstallStandardFormats(registry);
    const double start = bench::processCpuSeconds();
    auto writer = registry.Create(kWriter[format], TRecorderSettings{});
    const QString out = g_dir->filePath(QStringLiteral("ours.%1").arg(QLatin1String(kFormatName[format])));
    if (!writer || !writer->Open(out))
        return -1;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.pcm.data());
    const std::int64_t total = std::int64_t(input.pcm.size() * 2), buffer = 17640;
    for (std::int64_t at = 0; at < total; at += buffer)
        if (!writer->Write(bytes + at, std::min(buffer, total - at)))
            return -1;
    if (!writer->Close())
        return -1;
    return bench::processCpuSeconds() - start;
}

// The recorder's defaults on the tools' command lines.
double toolRun(Format format, const Input& input)
{
    const std::string out =
        g_dir->filePath(QStringLiteral("tool.%1").arg(QLatin1String(kFormatName[format]))).toStdString();
    switch (format) {
    case kMp3: // CBR 128 kbit/s, forced joint stereo, quality 5, strict ISO; no ReplayGain, no Info header
        return bench::childCpuSeconds({"lame", "--quiet", "--noreplaygain", "-t", "-m", "f", "-b", "128", "-q", "5",
                                       "--strictly-enforce-ISO", input.wav, out});
    case kOgg: // quality 0.4, 44100 Hz stereo
        return bench::childCpuSeconds({"oggenc", "--quiet", "-q", "4", "-o", out, input.wav});
    default: // wmav2 128 kbit/s, 44100 Hz stereo
        return bench::childCpuSeconds({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", input.wav, "-c:a", "wmav2",
                                       "-b:a", "128k", out});
    }
}

// Each iteration runs the tiny input, then the full one.
void measure(benchmark::State& state, bool ours)
{
    const auto format = Format(state.range(0));
    state.SetLabel(ours ? std::string("ours ") + kFormatName[format] : kToolName[format]);
    Figures& f = g_figures[format];
    for (auto _ : state) {
        const double tiny = ours ? ourRun(format, g_tiny) : toolRun(format, g_tiny);
        const double full = ours ? ourRun(format, g_full) : toolRun(format, g_full);
        if (tiny < 0 || full < 0) {
            state.SkipWithError("the encoder failed (is the command-line encoder installed?)");
            return;
        }
        state.SetIterationTime(full);
        double& best = ours ? f.ours : f.tool;
        double& bestTiny = ours ? f.oursTiny : f.toolTiny;
        best = std::min(best, full);
        bestTiny = std::min(bestTiny, tiny);
        state.counters["startup_ms"] = tiny * 1e3;
    }
    state.counters["cpu_per_audio_s"] =
        benchmark::Counter(g_seconds * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                       benchmark::Counter::kInvert);
}

void BM_Ours(benchmark::State& s) { measure(s, true); }
void BM_Tool(benchmark::State& s) { measure(s, false); }

void printTable()
{
    std::printf("\nCPU ms per second of audio, the same PCM and settings on both sides (start-up: one frame's run, "
                "shown apart and taken off both sides):\n");
    std::printf("%-6s %-7s %10s %12s %10s %13s %10s %11s %8s %6s\n", "format", "tool", "ours_ms/s", "ours_start_ms",
                "tool_ms/s", "tool_start_ms", "ours_net", "tool_net", "ratio", "goal");
    for (int format = 0; format < kFormats; ++format) {
        const Figures& f = g_figures[std::size_t(format)];
        const double oursNet = (f.ours - f.oursTiny) / g_seconds * 1e3;
        const double toolNet = (f.tool - f.toolTiny) / g_seconds * 1e3;
        std::printf("%-6s %-7s %10.2f %12.1f %10.2f %13.1f %10.2f %11.2f %7.2fx %6s\n", kFormatName[std::size_t(format)],
                    kToolName[std::size_t(format)], f.ours / g_seconds * 1e3, f.oursTiny * 1e3, f.tool / g_seconds * 1e3,
                    f.toolTiny * 1e3, oursNet, toolNet, oursNet / toolNet, "<=1.05");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // --smoke: one short second of audio, enough to see every path run.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            g_seconds = 1.0;
        else
            args.push_back(argv[i]);
    }
    int n = int(args.size());
    QCoreApplication app(n, args.data());
    QTemporaryDir dir;
    g_dir = &dir;
    makeInputs();
    if (g_full.wav.empty() || g_tiny.wav.empty()) {
        std::fprintf(stderr, "cannot write the input files\n");
        return 1;
    }
    LoadVorbisDll();
    const int iterations = g_seconds < 10 ? 1 : 5;
    for (auto* run : {&BM_Ours, &BM_Tool})
        benchmark::RegisterBenchmark(run == &BM_Ours ? "BM_Ours" : "BM_Tool", run)
            ->DenseRange(kMp3, kWma)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}
