// CPU time per minute of audio: the editor's MP3, OGG, MP2 and WMA savers, each beside the
// public command-line encoder on the same PCM and settings (its whole process: start-up and
// reading the WAV included); and the engine's whole save job in every save format.
#include "audioeditor/EditorEngine.h"
#include "audioeditor/formats/FormatEncoder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include "bench/CpuTime.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace audioeditor;

double g_seconds = 60.0;  // of audio per run
QTemporaryDir* g_dir = nullptr;
std::vector<float> g_pcm;  // 44100 Hz stereo
std::string g_wav;

void makeInput()
{
    const auto frames = std::size_t(g_seconds * 44100);
    g_pcm.resize(frames * 2);
    std::vector<std::int16_t> pcm16(g_pcm.size());
    const double pi = std::acos(-1.0);
    std::uint32_t noise = 1;
    for (std::size_t f = 0; f < frames; ++f) {
        noise = noise * 1664525u + 1013904223u;
        const int n = int(noise >> 22) - 512;
        pcm16[2 * f] = std::int16_t(12000 * std::sin(2 * pi * 440 * double(f) / 44100) + n);
        pcm16[2 * f + 1] = std::int16_t(12000 * std::sin(2 * pi * 660 * double(f) / 44100) - n);
    }
    for (std::size_t i = 0; i < pcm16.size(); ++i)
        g_pcm[i] = pcm16[i] / 32768.0f;
    const QString wav = g_dir->filePath(QStringLiteral("in.wav"));
    g_wav = wav.toStdString();
    QFile f(wav);
    if (!f.open(QIODevice::WriteOnly))
        return;
    const auto dataSize = std::uint32_t(pcm16.size() * 2);
    auto put32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF");
    put32(36 + dataSize);
    f.write("WAVEfmt ");
    put32(16);
    put16(1);
    put16(2);
    put32(44100);
    put32(44100 * 4);
    put16(4);
    put16(16);
    f.write("data");
    put32(dataSize);
    f.write(reinterpret_cast<const char*>(pcm16.data()), qint64(dataSize));
}

// Saves the PCM as the editor's save job does, in blocks, into a file.
double ourRun(const SaveFormat& format, const char* name)
{
    const double start = bench::processCpuSeconds();
    try {
        QSaveFile out(g_dir->filePath(QLatin1String(name)));
        if (!out.open(QIODevice::WriteOnly))
            return -1;
        auto encoder = FormatEncoder::create(format, 44100, 2);
        encoder->begin(out);
        constexpr std::size_t kBlock = 32768;
        const std::size_t frames = g_pcm.size() / 2;
        for (std::size_t at = 0; at < frames; at += kBlock)
            encoder->write(g_pcm.data() + at * 2, std::min(kBlock, frames - at));
        encoder->finish();
        if (!out.commit())
            return -1;
    } catch (const std::exception&) {
        return -1;
    }
    return bench::processCpuSeconds() - start;
}

std::string out(const char* name) { return g_dir->filePath(QLatin1String(name)).toStdString(); }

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
    // CPU seconds per minute of audio.
    state.counters["cpu_s_per_audio_min"] = benchmark::Counter(
        g_seconds / 60.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// MP3: CBR 128 kbit/s joint stereo, LAME's default quality.
double mp3Ours()
{
    IAudioEditor2LameEnc s;
    s.SetBitrate(128);
    s.SetLowpassFrequency(0);
    s.SetHighpassFrequency(0);
    return ourRun(SaveFormat::Mp3(s), "ours.mp3");
}
double mp3Lame() { return bench::childCpuSeconds({"lame", "--quiet", "-b", "128", "-m", "j", g_wav, out("lame.mp3")}); }
// OGG: managed, 128 kbit/s nominal.
double oggOurs() { return ourRun(SaveFormat::Ogg(44100, 2, 128, 0, 0, 0), "ours.ogg"); }
double oggEnc()
{
    return bench::childCpuSeconds({"oggenc", "--quiet", "--managed", "-b", "128", "-o", out("oggenc.ogg"), g_wav});
}
// MP2: 192 kbit/s joint stereo through twolame.
double mp2Ours() { return ourRun(SaveFormat::Mp2(44100, 192, mp2JointStereo), "ours.mp2"); }
double mp2Ffmpeg()
{
    return bench::childCpuSeconds({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", g_wav, "-c:a", "libtwolame", "-b:a",
                                   "192k", "-mode", "joint_stereo", out("ffmpeg.mp2")});
}
// WMA: format 10 (wmav2 128 kbit/s, 44100 Hz stereo).
double wmaOurs() { return ourRun(SaveFormat::Wma(10), "ours.wma"); }
double wmaFfmpeg()
{
    return bench::childCpuSeconds({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", g_wav, "-c:a", "wmav2", "-b:a", "128k",
                                   out("ffmpeg.wma")});
}

void BM_Mp3_Ours(benchmark::State& s) { report(s, mp3Ours); }
void BM_Mp3_LameCli(benchmark::State& s) { report(s, mp3Lame); }
void BM_Ogg_Ours(benchmark::State& s) { report(s, oggOurs); }
void BM_Ogg_OggencCli(benchmark::State& s) { report(s, oggEnc); }
void BM_Mp2_Ours(benchmark::State& s) { report(s, mp2Ours); }
void BM_Mp2_FfmpegCli(benchmark::State& s) { report(s, mp2Ffmpeg); }
void BM_Wma_Ours(benchmark::State& s) { report(s, wmaOurs); }
void BM_Wma_FfmpegCli(benchmark::State& s) { report(s, wmaFfmpeg); }

// The engine's save of the opened document, as File > Save As runs it: reading the document,
// converting to the format's rate and channels, dithering, encoding and the atomic write.
struct EngineEntry {
    const char* name;
    const char* extension;
    std::function<void(IAudioEditor2FileFormat&)> set;
};

const std::vector<EngineEntry>& engineEntries()
{
    using F = IAudioEditor2FileFormat;
    static const std::vector<EngineEntry> entries{
        {"Wav16", "wav", [](F& f) { f.SetPcm(44100, 2, 16); }},
        {"Wav24At48k", "wav", [](F& f) { f.SetPcm(48000, 2, 24); }},
        {"Wav4", "wav", [](F& f) { f.SetPcm(44100, 2, 4); }},
        {"Adpcm", "pcm", [](F& f) { f.SetAdpcm(44100, 2); }},
        {"Gsm", "gsm", [](F& f) { f.SetGsm(8000); }},
        {"Vox", "vox", [](F& f) { f.SetVox(8000); }},
        {"RawMsAdpcm", "raw", [](F& f) { f.SetRaw(6, 22050, 2, 4); }},
        {"ALaw", "raw", [](F& f) { f.SetALaw(8000, 1); }},
        {"ULaw", "raw", [](F& f) { f.SetULaw(8000, 1); }},
        {"G721", "721", [](F& f) { f.SetG721(8000); }},
        {"G723", "723", [](F& f) { f.SetG723(8000, 3); }},
        {"G726", "726", [](F& f) { f.SetG726(16000, 5); }},
        {"Dsp", "wav", [](F& f) { f.SetDsp(); }},
        {"Mp2", "mp2", [](F& f) { f.SetMp2(44100, 192, mp2JointStereo); }},
        {"Mp3", "mp3", [](F& f) {
             TAudioEditor2LameEnc s;
             s.SetBitrate(128);
             f.SetMp3Encoder(s);
         }},
        {"Ogg", "ogg", [](F& f) { f.SetOgg(44100, 2, 128, 0, 0, 0); }},
        {"Wma", "wma", [](F& f) { f.SetWmaFormat(10); }},
    };
    return entries;
}

Engine* g_engine = nullptr;

void BM_EngineSave(benchmark::State& state, const EngineEntry& entry)
{
    const QString path = g_dir->filePath(QStringLiteral("engine.%1").arg(QLatin1String(entry.extension)));
    for (auto _ : state) {
        try {
            entry.set(g_engine->FileFormat());
            const double start = bench::processCpuSeconds();
            g_engine->SaveFile(path, false);
            state.SetIterationTime(bench::processCpuSeconds() - start);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    state.counters["cpu_s_per_audio_min"] = benchmark::Counter(
        g_seconds / 60.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_Mp3_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mp3_LameCli)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ogg_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ogg_OggencCli)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mp2_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mp2_FfmpegCli)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wma_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wma_FfmpegCli)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // --smoke: one second of audio, enough to see every path run.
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
    Engine engine;
    engine.SetTempDirectory(dir.path());
    engine.OpenFile(QString::fromStdString(g_wav));
    g_engine = &engine;
    for (const EngineEntry& e : engineEntries())
        benchmark::RegisterBenchmark((std::string("BM_EngineSave/") + e.name).c_str(), BM_EngineSave, e)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
