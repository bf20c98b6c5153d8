// CPU time per second of audio: our MP3, OGG and WMA recording paths, each against the
// public command-line encoder on the same PCM and settings (its process's user + system
// time, start-up and file reading included). Goal: ours at most 1.05 x theirs.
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


#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace recorder;

double g_seconds = 10.0; // of audio per run
QTemporaryDir* g_dir = nullptr;
std::vector<std::int16_t> g_pcm; // 44100 Hz stereo
QString g_wav;



void makeInput()
{
    const auto frames = std::size_t(g_seconds * 44100);
    g_pcm.resize(frames * 2);
    const double pi = std::acos(-1.0);
    std::uint32_t noise = 1;
    for (std::size_t f = 0; f < frames; ++f) {
        noise = noise * 1664525u + 1013904223u;
        const int n = int(noise >> 22) - 512;
        g_pcm[2 * f] = std::int16_t(12000 * std::sin(2 * pi * 440 * double(f) / 44100) + n);
        g_pcm[2 * f + 1] = std::int16_t(12000 * std::sin(2 * pi * 660 * double(f) / 44100) - n);
    }
    g_wav = g_dir->filePath(QStringLiteral("in.wav"));
    QFile f(g_wav);
    if (!f.open(QIODevice::WriteOnly))
        return;
    const TPcmFormat fmt = PcmFormat(16, 44100, 2);
    const auto dataSize = std::uint32_t(g_pcm.size() * 2);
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
    f.write(reinterpret_cast<const char*>(g_pcm.data()), qint64(dataSize));
}

// Feeds the capture's 100 ms buffers through a writer of the engine.
double ourRun(int format, const TRecorderSettings& settings, const QString& name)
{
    TFormatRegistry registry;
    InstallStandardFormats(registry);
    const double start = bench::processCpuSeconds();
    auto writer = registry.Create(format, settings);
    if (!writer || !writer->Open(g_dir->filePath(name)))
        return -1;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(g_pcm.data());
    const std::int64_t total = std::int64_t(g_pcm.size() * 2), buffer = 17640;
    for (std::int64_t at = 0; at < total; at += buffer)
        if (!writer->Write(bytes + at, std::min(buffer, total - at)))
            return -1;
    if (!writer->Close())
        return -1;
    return bench::processCpuSeconds() - start;
}

void report(benchmark::State& state, double (*run)())
{
    for (auto _ : state) {
        const double cpu = run();
        if (cpu < 0) {
            state.SkipWithError("the encoder failed (is the command-line encoder installed?)");
            return;
        }
        state.SetIterationTime(cpu);
    }
    state.counters["cpu_per_audio_s"] =
        benchmark::Counter(g_seconds * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                       benchmark::Counter::kInvert);
}

// MP3: CBR 128 kbit/s, forced joint stereo, quality 5, strict ISO (the defaults).
double mp3Ours() { return ourRun(rfMp3, TRecorderSettings{}, QStringLiteral("ours.mp3")); }
double mp3Lame()
{
    return bench::childCpuSeconds({"lame", "--quiet", "-m", "f", "-b", "128", "-q", "5", "--strictly-enforce-ISO",
                     g_wav.toStdString(), g_dir->filePath(QStringLiteral("lame.mp3")).toStdString()});
}
// OGG: quality 0.4, 44100 Hz stereo (the defaults).
double oggOurs() { return ourRun(rfOgg, TRecorderSettings{}, QStringLiteral("ours.ogg")); }
double oggEnc()
{
    return bench::childCpuSeconds({"oggenc", "--quiet", "-q", "4", "-o", g_dir->filePath(QStringLiteral("oggenc.ogg")).toStdString(),
                     g_wav.toStdString()});
}
// WMA: wmav2 128 kbit/s, 44100 Hz stereo (the defaults).
double wmaOurs() { return ourRun(rfWma, TRecorderSettings{}, QStringLiteral("ours.wma")); }
double wmaFfmpeg()
{
    return bench::childCpuSeconds({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", g_wav.toStdString(), "-c:a", "wmav2", "-b:a",
                     "128k", g_dir->filePath(QStringLiteral("ffmpeg.wma")).toStdString()});
}

void BM_Mp3_Ours(benchmark::State& s) { report(s, mp3Ours); }
void BM_Mp3_LameCli(benchmark::State& s) { report(s, mp3Lame); }
void BM_Ogg_Ours(benchmark::State& s) { report(s, oggOurs); }
void BM_Ogg_OggencCli(benchmark::State& s) { report(s, oggEnc); }
void BM_Wma_Ours(benchmark::State& s) { report(s, wmaOurs); }
void BM_Wma_FfmpegCli(benchmark::State& s) { report(s, wmaFfmpeg); }

} // namespace

BENCHMARK(BM_Mp3_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mp3_LameCli)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ogg_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ogg_OggencCli)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wma_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wma_FfmpegCli)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    makeInput();
    LoadVorbisDll();
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
